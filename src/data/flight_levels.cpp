/*
 * Picks and checks cruise flight levels from the rows of the flight level file, held in one
 * function-local vector that ReadFlightLevelRules empties and refills. FindFlightLevelWindow takes
 * the first row whose distance and course ranges hold the leg. It then fits that row's levels to
 * the aircraft's floor and ceiling, moving to other rows of the same course when it must.
 * GetFlightLevel turns the window into a range text or a random level on its grid, and
 * CheckFlightLevel tells whether a given level lies on it; both answer FL100 when no window is
 * found.
 */
#include "data/flight_levels.h"

#include <cstdint>
#include <optional>

#include "data/config_text.h"
#include "data/text_number.h"
#include "platform/random_source.h"
#include "platform/set_messages.h"

namespace velk {
namespace {

// A table can make the search below hand the leg back and forth between two
// rows for ever; after this many restarts it gives up and the leg gets the
// answer for "no row applies".
constexpr int kMaxWindowRestarts = 16;

bool CourseIn(const FlightLevelRule& r, int course) { return r.MinCourse <= course && course <= r.MaxCourse; }

// n is the number of steps above lower: (180, 20, 3) gives "FL180-240 +020".
std::string RangeText(std::int64_t lower, std::int64_t step, std::int64_t n) {
  if (n == 0) return "FL" + FormatFlightLevel(lower);
  return "FL" + FormatFlightLevel(lower) + "-" + FormatFlightLevel(lower + step * n) + " +" + FormatFlightLevel(step);
}

const FSAircraft* AircraftAt(int index) {
  const auto& list = Plan().FSAircraftList;
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(index)];
}

}  // namespace

std::vector<FlightLevelRule>& FlightLevelRules() {
  static std::vector<FlightLevelRule> rules;
  return rules;
}

bool ReadFlightLevelRules(const std::filesystem::path& programFolder) {
  std::vector<FlightLevelRule>& rules = FlightLevelRules();
  // The table is cleared first, so a failed read leaves no rows, and every leg then gets the FL100
  // answer.
  rules.clear();
  const std::filesystem::path path = programFolder / kFlightLevelFileName;
  std::optional<std::vector<std::string>> lines;
  if (ConfigFileExists(path)) lines = ReadConfigLines(path);
  if (!lines) {
    // An unreadable file is as useless as a missing one: without the rules
    // every leg would silently get FL100.
    ShowConfigMessage(WithPathLookedFor("File 'VELK_FL.CFG' not found.", path));
    return false;
  }
  for (const std::string& line : *lines) {
    std::string_view text = TrimSpaces(line);
    if (text.empty() || text[0] == ';') continue;
    std::vector<std::string_view> f = SplitAtCommas(text);
    // A line needs exactly seven fields; rows read before a bad line stay in the table.
    if (f.size() != 7) {
      ShowConfigMessage(ConfigLineErrorText(kFlightLevelFileName, line));
      return false;
    }
    // A field that does not convert becomes 0 without complaint.
    auto num = [&](size_t k) { return ParseWholeNumber(TrimSpaces(f[k])).value_or(0); };
    rules.push_back({num(0), num(1), num(2), num(3), num(4), num(5), num(6)});
  }
  return true;
}

std::string FormatFlightLevel(long long level) {
  std::string digits = std::to_string(level < 0 ? -static_cast<unsigned long long>(level)
                                                : static_cast<unsigned long long>(level));
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return level < 0 ? "-" + digits : digits;
}

