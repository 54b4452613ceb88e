#pragma once
// Zones described by one pair of yearly switch rules: the POSIX TZ form ("EST5EDT,M3.2.0,M11.1.0")
// and the Windows form (a bias and two SYSTEMTIME rules). They give the spans of constant offset
// that TimeZone converts with; product code uses TimeZone, not this header.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace win::tzrules {

// A stretch of time with one UTC offset. Seconds since 1970-01-01 UTC; begin inclusive, end
// exclusive; kMin and kMax stand for "no earlier/later switch".
struct Span {
  static constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  static constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t begin = kMin;
  std::int64_t end = kMax;
  int offset = 0;         // local minus UTC, seconds
  bool daylight = false;  // the source's own daylight flag (may mark a negative saving)
  std::string abbreviation;
};

// The day of one yearly switch, and its time of day in the local time in force before the switch.
struct SwitchRule {
  enum class Kind {
    MonthWeekDay,  // the week-th weekday of month, week 5 meaning the last (POSIX Mm.w.d, Windows)
    JulianNoLeap,  // day 1-365, 29 February never counted (POSIX Jn)
    DayOfYear,     // day 0-365 counting 29 February (POSIX n)
    FixedDate,     // year/month/day, that year only (Windows rule with wYear set)
  };
  Kind kind = Kind::MonthWeekDay;
  int month = 0;
  int week = 0;
  int weekday = 0;  // 0 = Sunday
  int day = 0;
  int year = 0;
  int timeOfDay = 2 * 3600;  // seconds; may be negative or beyond a day (POSIX allows -167..167 h)

  // Days since 1970-01-01 of the switch day in that year; nullopt when the rule has no switch then.
  std::optional<std::int64_t> dayIn(int year) const;
};

struct Rules {
  std::string standardName;
  std::string daylightName;
  int standardOffset = 0;  // local minus UTC, seconds
  int daylightOffset = 0;
  std::optional<SwitchRule> toDaylight;  // set together with toStandard, or neither
  std::optional<SwitchRule> toStandard;

  bool hasDaylight() const { return toDaylight && toStandard; }
  Span spanAt(std::int64_t utcSeconds) const;
};

// Parses a POSIX TZ value (without a leading ':'); nullopt when it is not one. A daylight name
// without rules takes the US rules (M3.2.0,M11.1.0), as the C library does.
std::optional<Rules> parsePosix(std::string_view tz);

}  // namespace win::tzrules
