#pragma once
// Excel's 1900 date system. Serial 1 is 1 January 1900 and, as in Excel, 1900 counts as a leap
// year: serial 60 is 29 February 1900, so serials from 61 on agree with vb::Date while the
// first two months of 1900 are one day off. Serial 0 is "0 January 1900".
#include <optional>

namespace excel {

inline constexpr int kMaxDateSerial = 2958465;  // 31 December 9999

struct YearMonthDay {
  int year;
  int month;
  int day;
};

// Year, month and day of the whole days of a serial in 0..kMaxDateSerial; nullopt outside.
std::optional<YearMonthDay> dateOfSerial(double serial);

// DATE's arithmetic: months and days roll over (month 13, day 0, negative months). No range check.
long serialOfDate(long year, long month, long day);

// 1 (Sunday) to 7 (Saturday) of the whole days of a serial, as Excel counts them (serial 1 is a Sunday).
int weekdaySundayFirst(long wholeDays);

}  // namespace excel
