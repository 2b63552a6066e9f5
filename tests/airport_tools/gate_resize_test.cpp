// Gate resize over facility files built by the sample scenery builders:
// which spots change, which files are left alone (broken ones included),
// backups, failures, the size box and the discarding of the scenery.
#include "airport_tools/gate_resize.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "data/scenery_cache.h"
#include "data/scenery_test_support.h"
#include "sample_scenery.h"
#include "support/test_support.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using sample::AirportRecordBuilder;
using sample::FacilityFileBuilder;
using sample::SampleParking;

// Builds one sample parking spot. The default radius of 18 is what every spot not of the resized
// type still reads afterwards, as in the expected radii of the tests below.
SampleParking Spot(int type, float radius = 18, int number = 1) {
  SampleParking k;
  k.type = type;
  k.radius = radius;
  k.number = number;
  return k;
}

// Every sample airport sits at the same position, so the ICAO ident and the spot list are the only
// things that differ between records.
std::string Record(const std::string& icao, const std::vector<SampleParking>& spots) {
  return AirportRecordBuilder().Position(50, 8, 100).Ident(icao).ParkingList(spots).Build();
}

// EDDF (Germany, Hessen) and KJFK (United States), each with two heavy gates
// and a small one.
std::string TwoAirports() {
  FacilityFileBuilder f;
  f.Region("Europe");
  f.Country("Germany");
  f.State("Hessen");
  f.City("Frankfurt");
  f.Airport("Frankfurt Main", Record("EDDF", {Spot(10), Spot(8), Spot(10, 30)}));
  f.Region("North America");
  f.Country("United States");
  f.City("New York");
  // KJFK gets a new region, country and city but no State call, so the filter test can show that
  // EDDF's state is not carried over to it.
  f.Airport("Kennedy", Record("KJFK", {Spot(10), Spot(8), Spot(10)}));
  return f.Build();
}

// The radii of every airport's spots as the reader sees them.
std::vector<std::vector<float>> Radii(const std::string& bytes) {
  // Reads through the program's own facility reader, so the tests check what a later scenery load
  // would see rather than raw offsets. With EXPECT rather than ASSERT, a failed read still returns
  // a list, and the caller's comparison then fails.
  std::vector<SceneryAirport> airports;
  EXPECT_EQ(ReadAFDBytes(bytes, airports), AfdFileResult::kRead);
  std::vector<std::vector<float>> out;
  for (const SceneryAirport& a : airports) {
    out.emplace_back();
    for (const SceneryParking& k : a.Parkings) out.back().push_back(k.Radius);
  }
  return out;
}

// Empty search and ICAO are the defaults; the first test shows that together they select every
// airport.
GateFilePatch Patch(std::string& bytes, int type, float metres, const std::string& search = "",
                    const std::string& icao = "") {
  return PatchGateRadii(bytes, type, metres, GateFilter{search, icao});
}

TEST(GateResize, EveryAirportWhenBothFiltersAreEmpty) {
  std::string bytes = TwoAirports();
  const std::string before = bytes;
  // Type 10 appears twice in each airport, so 4 spots change. The type-8 spot keeps 18, and EDDF's
  // 30-metre spot becomes 12.5 like the others.
  GateFilePatch patch = Patch(bytes, 10, 12.5f);
  EXPECT_EQ(patch.file, AfdFileResult::kRead);
  EXPECT_EQ(patch.resized, 4);
  EXPECT_EQ(Radii(bytes), (std::vector<std::vector<float>>{{12.5f, 18, 12.5f}, {12.5f, 18, 12.5f}}));
  // Only radius bytes changed.
  ASSERT_EQ(bytes.size(), before.size());
  int changed = 0;
  for (size_t i = 0; i < bytes.size(); ++i) changed += bytes[i] != before[i];
  // Each of the 4 changed radii is a 4-byte float, so at most 16 bytes may differ. Any more would
  // mean the patch wrote outside the radius fields.
  EXPECT_LE(changed, 16);
}

