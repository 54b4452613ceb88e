#pragma once
// Month and weekday names that number formats show, by Windows language identifier (LCID):
// what a "[$-40C]" prefix selects, and what the user's own locale gives without a prefix.
#include <array>
#include <string_view>

namespace excel {

struct CalendarNames {
  std::array<std::string_view, 12> months;       // January first
  std::array<std::string_view, 12> monthsShort;
  std::array<std::string_view, 7> days;          // Sunday first
  std::array<std::string_view, 7> daysShort;
};

const CalendarNames& englishCalendarNames();

// The names of a language identifier: an exact sublanguage when it has names of its own
// (Austrian German, Norwegian Nynorsk), else its primary language; nullptr for a language we hold none for.
const CalendarNames* calendarNamesForLcid(unsigned lcid);

// The language identifier of a locale name such as "es-ES" or "fr" (0 when unknown).
unsigned lcidOfLocaleName(std::string_view name);

}  // namespace excel
