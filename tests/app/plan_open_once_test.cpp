// What the main window knows of the plan's files comes from the one read
// that opened them: a change another program makes after that read, also
// while the plan is still opening, is asked about at the next save, and a
// file put in place with the very bytes known asks nothing.
#include <QProgressBar>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/sample_window_test.h"
#include "data/program_state.h"
#include "data/aircraft_airport_files.h"
#include "gui/frm_progress.h"
#include "platform/file_ops.h"
#include "platform/message_box.h"
#include "support/test_support.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

constexpr const char* kSaved = "Successfully saved modified Flightplan.";

// Another program's changes to a file.
using test::EditInPlaceKeepingSizeAndTime;
void Append(const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::app) << "; theirs\r\n"; }
void ReplaceByRename(const fs::path& file, const std::string& bytes) {
  const fs::path made = file.string() + ".theirs";
  WriteFile(made, bytes);
  fs::rename(made, file);
}

class PlanOpenOnceTest : public test::SampleWindowTest {
 protected:
  void SetUp() override {
    main_ = CopySamplePlan("main");
    aircraft_ = main_.parent_path() / kAircraftFileName;
    SampleWindowTest::SetUp();
  }

  // Opens the plan; `during`, when given, runs once the three files are
  // read, while the plan is still being parsed (the bar of the plan's
  // reading stands at 0 of 100 for the first time then).
  void Open(const std::function<void()>& during = {}) {
    QTimer watch;
    bool ran = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (ran || !during || !w_.ProgressLoaded() || w_.Progress()->pbProgress->maximum() != 100) return;
      ran = true;
      during();
    });
    watch.start(0);
    Program().PlanModified = false;  // a declined save leaves nothing to ask about here
    w_.LoadFlightplan(main_.string());
    watch.stop();
    ASSERT_EQ(ran, static_cast<bool>(during));
    ASSERT_TRUE(Plan().PlanLoaded);
  }

  // Saves the plan, answering any question with `answer`; the prompts.
  std::vector<std::string> Save(int answer) {
    boxes_.Clear();
    boxes_.Answer(answer);
    Plan().Flights[0].Registration = "N-MINE";
    w_.MarkPlanModified();
    w_.mnuFileSave->trigger();
    return Prompts();
  }

  std::string Asked(const std::vector<fs::path>& files) const {
    const bool one = files.size() == 1;
    return "'" + files[0].string() + "'" + (one ? "" : " and '" + files[1].string() + "'") +
           (one ? " was" : " were") + " changed by another program since VELK last read or saved " +
           (one ? "it" : "them") + ". Replace " + (one ? "it" : "them") + " with the Flightplan as it is in VELK?";
  }

  fs::path main_, aircraft_;
};

// Each kind of change, made between the read and the window showing the
// plan, is asked about; declined, it stays.
TEST_F(PlanOpenOnceTest, AChangeMadeWhileThePlanOpensIsAskedAboutAtTheNextSave) {
  const std::string plan = *ReadFile(main_), aircraft = *ReadFile(aircraft_);
  const struct {
    const char* kind;
    std::function<void(const fs::path&)> change;
  } changes[] = {
      {"an edit in place that keeps the size and the time", EditInPlaceKeepingSizeAndTime},
      {"an append", Append},
      {"a replacement by rename", [](const fs::path& f) { ReplaceByRename(f, *ReadFile(f) + "; theirs\r\n"); }},
  };
  for (const auto& c : changes) {
    WriteFile(main_, plan);
    WriteFile(aircraft_, aircraft);
    std::string theirPlan, theirAircraft;
    Open([&] {
      c.change(main_);
      c.change(aircraft_);
      theirPlan = *ReadFile(main_);
      theirAircraft = *ReadFile(aircraft_);
    });
    EXPECT_EQ(Save(kIdNo), std::vector<std::string>{Asked({main_, aircraft_})}) << c.kind;
    EXPECT_EQ(ReadFile(main_), theirPlan) << c.kind;
    EXPECT_EQ(ReadFile(aircraft_), theirAircraft) << c.kind;
  }
}

