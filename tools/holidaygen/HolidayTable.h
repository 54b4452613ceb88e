#pragma once
// The holiday table of one data file, made from a rule table.
#include "addin/holidays/HolidayArray.h"
#include "addin/holidays/HolidayFromFile.h"
#include "tools/holidaygen/RuleTable.h"

namespace holidaygen {

inline constexpr int firstDataYear = 1980;
inline constexpr int lastDataYear = 2080;

dayloom::HolidayFileHeader headerFor(const OutputSet& set);

// Rows by ascending date, names in the set's language, links "<year>\<page>.htm". Throws RuleError
// when an observed day needs a suffix the table does not give for the language.
dayloom::HolidayArray holidayTableFor(const RuleTable& table, const OutputSet& set,
                                      int firstYear = firstDataYear, int lastYear = lastDataYear);

}  // namespace holidaygen
