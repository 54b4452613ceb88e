#pragma once
// A holiday rule table: the readable text a person corrects, parsed into rules. The line format is
// documented in tools/holidaygen/rules/README.md.
#include <array>
#include <istream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace holidaygen {

struct RuleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One data file written from the table: its holiday names are in `language`.
struct OutputSet {
  std::string fileName;
  std::string language;       // key of the names to use ("en", "es" …)
  int calendarLanguage = 1;   // header line 0: the language of the month names in page links
  std::string group;          // holidays marked with another group are left out
  std::string currentMonthPage = "Holiday-Calendar-with-Today";
  std::string urlPattern = "Mmmm-Calendar/Mmmm-YYYY-Calendar.html";
};

enum class Anchor { Fixed, OneOff, NthWeekday, WeekdayOnOrAfter, WeekdayOnOrBefore, Easter, OrthodoxEaster, Hebrew, Islamic };
// Moves the holiday itself, as laws that shift a feast to a Monday do.
enum class Move {
  None, NextMonday, NearestMonday, SaturdayToSunday, SundayToSaturday, SundayToMonday,
  MidweekToMonday,  // Tue/Wed back to Monday, Thu/Fri on to the next Monday, weekends stay
  MondayOfWeek,     // Tue-Thu back to that week's Monday, Fri on to the next Monday, weekends stay
  MidweekToFriday   // Tue back to the Friday before, Wed on to the Friday after
};
// Adds a second, observed day when the holiday falls on a weekend.
enum class Observance {
  None,
  Nearest,       // Saturday -> Friday, Sunday -> Monday
  NextWeekday,   // Saturday or Sunday -> the next weekday that is not a holiday already
  SundayOnly,    // Sunday -> Monday, unless that is a holiday already
  FollowingMonday  // Saturday or Sunday -> the Monday after, unless that is a holiday already
};

struct HolidayRule {
  Anchor anchor = Anchor::Fixed;
  int year = 0;       // OneOff only
  int month = 0;      // Fixed, OneOff, Nth…, OnOr…; lunar month index for Hebrew and Islamic
  int day = 0;
  int nth = 0;        // NthWeekday: 1..5, -1 for the last
  int weekday = 0;    // 0 = Sunday
  int offset = 0;     // days after Easter
  int fromYear = 0, untilYear = 9999;
  int every = 1;                 // only every n-th year, counted from fromYear
  std::vector<int> exceptYears;  // years the rule skips (a one-off line gives the day instead)
  unsigned onlyOn = 0x7F;        // weekdays (bit 0 = Sunday) the day counts on, after any move
  Move move = Move::None;
  std::array<int, 7> shift{};    // days added to a day by its weekday (0 = Sunday), after the move
  Observance observance = Observance::None;
  int observeFrom = 0;           // the first year the observance applies
  std::string group;
  bool bank = false;
  std::string link;   // page name without year and extension
  std::map<std::string, std::string> names;  // language -> name
  int line = 0;
};

struct RuleTable {
  std::string source;
  std::vector<OutputSet> outputs;
  std::vector<HolidayRule> holidays;
  std::map<std::string, std::string> observedSuffix;  // language -> text added to an observed day's name
};

// Throws RuleError naming the source and line of the first fault.
RuleTable parseRuleTable(std::istream& in, const std::string& sourceName);

}  // namespace holidaygen
