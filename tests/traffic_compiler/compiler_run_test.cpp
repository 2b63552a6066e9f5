/*
 * End-to-end tests that run the built compiler as a child process against a fake simulator folder
 * and a work folder of three input text files, then check the exit status, the console text, the
 * installed database, its backup and the plan file written back. The CompilerRun fixture writes
 * the inputs into a fresh temporary folder in SetUp. Run changes into the work folder, pipes one
 * newline to stdin so a finish prompt cannot block, points VELK_FS_PATH at the simulator and reads
 * back stdout and stderr merged into one file. Tests edit inputs between Runs, so each Run sees
 * the files earlier Runs left.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using velk::test::ReadFile;
using velk::test::TempDir;
using velk::test::ToolsDir;
using velk::test::WriteFile;

// kPlans names both airports of kAirports and the aircraft of kAircraft, so an unchanged setup
// compiles cleanly; tests break one file at a time to reach each error.
const char* kAirports = "AAAA,N0* 10',E0* 50',0\r\nBBB,N0* 10',E1* 5',433\r\n";
const char* kAircraft = "AC#2,420,\"Jet\"\r\n";
// The "x" and the empty field after 02:00 are arrival times; a normal run rewrites them (01:17:08
// and 02:17 in the first test), while /na leaves the line as it is.
const char* kPlans = "AC#2,N1,50%,24Hr,IFR,01:00:00,x,350,F,100,BBB,02:00,,120,R,7,AAAA\r\n";
// Each test counts this text and, when it appears, requires it to be the very end of the output
// with no newline after it.
const char* kPrompt = "Press ENTER key to finish...";

// A fake simulator with its traffic folder, and a work folder with a plan.
class CompilerRun : public ::testing::Test {
 protected:
  // The scenery folder must exist, or the temporary output cannot be created, as the test that
  // removes it shows.
  void SetUp() override {
    fs::create_directories(scenery());
    WriteFile(dir_ / "work/Airports.txt", kAirports);
    WriteFile(dir_ / "work/Aircraft.txt", kAircraft);
    WriteFile(dir_ / "work/FlightPlans.txt", kPlans);
  }
  fs::path scenery() const { return dir_ / "sim/SCENEDB/ATC/Scenery"; }
  fs::path work() const { return dir_ / "work"; }

  struct Result {
    int exit = -1;
    std::string out;
  };
  // Runs the built program in the work folder with stdin from a pipe.
  Result Run(const std::string& args, const std::string& sim = "") {
    // An empty sim selects the fixture's simulator; a test passes a path that does not exist to
    // get the "unable to locate" error.
    const std::string sim_path = sim.empty() ? (dir_ / "sim").string() : sim;
    // args is spliced in unquoted, so a test can pass several switches such as "/NP /na" as
    // separate words.
    const std::string cmd = "cd '" + work().string() + "' && printf '\\n' | VELK_FS_PATH='" + sim_path +
                            "' '" + (ToolsDir() / "orvane").string() + "' " + args + " > '" +
                            (dir_ / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    Result r;
    // A run ended by a signal gives -1, which no test expects, so it fails every exit check.
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A missing output file reads as empty text.
    r.out = ReadFile(dir_ / "out.txt").value_or("");
    return r;
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one past each hit, so overlapping matches count: "aa" in "aaa" counts 2.
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }

  // A fresh TempDir per test keeps databases and backups from leaking between tests.
  TempDir dir_;
};

TEST_F(CompilerRun, FirstCompileMakesNoBackupTheSecondKeepsTheFirstDatabase) {
  Result r = Run("/np");
  ASSERT_EQ(r.exit, 0) << r.out;
  EXPECT_TRUE(fs::exists(scenery() / "traffic.bgl"));
  EXPECT_FALSE(fs::exists(scenery() / "traffic_ORIGINAL.bbb"));
  EXPECT_FALSE(fs::exists(scenery() / "traffic_TEMP.bgl"));
  const std::string first = *ReadFile(scenery() / "traffic.bgl");
  EXPECT_EQ(*ReadFile(work() / "FlightPlans.txt"),
            "AC#2,N1,50%,24Hr,IFR,01:00:00,01:17:08,350,F,100,BBB,02:00,02:17,120,R,7,AAAA\r\n");
  EXPECT_FALSE(fs::exists(work() / "FlightPlansTemp.txt"));

  // The second compile keeps the first database as the backup ...
  WriteFile(work() / "Aircraft.txt", "AC#2,300,\"Jet\"\r\n");
  ASSERT_EQ(Run("/np").exit, 0);
  EXPECT_EQ(*ReadFile(scenery() / "traffic_ORIGINAL.bbb"), first);
  const std::string second = *ReadFile(scenery() / "traffic.bgl");
  EXPECT_NE(second, first);
  // ... and later compiles never touch it again.
  WriteFile(work() / "Aircraft.txt", "AC#2,200,\"Jet\"\r\n");
  ASSERT_EQ(Run("/np").exit, 0);
  EXPECT_EQ(*ReadFile(scenery() / "traffic_ORIGINAL.bbb"), first);
}

TEST_F(CompilerRun, ExistingDatabaseIsBackedUpOnce) {
  WriteFile(scenery() / "traffic.bgl", "the user's own database");
  ASSERT_EQ(Run("/np").exit, 0);
  EXPECT_EQ(ReadFile(scenery() / "traffic_ORIGINAL.bbb"), "the user's own database");
}

// An empty file holds no records, each of the three in turn (the bytes of
// an empty file may have no address, which the sanitizers' build catches).
TEST_F(CompilerRun, EmptyFilesHoldNoRecords) {
  // Emptied files stay empty, so the second pass runs with two empty inputs and the third with all
  // three.
  for (const char* name : {"FlightPlans.txt", "Aircraft.txt", "Airports.txt"}) {
    WriteFile(work() / name, "");
    const Result r = Run("/np");
    EXPECT_EQ(r.exit, 0) << name << ":\n" << r.out;
    EXPECT_NE(r.out.find("Compile of traffic.bgl completed"), std::string::npos) << name;
    EXPECT_EQ(ReadFile(work() / "FlightPlans.txt"), "") << name;
  }
}

TEST_F(CompilerRun, ConsoleTextOfASuccessfulRun) {
  Result r = Run("/NP /na");
  ASSERT_EQ(r.exit, 0);
  // Progress text is overwritten after each "\r"; keeping only what follows the last "\r" of a
  // line gives what a terminal would show.
  std::string shown;  // without the "\r" progress segments
  std::string segment;
  for (char c : r.out) {
    if (c == '\r') segment.clear();
    else if (c == '\n') shown += segment + "\n", segment.clear();
    else segment += c;
  }
  EXPECT_EQ(shown,
            "Compiler for FS2002 traffic.bgl file, version 1.3.3\n\n"
            "FS2002 located, compiling traffic.bgl file now...\n\n"
            "Parsing Airports.txt now...\n  Airports 2\n"
            "Parsing Aircraft.txt now...\n  Aircraft 1\n"
            "Parsing FlightPlans.txt now...\n  Flight plans 1\n"
            "Generating airport database now...\n  Airports 2\n"
            "Generating aircraft database now...\n  Aircraft 1\n"
            "Generating flight plan database now...\n  Flight plans 1\n"
            "Sectorizing flight plans now...\n  Flight plans 1\n"
            "Sorting sector bands now...\n\n"
            "Generating traffic sector database now...\n\n"
            "\nCompile of traffic.bgl completed\n\n");
  // "/na" leaves the plan byte for byte.
  EXPECT_EQ(ReadFile(work() / "FlightPlans.txt"), kPlans);
}

TEST_F(CompilerRun, PromptFollowsTheSwitches) {
  struct Case {
    const char* args;
    bool fail;
    int prompts;
  };
  // Rows show: no switch always prompts; /np never does; /ep in any case prompts only when the run
  // fails, even after /np; /na alone still prompts; "--np" is not a switch, so the default prompt
  // appears.
  const Case cases[] = {
      {"", false, 1},          {"/np", false, 0},    {"/ep", false, 0},    {"/Ep", true, 1},
      {"/np /ep", false, 0},   {"/np /EP", true, 1}, {"/na", false, 1},    {"/np", true, 0},
      {"--np", false, 1},  // not a switch
  };
  for (const Case& c : cases) {
    // A cruise speed of 0 is the input that makes the run fail.
    WriteFile(work() / "Aircraft.txt", c.fail ? "AC#2,0,\"Jet\"\r\n" : kAircraft);
    Result r = Run(c.args);
    EXPECT_EQ(r.exit, c.fail ? 1 : 0) << c.args;
    EXPECT_EQ(Count(r.out, kPrompt), c.prompts) << c.args;
    if (c.prompts) {
      EXPECT_EQ(r.out.substr(r.out.size() - std::string(kPrompt).size()), kPrompt) << c.args;
    }
  }
}

TEST_F(CompilerRun, ErrorsLeaveTheOldDatabaseUntouched) {
  WriteFile(scenery() / "traffic.bgl", "old");
  // A parse error.
  WriteFile(work() / "FlightPlans.txt", "AC#2,N1,50%,24Hr,IFR,01:00:00,x,350,F,100,BBB\r\n");
  Result r = Run("/np");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.out.find("There must be at least 2 flight plan legs"), std::string::npos);
  // An unknown airport, found while building.
  WriteFile(work() / "FlightPlans.txt", "AC#2,N1,50%,24Hr,IFR,01:00,,350,F,1,BBB,02:00,,1,F,1,CCCC\r\n");
  r = Run("/np");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.out.find("\nERROR: A flight plan specifies the airport CCCC\n"), std::string::npos);
  // Neither failure replaced the database, left the temporary file or made a backup.
  EXPECT_EQ(ReadFile(scenery() / "traffic.bgl"), "old");
  EXPECT_FALSE(fs::exists(scenery() / "traffic_TEMP.bgl"));
  EXPECT_FALSE(fs::exists(scenery() / "traffic_ORIGINAL.bbb"));
  // The failed run does not touch the plan either.
  EXPECT_EQ(ReadFile(work() / "FlightPlans.txt"),
            "AC#2,N1,50%,24Hr,IFR,01:00,,350,F,1,BBB,02:00,,1,F,1,CCCC\r\n");
  // A line of the plan's Windows-1252 text is printed in UTF-8, its marker
  // under the faulty field's first character.
  WriteFile(work() / "Airports.txt", "M\xDCNC,N0* 10',E0* 50',abc\r\n");
  r = Run("/np");
  // The bad "abc" starts at character 21: "M\xDCNC," is 5, each coordinate with its comma 8, so
  // 5+8+8; the marker sits 8+21 columns in, since the 0xDC byte is one column though two bytes in
  // UTF-8.
  EXPECT_NE(r.out.find("Line 1: M\xC3\x9CNC,N0* 10',E0* 50',abc\n" + std::string(8 + 21, ' ') + "|-|\n"),
            std::string::npos)
      << r.out;
  // No raw Windows-1252 byte may reach the console.
  EXPECT_EQ(r.out.find('\xDC'), std::string::npos);
}

TEST_F(CompilerRun, OutputThatCannotBeCreatedIsError2) {
  // With no scenery folder the temporary traffic_TEMP.bgl cannot be opened.
  fs::remove_all(scenery());
  Result r = Run("/np");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.out.find("\nERROR: Unable to open output file " + (scenery() / "traffic_TEMP.bgl").string() +
                       "\n\n"),
            std::string::npos);
  // Reported before any database work is done.
  EXPECT_EQ(r.out.find("Generating"), std::string::npos);
  EXPECT_EQ(ReadFile(work() / "FlightPlans.txt"), kPlans);
}

TEST_F(CompilerRun, DatabaseThatCannotBeReplacedIsNotReportedAsSuccess) {
  // A folder where traffic.bgl should be: the replace fails.
  fs::create_directories(scenery() / "traffic.bgl" / "x");
  // A backup already present must survive the failed install unchanged.
  WriteFile(scenery() / "traffic_ORIGINAL.bbb", "backup");
  Result r = Run("/np");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.out.find("\nERROR: Unable to delete old traffic file\n"), std::string::npos);
  EXPECT_EQ(r.out.find("Compile of traffic.bgl completed"), std::string::npos);
  // No write-back after a failed install.
  EXPECT_EQ(ReadFile(work() / "FlightPlans.txt"), kPlans);
  EXPECT_EQ(ReadFile(scenery() / "traffic_ORIGINAL.bbb"), "backup");
}

TEST_F(CompilerRun, NoSimulatorIsError1) {
  Result r = Run("/np", (dir_ / "nowhere").string());
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out,
            "Compiler for FS2002 traffic.bgl file, version 1.3.3\n\n"
            "ERROR: Unable to locate FS2002 in computer\n\n");
}

TEST_F(CompilerRun, HelpAndVersionChangeNothing) {
  Result r = Run("--help");
  EXPECT_EQ(r.exit, 0);
  EXPECT_NE(r.out.find("Usage: orvane"), std::string::npos);
  EXPECT_EQ(r.out.find(kPrompt), std::string::npos);
  r = Run("--version");
  EXPECT_EQ(r.exit, 0);
  // rfind from position 0 tests that the output begins with "orvane ".
  EXPECT_EQ(r.out.rfind("orvane ", 0), 0u);
  EXPECT_FALSE(fs::exists(scenery() / "traffic.bgl"));
  EXPECT_EQ(ReadFile(work() / "FlightPlans.txt"), kPlans);
}

}  // namespace
