/*
 * Tests the binary airport cache. EncodeSceneryCache and DecodeSceneryCache must round-trip every
 * airport field and keep the byte layout the header test pins down. A decode of another version, a
 * truncated cache or an impossible count must be refused without touching the caller's list. The
 * CacheFile fixture then runs SaveSceneryCache, LoadSceneryCache and LoadSceneryAirports on disk,
 * with the cache in a temporary program folder and VELK_FS_PATH pointing at a sibling sim folder.
 * Sample airports come from ReadAFDBytes over a generated facility file, so the cache is fed what
 * the scenery reader produces.
 */
#include "data/scenery_cache.h"

#include <gtest/gtest.h>

#include "data/scenery_test_support.h"
#include "platform/message_box.h"
#include "sample_scenery.h"
#include "support/test_support.h"

namespace velk {
namespace {

// Airports as the facility reader gives them, with every field set to
// something other than its default.
std::vector<SceneryAirport> ReadSample(int count) {
  // GeneratedAirports(count) gives count specs; they are built into facility-file bytes and parsed
  // back, so the list holds what the reader fills in rather than hand-set values.
  std::vector<sample::SampleAirport> specs = sample::GeneratedAirports(count);
  std::vector<SceneryAirport> airports;
  ReadAFDBytes(sample::BuildFacilityFile(specs), airports);
  return airports;
}

SceneryAirport FullAirport() {
  SceneryAirport a;
  a.Name = "Z\xFCrich";  // a Windows-1252 byte
  a.ICAO = "LSZH";
  a.Latitude = "N47*27.8820'";
  a.Longitude = "E8*32.9520'";
  a.Elevation = 432;
  a.Region = "Europe";
  a.Country = "Switzerland";
  a.State = "Zurich";
  a.City = "Kloten";
  a.LandingLength = 12139;
  a.TakeoffLength = 10000;
  a.LandingSurface = 1;
  a.TakeoffSurface = 2;
  SceneryRunway r;
  r.ReservedText1 = "";
  r.Elevation = 430;
  r.Heading = 137.5f;
  r.Variation = -1.25f;
  r.Length = 12139;
  r.Width = 200;
  r.Designator = 3;
  r.Number = 14;
  r.Surface = 2;
  r.LandingEnd1 = true;
  r.TakeoffEnd2 = true;
  r.PatternEnd1 = 2;
  r.PatternEnd2 = 1;
  // Negative and large, so a sign or width error in the 32-bit encoding would show after the round
  // trip.
  r.ExtraValue = -123456789;
  r.ILSFrequencyEnd1 = "110.500";
  r.ILSHeadingEnd1 = 137.0f;
  r.ILSIdentEnd1 = "IZH";
  r.ILSHeadingEnd2 = 317.0f;
  r.ILSFrequencyEnd2 = "108.300";
  r.ILSIdentEnd2 = "IKL";
  // Two copies that differ only in Number, so swapped or duplicated runways would fail the
  // comparison.
  a.Runways = {r, r};
  a.Runways[1].Number = 32;
  a.Parkings = {{-7, 987654321, 37.5f, 270.25f, 10, "Gate A 3", 0x00A0018C}};
  a.Frequencies = {{"Zurich Tower", "118.100", 6}, {"ATIS", "128.525", 1}};
  a.MaxParkingRadius = 38;
  a.MinParkingRadius = 38;
  return a;
}

TEST(SceneryCache, EveryFieldRoundTrips) {
  std::vector<SceneryAirport> airports = ReadSample(30);
  airports.push_back(FullAirport());
  SceneryAirport bare;  // no runway, parking or frequency
  bare.ICAO = "NONE";
  airports.push_back(bare);
  SceneryCacheHeader header;
  header.Version = "whatever";
  header.Created = 46000.75;
  header.Count = static_cast<std::int32_t>(airports.size());
  // EncodeSceneryCache writes its own version into header, so "whatever" is overwritten and the
  // header comparison after decoding holds.
  std::string bytes = EncodeSceneryCache(airports, header);
  EXPECT_EQ(header.Version, "1.2");

  std::vector<SceneryAirport> read;
  SceneryCacheHeader readHeader;
  ASSERT_EQ(DecodeSceneryCache(bytes, read, readHeader), SceneryCacheResult::kRead);
  EXPECT_EQ(readHeader, header);
  EXPECT_EQ(read, airports);
  EXPECT_EQ(read.back().RunwayCount(), 0);
  // An empty scan as well.
  SceneryCacheHeader none;
  // A default header and no airports also decode as kRead, and read, which still holds the 32
  // airports from before, is replaced by the empty result.
  ASSERT_EQ(DecodeSceneryCache(EncodeSceneryCache({}, none), read, readHeader), SceneryCacheResult::kRead);
  EXPECT_TRUE(read.empty());
}

TEST(SceneryCache, ByteLayoutOfHeaderAndLists) {
  SceneryAirport a;
  a.ICAO = "AB";
  a.Parkings = {{1, 2, 3.0f, 4.0f, 5, "P", 6}};
  SceneryCacheHeader header;
  header.Created = 2.5;  // 1 January 1900, noon
  header.Count = 1;
  std::string bytes = EncodeSceneryCache({a}, header);
  // 17 bytes: a two-byte length and the three version characters, the eight-byte Created value,
  // then the four-byte Count; texts throughout use this length-then-bytes form, as ICAO "AB" below
  // shows.
  const std::string expectedHeader("\x03\x00" "1.2" "\x00\x00\x00\x00\x00\x00\x04\x40" "\x01\x00\x00\x00", 17);
  EXPECT_EQ(bytes.substr(0, 17), expectedHeader);
  // Name (empty), ICAO "AB", two empty position texts, elevation 0.
  EXPECT_EQ(bytes.substr(17, 12), std::string("\x00\x00\x02\x00" "AB" "\x00\x00\x00\x00\x00\x00", 12));
  // After the four location texts and four numbers: an empty runway list,
  // its count, then the parking list with one dimension of one element.
  size_t at = 17 + 14 + 4 * 2 + 4 * 4;
  // 17 header bytes, then 14 for name, ICAO, the two position texts and elevation, 8 for four
  // empty location texts and 16 for the four numbers; the runway list takes 2 bytes and its stored
  // count 4 more.
  EXPECT_EQ(bytes.substr(at, 2 + 4), std::string("\x00\x00\x00\x00\x00\x00", 6));
  at += 6;
  // The 10-byte list header that comes before the single parking entry.
  EXPECT_EQ(bytes.substr(at, 10), std::string("\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00", 10));
  // Total: header, 8 texts, 5 numbers, 3 lists with counts, one parking, 2 radii.
  EXPECT_EQ(bytes.size(), 17u + 8 * 2 + 2 + 5 * 4 + 6 + (10 + 4 * 6 + 3) + 4 + 6 + 8);
}

TEST(SceneryCache, OtherVersionLeavesTheListAlone) {
  SceneryCacheHeader header;
  std::string bytes = EncodeSceneryCache(ReadSample(2), header);
  // Offset 2 is where the version characters start, after their two-byte length.
  bytes.replace(2, 3, "1.1");
  // One placeholder element shows whether a refused decode cleared or replaced the list.
  std::vector<SceneryAirport> list(1);
  SceneryCacheHeader read;
  EXPECT_EQ(DecodeSceneryCache(bytes, list, read), SceneryCacheResult::kOtherVersion);
  // The header is still filled in, so the caller can see which version it found.
  EXPECT_EQ(read.Version, "1.1");
  EXPECT_EQ(list.size(), 1u);
}

TEST(SceneryCache, TruncatedOrGarbledCacheFailsWithoutTouchingTheList) {
  SceneryCacheHeader header;
  std::vector<SceneryAirport> airports = ReadSample(3);
  airports.push_back(FullAirport());
  header.Count = static_cast<std::int32_t>(airports.size());
  const std::string bytes = EncodeSceneryCache(airports, header);
  // Every prefix shorter than the whole cache, zero bytes included, must fail, give an error text
  // and leave the one-element list as it was.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<SceneryAirport> list(1);
    SceneryCacheHeader read;
    std::string error;
    EXPECT_EQ(DecodeSceneryCache(std::string_view(bytes).substr(0, n), list, read, &error),
              SceneryCacheResult::kFailed) << "cut at " << n;
    EXPECT_EQ(list.size(), 1u);
    EXPECT_FALSE(error.empty());
  }
  // A count far beyond what the bytes can hold is refused before anything
  // is allocated for it.
  std::string huge = bytes;
  // Offset 13 is the header Count, after 2 + 3 + 8 bytes; first a huge positive value, then all
  // bits set, which is negative as a signed 32-bit count.
  huge.replace(13, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  std::vector<SceneryAirport> list;
  SceneryCacheHeader read;
  EXPECT_EQ(DecodeSceneryCache(huge, list, read), SceneryCacheResult::kFailed);
  huge.replace(13, 4, std::string("\xFF\xFF\xFF\xFF", 4));
  EXPECT_EQ(DecodeSceneryCache(huge, list, read), SceneryCacheResult::kFailed);
  // A list count that disagrees with its stored count.
  SceneryAirport one;
  // A default airport with one runway, so the runway list holds exactly one entry.
  one.Runways.resize(1);
  std::string mismatch = EncodeSceneryCache({one}, header);
  // The header count is set to one to match the single airport, so the runway count is the only
  // disagreement.
  mismatch.replace(13, 4, std::string("\x01\x00\x00\x00", 4));
  // 17 header bytes, eight empty texts, five numbers, the 10-byte list header and one default
  // runway, which this offset takes as 72 bytes, lead to the runway count stored after the list.
  size_t runwayCountAt = 17 + 8 * 2 + 5 * 4 + 10 + 72;
  mismatch.replace(runwayCountAt, 4, std::string("\x02\x00\x00\x00", 4));
  EXPECT_EQ(DecodeSceneryCache(mismatch, list, read), SceneryCacheResult::kFailed);
  // list was empty before this decode and must stay so.
  EXPECT_TRUE(list.empty());
}

// Each test gets a temporary folder with a program subfolder for AFDCache.dat and VELK_FS_PATH
// pointing at its sim subfolder.
class CacheFile : public ::testing::Test {
 protected:
  // env_ is initialised from dir, which works because dir is declared, and so constructed, before
  // env_.
  CacheFile() : env_("VELK_FS_PATH", (dir / "sim").string()) {
    std::filesystem::create_directories(dir / "program");
    context.programFolder = dir / "program";
  }
  std::filesystem::path cache() const { return dir / "program" / "AFDCache.dat"; }

