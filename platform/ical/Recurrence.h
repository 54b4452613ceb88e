#pragma once
// RFC 5545 recurrence rules (RRULE) and their expansion for FREQ DAILY, WEEKLY, MONTHLY and
// YEARLY, with INTERVAL, COUNT, UNTIL, BYDAY (ordinals relative to the month or the year),
// BYMONTHDAY and BYYEARDAY (negatives from the end), BYMONTH, BYWEEKNO, BYHOUR, BYMINUTE,
// BYSECOND, BYSETPOS and WKST.
//
// Expansion works on wall-clock (civil) seconds in the start's own frame. Dates that a rule names
// but the calendar lacks (31 April, 29 February in 2023, a fifth Monday) are skipped, never moved.
// The start always counts as the first occurrence, unless UNTIL comes before it: then there is none
// (a deleted series, as exporters write it). Every expansion ends: by COUNT, UNTIL, the
// caller's window, or the bounds of Limits.h (which the result reports).
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ical/Values.h"

namespace ical {

enum class Frequency { Secondly, Minutely, Hourly, Daily, Weekly, Monthly, Yearly };

// RFC 7529's SKIP: what becomes of a day of the month the month lacks (31 April, 29 February).
enum class Skip { Omit, Backward, Forward };

struct WeekdayNum {
  int ordinal = 0;  // 0: every such weekday; +n / -n: the nth from the start / end
  int weekday = 0;  // 0 = Monday ... 6 = Sunday
  bool operator==(const WeekdayNum&) const = default;
};

struct Rule {
  Frequency freq = Frequency::Daily;
  int interval = 1;
  std::optional<std::int64_t> count;
  std::optional<DateTimeValue> until;
  std::vector<WeekdayNum> byDay;
  std::vector<int> byMonthDay, byMonth, byYearDay, byWeekNo, bySetPos, byHour, byMinute, bySecond;
  int weekStart = 0;  // WKST, Monday by default
  Skip skip = Skip::Omit;  // only with RSCALE=GREGORIAN

  bool subDaily() const { return freq == Frequency::Hourly || freq == Frequency::Minutely || freq == Frequency::Secondly; }
};

// Parses a rule value ("FREQ=WEEKLY;BYDAY=MO,WE", an "RRULE:" in front allowed). Part names and
// values in any case and any order; INTERVAL=0 is a step of one. nullopt with a reason in error for
// a missing or unknown FREQ, a value out of its range (BYMONTHDAY=99), an unknown part, a part given
// twice, COUNT with UNTIL, or an RSCALE other than GREGORIAN (RFC 7529, whose SKIP is read only
// beside an RSCALE).
std::optional<Rule> parseRule(std::string_view text, std::string* error = nullptr);

// "MO" ... "SU" (any case) to 0..6, or -1.
int weekdayFromCode(std::string_view code);

struct ExpandWindow {
  // Occurrences before `from` need not be produced (a rule without COUNT may skip ahead to it);
  // expansion stops at the first occurrence after `to`. Civil seconds in the start's frame.
  std::int64_t from = std::numeric_limits<std::int64_t>::min();
  std::int64_t to = std::numeric_limits<std::int64_t>::max();
};

enum class ExpandEnd { Exhausted, Count, Until, Window, Sink, Limit };

struct ExpandResult {
  std::int64_t produced = 0;
  ExpandEnd end = ExpandEnd::Exhausted;
};

// Wall-clock seconds of the start's frame to UTC seconds, for an UNTIL given in UTC; without it a
// UTC UNTIL is compared as written.
using ToUtc = std::function<std::int64_t(std::int64_t)>;

// Calls sink(civil seconds) for each occurrence in order, the start first; sink returns false to
// stop. Sub-daily frequencies produce nothing (end Exhausted, produced 0).
ExpandResult expandRule(const Rule& rule, const DateTimeValue& start, const ExpandWindow& window, const ToUtc& toUtc,
                        const std::function<bool(std::int64_t)>& sink);

}  // namespace ical
