#pragma once
// What the monthly and weekly fills share: the holiday list of the calendar settings, a holiday
// written into a day, an appointment row read for the day-cell writer, and the separator lines.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/builder/XLCalendar_OncePerCal.h"
#include "addin/holidays/Holiday.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"

namespace dayloom::builder {

inline constexpr std::size_t kLineBatch = 50;  // separator lines are drawn once more than this many wait

bool settingOn(const char* section, const char* key, bool fallback);

// The country list (when "CheckShowHolidays" is on) merged with the religion list (when
// "CheckShowHolidaysR" is on).
std::shared_ptr<const HolidayArray> calendarHolidays(Holiday& provider);

// A holiday into the day: a compact day's number gets its colour and, unless the calendar ends as a
// picture, the name as its note; a day block's caption cell (one row above, one column right of the
// block's first cell) gets the name, joined to an earlier one by " / ", in bank or other colours.
void writeHoliday(const excel::Range& day, bool compact, const HolidayRow& row, bool asPicture, bool wrapCaptions);

// Row r of an appointment table as the writer takes it; an empty source keeps the previous row's.
AptEntry aptEntryOf(const vb::Array& table, long r, std::string& sourceKey);

// The separator lines above and below each written entry; the list is emptied.
void setAptHorzLines(const excel::Worksheet& sheet, std::vector<std::string>& addresses);

// The smallest rectangle holding both.
excel::Range spanOf(const std::optional<excel::Range>& a, const excel::Range& b);

}  // namespace dayloom::builder
