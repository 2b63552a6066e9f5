/*
 * Checks the name list readers, which read a file from a given folder line by line into a list of
 * names and a star-delimited lookup string. A missing file raises a critical message box and
 * empties the list, but the lookup keeps its earlier value.
 */
#include "data/name_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/message_box.h"
#include "support/test_support.h"

namespace velk {
namespace {

using test::TempDir;
using test::WriteFile;
using Names = std::vector<std::string>;

TEST(NameLists, NamesAndLookupInFileOrder) {
  TempDir dir;
  ScriptedMessageBoxes boxes;
  // Comment lines starting with ';' (even after blanks) and blank lines are dropped. Names are
  // trimmed, duplicates are kept, and both CRLF and LF line ends are accepted.
  WriteFile(dir / "VELK_NAL.CFG", "; airlines\r\n   ; comment\r\n\r\n  Lufthansa  \r\nAir France;KLM, too\nLufthansa\r\n  \r\n");
  EXPECT_TRUE(ReadAirlineNames(dir.path()));
  EXPECT_EQ(AirlineNames(), (Names{"Lufthansa", "Air France;KLM, too", "Lufthansa"}));
  // The lookup wraps each name in '*', so a match must span a whole name between stars.
  EXPECT_EQ(AirlineNameLookup(), "*Lufthansa**Air France;KLM, too**Lufthansa*");
  // Matching ignores case.
  EXPECT_TRUE(NameIsKnown(AirlineNameLookup(), "lufthansa"));
  EXPECT_FALSE(NameIsKnown(AirlineNameLookup(), "Lufthansa*Air"));
  EXPECT_FALSE(NameIsKnown(AirlineNameLookup(), "Luft"));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST(NameLists, MissingFileEmptiesNamesButKeepsLookup) {
  TempDir dir;
  ScriptedMessageBoxes boxes;
  WriteFile(dir / "VELK_NTP.CFG", "BOEING\r\n");
  ASSERT_TRUE(ReadATCTypeNames(dir.path()));
  std::filesystem::remove(dir / "VELK_NTP.CFG");
  // The list is emptied and the lookup keeps the earlier '*BOEING*', as checked below.
  EXPECT_FALSE(ReadATCTypeNames(dir.path()));
  EXPECT_TRUE(ATCTypeNames().empty());
  EXPECT_EQ(ATCTypeNameLookup(), "*BOEING*");
  EXPECT_FALSE(ReadATCModelNames(dir.path()));
  EXPECT_EQ(boxes.Prompts(), (Names{"File 'VELK_NTP.CFG' not found.\n'" + (dir / "VELK_NTP.CFG").string() + "'",
                                    "File 'VELK_NMD.CFG' not found.\n'" + (dir / "VELK_NMD.CFG").string() + "'"}));
  EXPECT_EQ(boxes.Shown()[0].buttons, kMbIconCritical);
  EXPECT_EQ(boxes.Shown()[0].title, "VELK");
}

}  // namespace
}  // namespace velk
