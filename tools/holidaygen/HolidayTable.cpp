#include "tools/holidaygen/HolidayTable.h"

#include "tools/holidaygen/HolidaySchedule.h"

namespace holidaygen {

dayloom::HolidayFileHeader headerFor(const OutputSet& set) {
  return {set.calendarLanguage, set.currentMonthPage, set.urlPattern};
}

dayloom::HolidayArray holidayTableFor(const RuleTable& table, const OutputSet& set, int firstYear, int lastYear) {
  dayloom::HolidayArray result;
  for (const Occurrence& o : scheduleHolidays(table, firstYear, lastYear)) {
    const HolidayRule& rule = *o.rule;
    if (!rule.group.empty() && rule.group != set.group) continue;
    std::string name = rule.names.at(set.language);
    if (o.observed) {
      const auto suffix = table.observedSuffix.find(set.language);
      if (suffix == table.observedSuffix.end())
        throw RuleError(table.source + ":" + std::to_string(rule.line) + ": no observed-suffix for '" + set.language + "'");
      name += " " + suffix->second;
    }
    const std::string link = std::to_string(yearOf(o.day)) + "\\" + rule.link + ".htm";
    result.add({static_cast<std::int32_t>(serialOf(o.day)), std::move(name), static_cast<std::int16_t>(rule.bank ? 1 : 0), link});
  }
  return result;
}

}  // namespace holidaygen
