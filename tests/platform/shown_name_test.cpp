// How a name is shown in every message: as the file system's bytes decoded
// as UTF-8, with what would not read as those bytes written as \xNN, and in
// quotes wherever a step of a notice could not name it word for word.
#include "platform/shown_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace velk {
namespace {

TEST(ShownNames, LettersOfEveryScriptStandAsTheyAreAndWhatCannotBeReadIsWrittenAsItsBytes) {
  // Beside them the neighbours of the characters written as bytes: U+00A0,
  // U+00AC, U+00AE, U+061B, U+180A, U+200A, U+2010, U+2027, U+202F, U+205F,
  // U+2070; and the variation selectors of an emoji (U+2764 U+FE0F) and of
  // an ideograph (U+845B U+E0100).
  for (const char* name : {"Документы", "Рейсы✈", "Ελληνικά文档", "Données", "\xF0\x9F\x9B\xAB.txt", "a\xC2\xA0z",
                           "\xC2\xAC\xC2\xAE\xD8\x9B\xE1\xA0\x8A",
                           "\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\x9F\xE2\x81\xB0",
                           "\xE2\x9D\xA4\xEF\xB8\x8F \xE8\x91\x9B\xF3\xA0\x84\x80"})
    EXPECT_EQ(ShownName(name), name);
  const std::vector<std::pair<std::string, std::string>> escaped = {
      {"Pl\xE4ne", "'Pl\\xE4ne'"},                        // not UTF-8: a Windows-1252 name
      {"a\x80z", "'a\\x80z'"},                            // a lone continuation byte
      {"\xC0\xAF\xE0\x80\xAF", "'\\xC0\\xAF\\xE0\\x80\\xAF'"},  // overlong forms of '/'
      {"\xED\xA0\x80", "'\\xED\\xA0\\x80'"},              // a surrogate
      {"\xF4\x90\x80\x80", "'\\xF4\\x90\\x80\\x80'"},     // beyond Unicode
      {"cut\xE2\x80", "'cut\\xE2\\x80'"},                 // a character cut short
      {"tab\tdel\x7F", "'tab\\x09del\\x7F'"},             // C0 controls and DEL
      {"nel\xC2\x85" "csi\xC2\x9B", "'nel\\xC2\\x85csi\\xC2\\x9B'"},  // C1 controls
      {"zw\xE2\x80\x8B" "rlm\xE2\x80\x8F", "'zw\\xE2\\x80\\x8Brlm\\xE2\\x80\\x8F'"},
      {"lre\xE2\x80\xAA" "rlo\xE2\x80\xAE", "'lre\\xE2\\x80\\xAArlo\\xE2\\x80\\xAE'"},
      {"lri\xE2\x81\xA6" "pdi\xE2\x81\xA9", "'lri\\xE2\\x81\\xA6pdi\\xE2\\x81\\xA9'"},
      {"ls\xE2\x80\xA8" "ps\xE2\x80\xA9", "'ls\\xE2\\x80\\xA8ps\\xE2\\x80\\xA9'"},
      {"bom\xEF\xBB\xBF", "'bom\\xEF\\xBB\\xBF'"},
      // The rest of what Unicode calls default ignorable: no width, or a
      // turn of direction, or a tag that an emoji flag may carry.
      {"alm\xD8\x9C" "wj\xE2\x81\xA0", "'alm\\xD8\\x9Cwj\\xE2\\x81\\xA0'"},                // U+061C, U+2060
      {"shy\xC2\xAD" "cgj\xCD\x8F", "'shy\\xC2\\xADcgj\\xCD\\x8F'"},                      // U+00AD, U+034F
      {"mvs\xE1\xA0\x8E" "tag\xF3\xA0\x81\x81", "'mvs\\xE1\\xA0\\x8Etag\\xF3\\xA0\\x81\\x81'"},  // U+180E, U+E0041
  };
  for (const auto& [name, shown] : escaped) EXPECT_EQ(ShownName(name), shown) << shown;
  EXPECT_EQ(Printable("Pl\xE4ne\xE2\x80\xAE \\"), "Pl\\xE4ne\\xE2\\x80\\xAE \\x5C");
  EXPECT_EQ(QuotedPath("/home/Документы/Bob's \\ Pl\xE4ne"), "'/home/Документы/Bob''s \\x5C Pl\\xE4ne'");
}

// A backslash is written as its byte wherever a byte can be: else the text
// "\x01" would be shown as the byte 0x01 is.
TEST(ShownNames, NoTwoNamesAreShownAlike) {
  const std::string byte = "/tmp/a\x01", text = "/tmp/a\\x01";
  EXPECT_NE(Printable(byte), Printable(text));
  EXPECT_NE(Quoted(byte), Quoted(text));
  EXPECT_NE(QuotedPath(byte), QuotedPath(text));
  EXPECT_NE(ShownName(byte), ShownName(text));
  EXPECT_NE(ShellQuoted(byte), ShellQuoted(text));
  EXPECT_EQ(Printable(text), "/tmp/a\\x5Cx01");
}

// Each of what the sentences of a notice join their parts with, and a space
// at either end, is reason enough on its own to quote a name: unquoted, a
// step would name a file that is not there.
TEST(ShownNames, ANameThatASentenceWouldSplitStandsInQuotes) {
  for (const char* name : {"Summer, winter.txt", "Summer; winter.txt", "Summer and winter.txt", "Summer or winter.txt",
                           "Summer then winter.txt", "Summer onto winter.txt", " Summer.txt", "Summer.txt ",
                           "Summer\"s.txt", "Summer`s.txt"})
    EXPECT_EQ(ShownName(name), "'" + std::string(name) + "'") << name;
  EXPECT_EQ(ShownName("Summer's.txt"), "'Summer''s.txt'");
  EXPECT_EQ(ShownName("Summer then.txt"), "Summer then.txt");
  EXPECT_EQ(ShownName("Summer.txt"), "Summer.txt");
}

// The advice to run a command names the file that the shell reads back,
// byte for byte, whatever the name holds.
TEST(ShownNames, AShellCommandNamesTheFileByteForByte) {
  EXPECT_EQ(ShellQuoted("/home/me/Документы/.velk.journal"), "'/home/me/Документы/.velk.journal'");
  const test::TempDir dir;
  auto bash = [&](const std::string& word) {
    const std::string command = "printf %s " + word;
    test::WriteFile(dir / "command", command);
    FILE* shell = ::popen(("bash " + (dir / "command").string()).c_str(), "r");
    std::string read;
    for (int c; shell && (c = std::fgetc(shell)) != EOF;) read.push_back(static_cast<char>(c));
    EXPECT_TRUE(shell && ::pclose(shell) == 0) << command;
    return read;
  };
  for (const std::string name : {"/tmp/Bob's plan", "/tmp/a\\b", "/tmp/Pl\xE4ne \xE2\x80\xAEtxt", "/tmp/line\nbreak''",
                                 "/tmp/Рейсы ✈/$HOME `x`", "/tmp/pl\xE2\x81\xA0" "an", "/tmp/a\x01", "/tmp/a\\x01"}) {
    const std::string command = ShellQuoted(name);
    EXPECT_EQ(bash(command), name) << command;
    // What the user reads holds no byte raw that the name shows escaped:
    // the command is seen, not only run.
    std::string seen = command;
    std::replace(seen.begin(), seen.end(), '\\', '/');
    EXPECT_EQ(Printable(seen), seen) << command;
  }
  // The quoted form of the boxes is not the shell's: in single quotes bash
  // takes \xE4 as four characters, a file of another name.
  EXPECT_EQ(bash(QuotedPath("/tmp/Pl\xE4ne")), "/tmp/Pl\\xE4ne");
  EXPECT_EQ(bash(ShellQuoted("/tmp/Pl\xE4ne")), "/tmp/Pl\xE4ne");
}

}  // namespace
}  // namespace velk
