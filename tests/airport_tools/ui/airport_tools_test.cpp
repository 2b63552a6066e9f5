// The airport tools of the Tools menu on a fake main window and a sample
// scenery folder: search, information report, distance, gate resize and
// the deletion of the scenery cache.
#include "airport_tools/ui/airport_tools.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include <gtest/gtest.h>

#include "airport_tools/ui/frm_airport_search.h"
#include "airport_tools/ui/frm_distance.h"
#include "airport_tools/ui/frm_resize_gates.h"
#include "data/scenery_airports.h"
#include "data/scenery_cache.h"
#include "data/scenery_test_support.h"
#include "gui/report_window.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "sample_scenery.h"
#include "support/fake_plan_host.h"
#include "support/test_support.h"
#include "support/typing.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// Keeps four sample airports chosen by ICAO, in the order of the sample list rather than the order
// named here.
std::vector<sample::SampleAirport> FourAirports() {
  std::vector<sample::SampleAirport> all = sample::SampleAirports();
  std::vector<sample::SampleAirport> four;
  for (const auto& a : all)
    if (a.icao == "EDDF" || a.icao == "LSZH" || a.icao == "KJFK" || a.icao == "EGLL") four.push_back(a);
  return four;
}

class AirportToolsTest : public ::testing::Test {
 protected:
  AirportToolsTest() {
    std::string error;
    // Writes the facility files of the four airports under the simulator folder. On failure, the
    // error string says why.
    EXPECT_TRUE(sample::WriteSceneryFiles(sim.path(), FourAirports(), &error)) << error;
    host.programFolder = program.path();
  }
  // Destroys the tools and their windows first, while the host, actions and message boxes they
  // were given still exist.
  ~AirportToolsTest() override { tools.reset(); }

  // The sample facility file, under the simulator's upper-case folder names.
  fs::path SceneryFile() const { return sim / "SCENEDB" / "AFDFILES" / "SCENERY" / "SAMPLE_001.BGL"; }
  std::vector<std::string> Column(QTreeWidget* list, int column) const {
    std::vector<std::string> out;
    // Collects the text of one column from every top-level row, in the order the list shows them.
    for (int i = 0; i < list->topLevelItemCount(); ++i) out.push_back(list->topLevelItem(i)->text(column).toStdString());
    return out;
  }

  test::SceneryStateGuard scenery;
  test::TempDir sim;
  test::TempDir program;
  // Points the program at the sample simulator folder while the fixture exists.
  test::ScopedEnv fsPath{"VELK_FS_PATH", sim.path().string()};
  test::FakePlanHost host;
  // Every message box is answered Yes unless a test scripts another answer.
  ScriptedMessageBoxes boxes{kIdYes};
  QAction search{"search"}, distance{"distance"}, resize{"resize"}, cache{"cache"};
  // Declared last so that it is built after the host and the four actions it is handed.
  std::unique_ptr<AirportTools> tools =
      std::make_unique<AirportTools>(AirportToolsControls{&search, &distance, &resize, &cache}, host);
};