  test::SceneryStateGuard guard;
  test::TempDir dir;
  test::ScopedEnv env_;
  ScriptedMessageBoxes boxes;
  // programFolder is where LoadSceneryAirports looks for AFDCache.dat, as the error prompt below
  // shows.
  SceneryLoadContext context;
};

TEST_F(CacheFile, SavedAtomicallyAndLoadedBack) {
  std::vector<SceneryAirport> airports = ReadSample(5);
  // A file is already in place, so the save has to replace it.
  test::WriteFile(cache(), "old cache");
  SceneryCacheHeader header;
  header.Count = 5;
  ASSERT_TRUE(SaveSceneryCache(cache(), airports, header));
  std::vector<SceneryAirport> read;
  SceneryCacheHeader readHeader;
  ASSERT_EQ(LoadSceneryCache(cache(), read, readHeader), SceneryCacheResult::kRead);
  EXPECT_EQ(read, airports);
  // Nothing but the cache is left in the folder.
  int files = 0;
  // Counts every entry, so a temporary file left behind by the save would make this 2.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "program")) ++files;
  EXPECT_EQ(files, 1);

  std::string error;
  // The parent folder does not exist, so the save fails and reports why.
  EXPECT_FALSE(SaveSceneryCache(dir / "missing" / "AFDCache.dat", airports, header, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(LoadSceneryCache(dir / "missing.dat", read, readHeader, &error), SceneryCacheResult::kFailed);
}

TEST_F(CacheFile, ExistingCacheIsUsedEvenWhenTheSceneryIsNewer) {
  std::vector<SceneryAirport> cached = ReadSample(3);
  SceneryCacheHeader header;
  // A Created value set apart, so SceneryCacheInfo shows which header the load used.
  header.Created = 1.0;
  header.Count = 3;
  ASSERT_TRUE(SaveSceneryCache(cache(), cached, header));
  // The scenery is written after the cache; the load must still take the cache rather than scan.
  ASSERT_TRUE(sample::WriteSceneryFiles(dir / "sim", sample::SampleAirports()));
  std::vector<SceneryAirport> airports;
  ASSERT_TRUE(LoadSceneryAirports(airports, context));
  EXPECT_EQ(airports, cached);
  EXPECT_EQ(SceneryCacheInfo().Created, 1.0);
}

TEST_F(CacheFile, OlderVersionIsReplacedAfterAScan) {
  SceneryCacheHeader header;
  header.Count = 3;
  std::string old = EncodeSceneryCache(ReadSample(3), header);
  // Marks the cache as the older version 1.1.
  old.replace(2, 3, "1.1");
  test::WriteFile(cache(), old);
  auto sampleAirports = sample::SampleAirports();
  ASSERT_TRUE(sample::WriteSceneryFiles(dir / "sim", sampleAirports));
  std::vector<SceneryAirport> airports;
  ASSERT_TRUE(LoadSceneryAirports(airports, context));
  // The list comes from scanning the sim folder, so its size follows the sample scenery, not the
  // three cached airports.
  EXPECT_EQ(airports.size(), sampleAirports.size());
  std::vector<SceneryAirport> reread;
  SceneryCacheHeader readHeader;
  // The scan's result was written back under the current version.
  ASSERT_EQ(LoadSceneryCache(cache(), reread, readHeader), SceneryCacheResult::kRead);
  EXPECT_EQ(readHeader.Version, "1.2");
  EXPECT_EQ(reread, airports);
  // Replacing an old-version cache shows no message.
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(CacheFile, BrokenCacheIsReportedAndNothingIsLoaded) {
  SceneryCacheHeader header;
  header.Count = 3;
  std::string bytes = EncodeSceneryCache(ReadSample(3), header);
  // Half the bytes, so decoding runs out of input.
  test::WriteFile(cache(), bytes.substr(0, bytes.size() / 2));
  ASSERT_TRUE(sample::WriteSceneryFiles(dir / "sim", sample::SampleAirports()));
  // Two entries put in the shared list first, so the test shows a failed load clears it.
  SceneryAirports().resize(2);
  std::vector<SceneryAirport> airports;
  EXPECT_FALSE(LoadSceneryAirports(airports, context));
  EXPECT_TRUE(airports.empty());
  EXPECT_TRUE(SceneryAirports().empty());
  // Exactly one prompt, carrying the decoder's error text in parentheses.
  ASSERT_EQ(boxes.Prompts().size(), 1u);
  EXPECT_EQ(boxes.Prompts()[0], "Error during getting FS2002 Scenery ().\r\nCould not read the scenery cache "
                                "AFDCache.dat in the program folder '" + (dir / "program").string() +
                                "' (Input past end of file).");
  EXPECT_EQ(boxes.Shown()[0].buttons, 16);
}

}  // namespace
}  // namespace velk
