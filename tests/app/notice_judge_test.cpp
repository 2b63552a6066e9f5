// The notices of a set left half replaced, judged (support/notice_judge.h)
// in every state that ulvane's three texts and velk's plan save leave when
// killed at each of their steps, with the journal damaged and the user's
// changes on top, or lost to zeros in a copy of the folders: a notice
// offers only ways that, followed word for word, leave one whole version of
// the set and lose no version, and says only what is true of the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/plan_save_walk.h"
#include "platform/file_ops.h"
#include "platform/file_set.h"
#include "support/notice_judge.h"
#include "support/plan_guard.h"
#include "support/set_walk.h"
#include "support/test_support.h"
#include "traffic_compiler/common/console.h"
#include "traffic_compiler/decompiler/decompiler_main.h"
#include "traffic_compiler/decompiler/traffic_text.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using test::SetWalk;

// Two airports, one aircraft and a plan that flies between them.
ulvane::TrafficDatabase SmallDatabase() {
  ulvane::TrafficDatabase db;
  db.airports = {{{'K', 'B', 'O', 'S'}, 4710000, -0x32000000, 6}, {{'K', 'O', 'R', 'D'}, 4660000, -0x3E000000, 205}};
  db.aircraft = {{1, 450, "Boeing 737-400"}};
  ulvane::DecodedLeg out, back;
  out.departure = 0x0100;
  out.arrival = 0x0200;
  out.code = {'K', 'O', 'R', 'D'};
  out.packed = 350 | 100u << 10 | 1u << 24;
  back = out;
  back.departure = 0x0300;
  back.arrival = 0x0400;
  back.code = {'K', 'B', 'O', 'S'};
  db.legs = {out, back};
  ulvane::DecodedPlan plan;
  plan.acNumber = 1;
  plan.registration = {'N', '1', '0', '0', 'V', 'R'};
  plan.flags = 100 | 6 << 8 | 0x1000;
  plan.legCount = 2;
  db.plans = {plan};
  return db;
}

// ulvane writing its three texts into `root`/work: each there before
// (FlightPlans.txt only when `flightPlans`), or each the user's own link
// into `root`/share/x.
SetWalk Ulvane(const fs::path& root, const std::string& name, bool flightPlans, bool linked) {
  const ulvane::TrafficDatabase db = SmallDatabase();
  std::vector<std::string> texts;
  {
    const traffic::ScopedConsoleCapture quiet;
    texts = {ulvane::AirportsText(db), ulvane::AircraftText(db), ulvane::FlightPlansText(db)};
  }
  const fs::path work = root / "work", share = root / "share/x";
  SetWalk walk;
  walk.name = name;
  walk.root = root;
  walk.folders = {work};
  if (linked) walk.folders.push_back(share);
  const char* names[] = {"Airports.txt", "Aircraft.txt", "FlightPlans.txt"};
  std::vector<fs::path> paths;
  for (size_t k = 0; k < 3; ++k) {
    std::optional<std::string> before = "the earlier " + std::string(names[k]) + "\r\n";
    if (k == 2 && !flightPlans) before.reset();
    walk.targets.push_back({work / names[k], before, texts[k]});
    paths.push_back(work / names[k]);
  }
  walk.make = [targets = walk.targets, share, linked] {
    for (const test::WalkTarget& t : targets) {
      const fs::path file = linked ? share / t.path.filename() : t.path;
      if (t.before) test::WriteFile(file, *t.before);
      if (linked) fs::create_symlink("../share/x" / t.path.filename(), t.path);
    }
  };
  walk.write = [work, paths, db] {
    const traffic::ScopedConsoleCapture quiet;
    SetProgramMark("ulvane");
    bool written = false;
    {
      SetFolder set(work, paths);
      set.LockWithin(kSetLockWait);
      const SetRecovery r = set.Recover();
      written = !r.busy && !r.unfinished && ulvane::WriteTrafficFiles(db, set) == 0;
    }
    SetProgramMark("velk");
    return written;
  };
  return walk;
}

// ulvane writing its three texts as Ulvane does, where an earlier run of
// ulvane was killed at its second rename and the user deleted its journal:
// Airports.txt holds that run's new file, whose earlier one that run keeps,
// and its new Aircraft.txt and FlightPlans.txt (the bytes the writer
// writes too) still wait beside their earlier files.
SetWalk UlvaneAfterAnEarlierRun(const fs::path& root) {
  SetWalk walk = Ulvane(root, "ulvane after an earlier run whose journal was deleted", true, false);
  SetWalk::EarlierRun earlier;
  FileSet files;
  for (test::WalkTarget& t : walk.targets) {
    earlier.targets.push_back(t);
    if (earlier.targets.size() == 1) {
      earlier.targets.back().after = "the earlier run's Airports.txt\r\n";
      t.before = earlier.targets.back().after;
    }
    files.emplace_back(t.path, earlier.targets.back().after);
  }
  walk.earlier = earlier;
  const fs::path work = root / "work";
  auto stop = std::make_shared<int>(-1);  // the step of its second rename
  walk.make = [base = walk.make, files, work, stop] {
    base();
    auto run = [&files] {
      SetProgramMark("ulvane");
      const bool written = ReplaceFilesInTurn(files);
      SetProgramMark("velk");
      return written;
    };
    if (*stop < 0) {
      std::vector<std::string> steps;
      test::RunStopped(-1, -1, run, &steps);
      *stop = static_cast<int>(std::find(steps.begin(), steps.end(), "rename Aircraft.txt") - steps.begin());
      fs::remove_all(work);
      fs::create_directories(work);
      base();
    }
    test::RunStopped(-1, *stop, run);
    fs::remove(work / ".ulvane.journal");
  };
  return walk;
}