TEST_F(AirportToolsTest, SearchListsSceneryAirportsAndOpensTheirReport) {
  // With the plan holding an Airports.txt entry for EDDF, the search window opens with its
  // only-box checked.
  host.plan.Airports = {{"EDDF", "N50* 2.00'", "E8* 34.00'", "364"}};
  search.trigger();
  frmAirportSearch* w = tools->SearchWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible() && !w->isModal());
  // Opening the search loads the four airports and writes the cache into the program folder, and
  // the host is left neither busy nor showing progress.
  EXPECT_EQ(SceneryAirports().size(), 4u);
  EXPECT_TRUE(fs::exists(program / kSceneryCacheFileName));
  EXPECT_TRUE(w->ckAPOnly->isChecked());
  EXPECT_FALSE(host.ProgressLoaded() || host.IsBusy());

  w->cmdSearch->click();
  // With the only-box checked, EDDF alone is listed, and its elevation 364 is shown with "ft".
  EXPECT_EQ(w->lblResult->text(), "&Result (1 airports found)");
  ASSERT_EQ(w->lvSearch->topLevelItemCount(), 1);
  EXPECT_EQ(Column(w->lvSearch, 3), std::vector<std::string>{"364ft"});

  w->ckAPOnly->setChecked(false);
  // With the box cleared, "l" matches three of the four airports. Since only EDDF is in the plan's
  // list, at least the first of the sorted rows carries the "not in" mark.
  w->txtSearch->setText("l");
  w->cmdSearch->click();
  // Sorted by the airport text; those missing from Airports.txt say so.
  std::vector<std::string> texts = Column(w->lvSearch, 0);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
  EXPECT_NE(texts[0].find(" [not in AIRPORTS.TXT]"), std::string::npos);

  // A second menu click brings the same window forward.
  search.trigger();
  // A second trigger returns the window already open and does not build a new one.
  EXPECT_EQ(tools->SearchWindow(), w);

  w->lvSearch->topLevelItem(0)->setSelected(true);
  // The report opens as a modal child named frmAirportInfo, and its text begins with "Airport:".
  w->OpenSelected();
  auto* info = w->findChild<ReportWindow*>("frmAirportInfo");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isModal());
  EXPECT_EQ(info->windowTitle().toStdString().rfind("Airport Information for ", 0), 0u);
  EXPECT_EQ(info->Report().rfind("Airport:", 0), 0u);
  ScriptedFileDialogs dialogs;
  info->cmdSave->click();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].title, "Save Airport Information");
  // Four ICAO letters plus ".txt" make 8 characters.
  EXPECT_EQ(dialogs.Shown()[0].fileName.size(), 8u);  // "<ICAO>.txt"
  EXPECT_EQ(dialogs.Shown()[0].fileName.substr(4), ".txt");
  info->close();
}

TEST_F(AirportToolsTest, WithoutAirportsTxtTheOnlyBoxIsCleared) {
  search.trigger();
  frmAirportSearch* w = tools->SearchWindow();
  ASSERT_NE(w, nullptr);
  // With no plan airports, the only-box starts cleared, so an empty search lists all four.
  EXPECT_FALSE(w->ckAPOnly->isChecked());
  w->cmdSearch->click();
  EXPECT_EQ(w->lvSearch->topLevelItemCount(), 4);
  w->txtSearch->setText("no such place");
  w->cmdSearch->click();
  EXPECT_EQ(w->lblResult->text(), "&Result (0 airports found)");
}

TEST_F(AirportToolsTest, DistanceLogsEachMeasurement) {
  distance.trigger();
  frmDistance* w = tools->DistanceWindow();
  ASSERT_NE(w, nullptr);
  // Both boxes offer all four airports, and the source starts on the first.
  ASSERT_EQ(w->cmSource->count(), 4);
  EXPECT_EQ(w->cmDest->count(), 4);
  EXPECT_EQ(w->cmSource->currentIndex(), 0);
  w->cmdDistance->click();
  const std::string first = SceneryAirports()[0].ICAO;
  // An airport measured to itself gives 0nm, and each measurement adds one line ending in a
  // newline.
  EXPECT_EQ(w->txtResult->toPlainText().toStdString(), first + " - > " + first + " = 0nm\n");
  w->cmDest->setCurrentIndex(1);
  w->cmdDistance->click();
  QStringList lines = w->txtResult->toPlainText().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  // The second line is appended after the first; it measures two different airports, so it is
  // neither 0 nor -1.
  EXPECT_FALSE(lines[1].endsWith(" = 0nm") || lines[1].endsWith(" = -1nm"));

  // With a plan loaded only its airports that the scenery has are offered.
  w->close();
  host.plan.PlanLoaded = true;
  // "lszh" is found although it is lower case, and "XXXX" is dropped because the scenery lacks it.
  // That leaves one entry, shown in upper case.
  host.plan.Airports = {{"lszh", "N47* 27.48'", "E8* 32.88'", "1416"}, {"XXXX", "", "", ""}};
  distance.trigger();
  ASSERT_NE(tools->DistanceWindow(), nullptr);
  EXPECT_EQ(tools->DistanceWindow()->cmSource->count(), 1);
  EXPECT_EQ(tools->DistanceWindow()->cmSource->currentText().left(4), "LSZH");
}