TEST(GateResize, FiltersJoinLocationAndIcaoByOr) {
  struct Case {
    const char* search;
    const char* icao;
    int resized;
  };
  // Search is matched without regard to case against region, country, state, city or airport name
  // ("hess", "kennedy", "north"). ICAO is matched as a part of the ident without regard to case
  // ("ed" in EDDF, "JFK" in KJFK). "germany" with "KJFK" reaches both airports, because either
  // filter may match: 2 + 2 = 4.
  const Case cases[] = {{"germany", "", 2}, {"", "ed", 2},    {"", "JFK", 2},   {"germany", "KJFK", 4},
                        {"hess", "", 2},    {"kennedy", "", 2}, {"ASIA", "", 0}, {"", "XX", 0},
                        {"north", "", 2}};
  for (const Case& c : cases) {
    // Each case starts from fresh bytes so that no case depends on one before it.
    std::string bytes = TwoAirports();
    EXPECT_EQ(Patch(bytes, 10, 20, c.search, c.icao).resized, c.resized) << c.search << "/" << c.icao;
  }
  // Region and country carry on to the next airport until they change; a
  // new country clears the state.
  std::string bytes = TwoAirports();
  // Type 8 with "hessen" changes only EDDF's middle spot to 5. KJFK keeps 18 everywhere, so it did
  // not inherit Hessen although no state was set for it.
  Patch(bytes, 8, 5, "hessen");
  EXPECT_EQ(Radii(bytes), (std::vector<std::vector<float>>{{18, 5, 30}, {18, 18, 18}}));
}

TEST(GateResize, TypeComesFromBitsTwentyToTwentyThree) {
  std::string bytes = TwoAirports();
  // One type-8 spot per airport gives 2. The second patch runs on bytes the first one already
  // changed, and finds no spot of type 2.
  EXPECT_EQ(Patch(bytes, 8, 9).resized, 2);
  EXPECT_EQ(Patch(bytes, 2, 9).resized, 0);
  // The type text must match a label exactly, including case; an unknown text gives 0. The first
  // entry of kGateTypes, "Dock GA", is what the resize window starts with in the UI tests.
  EXPECT_EQ(GateTypeCode("Gate Heavy"), 10);
  EXPECT_EQ(GateTypeCode("Dock GA"), 11);
  EXPECT_EQ(GateTypeCode("Ramp GA Small"), 2);
  EXPECT_EQ(GateTypeCode("gate heavy"), 0);
  EXPECT_EQ(kGateTypes.front().text, std::string("Dock GA"));
}

TEST(GateResize, OnlyTheFirstParkingListOfAnAirport) {
  FacilityFileBuilder f;
  f.Airport("Twice", AirportRecordBuilder()
                         .Position(1, 1, 0)
                         .Ident("TWCE")
                         .ParkingList({Spot(10)})
                         .ParkingList({Spot(10)})
                         .Build());
  std::string bytes = f.Build();
  // The tail of the built file is taken to hold the second parking list. If it is still equal
  // after the patch, that list was not written.
  const std::string second = bytes.substr(bytes.size() - 40);
  EXPECT_EQ(Patch(bytes, 10, 44).resized, 1);
  EXPECT_EQ(bytes.substr(bytes.size() - 40), second);
}

TEST(GateResize, FilesThatAreNoFacilityFilesOrSayNotToWalk) {
  FacilityFileBuilder wrongMark;
  // A header mark other than the facility one yields kNotFacilityFile, and the bytes are left
  // unchanged.
  wrongMark.SetIndexMagic(0x30002);
  wrongMark.Airport("A", Record("AAAA", {Spot(10)}));
  std::string bytes = wrongMark.Build();
  std::string before = bytes;
  EXPECT_EQ(Patch(bytes, 10, 1).file, AfdFileResult::kNotFacilityFile);
  EXPECT_EQ(bytes, before);

  FacilityFileBuilder noWalk;
  // With the no-walk flag, the result code is not checked; the test only requires that nothing is
  // resized and no byte is written.
  noWalk.SetNoWalk(true);
  noWalk.Airport("A", Record("AAAA", {Spot(10)}));
  bytes = noWalk.Build();
  before = bytes;
  EXPECT_EQ(Patch(bytes, 10, 1).resized, 0);
  EXPECT_EQ(bytes, before);

  // Three bytes are too short for any header; this case must be rejected without reading past the
  // end.
  std::string tiny = "BGL";
  EXPECT_EQ(Patch(tiny, 10, 1).file, AfdFileResult::kNotFacilityFile);
}