std::function<void()> g_atTheEnd;  // run once, as the save removes its journal

bool ChangeAtTheEnd(std::string_view step, const fs::path& path) {
  if (step == "unlink" && path.filename() == ".velk.journal" && g_atTheEnd) std::exchange(g_atTheEnd, nullptr)();
  return false;
}

// A save knows of the files it wrote only what it wrote: another program's
// change made between its renames and its end is asked about at the next
// save, and declined, it stays.
TEST_F(PlanOpenOnceTest, AChangeMadeAsASaveEndsIsAskedAboutAtTheNextSave) {
  for (const auto& change : {EditInPlaceKeepingSizeAndTime, Append}) {
    Open();
    std::string theirs;
    g_atTheEnd = [&] {
      change(main_);
      theirs = *ReadFile(main_);
    };
    {
      const test::ScopedFileStepHook hook(ChangeAtTheEnd);
      ASSERT_EQ(Save(kIdNo), std::vector<std::string>{kSaved});
    }
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(Save(kIdNo), std::vector<std::string>{Asked({main_})});
    EXPECT_EQ(ReadFile(main_), theirs);
  }
}

// A yes covers the plan only as it was when asked: another program that
// saves it again while the question is open (by rename, by an append, or
// in place keeping its size and putting its time back, at velk's first
// save, which makes the one-time copies, and at a later one) is asked about
// again, in words that say so, and that edit is not replaced until the user
// says yes to it too; told no, it stays byte for byte.
TEST_F(PlanOpenOnceTest, AnEditMadeWhileTheQuestionIsOpenIsAskedAboutAgain) {
  const std::string plan = *ReadFile(main_);
  const std::string again = "'" + main_.string() + "' was changed again by another program while VELK was saving "
                            "it. Replace it with the Flightplan as it is in VELK?";
  const struct {
    const char* how;
    std::function<void(const fs::path&)> edit;
  } edits[] = {
      {"by rename", [](const fs::path& f) { ReplaceByRename(f, *ReadFile(f) + "; theirs\r\n"); }},
      {"by an append", Append},
      {"in place, keeping size and time", EditInPlaceKeepingSizeAndTime},
  };
  for (const bool later : {false, true}) {
    for (const auto& edit : edits) {
      for (const int last : {kIdYes, kIdNo}) {
        const std::string what = std::string(later ? "later save, " : "first save, ") + edit.how +
                                 (last == kIdYes ? ", yes" : ", no");
        WriteFile(main_, plan);
        for (const fs::path& file : {main_, aircraft_}) fs::remove(file.string() + ".velk.bak");
        Open();
        if (later) {
          ASSERT_EQ(Save(kIdYes), std::vector<std::string>{kSaved}) << what;
        }
        edit.edit(main_);
        std::string second;
        std::vector<std::string> prompts;
        const MessageBoxHandler scripted = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
          prompts.push_back(r.prompt);
          if (prompts.size() == 1) {
            edit.edit(main_);
            second = *ReadFile(main_);
            return static_cast<int>(kIdYes);
          }
          if (prompts.size() == 2) {
            EXPECT_EQ(ReadFile(main_), second) << what << ": replaced before it was asked about";
          }
          return prompts.size() == 2 ? last : static_cast<int>(kIdOk);
        });
        Plan().Flights[0].Registration = "N-MINE";
        w_.MarkPlanModified();
        w_.mnuFileSave->trigger();
        SetMessageBoxHandler(scripted);
        std::vector<std::string> expected = {Asked({main_}), again};
        if (last == kIdYes) expected.push_back(kSaved);
        EXPECT_EQ(prompts, expected) << what;
        if (last == kIdNo) {
          EXPECT_EQ(ReadFile(main_), second) << what;
        } else {
          EXPECT_NE(ReadFile(main_)->find("N-MINE"), std::string::npos) << what;
        }
        EXPECT_TRUE(fs::exists(main_.string() + ".velk.bak")) << what;
      }
    }
  }
}

