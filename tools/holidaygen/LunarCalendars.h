#pragma once
// Dates of the Hebrew calendar (by its own arithmetic) and the Islamic one (converted through ICU).
#include <unicode/calendar.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/holidaygen/CivilDate.h"

namespace holidaygen {

enum class LunarCalendar { Hebrew, Islamic };

// The ICU month index of a month name ("tishri", "adar", "nisan" …; "muharram", "ramadan",
// "shawwal", "dhu-al-hijjah" …), or nothing when the calendar has no such month.
std::optional<int> lunarMonthIndex(LunarCalendar calendar, std::string_view name);

// Every Gregorian day of the given Gregorian year that carries month/day in the calendar (an Islamic
// date can fall twice in one Gregorian year). Islamic dates follow Umm al-Qura where ICU tabulates it
// (AH 1300-1600) and the civil tabular calendar elsewhere.
std::vector<Day> lunarDatesInYear(LunarCalendar calendar, int gregorianYear, int month, int day);

// ICU's calendar of a locale ("en@calendar=islamic-umalqura"), strict, in GMT; throws when ICU lacks it.
std::unique_ptr<icu::Calendar> makeIcuCalendar(const char* locale);
// The Gregorian day of a year/month/day of that calendar (ICU's month index), or nothing when the date
// does not exist (Adar I in a common year, the 30th of a 29-day month).
std::optional<Day> icuToGregorian(icu::Calendar& cal, int year, int month, int day);

}  // namespace holidaygen
