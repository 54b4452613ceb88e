#pragma once
// Small date tests and conversions shared by the builders and the appointment readers.
// Dates are vb::Date serials: days since 30 December 1899, the time of day as the fraction.
#include <cstdint>
#include <string>

#include "platform/vb/Variant.h"

namespace dayloom {

// Hour and minute both 0; the seconds are not looked at.
bool isMidnight(vb::Date dateTime);

// No time of day; when tolerant, also a time of day up to 00:01:00 or from 23:59:00 on.
bool isDateOnly(vb::Date value, bool tolerant);
// The value as CDate reads it; a value that is no date raises Type mismatch (13).
bool isDateOnly(const vb::Variant& value, bool tolerant);

// The Sunday that begins the date's week. The caller's date is truncated to its day as well.
vb::Date weekStartDate(vb::Date& date);

// The first and the last day of the date's month, without a time of day.
vb::Date FirstDayOfMonth(vb::Date date);
vb::Date LastDayOfMonth(vb::Date date);

// Places an entry from aptStart to aptEnd within the displayed days rangeFirst .. rangeLast (whole
// days). When it shows there, returns true with firstDayIndex (1 for rangeFirst) and dayCount, the
// number of displayed days it touches (at least 1), and adds to text the continuation labels of an
// entry that begins before or goes on after the range. Otherwise returns false and leaves the three
// outputs alone.
bool formatDateRangeText(vb::Date aptStart, vb::Date aptEnd, vb::Date rangeFirst, vb::Date rangeLast,
                         std::int32_t& firstDayIndex, std::int32_t& dayCount, std::string& text);

// What the date format helper asks of Excel's application object (its International property).
class ExcelInternational {
 public:
  virtual ~ExcelInternational() = default;
  virtual vb::Variant International(int index) = 0;
};
inline constexpr int xlDateSeparator = 17;
inline constexpr int xlDateOrder = 32;  // 0 month-day-year, 1 day-month-year, 2 year-month-day

// Excel's short numeric date format for the user ("d.m.yy_W"), or the setting
// LocalSettings/dateFormatString_here when someone stored one. Kept once found; a failing Excel call
// raises and leaves nothing kept, so the next call asks again.
class DateFormatStringCache {
 public:
  std::string get(ExcelInternational& excelApp);

 private:
  std::string cached_;
};

// The process's one cache: later changes of the setting or of Excel's settings are not seen.
std::string getDateFormatString(ExcelInternational& excelApp);

}  // namespace dayloom
