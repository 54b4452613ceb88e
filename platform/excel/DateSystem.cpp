#include "platform/excel/DateSystem.h"

#include <chrono>
#include <cmath>

namespace excel {

namespace {

using namespace std::chrono;

// Days from 31 December 1899 (serial 0) in the real calendar.
long realDays(const year_month_day& ymd) {
  static const sys_days kZero = sys_days{year{1899} / December / 31};
  return static_cast<long>((sys_days{ymd} - kZero).count());
}

constexpr long kFakeLeapDay = 60;

}  // namespace

std::optional<YearMonthDay> dateOfSerial(double serial) {
  if (!(serial >= 0) || serial >= kMaxDateSerial + 1.0) return std::nullopt;
  long days = static_cast<long>(std::floor(serial));
  if (days == 0) return YearMonthDay{1900, 1, 0};
  if (days == kFakeLeapDay) return YearMonthDay{1900, 2, 29};
  if (days > kFakeLeapDay) --days;
  year_month_day ymd{sys_days{year{1899} / December / 31} + std::chrono::days{days}};
  return YearMonthDay{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                      static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

long serialOfDate(long y, long m, long d) {
  // Normalise the month into the year first; the day then counts on from the 1st of that month,
  // linearly in Excel's calendar (which holds the 29 February 1900).
  long m0 = m - 1;
  long carry = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  y += carry;
  m0 -= 12 * carry;
  year_month_day first{year{static_cast<int>(y)}, month{static_cast<unsigned>(m0 + 1)}, day{1}};
  long firstSerial = realDays(first);
  if (firstSerial >= kFakeLeapDay) ++firstSerial;
  return firstSerial + d - 1;
}

int weekdaySundayFirst(long wholeDays) {
  long r = (wholeDays - 1) % 7;
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

std::optional<YearMonthDay> dateOfSerial(double serial, DateSystem system) {
  if (!(serial >= 0) || serial >= maxDateSerial(system) + 1.0) return std::nullopt;
  return dateOfSerial(serial + static_cast<double>(dateSystemOffset(system)));
}

long serialOfDate(long year, long month, long day, DateSystem system) {
  return serialOfDate(year, month, day) - dateSystemOffset(system);
}

int weekdaySundayFirst(long wholeDays, DateSystem system) {
  return weekdaySundayFirst(wholeDays + dateSystemOffset(system));
}

}  // namespace excel
