#include "tools/holidaygen/HolidaySchedule.h"

#include <algorithm>
#include <set>

#include "tools/holidaygen/Easter.h"
#include "tools/holidaygen/LunarCalendars.h"

namespace holidaygen {

namespace {

constexpr unsigned sunday = 0, monday = 1, friday = 5, saturday = 6;

bool isWeekend(Day d) {
  const auto wd = weekdayOf(d);
  return wd == saturday || wd == sunday;
}

Day applyMove(Move move, Day d) {
  using std::chrono::days;
  switch (move) {
    case Move::None: return d;
    case Move::NextMonday: return weekdayOnOrAfter(d, monday);
    case Move::NearestMonday: {
      // Tuesday and Wednesday go back to Monday; Thursday to Sunday go forward.
      const auto wd = weekdayOf(d);
      if (wd == 2 || wd == 3) return weekdayOnOrBefore(d, monday);
      return weekdayOnOrAfter(d, monday);
    }
    case Move::SaturdayToSunday: return weekdayOf(d) == saturday ? d + days{1} : d;
    case Move::SundayToSaturday: return weekdayOf(d) == sunday ? d - days{1} : d;
    case Move::SundayToMonday: return weekdayOf(d) == sunday ? d + days{1} : d;
    case Move::MidweekToMonday: {
      const auto wd = weekdayOf(d);
      if (wd == 2 || wd == 3) return weekdayOnOrBefore(d, monday);
      if (wd == 4 || wd == 5) return weekdayOnOrAfter(d, monday);
      return d;
    }
    case Move::MondayOfWeek: {
      const auto wd = weekdayOf(d);
      if (wd >= 2 && wd <= 4) return weekdayOnOrBefore(d, monday);
      if (wd == 5) return weekdayOnOrAfter(d, monday);
      return d;
    }
    case Move::MidweekToFriday: {
      const auto wd = weekdayOf(d);
      if (wd == 2) return weekdayOnOrBefore(d, friday);
      if (wd == 3) return weekdayOnOrAfter(d, friday);
      return d;
    }
  }
  return d;
}

}  // namespace

std::vector<Day> daysOfRule(const HolidayRule& rule, int year) {
  if (year < rule.fromYear || year > rule.untilYear) return {};
  if ((year - rule.fromYear) % rule.every != 0) return {};
  if (std::find(rule.exceptYears.begin(), rule.exceptYears.end(), year) != rule.exceptYears.end()) return {};
  std::vector<Day> result;
  using std::chrono::days;
  switch (rule.anchor) {
    case Anchor::Fixed: {
      const auto ymd = std::chrono::year{year} / std::chrono::month{unsigned(rule.month)} / std::chrono::day{unsigned(rule.day)};
      if (ymd.ok()) result.push_back(Day{ymd});  // 29 February only in leap years
      break;
    }
    case Anchor::OneOff:
      if (rule.year == year) result.push_back(makeDay(year, unsigned(rule.month), unsigned(rule.day)));
      break;
    case Anchor::NthWeekday:
      result.push_back(nthWeekday(year, unsigned(rule.month), unsigned(rule.weekday), rule.nth));
      break;
    case Anchor::WeekdayOnOrAfter:
      result.push_back(weekdayOnOrAfter(makeDay(year, unsigned(rule.month), unsigned(rule.day)), unsigned(rule.weekday)));
      break;
    case Anchor::WeekdayOnOrBefore:
      result.push_back(weekdayOnOrBefore(makeDay(year, unsigned(rule.month), unsigned(rule.day)), unsigned(rule.weekday)));
      break;
    case Anchor::Easter: result.push_back(westernEaster(year) + days{rule.offset}); break;
    case Anchor::OrthodoxEaster: result.push_back(orthodoxEaster(year) + days{rule.offset}); break;
    case Anchor::Hebrew: result = lunarDatesInYear(LunarCalendar::Hebrew, year, rule.month, rule.day); break;
    case Anchor::Islamic: result = lunarDatesInYear(LunarCalendar::Islamic, year, rule.month, rule.day); break;
  }
  for (auto& d : result) {
    d = applyMove(rule.move, d);
    d += days{rule.shift[weekdayOf(d)]};
  }
  std::erase_if(result, [&](Day d) { return (rule.onlyOn >> weekdayOf(d) & 1u) == 0; });
  return result;
}

std::vector<Occurrence> scheduleHolidays(const RuleTable& table, int firstYear, int lastYear) {
  // A year more on each side, so that a holiday observed across New Year is found.
  std::vector<Occurrence> actual;
  for (int year = firstYear - 1; year <= lastYear + 1; ++year)
    for (const auto& rule : table.holidays)
      for (const Day d : daysOfRule(rule, year)) actual.push_back({d, &rule, false});
  std::stable_sort(actual.begin(), actual.end(), [](const Occurrence& a, const Occurrence& b) { return a.day < b.day; });

  std::set<Day> taken;
  for (const auto& o : actual) taken.insert(o.day);

  std::vector<Occurrence> all = actual;
  for (const auto& o : actual) {
    if (o.rule->observance == Observance::None || !isWeekend(o.day) || yearOf(o.day) < o.rule->observeFrom) continue;
    const auto wd = weekdayOf(o.day);
    Day stand = o.day;
    if (o.rule->observance == Observance::Nearest) {
      stand = wd == saturday ? o.day - std::chrono::days{1} : o.day + std::chrono::days{1};
    } else if (o.rule->observance == Observance::SundayOnly) {
      // Only the Monday stands in; when that is a holiday already, no day is added.
      stand = o.day + std::chrono::days{1};
      if (wd != sunday || taken.contains(stand)) continue;
    } else if (o.rule->observance == Observance::FollowingMonday) {
      stand = weekdayOnOrAfter(o.day, monday);
      if (taken.contains(stand)) continue;
    } else {
      do stand += std::chrono::days{1};
      while (isWeekend(stand) || taken.contains(stand));
    }
    taken.insert(stand);
    all.push_back({stand, o.rule, true});
  }
  std::stable_sort(all.begin(), all.end(), [](const Occurrence& a, const Occurrence& b) { return a.day < b.day; });

  const Day first = makeDay(firstYear, 1, 1), last = makeDay(lastYear, 12, 31);
  std::erase_if(all, [&](const Occurrence& o) { return o.day < first || o.day > last; });
  return all;
}

}  // namespace holidaygen
