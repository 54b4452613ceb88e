#pragma once
// Excel's date systems. In the 1900 system serial 1 is 1 January 1900 and, as in Excel, 1900
// counts as a leap year: serial 60 is 29 February 1900, so serials from 61 on agree with vb::Date
// while the first two months of 1900 are one day off. Serial 0 is "0 January 1900".
// A workbook may count from 1904 instead (workbookPr date1904): serial 0 is 1 January 1904, 1462
// days after the 1900 system's serial 0.
#include <optional>

namespace excel {

inline constexpr int kMaxDateSerial = 2958465;  // 31 December 9999

enum class DateSystem { From1900, From1904 };

inline constexpr long k1904Offset = 1462;  // the 1900 serial of 1 January 1904

inline long dateSystemOffset(DateSystem system) { return system == DateSystem::From1904 ? k1904Offset : 0; }
// The last serial with a date: 31 December 9999 in the system.
inline long maxDateSerial(DateSystem system) { return kMaxDateSerial - dateSystemOffset(system); }
// The first serial that is a real day: 1 January 1900 (serial 1) or 1 January 1904 (serial 0).
inline long firstDateSerial(DateSystem system) { return system == DateSystem::From1904 ? 0 : 1; }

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

// The same in either system.
std::optional<YearMonthDay> dateOfSerial(double serial, DateSystem system);
long serialOfDate(long year, long month, long day, DateSystem system);
int weekdaySundayFirst(long wholeDays, DateSystem system);

}  // namespace excel