// Broken structure: nothing is written, nothing hangs, the size stays.
TEST(GateResize, BrokenFilesAreLeftAsTheyAre) {
  std::vector<std::string> broken;
  {
    FacilityFileBuilder f;  // the record lies beyond the end of the file
    // The record offset 1 << 30 is 1 GiB, far beyond a file of a few hundred bytes.
    f.AirportAt("Far", 1 << 30);
    broken.push_back(f.Build());
  }
  {
    FacilityFileBuilder f;  // a parking count far beyond the file
    f.Airport("Many", AirportRecordBuilder().Ident("MANY").ParkingListStating(0, 0, 0x7FFFFFFF, {Spot(10)}).Build());
    broken.push_back(f.Build());
  }
  {
    FacilityFileBuilder f;  // an unused table of n x m bytes past 32 bits
    // 0x10000 times 0x10000 is 0x100000000, one past the 32-bit range. In 32-bit arithmetic it
    // wraps to 0, so a size computed that way would skip nothing.
    f.Airport("Wide", AirportRecordBuilder().Ident("WIDE").ParkingListStating(0x10000, 0x10000, 1, {Spot(10)}).Build());
    broken.push_back(f.Build());
  }
  {
    // 0xFFFFFFF8 read as a signed 32-bit length is -8. Stepping by it would move the cursor back 8
    // bytes, and it could meet the same sub-record again and again.
    FacilityFileBuilder f;  // a sub-record length that would walk backwards
    f.Airport("Back", AirportRecordBuilder()
                          .Ident("BACK")
                          .RawSized(0x10005, std::string(8, '\0'), static_cast<std::int32_t>(0xFFFFFFF8))
                          .ParkingList({Spot(10)})
                          .Build());
    broken.push_back(f.Build());
  }
  {
    FacilityFileBuilder f;  // spots written past their own parking list
    f.Airport("Over", AirportRecordBuilder()
                          .Ident("OVER")
                          .RawSized(0x11001, std::string(16, '\0') + std::string(20, '\0'), 8)
                          .Build());
    std::string bytes = f.Build();
    // count = 1 at its place after the empty table
    const size_t at = bytes.find(std::string("\x01\x10\x01\x00", 4));
    ASSERT_NE(at, std::string::npos);
    bytes[at + 16] = 1;
    bytes[at + 42] = static_cast<char>(0xA0);  // flags 0x00A00000: type 10
    // The reader takes the spot; the patch does not write outside its list.
    std::vector<SceneryAirport> read;
    // The same bytes give two answers: the reader accepts the record with one type-10 spot, while
    // the patch below must call the file broken and write nothing.
    ASSERT_EQ(ReadAFDBytes(bytes, read), AfdFileResult::kRead);
    ASSERT_EQ(read.at(0).Parkings.size(), 1u);
    EXPECT_EQ(read[0].Parkings[0].Type, 10);
    broken.push_back(bytes);
  }
  // Every case must give kBroken, zero resized and identical bytes. The streamed index names the
  // case that failed.
  for (size_t i = 0; i < broken.size(); ++i) {
    std::string bytes = broken[i];
    GateFilePatch patch = Patch(bytes, 10, 99);
    EXPECT_EQ(patch.file, AfdFileResult::kBroken) << i;
    EXPECT_EQ(patch.resized, 0) << i;
    EXPECT_EQ(bytes, broken[i]) << i;
  }
}

TEST(GateSize, ReadAsWrittenAndLabelledAsWritten) {
  // Surrounding spaces are trimmed. Empty, non-numeric, zero, negative, huge ("1e30", the long
  // digit run), comma decimals and a second dot are all rejected.
  EXPECT_EQ(ParseGateSize("12.5"), 12.5f);
  EXPECT_EQ(ParseGateSize(" 3 "), 3.0f);
  for (const char* bad : {"", "abc", "0", "-5", "1e30", "12,5", "1.2.3", "99999999999999999999999999999999999999999"})
    EXPECT_FALSE(ParseGateSize(bad).has_value()) << bad;
  EXPECT_EQ(CheckGateSize("12.5"), "");
  EXPECT_EQ(CheckGateSize("x"), "Size has to be a numeric value.");
  EXPECT_EQ(CheckGateSize("0"), "Size has to be greater than 0.");
  EXPECT_EQ(CheckGateSize("-5"), "Size has to be greater than 0.");
  // Feet are metres times 3.28084, shown with two decimals: 12.5 gives 41.0105, shown as 41.01;
  // 13.5 gives 44.29 and 1 gives 3.28. Text that fails to parse, or is 0, leaves the bare label.
  EXPECT_EQ(GateSizeLabel("12.5"), "New &Size (m) - 41.01 ft");
  EXPECT_EQ(GateSizeLabel("13.5"), "New &Size (m) - 44.29 ft");
  EXPECT_EQ(GateSizeLabel("1"), "New &Size (m) - 3.28 ft");
  EXPECT_EQ(GateSizeLabel("no"), "New &Size (m)");
  EXPECT_EQ(GateSizeLabel("0"), "New &Size (m)");
}

class GateResizeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // There are two facility files whose endings differ in case, a file named just "BGL", and a
    // text file; the tests below expect only the first two to be walked.
    test::WriteFile(dir / "A.BGL", TwoAirports());
    test::WriteFile(dir / "b.bgl", TwoAirports());
    test::WriteFile(dir / "BGL", TwoAirports());
    test::WriteFile(dir / "readme.txt", "not scenery");
  }
  GateResizeResult Run(bool backup = true) {
    GateResizeRequest r;
    r.type = 10;
    r.metres = 25;
    r.backup = backup;
    // The callback records each file's name with its index and the total, so the tests can check
    // both the order of the walk and which files it counted.
    return ResizeGates(dir.path(), r, [&](const std::string& name, int k, int n) {
      heard.push_back(name + " " + std::to_string(k) + "/" + std::to_string(n));
    });
  }
  test::TempDir dir;
  std::vector<std::string> heard;
};

TEST_F(GateResizeFolder, WalksTheFacilityFilesAndBacksEachUpOnce) {
  GateResizeResult r = Run();
  // 4 type-10 spots in each of the 2 walked files gives 8.
  EXPECT_EQ(r.resized, 8);
  EXPECT_EQ(r.filesChanged, 2);
  EXPECT_TRUE(r.failed.empty());
  // The total is 2, so "BGL" and "readme.txt" are not counted as files to walk.
  EXPECT_EQ(heard, (std::vector<std::string>{"A.BGL 1/2", "b.bgl 2/2"}));
  EXPECT_EQ(Radii(*test::ReadFile(dir / "b.bgl")).front().front(), 25.0f);
  EXPECT_EQ(test::ReadFile(dir / "BGL"), TwoAirports());
  EXPECT_EQ(test::ReadFile(dir / "A.BGL.velk.bak"), TwoAirports());
  // A file that is not walked gets no backup.
  EXPECT_FALSE(fs::exists(dir / "BGL.velk.bak"));

  // A second run keeps the first backups; the spots count again although
  // the files need no new writing.
  r = Run();
  // Every spot is already 25, so the files are not written again and filesChanged is 0, but the
  // matching spots are still counted. The backups still hold the first run's originals.
  EXPECT_EQ(r.resized, 8);
  EXPECT_EQ(r.filesChanged, 0);
  EXPECT_EQ(test::ReadFile(dir / "A.BGL.velk.bak"), TwoAirports());
  // Nothing but the files and their backups lies in the folder.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) entries += e.is_regular_file() ? 1 : 0;
  // Two facility files, their two backups, "BGL" and "readme.txt" make 6, so no temporary file is
  // left behind.
  EXPECT_EQ(entries, 6);
}

TEST_F(GateResizeFolder, WalksByNameWithoutRegardToCase) {
  test::WriteFile(dir / "C.BGL", TwoAirports());
  test::WriteFile(dir / "a0.bgl", TwoAirports());
  Run(false);
  // The order ignores case: A.BGL, a0.bgl, b.bgl, C.BGL. A plain byte order would put "C.BGL"
  // before "a0.bgl".
  EXPECT_EQ(heard, (std::vector<std::string>{"A.BGL 1/4", "a0.bgl 2/4", "b.bgl 3/4", "C.BGL 4/4"}));
}

TEST_F(GateResizeFolder, WithoutBackupsNoneAreMade) {
  Run(false);
  EXPECT_FALSE(fs::exists(dir / "A.BGL.velk.bak"));
  EXPECT_EQ(Radii(*test::ReadFile(dir / "A.BGL")).back().back(), 25.0f);
}

