#pragma once
// Gregorian dates and the day serials the data files store (days since 30 December 1899).
#include <chrono>

namespace holidaygen {

using Day = std::chrono::sys_days;

Day makeDay(int year, unsigned month, unsigned day);
int yearOf(Day d);
unsigned monthOf(Day d);
unsigned dayOf(Day d);
// 0 = Sunday … 6 = Saturday.
unsigned weekdayOf(Day d);
long serialOf(Day d);
Day dayFromSerial(long serial);

// The date of the n-th (1-based) given weekday of a month; n = -1 asks for the last one.
Day nthWeekday(int year, unsigned month, unsigned weekday, int n);
Day weekdayOnOrAfter(Day d, unsigned weekday);
Day weekdayOnOrBefore(Day d, unsigned weekday);

}  // namespace holidaygen
