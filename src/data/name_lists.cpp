/*
 * Loads three name lists (airlines, ATC models, ATC types) from config files in the program folder
 * into process-wide lists. Each list keeps its trimmed names in a vector and also in one lookup
 * string where every name is framed by asterisks. The accessors hand out references to these
 * shared lists. NameIsKnown searches a lookup string for "*value*", so a value has to match a
 * whole name.
 */
#include "data/name_lists.h"

#include <optional>

#include "data/config_text.h"
#include "platform/set_messages.h"

namespace velk {
namespace {

struct NameList {
  std::vector<std::string> names;
  // Names placed back to back as "*name*", e.g. "*ABC**XYZ*".
  std::string lookup;
};

NameList& Airlines() {
  static NameList list;
  return list;
}
NameList& Models() {
  static NameList list;
  return list;
}
NameList& Types() {
  static NameList list;
  return list;
}

bool ReadNameList(const std::filesystem::path& programFolder, const char* fileName, NameList& list) {
  list.names.clear();
  const std::filesystem::path path = programFolder / fileName;
  std::optional<std::vector<std::string>> lines;
  if (ConfigFileExists(path)) lines = ReadConfigLines(path);
  if (!lines) {
    // An unreadable list would leave every value of the editor marked as
    // unknown; it is reported like a missing one.
    ShowConfigMessage(WithPathLookedFor("File '" + std::string(fileName) + "' not found.", path));
    return false;
  }
  list.lookup.clear();
  for (const std::string& line : *lines) {
    std::string_view name = TrimSpaces(line);
    // Blank lines and lines starting with ";" are not names.
    if (name.empty() || name[0] == ';') continue;
    list.names.emplace_back(name);
    list.lookup += '*';
    list.lookup += name;
    list.lookup += '*';
  }
  return true;
}

}  // namespace

std::vector<std::string>& AirlineNames() { return Airlines().names; }
std::string& AirlineNameLookup() { return Airlines().lookup; }
std::vector<std::string>& ATCModelNames() { return Models().names; }
std::string& ATCModelNameLookup() { return Models().lookup; }
std::vector<std::string>& ATCTypeNames() { return Types().names; }
std::string& ATCTypeNameLookup() { return Types().lookup; }

bool ReadAirlineNames(const std::filesystem::path& programFolder) {
  return ReadNameList(programFolder, "VELK_NAL.CFG", Airlines());
}
bool ReadATCModelNames(const std::filesystem::path& programFolder) {
  return ReadNameList(programFolder, "VELK_NMD.CFG", Models());
}
bool ReadATCTypeNames(const std::filesystem::path& programFolder) {
  return ReadNameList(programFolder, "VELK_NTP.CFG", Types());
}

// An empty value searches for "**", which is found only where two names meet.
bool NameIsKnown(std::string_view lookup, std::string_view value) {
  std::string framed = "*";
  framed += value;
  framed += '*';
  return ContainsNoCase(lookup, framed);
}

}  // namespace velk