// An editor that saves the plan again while each question is open (and
// Aircraft.txt too, the first time, so that the second question asks of one
// file for the first time and of the other again): the save gives up after
// its third try and says why, that the plan is not saved but still in
// VELK, and how to save it; the editor's files stay.
TEST_F(PlanOpenOnceTest, AnEditorSavingAtEveryQuestionEndsTheSaveAfterThreeTriesWithoutLosingThePlan) {
  Open();
  Append(main_);
  std::vector<std::string> prompts;
  const MessageBoxHandler scripted = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
    prompts.push_back(r.prompt);
    if (prompts.size() > 3) return static_cast<int>(kIdOk);
    ReplaceByRename(main_, *ReadFile(main_) + "; theirs\r\n");
    if (prompts.size() == 1) Append(aircraft_);
    return static_cast<int>(kIdYes);
  });
  Plan().Flights[0].Registration = "N-MINE";
  w_.MarkPlanModified();
  w_.mnuFileSave->trigger();
  SetMessageBoxHandler(scripted);
  const std::string again = "'" + main_.string() + "' was changed again by another program while VELK was saving "
                            "it. Replace it with the Flightplan as it is in VELK?";
  const std::string both = "'" + aircraft_.string() + "' was changed by another program since VELK last read or "
                           "saved it. '" + main_.string() + "' was changed again by another program while VELK was "
                           "saving it. Replace them with the Flightplan as it is in VELK?";
  EXPECT_EQ(prompts, (std::vector<std::string>{
                         Asked({main_}), both, again,
                         "Errors occured during saving Flightplan.\n\n'" + main_.string() + "' was replaced by "
                         "another program once more before the new files could take its place. After three tries, "
                         "and after asking three times whether to replace what had changed, no file was replaced."
                         "\nThe Flightplan was not saved; it is still in VELK. Close the other "
                         "program, then save again."}));
  EXPECT_EQ(ReadFile(main_)->find("N-MINE"), std::string::npos);
  EXPECT_EQ(Plan().Flights[0].Registration, "N-MINE");
  EXPECT_TRUE(Program().PlanModified);
}

// A file another program deleted after the open is asked about too.
TEST_F(PlanOpenOnceTest, APlanFileDeletedByAnotherProgramIsAskedAbout) {
  Open();
  fs::remove(aircraft_);
  EXPECT_EQ(Save(kIdNo), std::vector<std::string>{Asked({aircraft_})});
  EXPECT_FALSE(fs::exists(aircraft_));
}

// A file put in place with the very bytes that velk knows, by another
// program or by another window's save, asks nothing, and is known by its
// new identity from then on, even when the save did not go ahead.
TEST_F(PlanOpenOnceTest, KnownContentIsNoChange) {
  Open();
  ASSERT_EQ(Save(kIdNo), std::vector<std::string>{kSaved});
  ReplaceByRename(main_, *ReadFile(main_));
  ASSERT_TRUE(WriteAircraftTxt());
  EXPECT_EQ(Save(kIdNo), std::vector<std::string>{kSaved});

  ReplaceByRename(main_, *ReadFile(main_));
  Append(aircraft_);
  EXPECT_EQ(Save(kIdNo), std::vector<std::string>{Asked({aircraft_})});
  const std::optional<FileIdentity> now = IdentityOf(main_);
  ASSERT_TRUE(now);
  bool renewed = false;
  for (const KnownFile& k : Plan().KnownFiles) renewed = renewed || (k.file == fs::canonical(main_) && k.identity == now);
  EXPECT_TRUE(renewed);
}

}  // namespace
}  // namespace velk