FlightLevelWindow FindFlightLevelWindow(const std::vector<FlightLevelRule>& rules, const std::string& flightRules,
                                        int distance, int course, int minFL, int maxFL) {
  FlightLevelWindow w;
  // A VFR leg matches only rows whose distance range holds -1, and the first matching row in file
  // order wins.
  if (flightRules == "VFR") distance = -1;
  const FlightLevelRule* r = nullptr;
  for (const FlightLevelRule& row : rules) {
    if (row.MinDistance <= distance && distance <= row.MaxDistance && CourseIn(row, course)) {
      r = &row;
      break;
    }
  }
  if (!r) return w;

  std::int64_t lower = 0;
  std::int64_t upper = 0;
  // There are at most kMaxWindowRestarts + 1 passes; using them all up leaves found false.
  for (int restart = 0; restart <= kMaxWindowRestarts; ++restart) {
    // Highest level: the row's, cut to the aircraft's ceiling; when the row
    // lies wholly outside the aircraft's levels, the row of this course
    // that reaches highest without starting above the ceiling.
    if (r->MaxLevel <= maxFL) {
      upper = r->MaxLevel;
    } else if (minFL <= r->MinLevel && r->MinLevel <= maxFL) {
      upper = maxFL;
    } else {
      const FlightLevelRule* best = nullptr;
      int bestMax = 0;
      for (const FlightLevelRule& row : rules) {
        if (row.MinLevel <= maxFL && CourseIn(row, course) && row.MaxLevel > bestMax) {
          best = &row;
          bestMax = row.MaxLevel;
        }
      }
      if (best) r = best;
      upper = r->MaxLevel;
    }
    // Lowest level: the first level of the row's grid at or above the
    // aircraft's floor.
    if (r->MinLevel < minFL && r->LevelStep != 0) {
      if (r->LevelStep > 0) {
        // This is division rounded up onto the grid: MinLevel 100, step 20 and floor 150 give
        // steps (50 + 19) / 20 = 3 and lower 160.
        std::int64_t steps = (static_cast<std::int64_t>(minFL) - r->MinLevel + r->LevelStep - 1) / r->LevelStep;
        lower = r->MinLevel + steps * r->LevelStep;
      }
    } else {
      lower = r->MinLevel;
    }
    if (r->MaxLevel > maxFL && r->MinLevel <= maxFL) upper = maxFL;
    // With a positive step, lower already meets the floor here; a row with step 0 that starts
    // below the floor does not, and the search moves on.
    if (lower >= minFL) {
      w.found = true;
      break;
    }
    const FlightLevelRule* above = nullptr;
    for (const FlightLevelRule& row : rules) {
      // The search takes the first row of the same course that starts at or above the floor, again
      // in file order.
      if (row.MinLevel >= minFL && CourseIn(row, course)) {
        above = &row;
        break;
      }
    }
    if (!above) {
      // With no such row, the floor itself becomes the lowest level, with upper and step taken
      // from the current row.
      lower = minFL;
      w.found = true;
      break;
    }
    r = above;
  }
  if (!w.found) return w;
  w.lower = lower;
  w.upper = upper;
  w.step = r->LevelStep;
  return w;
}

std::string GetFlightLevel(const std::string& flightRules, int distance, int course, const FSAircraft& aircraft,
                           int aircraftIndex, bool prefix) {
  // Index -1 means the aircraft passed in; any other index is looked up in the plan, and an index
  // out of range gives the FL100 answer.
  const FSAircraft* a = aircraftIndex == -1 ? &aircraft : AircraftAt(aircraftIndex);
  FlightLevelWindow w;
  if (a) w = FindFlightLevelWindow(FlightLevelRules(), flightRules, distance, course, a->MinFL, a->MaxFL);
  if (!w.found) return prefix ? "FL100" : "100";
  const std::string lead = prefix ? "FL" : "";
  std::int64_t span = w.upper - w.lower;
  if (w.step != 0 && span > 0) {
    // With lower 180, upper 250 and step 20, span is 70 and n is 3, so the levels run from 180 to
    // 240 and the range text ends at 240.
    std::int64_t n = span / w.step;
    if (n == 0) return lead + FormatFlightLevel(w.lower);
    if (prefix) return RangeText(w.lower, w.step, n);
    // Rounding makes the two ends half as likely as the levels between them.
    std::int64_t r = text_number::RoundHalfEven(NextRandom() * static_cast<double>(n));
    return FormatFlightLevel(w.lower + w.step * r);
  }
  return lead + FormatFlightLevel(w.lower);
}

bool CheckFlightLevel(const std::string& flightRules, int distance, int course, int aircraftIndex, int level,
                      std::string& answer) {
  // Unlike GetFlightLevel there is no -1 shortcut here: the aircraft must be in the plan's list.
  const FSAircraft* a = AircraftAt(aircraftIndex);
  FlightLevelWindow w;
  if (a) w = FindFlightLevelWindow(FlightLevelRules(), flightRules, distance, course, a->MinFL, a->MaxFL);
  if (!w.found) {
    answer = "FL100";
    return false;
  }
  std::int64_t span = w.upper - w.lower;
  if (w.step != 0 && span >= 1) {
    std::int64_t offset = static_cast<std::int64_t>(level) - w.lower;
    // The level must sit on the grid counted from lower: with lower 180 and step 20, 220 passes,
    // while 230 fails and gets the range text.
    if (w.lower <= level && level <= w.upper && offset % w.step == 0) {
      answer.clear();
      return true;
    }
    answer = RangeText(w.lower, w.step, span / w.step);
    return false;
  }
  // Without a grid, only the lowest level itself is accepted.
  if (level == w.lower) {
    answer.clear();
    return true;
  }
  answer = "FL" + FormatFlightLevel(w.lower);
  return false;
}

}  // namespace velk