TEST_F(AirportToolsTest, ResizeAsksChangesTheFilesAndDiscardsTheScenery) {
  const std::string original = *test::ReadFile(SceneryFile());
  // The search and distance windows are opened so the end of the test can show that the resize
  // closes them.
  search.trigger();
  distance.trigger();
  resize.trigger();
  frmResizeGates* w = tools->ResizeWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isModal());
  EXPECT_EQ(w->cmType->currentText(), "Dock GA");
  // 3.28 ft is what a size of 1 m gives, the same label as in the unit test.
  EXPECT_EQ(w->lblSize->text(), "New &Size (m) - 3.28 ft");
  w->cmType->setCurrentText("Gate Heavy");
  w->txtSize->setText("12.5");
  EXPECT_EQ(w->lblSize->text(), "New &Size (m) - 41.01 ft");

  // The search and the ICAO take what the files hold, and the question
  // shows them as typed.
  test::TypeText(w->txtSearch, QString::fromUtf8("ZürichЖ"));
  test::TypeText(w->txtICAO, QString::fromUtf8("LSZН"));
  // Answering No lets the test read the question without anything being changed.
  boxes.Answer(kIdNo);
  w->cmdOK->click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].prompt.find("at the airports matching 'Zürich' or ICAO 'LSZ' in"), std::string::npos)
      << boxes.Shown()[0].prompt;
  w->txtSearch->clear();
  w->txtICAO->clear();
  boxes.Clear();

  // No: nothing changes.
  boxes.Answer(kIdNo);
  w->cmdOK->click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // Yes/No with an exclamation icon, with No as the default button.
  EXPECT_EQ(boxes.Shown()[0].buttons, kMbYesNo | kMbIconExclamation | kMbDefButton2);
  // The size is shown with two decimals, 12.5 as 12.50. Empty filters read as "all airports".
  EXPECT_NE(boxes.Shown()[0].prompt.find("'Gate Heavy' to 12.50 m at all airports"), std::string::npos);
  EXPECT_EQ(test::ReadFile(SceneryFile()), original);
  // After No, the search window stays open, as does the scenery it shows.
  EXPECT_NE(tools->SearchWindow(), nullptr);

  boxes.Clear();
  // With the default Yes, two boxes appear: the question, then the success message.
  w->cmdOK->click();
  ASSERT_EQ(boxes.Prompts().size(), 2u);
  EXPECT_EQ(boxes.Prompts()[1].rfind("Successfully resized ", 0), 0u);
  EXPECT_NE(test::ReadFile(SceneryFile()), original);
  // The backup lies beside the file with ".velk.bak" appended and holds the bytes from before the
  // resize.
  EXPECT_EQ(test::ReadFile(SceneryFile().string() + ".velk.bak"), original);
  std::vector<SceneryAirport> read;
  ASSERT_EQ(ReadAFDBytes(*test::ReadFile(SceneryFile()), read), AfdFileResult::kRead);
  int heavy = 0;
  for (const SceneryAirport& a : read)
    for (const SceneryParking& k : a.Parkings)
      if (k.Type == 10) {
        EXPECT_EQ(k.Radius, 12.5f);
        ++heavy;
      }
  // The count in the message equals the type-10 spots read back, each of which now has radius
  // 12.5.
  EXPECT_EQ(boxes.Prompts()[1], "Successfully resized " + std::to_string(heavy) + " Gates matching the given type.");
  // The scenery in memory and its cache are gone, and the windows that
  // showed them are closed; the resize window stays.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(SceneryAirports().empty());
  EXPECT_FALSE(fs::exists(program / kSceneryCacheFileName));
  EXPECT_EQ(tools->SearchWindow(), nullptr);
  EXPECT_EQ(tools->DistanceWindow(), nullptr);
  EXPECT_TRUE(w->isVisible());
}

