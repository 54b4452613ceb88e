#pragma once
// The Hebrew calendar by its fixed arithmetic: the molad of Tishri and the four postponements of the
// new year. Months are numbered as LunarCalendars names them: 0 Tishri … 5 Adar I (leap years only),
// 6 Adar (Adar II in a leap year) … 12 Elul.
#include <optional>

#include "tools/holidaygen/CivilDate.h"

namespace holidaygen::hebrew {

bool isLeapYear(int year);
// 1 Tishri of the year (anno mundi).
Day newYear(int year);
// 353-355 days in a common year, 383-385 in a leap year.
int yearLength(int year);
// 29 or 30, or 0 for Adar I of a common year.
int monthLength(int year, int month);
// The Gregorian day of a Hebrew date, or nothing when the date does not exist.
std::optional<Day> toGregorian(int year, int month, int day);

}  // namespace holidaygen::hebrew
