#pragma once
// Turns a rule table into the dated holidays of a span of years.
#include <vector>

#include "tools/holidaygen/CivilDate.h"
#include "tools/holidaygen/RuleTable.h"

namespace holidaygen {

struct Occurrence {
  Day day;
  const HolidayRule* rule;
  bool observed;  // the weekday that stands in for a holiday on a weekend
};

// The days one rule gives in one year (none, one, or two for an Islamic feast), moves applied.
std::vector<Day> daysOfRule(const HolidayRule& rule, int year);

// All holidays of the table from 1 January of firstYear to 31 December of lastYear, observed days
// included, sorted by day (rules of the same day in table order).
std::vector<Occurrence> scheduleHolidays(const RuleTable& table, int firstYear, int lastYear);

}  // namespace holidaygen