TEST_F(AirportToolsTest, ResizeRefusesABadSizeAndReportsFailures) {
  resize.trigger();
  frmResizeGates* w = tools->ResizeWindow();
  ASSERT_NE(w, nullptr);
  // "abc" and "0" both clear the label's feet and bring one OK box with an exclamation icon,
  // without the question. The boxes are cleared each round, so the message read below is the one
  // for "0".
  for (const char* bad : {"abc", "0"}) {
    boxes.Clear();
    w->txtSize->setText(bad);
    EXPECT_EQ(w->lblSize->text(), "New &Size (m)");
    w->cmdOK->click();
    ASSERT_EQ(boxes.Prompts().size(), 1u) << bad;
    EXPECT_EQ(boxes.Shown()[0].buttons, kMbOk | kMbIconExclamation);
  }
  EXPECT_EQ(boxes.Prompts()[0], "Size has to be greater than 0.");

  // A broken file is named, the others are still resized.
  sample::FacilityFileBuilder broken;
  broken.AirportAt("Far", 1 << 30);
  // A broken facility file is placed beside the sample file, so both are walked in the same run.
  test::WriteFile(SceneryFile().parent_path() / "BROKEN.BGL", broken.Build());
  w->txtSize->setText("20");
  boxes.Clear();
  w->cmdOK->click();
  ASSERT_EQ(boxes.Prompts().size(), 2u);
  EXPECT_NE(boxes.Prompts()[1].find("Errors occured during resizing Gates"), std::string::npos);
  // Failed files follow the message, each after a CR LF.
  EXPECT_NE(boxes.Prompts()[1].find("\r\nBROKEN.BGL"), std::string::npos);
  EXPECT_EQ(boxes.Shown()[1].buttons, kMbOk | kMbIconExclamation);

  // Without a simulator folder: said once, and no success.
  test::ScopedEnv none{"VELK_FS_PATH", std::string()};
  test::ScopedEnv prefix{"WINEPREFIX", (program / "no prefix").string()};
  boxes.Clear();
  w->cmdOK->click();
  EXPECT_EQ(boxes.Prompts().size(), 2u);
  EXPECT_EQ(boxes.Prompts().back(), "Couldn't find FS2002 Path.");
}

