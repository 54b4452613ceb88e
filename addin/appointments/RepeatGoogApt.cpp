/*
 * Keeps one event's RRULE in two forms, the parsed rule that decides whether it is usable and the
 * separate parts as plain text and numbers. The yearly lookup uses neither: it parses the text
 * passed to it and expands that over one year.
 */
#include "addin/appointments/RepeatGoogApt.h"

#include "addin/appointments/iCal_Functions.h"
#include "platform/ical/Civil.h"

namespace dayloom {

bool RepeatGoogApt::Extract_Repeat_Params(const std::string& line, std::string* error) {
  rule_ = ical::parseRule(line, error);
  FREQ = getRuleParam(line, "FREQ");
  BYDAY = getRuleParam(line, "BYDAY");
  BYMONTHDAY = getRuleParam(line, "BYMONTHDAY");
  UNTIL = getRuleParam(line, "UNTIL");
  // An absent part reaches stol as empty text, throws and becomes 0; a list such as BYMONTH=3,10
  // keeps only its first number, 3.
  auto number = [&](const char* name) {
    try {
      return static_cast<std::int32_t>(std::stol(getRuleParam(line, name)));
    } catch (const std::exception&) {
      return std::int32_t{0};
    }
  };
  INTERVAL = number("INTERVAL");
  BYSETPOS = number("BYSETPOS");
  BYMONTH = number("BYMONTH");
  COUNT = number("COUNT");
  return rule_.has_value();
}

vb::Date RepeatGoogApt::InterpretYearRepeatDate(vb::Date yearDate, const std::string& ruleText, vb::Date fallbackDate) {
  if (ruleText.empty()) return fallbackDate > 2 ? fallbackDate : 0;
  // A fresh reading for every call, so nothing of an earlier rule carries over.
  auto rule = ical::parseRule(ruleText);
  if (!rule || rule->freq != ical::Frequency::Yearly) return 0;
  for (ical::WeekdayNum& w : rule->byDay)
    if (w.ordinal == 5 && !rule->byMonth.empty()) w.ordinal = -1;  // the machine's "week 5" is the last
  // A COUNT or UNTIL could otherwise cut the rule off before its day in this year.
  rule->count.reset();
  rule->until.reset();
  const int year = ical::civilFromDays(ical::dayOf(ical::fromSerial(yearDate))).year;
  ical::DateTimeValue start;
  start.kind = ical::DateTimeValue::Kind::Date;
  // For 2024 the anchor is 31 December 2023, so that 1 January can still be found.
  start.seconds = ical::civilSeconds(year - 1, 12, 31);
  const std::int64_t last = ical::civilSeconds(year, 12, 31);
  std::optional<std::int64_t> found;
  ical::ExpandWindow w;
  w.to = last;
  ical::expandRule(*rule, start, w, {}, [&](std::int64_t occ) {
    if (occ <= start.seconds) return true;  // the start itself only anchors the rule
    found = occ;
    return false;
  });
  return found && *found <= last ? ical::toSerial(*found) : 0;
}

}  // namespace dayloom
