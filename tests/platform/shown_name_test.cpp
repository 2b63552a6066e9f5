// How a name is shown in every message: as the file system's bytes decoded
// as UTF-8, with what would not read as those bytes written as \xNN, and in
// quotes wherever a step of a notice could not name it word for word.
#include "platform/shown_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace velk {
namespace {

TEST(ShownNames, LettersOfEveryScriptStandAsTheyAreAndWhatCannotBeReadIsWrittenAsItsBytes) {
  // Beside them the neighbours of the characters written as bytes: U+00A0,
  // U+200A, U+2010, U+2027, U+202F, U+2065, U+206A.
  for (const char* name : {"Документы", "Рейсы✈", "Ελληνικά文档", "Données", "\xF0\x9F\x9B\xAB.txt", "a\xC2\xA0z",
                           "\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"})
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
  };
  for (const auto& [name, shown] : escaped) EXPECT_EQ(ShownName(name), shown) << shown;
  EXPECT_EQ(Printable("Pl\xE4ne\xE2\x80\xAE"), "Pl\\xE4ne\\xE2\\x80\\xAE");
  EXPECT_EQ(QuotedPath("/home/Документы/Bob's \\ Pl\xE4ne"), "'/home/Документы/Bob''s \\x5C Pl\\xE4ne'");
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
  for (const std::string name : {"/tmp/Bob's plan", "/tmp/a\\b", "/tmp/Pl\xE4ne \xE2\x80\xAEtxt", "/tmp/line\nbreak''",
                                 "/tmp/Рейсы ✈/$HOME `x`"}) {
    const std::string command = "printf %s " + ShellQuoted(name);
    test::WriteFile(dir / "command", command);
    FILE* shell = ::popen(("bash " + (dir / "command").string()).c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string read;
    for (int c; (c = std::fgetc(shell)) != EOF;) read.push_back(static_cast<char>(c));
    EXPECT_EQ(::pclose(shell), 0) << command;
    EXPECT_EQ(read, name) << command;
  }
}

}  // namespace
}  // namespace velk