// A resize killed part way leaves its temporaries beside the facility
// files; the next resize removes exactly those and says so, but not while
// another resize holds the folder, whose temporaries they may be.
TEST_F(AirportToolsTest, ResizeRemovesWhatAKilledResizeLeftAndNothingElse) {
  const fs::path folder = SceneryFile().parent_path();
  const std::string original = *test::ReadFile(SceneryFile());
  // A leading dot, the facility file's name, ".velk-" and six characters. The second name follows
  // the same pattern built on the backup's name.
  const std::vector<std::string> stale = {".SAMPLE_001.BGL.velk-Ab3dE9", ".SAMPLE_001.BGL.velk.bak.velk-x1Y2z3"};
  for (const std::string& name : stale) test::WriteFile(folder / name, "part");
  test::WriteFile(program / "kept.txt", "kept");
  // A link named like a temporary that points at a file outside the folder. The link must go, and
  // its target must stay.
  fs::create_symlink(program / "kept.txt", folder / ".SAMPLE_001.BGL.velk-L1nk00");
  // Look-alikes: the wrong length, another file's, no leading dot, another
  // program's temporaries, a folder.
  const std::vector<std::string> kept = {".SAMPLE_001.BGL.velk-abc12", ".OTHER.BGL.velk-abc123",
                                         "SAMPLE_001.BGL.velk-abc123", ".SAMPLE_001.BGL.abc123",
                                         ".SAMPLE_001.BGL.orvane-abc123"};
  for (const std::string& name : kept) test::WriteFile(folder / name, "other");
  // A directory with a temporary's name must stay.
  fs::create_directory(folder / ".SAMPLE_001.BGL.velk-dir123");
  // Another user's run is no run of ours.
  const fs::path theirs = folder / ".SAMPLE_001.BGL.velk-Th31r5";
  test::WriteFile(theirs, "theirs");
  // Owned by uid 65534, so the file belongs to another user and must be left alone.
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  resize.trigger();
  frmResizeGates* w = tools->ResizeWindow();
  ASSERT_NE(w, nullptr);

  // Another resize at work in the folder: nothing is touched.
  int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  w->cmdOK->click();
  ::close(other);
  ASSERT_EQ(boxes.Prompts().size(), 2u);
  EXPECT_EQ(boxes.Prompts()[1], "The folder '" + folder.string() + "' is being resized by another run. No Gates were "
                                "resized.");
  EXPECT_EQ(test::ReadFile(SceneryFile()), original);
  EXPECT_TRUE(fs::exists(folder / stale[0]));

  boxes.Clear();
  w->cmdOK->click();
  ASSERT_EQ(boxes.Prompts().size(), 2u);
  EXPECT_EQ(boxes.Prompts()[1].rfind("Successfully resized ", 0), 0u);
  // 3 counts the two stale files plus the link. Look-alikes, the directory and the other user's
  // file are left and not counted.
  EXPECT_NE(boxes.Prompts()[1].find(" Gates matching the given type.\r\nRemoved 3 temporary files left by an "
                                    "interrupted resize."),
            std::string::npos);
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(folder / name)) << name;
  EXPECT_FALSE(fs::is_symlink(folder / ".SAMPLE_001.BGL.velk-L1nk00"));
  EXPECT_EQ(test::ReadFile(program / "kept.txt"), "kept");
  for (const std::string& name : kept) EXPECT_EQ(test::ReadFile(folder / name), "other") << name;
  EXPECT_TRUE(fs::is_directory(folder / ".SAMPLE_001.BGL.velk-dir123"));
  EXPECT_EQ(test::ReadFile(theirs), "theirs");

  // One stale file gives the singular wording "file".
  test::WriteFile(folder / stale[0], "part");
  boxes.Clear();
  w->cmdOK->click();
  ASSERT_EQ(boxes.Prompts().size(), 2u);
  EXPECT_TRUE(boxes.Prompts()[1].ends_with("\r\nRemoved 1 temporary file left by an interrupted resize."));
}

TEST_F(AirportToolsTest, DeleteCacheAsksFirst) {
  search.trigger();
  ASSERT_TRUE(fs::exists(program / kSceneryCacheFileName));
  boxes.Answer(kIdNo);
  cache.trigger();
  // Answering No keeps the cache file, and the search window showing the scenery stays open.
  EXPECT_EQ(boxes.Prompts(), std::vector<std::string>{"Are your sure to delete all Cache files?"});
  EXPECT_EQ(boxes.Shown()[0].buttons, kMbYesNo | kMbIconQuestion);
  EXPECT_TRUE(fs::exists(program / kSceneryCacheFileName));
  EXPECT_NE(tools->SearchWindow(), nullptr);

  cache.trigger();
  // With Yes, the cache is deleted, the airports are forgotten and the search window is closed
  // once deferred deletes run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(fs::exists(program / kSceneryCacheFileName));
  EXPECT_TRUE(SceneryAirports().empty());
  EXPECT_EQ(tools->SearchWindow(), nullptr);

  // A cache that cannot go: the box says where it lies and why.
  test::WriteFile(program / kSceneryCacheFileName, "cache");
  // The hook fails just the unlink step, with EACCES. The box then names the cache, the program
  // folder and the system text "Permission denied".
  test::ScopedFileStepHook readOnly([](std::string_view step, const fs::path&) {
    errno = EACCES;
    return step == "unlink";
  });
  boxes.Clear();
  cache.trigger();
  ASSERT_EQ(boxes.Prompts().size(), 2u);
  EXPECT_EQ(boxes.Prompts()[1], "The Cache file 'AFDCache.dat' could not be deleted.\r\nCould not delete the scenery "
                                "cache AFDCache.dat in the program folder '" + program.path().string() +
                                "' (Permission denied).");
}

}  // namespace
}  // namespace velk
