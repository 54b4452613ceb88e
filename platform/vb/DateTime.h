#pragma once
#include <cmath>
// VB's date functions on the Date serial (days since 30 December 1899, time of day as the fraction).
//
// Before 30 December 1899 the serial is negative and its fraction still counts forward from midnight:
// -1.25 is 29 December 1899 06:00. Valid dates run from 1 January 100 to 31 December 9999.
// Like VB, every function that splits a date first rounds its time to the nearest second, so
// 23:59:59.6 reads as midnight of the next day.
// Now, Today (VB's Date) and Time come from platform/vb/Clock.h.
#include <string>
#include <string_view>

#include "platform/vb/Clock.h"

namespace vb {

// firstdayofweek: 0 uses the locale's, 1 Sunday ... 7 Saturday.
inline constexpr int vbUseSystemDayOfWeek = 0;
inline constexpr int vbSunday = 1;
inline constexpr int vbMonday = 2;
inline constexpr int vbTuesday = 3;
inline constexpr int vbWednesday = 4;
inline constexpr int vbThursday = 5;
inline constexpr int vbFriday = 6;
inline constexpr int vbSaturday = 7;
// firstweekofyear: 0 uses the locale's.
inline constexpr int vbUseSystem = 0;
inline constexpr int vbFirstJan1 = 1;
inline constexpr int vbFirstFourDays = 2;
inline constexpr int vbFirstFullWeek = 3;

// A date's fields after the time has been rounded to the nearest second. Raises Overflow (6) for a
// serial outside the valid range.
struct DateFields {
  int year, month, day;
  int hour, minute, second;
  int weekday;    // 1 Sunday ... 7 Saturday
  int dayOfYear;  // 1 ... 366
};
DateFields dateFields(Date d);

// Months and days roll over (month 13 is January of the next year, day 0 the last day of the month
// before); years 0-29 mean 2000-2029 and 30-99 mean 1930-1999. Raises 5 outside the valid range.
Date DateSerial(int year, int month, int day);
// Rolls over into the days around 30 December 1899: TimeSerial(25, 0, 0) is 31 December 1899 01:00.
Date TimeSerial(int hour, int minute, int second);
// A day count or serial to the nearest second: the difference of two serials is off in its last
// bits, and readers that cut rather than round would show an hour as 0:59 and 13:00 as 12:59.
inline double roundToSecond(double days) { return std::round(days * 86400) / 86400; }

// interval: "yyyy" "q" "m" "y" "d" "w" "ww" "h" "n" "s" (any letter case). number is rounded to a whole
// number. Month steps keep the day when the target month has it and else give its last day
// (31 January + 1 month = the end of February). Raises 5 for an unknown interval or a result outside
// the valid range.
Date DateAdd(std::string_view interval, double number, Date d);

// Counts the interval's boundaries crossed from d1 to d2 (negative when d2 is earlier): "d" counts
// midnights, "ww" the first days of weeks, "w" whole weeks of seven days, "h" hour changes.
long DateDiff(std::string_view interval, Date d1, Date d2, int firstDayOfWeek = vbSunday,
              int firstWeekOfYear = vbFirstJan1);

// "yyyy" "q" "m" "y" (day of year) "d" "w" (weekday) "ww" (week of year) "h" "n" "s".
int DatePart(std::string_view interval, Date d, int firstDayOfWeek = vbSunday, int firstWeekOfYear = vbFirstJan1);

int Weekday(Date d, int firstDayOfWeek = vbSunday);
int Year(Date d);
int Month(Date d);
int Day(Date d);
int Hour(Date d);
int Minute(Date d);
int Second(Date d);

// The date or time part of a regional date text; raise Type mismatch (13) for text that is no date.
Date DateValue(std::string_view text);
Date TimeValue(std::string_view text);

// Names from the current locale. WeekdayName counts weekday from firstDayOfWeek.
std::string MonthName(int month, bool abbreviate = false);
std::string WeekdayName(int weekday, bool abbreviate = false, int firstDayOfWeek = vbSunday);

// Regional date text to a serial, as VB's CDate and IsDate read it: the locale's date order (day and
// month swap when the month would be above 12), "/", "-", "." and the locale's separator, month names
// full or abbreviated (the locale's or English), weekday names skipped, a time with ":" and AM/PM or
// 24 hours, date alone or time alone; two-digit years 0-29 are 20xx and 30-99 19xx; a date without a
// year is in the current year.
bool TryParseDateText(std::string_view text, Date& out);

// The locale's short date, long date, long time and short time of a date.
std::string ShortDateText(Date d);
std::string LongDateText(Date d);
std::string LongTimeText(Date d);
std::string ShortTimeText(Date d);
// VB's CStr of a Date: the short date, then a blank and the long time when the time is not midnight;
// only the long time when the serial's whole part is 0.
std::string GeneralDateText(Date d);

}  // namespace vb
