/*
 * Builds the text of the two debug logs of a shuffle. ShuffleLogFile appends each line a run hands
 * it, followed by CR LF, and writes the whole buffer in one atomic write. ShuffleResultText walks
 * the fallback group, GLOBAL, and then the region, country, state, city and airport tables in that
 * order. It emits one block per section and one nested block per airline, reading the counts as
 * the run left them and changing nothing.
 */
#include "shuffle/shuffle_logs.h"

#include <cstdint>
#include <vector>

#include "platform/text_file.h"

namespace velk {
namespace {

// The 66-dash rule that frames each section and, indented by a tab, each airline block.
const std::string kRule(66, '-');

// Gathers lines, each followed by CR LF; Take moves the text out, so it is called once the whole
// log is built.
class Lines {
 public:
  Lines& operator<<(std::string_view line) {
    text_.append(line);
    text_ += "\r\n";
    return *this;
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

std::string N(long long v) { return std::to_string(v); }

// assigned * 100 / flights with two decimals, a half rounded away from zero.
std::string Percentage(int assigned, int flights) {
  // Scales by 100 for the percentage and by 100 again for two decimals; 64 bits keep assigned *
  // 10000 from overflowing int.
  std::int64_t num = static_cast<std::int64_t>(assigned) * 100 * 100;
  std::int64_t den = flights;
  bool negative = (num < 0) != (den < 0);
  if (num < 0) num = -num;
  if (den < 0) den = -den;
  // Adding den before dividing by 2 * den adds one half before flooring the magnitude, so halves
  // round away from zero: 1 of 8 gives (20000 + 8) / 16 = 1250, and 1 of 3 gives 20003 / 6 = 3333.
  // Callers never pass zero flights here; AirlineBlock tests for it first.
  std::int64_t hundredths = (2 * num + den) / (2 * den);
  std::string fraction = N(hundredths % 100);
  // Pads the hundredths to two digits, so 1205 prints as "12.05", not "12.5".
  if (fraction.size() < 2) fraction.insert(0, 1, '0');
  // The sign is dropped when the rounded value is zero, so no "-0.00" appears.
  return (negative && hundredths != 0 ? "-" : "") + N(hundredths / 100) + "." + fraction;
}

// A header with the airline's aircraft count, then one doubly indented line per aircraft with its
// UseCount.
void AircraftLines(Lines& out, const AirlineShare& airline) {
  out << "\tAircraft (" + N(airline.AircraftCount()) + "):";
  for (const FSAircraft& a : airline.Aircraft) out << "\t\t" + a.Title + ": " + N(a.UseCount) + " flights";
}

// The achieved share is taken against the airline's own section total, not the whole plan; two
// empty lines after the closing rule separate blocks.
void AirlineBlock(Lines& out, const AirlineShare& airline, int sectionFlights) {
  out << "\t" + kRule;
  out << "\tAirline: " + airline.Name;
  out << "\tTotal flights: " + N(airline.Assigned);
  out << "\tPlaned Percent: " + N(airline.PlannedPercent);
  out << (sectionFlights == 0 ? std::string("\tAchieved Percent: 0")
                              : "\tAchieved Percent: " + Percentage(airline.Assigned, sectionFlights));
  AircraftLines(out, airline);
  out << "\t" + kRule << "" << "";
}

// Section header, rule and two empty lines, then one AirlineBlock per airline, in the section's
// order.
void SectionBlock(Lines& out, const std::string& kind, const std::string& name, const LocationRules& section) {
  out << kRule << kind + ": " + name << "Airlines: " + N(section.AirlineCount())
      << "Total flights: " + N(section.FlightCount) << kRule << "" << "";
  for (const AirlineShare& airline : section.Airlines) AirlineBlock(out, airline, section.FlightCount);
}

}  // namespace

// An empty plan path gives an empty folder, so callers test the path before writing.
std::filesystem::path ShuffleLogFolder(const std::filesystem::path& planPath) { return planPath.parent_path(); }

void ShuffleLogFile::Line(std::string_view text) {
  text_.append(text);
  text_ += "\r\n";
}

bool ShuffleLogFile::Save(const std::filesystem::path& path, std::string* error) const {
  return WriteFileAtomic(path, text_, error);
}

std::string ShuffleResultText(const LocationTables& tables, const AirlineShare& noAirline) {
  Lines out;
  // The fallback group is not a section: it has no airline list, only its total and its aircraft.
  out << kRule << "No Airline: " << "Total flights: " + N(noAirline.Assigned);
  AircraftLines(out, noAirline);
  out << "\t" + kRule << "" << "";

  // GLOBAL is reported under the kind "Region" with the name "Global", ahead of the real regions.
  SectionBlock(out, "Region", "Global", tables.Global);
  const std::pair<const char*, const std::vector<LocationRules>*> kinds[] = {{"Region", &tables.Regions},
                                                                             {"Country", &tables.Countries},
                                                                             {"State", &tables.States},
                                                                             {"City", &tables.Cities},
                                                                             {"Airport", &tables.Airports}};
  for (const auto& [kind, table] : kinds) {
    for (const LocationRules& section : *table) SectionBlock(out, kind, section.Name, section);
  }
  return out.Take();
}

bool WriteShuffleResult(const std::filesystem::path& planPath, const LocationTables& tables,
                        const AirlineShare& noAirline, std::string* error) {
  return WriteFileAtomic(ShuffleLogFolder(planPath) / kShuffleResultFileName, ShuffleResultText(tables, noAirline),
                         error);
}

}  // namespace velk