TEST_F(GateResizeFolder, AFailingFileIsNamedAndTheWalkGoesOn) {
  FacilityFileBuilder f;
  // A.BGL is swapped for a file whose record lies 1 GiB away. It fails, while b.bgl is still
  // walked, giving 4 spots and 1 changed file.
  f.AirportAt("Far", 1 << 30);
  test::WriteFile(dir / "A.BGL", f.Build());
  GateResizeResult r = Run();
  EXPECT_EQ(r.failed, std::vector<std::string>{"A.BGL"});
  EXPECT_EQ(r.resized, 4);
  EXPECT_EQ(r.filesChanged, 1);

  // A folder that is not there is named too.
  GateResizeRequest request;
  request.type = 10;
  request.metres = 3;
  // With no callback given, a missing folder is reported by its full path, whereas failed files
  // are reported by their names alone.
  r = ResizeGates(dir / "missing", request);
  EXPECT_EQ(r.failed, std::vector<std::string>{(dir / "missing").string()});
}

TEST_F(GateResizeFolder, AReadOnlyFileIsNotReplaced) {
  // A process running as root may write any file, so the read-only check would not fail there.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  ::chmod((dir / "A.BGL").c_str(), 0444);
  GateResizeResult r = Run(false);
  EXPECT_EQ(r.failed, std::vector<std::string>{"A.BGL"});
  EXPECT_EQ(test::ReadFile(dir / "A.BGL"), TwoAirports());
  // A.BGL is named as failed and left as it was; the 1 changed file is b.bgl.
  EXPECT_EQ(r.filesChanged, 1);
}

TEST_F(GateResizeFolder, ALinkedFileIsRewrittenWhereItLies) {
  test::WriteFile(dir / "elsewhere" / "real.dat", TwoAirports());
  fs::remove(dir / "b.bgl");
  // The target of the link does not end in .bgl. It is walked by the link's name, and its own name
  // does not matter.
  fs::create_symlink(dir / "elsewhere" / "real.dat", dir / "b.bgl");
  GateResizeResult r = Run(false);
  EXPECT_TRUE(r.failed.empty());
  // The link stays a link, and it is the file it points to that holds the new radii.
  EXPECT_TRUE(fs::is_symlink(dir / "b.bgl"));
  EXPECT_EQ(Radii(*test::ReadFile(dir / "elsewhere" / "real.dat")).front().front(), 25.0f);
  // A link that leads nowhere is no file to walk.
  fs::remove(dir / "elsewhere" / "real.dat");
  r = Run(false);
  EXPECT_TRUE(r.failed.empty());
  EXPECT_EQ(r.filesChanged, 0);
}

TEST(SceneryDiscard, DeletesTheCacheAndForgetsTheAirports) {
  // The guard saves the global scenery list and restores it when the test ends.
  test::SceneryStateGuard guard;
  test::TempDir dir;
  test::WriteFile(dir / kSceneryCacheFileName, "cache");
  // Puts three airports in the global list, so the test can show that discarding empties it.
  SceneryAirports().resize(3);
  EXPECT_TRUE(DiscardSceneryAirports(dir.path()));
  EXPECT_TRUE(SceneryAirports().empty());
  EXPECT_FALSE(fs::exists(dir / kSceneryCacheFileName));
  // No cache is no error.
  EXPECT_TRUE(DiscardSceneryAirports(dir.path()));
  // A cache that cannot go is reported, with why.
  fs::create_directories(dir / kSceneryCacheFileName / "inside");
  std::string why;
  // With a directory where the cache file should be, removal fails, and why receives the system's
  // error text.
  EXPECT_FALSE(DiscardSceneryAirports(dir.path(), &why));
  EXPECT_EQ(why, "Is a directory");
  // Through another user's link nothing goes.
  test::WriteFile(dir / "real" / kSceneryCacheFileName, "cache");
  fs::create_symlink(dir / "real", dir / "theirs");
  // lchown changes the owner of the link itself, not of the folder it points to.
  ASSERT_EQ(::lchown((dir / "theirs").c_str(), 65534, 65534), 0);
  // The folder is reached through a link that belongs to another user. The call fails with a
  // reason, and the real cache behind the link is left in place.
  EXPECT_FALSE(DiscardSceneryAirports(dir / "theirs", &why));
  EXPECT_NE(why.find("not to you"), std::string::npos) << why;
  EXPECT_TRUE(fs::exists(dir / "real" / kSceneryCacheFileName));
}

}  // namespace
}  // namespace velk
