#pragma once
// Civil (proleptic Gregorian) dates as day and second counts from 1970-01-01, for exact calendar
// arithmetic independent of any zone. A "civil second" is a wall-clock time counted as if every
// day had 86400 seconds; a UTC instant uses the same scale.
#include <cstdint>
#include <string>

#include "platform/vb/Clock.h"

namespace ical {

struct CivilDate {
  int year = 1970;
  int month = 1;
  int day = 1;
};

constexpr std::int64_t kSecondsPerDay = 86400;

constexpr bool isLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
constexpr int daysInMonth(std::int64_t y, int m) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}
constexpr int daysInYear(std::int64_t y) { return isLeapYear(y) ? 366 : 365; }

constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr CivilDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// 0 = Monday ... 6 = Sunday, the order of RFC 5545's weekday codes MO..SU.
constexpr int weekdayOf(std::int64_t days) {
  const std::int64_t w = (days + 3) % 7;  // 1970-01-01 was a Thursday
  return static_cast<int>(w < 0 ? w + 7 : w);
}

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
constexpr std::int64_t dayOf(std::int64_t seconds) { return floorDiv(seconds, kSecondsPerDay); }
constexpr std::int64_t secondOfDay(std::int64_t seconds) { return seconds - dayOf(seconds) * kSecondsPerDay; }

constexpr std::int64_t civilSeconds(std::int64_t y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return daysFromCivil(y, mo, d) * kSecondsPerDay + h * 3600 + mi * 60 + s;
}

// "YYYYMMDD" or "YYYYMMDDTHHMMSS", the basic form calendar files write.
std::string basicStamp(std::int64_t seconds, bool dateOnly = false);

// The shared date serial (days since 30 December 1899) of a civil second count, and back to the
// nearest second.
vb::Date toSerial(std::int64_t seconds);
std::int64_t fromSerial(vb::Date serial);

}  // namespace ical