// The writers whose states are judged, each by a name that may stand in a
// test's name.
const std::vector<std::pair<std::string, std::function<SetWalk(const fs::path&)>>>& Writers() {
  static const std::vector<std::pair<std::string, std::function<SetWalk(const fs::path&)>>> writers = {
      {"ulvane", [](const fs::path& r) { return Ulvane(r, "ulvane, three texts there before", true, false); }},
      {"ulvane_adds", [](const fs::path& r) { return Ulvane(r, "ulvane, FlightPlans.txt new", false, false); }},
      {"ulvane_links", [](const fs::path& r) { return Ulvane(r, "ulvane, the texts links into share/x", true, true); }},
      {"first_removed",
       [](const fs::path& r) {
         return test::PlanSaveWalk(r, "velk's first save, with Removed Flights.txt", false, true);
       }},
      {"first", [](const fs::path& r) { return test::PlanSaveWalk(r, "velk's first save", false, false); }},
      {"later_removed",
       [](const fs::path& r) {
         return test::PlanSaveWalk(r, "velk's later save, with Removed Flights.txt", true, true);
       }},
      {"later", [](const fs::path& r) { return test::PlanSaveWalk(r, "velk's later save", true, false); }},
      // A name that holds what the sentences join their parts with.
      {"summer",
       [](const fs::path& r) {
         return test::PlanSaveWalk(r, "velk's first save of 'Summer, winter and more.txt'", false, true,
                                   "Summer, winter and more.txt");
       }},
  };
  return writers;
}

std::vector<std::string> WriterNames() {
  std::vector<std::string> names;
  for (const auto& [name, writer] : Writers()) names.push_back(name);
  return names;
}

// Judges the states of the writer named `only` (all when empty) made into
// `scenarios`, and prints the counts.
void JudgeWriters(test::Scenarios scenarios, const std::string& only) {
  test::PlanGuard guard;
  test::WalkRoot root;
  const auto start = std::chrono::steady_clock::now();
  test::NoticeJudgement all;
  for (const auto& [folder, writer] : Writers()) {
    if (!only.empty() && folder != only) continue;
    const SetWalk walk = writer(root / folder);
    // A file's bytes say which version of which target it is.
    std::set<std::string> bytes;
    size_t versions = 0;
    for (const test::WalkTarget& t : walk.targets) {
      if (t.before) bytes.insert(*t.before);
      bytes.insert(t.after);
      versions += t.before ? 2 : 1;
    }
    ASSERT_EQ(bytes.size(), versions) << walk.name;
    const test::NoticeJudgement one = test::JudgeNotices(walk, scenarios);
    std::printf("%s: %s\n", walk.name.c_str(), one.Counts().c_str());
    all.Add(one);
  }
  SetProgramMark("velk");
  std::printf("all: %s, in %.1f s\n", all.Counts().c_str(),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  EXPECT_TRUE(all.failures.empty()) << all.Summary();
}

// Each writer in a test of its own, so that none comes near the time a
// test may take.
class NoticeJudge : public testing::TestWithParam<std::string> {};

TEST_P(NoticeJudge, EveryWayOfANoticeAfterAKilledWriterLeavesTheSetWholeAndKeepsEveryVersion) {
  JudgeWriters(test::Scenarios::kDamaged, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Writers, NoticeJudge, testing::ValuesIn(WriterNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// ulvane killed at its second rename, its journal deleted by the user,
// then run again and killed at each of its steps, its journal as it is and
// lost to zeros: the notice of the files it finds tells what they prove,
// and where they may be the earlier run's, which a later one may have
// overtaken, it says so and keeps every version.
TEST(NoticeJudgeOfAnEarlierRun, ANoticeOfFilesThatMayBeAnEarlierRunsKeepsEveryVersion) {
  test::PlanGuard guard;
  test::WalkRoot root;
  const SetWalk walk = UlvaneAfterAnEarlierRun(root / "earlier");
  const test::NoticeJudgement j = test::JudgeNotices(walk, test::Scenarios::kZeroed);
  SetProgramMark("velk");
  std::printf("%s: %s\n", walk.name.c_str(), j.Counts().c_str());
  EXPECT_TRUE(j.failures.empty()) << j.Summary();
  EXPECT_GT(j.untold, 0u);
}

// A user who copies the folders after a power cut lost the journal (cp -a,
// tar, cp -r, a backup put back) gives every file a new inode and new birth
// and change times, in an order of the copy's own: the notices there still
// offer only ways that leave one whole version and lose none.
TEST(NoticeJudgeOfCopies, EveryWayOfANoticeInACopyOfTheFoldersLeavesTheSetWholeAndKeepsEveryVersion) {
  JudgeWriters(test::Scenarios::kCopied, "");
}

}  // namespace
}  // namespace velk
