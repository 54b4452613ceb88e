#include "tools/holidaygen/HebrewCalendar.h"

#include <cstdint>

namespace holidaygen::hebrew {

namespace {

// Time in parts (chalakim): 1080 to the hour, the day counted from 6 p.m. the evening before.
constexpr std::int64_t partsPerHour = 1080;
constexpr std::int64_t partsPerDay = 24 * partsPerHour;
constexpr std::int64_t lunarMonth = 29 * partsPerDay + 12 * partsPerHour + 793;
// The molad of Tishri of year 1 (BaHaRaD): day 2 (Monday) at 5 hours 204 parts.
constexpr std::int64_t firstMolad = 2 * partsPerDay + 5 * partsPerHour + 204;
// Days are counted so that day % 7 is the weekday with 0 = Saturday, 1 = Sunday …; day 2 is the
// Monday of the first molad, 7 October 3761 BCE (Julian), which is this many days before 1970-01-01.
constexpr std::int64_t firstMoladDayBeforeUnixEpoch = 2092590;

enum : int { saturday = 0, sunday = 1, monday = 2, tuesday = 3, wednesday = 4, friday = 6 };

constexpr int adarI = 5;

std::int64_t monthsBefore(int year) { return (235 * std::int64_t(year) - 234) / 19; }

// The day of 1 Tishri in the count above.
std::int64_t newYearDay(int year) {
  const std::int64_t molad = firstMolad + monthsBefore(year) * lunarMonth;
  std::int64_t day = molad / partsPerDay;
  const std::int64_t parts = molad % partsPerDay;
  const int weekday = int(day % 7);
  if (parts >= 18 * partsPerHour) {
    ++day;  // molad zaken: a molad at or after noon puts the new year on the next day
  } else if (weekday == tuesday && parts >= 9 * partsPerHour + 204 && !isLeapYear(year)) {
    ++day;  // GaTaRaD: a common year would otherwise run to 356 days
  } else if (weekday == monday && parts >= 15 * partsPerHour + 589 && isLeapYear(year - 1)) {
    ++day;  // BeTUTaKPaT: the leap year before would otherwise have only 382 days
  }
  const int postponed = int(day % 7);
  if (postponed == sunday || postponed == wednesday || postponed == friday) ++day;  // lo ADU rosh
  return day;
}

}  // namespace

bool isLeapYear(int year) { return (7 * std::int64_t(year) + 1) % 19 < 7; }

Day newYear(int year) { return Day{std::chrono::days{newYearDay(year) - firstMoladDayBeforeUnixEpoch - 2}}; }

int yearLength(int year) { return int(newYearDay(year + 1) - newYearDay(year)); }

int monthLength(int year, int month) {
  switch (month) {
    case 1: return yearLength(year) % 10 == 5 ? 30 : 29;  // Heshvan is long in a complete year
    case 2: return yearLength(year) % 10 == 3 ? 29 : 30;  // Kislev is short in a deficient year
    case adarI: return isLeapYear(year) ? 30 : 0;
    case 0: case 4: case 7: case 9: case 11: return 30;
    case 3: case 6: case 8: case 10: case 12: return 29;
    default: return 0;
  }
}

std::optional<Day> toGregorian(int year, int month, int day) {
  if (year < 1 || month < 0 || month > 12 || day < 1 || day > monthLength(year, month)) return std::nullopt;
  int offset = day - 1;
  for (int m = 0; m < month; ++m) offset += monthLength(year, m);
  return newYear(year) + std::chrono::days{offset};
}

}  // namespace holidaygen::hebrew
