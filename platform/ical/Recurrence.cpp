/*
 * Turns RRULE text into a Rule and walks that rule to hand occurrence times to a sink. parseRule
 * gives up on the whole rule at the first part it cannot read. expandRule works in day numbers and
 * wall-clock seconds of the start's frame: it settles the times of day and the day filters once,
 * then steps through periods, collects the matching days of each into a set, applies SKIP and then
 * BYSETPOS, and emits what lies after the start. Its local emit does the counting and delivering
 * and checks UNTIL, the window, the sink and COUNT in a fixed order.
 */
#include "platform/ical/Recurrence.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/ical/Civil.h"
#include "platform/ical/Limits.h"

namespace ical {

namespace {

std::string upper(std::string_view s) { return upperAscii(s); }

// A leading plus is dropped because from_chars refuses it, and the digits must fill the text. On
// "5x" out is already 5 when false comes back, so callers must not use it then.
bool parseInt(std::string_view s, int& out) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// The range applies to the size of the number and the sign is checked apart: with lo 1, hi 31 and
// negatives allowed, -31 to -1 and 1 to 31 pass and 0 fails; with lo 0, as for hours, 0 passes. An
// empty item fails the list.
bool parseIntList(std::string_view value, int lo, int hi, bool allowNegative, std::vector<int>& out) {
  for (std::string_view item : splitList(value)) {
    int v;
    if (!parseInt(item, v)) return false;
    const int mag = v < 0 ? -v : v;
    if (v == 0 && lo > 0) return false;
    if (v < 0 && !allowNegative) return false;
    if (mag < lo || mag > hi) return false;
    out.push_back(v);
  }
  return !out.empty();
}

bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Day-level facts the BY filters look at.
struct DayInfo {
  std::int64_t day;
  int year, month, mday, yday, weekday, monthLength, yearLength;
};

DayInfo infoOf(std::int64_t day) {
  const CivilDate c = civilFromDays(day);
  DayInfo i{};
  i.day = day;
  i.year = c.year;
  i.month = c.month;
  i.mday = c.day;
  i.yday = static_cast<int>(day - daysFromCivil(c.year, 1, 1)) + 1;
  i.weekday = weekdayOf(day);
  i.monthLength = daysInMonth(c.year, c.month);
  i.yearLength = daysInYear(c.year);
  return i;
}

// The facts of the day after, without infoOf's calendar arithmetic: periods walk day by day.
void stepDay(DayInfo& d) {
  ++d.day;
  ++d.yday;
  d.weekday = d.weekday == 6 ? 0 : d.weekday + 1;
  if (++d.mday > d.monthLength) {
    d.mday = 1;
    if (++d.month > 12) {
      d.month = 1;
      d.yday = 1;
      d.yearLength = daysInYear(++d.year);
    }
    // Must come after the roll into a new year, since month can be 13 until then.
    d.monthLength = daysInMonth(d.year, d.month);
  }
}

// First day of week 1 of a year: the week (starting on wkst) holding at least four of its days.
std::int64_t weekOneStart(std::int64_t year, int wkst) {
  const std::int64_t jan1 = daysFromCivil(year, 1, 1);
  const int offset = (weekdayOf(jan1) - wkst + 7) % 7;
  std::int64_t start = jan1 - offset;
  // 1 January 2021 is a Friday: with weeks from Monday offset is 4, the week has 3 days in 2021,
  // and so week 1 starts a week later, on 4 January.
  if (7 - offset < 4) start += 7;
  return start;
}

// A negative entry counts from the end: in a 31-day month day 31 gives 31 - 31 - 1 = -1 and day 30
// gives -2. value must be counted from 1.
bool matchesSigned(const std::vector<int>& list, int value, int length) {
  for (const int n : list)
    if (n == value || (n < 0 && value - length - 1 == n)) return true;
  return false;
}

bool contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

int weekdayFromCode(std::string_view code) {
  static constexpr std::string_view kCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  for (int i = 0; i < 7; ++i)
    if (equalsAscii(code, kCodes[i])) return i;
  return -1;
}

std::optional<Rule> parseRule(std::string_view text, std::string* error) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.size() >= 6 && equalsAscii(text.substr(0, 6), "RRULE:")) text.remove_prefix(6);
  else if (text.size() >= 6 && equalsAscii(text.substr(0, 6), "RRULE;")) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return fail(error, "no rule value"), std::nullopt;
    text.remove_prefix(colon + 1);
  }
  Rule r;
  bool haveFreq = false, rscale = false;
  Skip skip = Skip::Omit;
  // The parts known, matched without regard to case; a bit of `seen` for each one read.
  static constexpr std::string_view kParts[] = {"FREQ",      "INTERVAL", "COUNT",    "UNTIL",    "BYDAY",
                                                "BYMONTHDAY", "BYYEARDAY", "BYWEEKNO", "BYMONTH", "BYSETPOS",
                                                "BYHOUR",    "BYMINUTE", "BYSECOND", "WKST",     "RSCALE",
                                                "SKIP"};
  unsigned seen = 0;
  std::size_t pos = 0;
  // pos becomes size + 1 after the last part, which ends the loop. Empty parts from doubled or
  // trailing semicolons are passed over.
  while (pos <= text.size()) {
    std::size_t end = text.find(';', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) {
      if (end == text.size()) break;
      continue;
    }
    const auto eq = part.find('=');
    if (eq == std::string_view::npos) return fail(error, "rule part without '='"), std::nullopt;
    const std::string_view written = part.substr(0, eq);
    const std::string_view value = part.substr(eq + 1);
    std::size_t known = 0;
    while (known < std::size(kParts) && !equalsAscii(written, kParts[known])) ++known;
    if (known == std::size(kParts)) return fail(error, "unknown rule part " + upper(written)), std::nullopt;
    const std::string_view name = kParts[known];
    if (seen & (1u << known)) return fail(error, std::string(name) + " given twice"), std::nullopt;
    seen |= 1u << known;
    bool ok = true;
    if (name == "FREQ") {
      static constexpr std::pair<std::string_view, Frequency> kFreqs[] = {
          {"SECONDLY", Frequency::Secondly}, {"MINUTELY", Frequency::Minutely}, {"HOURLY", Frequency::Hourly},
          {"DAILY", Frequency::Daily},       {"WEEKLY", Frequency::Weekly},     {"MONTHLY", Frequency::Monthly},
          {"YEARLY", Frequency::Yearly}};
      ok = false;
      for (const auto& [code, f] : kFreqs)
        if (equalsAscii(value, code)) r.freq = f, ok = true;
      haveFreq = ok;
    } else if (name == "INTERVAL") {
      // Zero steps nowhere; exporters that write it mean every period.
      ok = parseInt(value, r.interval) && r.interval >= 0;
      if (ok && r.interval == 0) r.interval = 1;
    } else if (name == "COUNT") {
      int c;
      ok = parseInt(value, c) && c >= 1;
      if (ok) r.count = c;
    } else if (name == "UNTIL") {
      r.until = parseDateTime(value);
      ok = r.until.has_value();
    } else if (name == "BYDAY") {
      for (std::string_view item : splitList(value)) {
        if (item.size() < 2) return fail(error, "bad BYDAY"), std::nullopt;
        WeekdayNum w;
        // "-1FR" splits into "-1" and "FR", giving ordinal -1 and weekday 4. A written 0 is
        // refused because ordinal 0 stands for a day without a number.
        w.weekday = weekdayFromCode(item.substr(item.size() - 2));
        const std::string_view ord = item.substr(0, item.size() - 2);
        if (w.weekday < 0 || (!ord.empty() && (!parseInt(ord, w.ordinal) || w.ordinal == 0 || w.ordinal > 53 ||
                                               w.ordinal < -53)))
          return fail(error, "bad BYDAY"), std::nullopt;
        r.byDay.push_back(w);
      }
      ok = !r.byDay.empty();
    } else if (name == "BYMONTHDAY") {
      ok = parseIntList(value, 1, 31, true, r.byMonthDay);
    } else if (name == "BYYEARDAY") {
      ok = parseIntList(value, 1, 366, true, r.byYearDay);
    } else if (name == "BYWEEKNO") {
      ok = parseIntList(value, 1, 53, true, r.byWeekNo);
    } else if (name == "BYMONTH") {
      ok = parseIntList(value, 1, 12, false, r.byMonth);
    } else if (name == "BYSETPOS") {
      ok = parseIntList(value, 1, 366, true, r.bySetPos);
    } else if (name == "BYHOUR") {
      ok = parseIntList(value, 0, 23, false, r.byHour);
    } else if (name == "BYMINUTE") {
      ok = parseIntList(value, 0, 59, false, r.byMinute);
    } else if (name == "BYSECOND") {
      ok = parseIntList(value, 0, 60, false, r.bySecond);
    } else if (name == "WKST") {
      r.weekStart = weekdayFromCode(value);
      ok = r.weekStart >= 0;
    } else if (name == "RSCALE") {
      // RFC 7529: only the Gregorian scale is the calendar this expander counts in.
      ok = equalsAscii(value, "GREGORIAN");
      if (!ok) return fail(error, "calendar scale " + std::string(value) + " not supported"), std::nullopt;
      rscale = true;
    } else {  // SKIP
      const bool back = equalsAscii(value, "BACKWARD"), forward = equalsAscii(value, "FORWARD");
      ok = back || forward || equalsAscii(value, "OMIT");
      if (ok) skip = back ? Skip::Backward : forward ? Skip::Forward : Skip::Omit;
    }
    if (!ok) return fail(error, "bad value for " + std::string(name)), std::nullopt;
  }
  // These checks wait for the end of the loop since the parts may come in any order, RSCALE after
  // SKIP included.
  if (!haveFreq) return fail(error, "no FREQ"), std::nullopt;
  if (r.count && r.until) return fail(error, "COUNT and UNTIL together"), std::nullopt;
  if (rscale) r.skip = skip;  // SKIP means nothing without RSCALE (RFC 7529)
  for (int& s : r.bySecond) s = std::min(s, 59);
  return r;
}

// The sink gets wall-clock seconds, not UTC; toUtc may be empty and serves only to compare a UTC
// UNTIL. Times before window.from can still reach the sink, so the caller must filter them.
ExpandResult expandRule(const Rule& rule, const DateTimeValue& start, const ExpandWindow& window, const ToUtc& toUtc,
                        const std::function<bool(std::int64_t)>& sink) {
  ExpandResult result;
  if (rule.subDaily()) return result;

  const std::int64_t dtDay = dayOf(start.seconds);
  const DayInfo dt = infoOf(dtDay);
  const int interval = std::max(1, rule.interval);
  const int wkst = rule.weekStart;

  // Times of day in each occurrence day, ascending.
  std::vector<std::int64_t> times;
  const bool byTime = !start.isDate() && (!rule.byHour.empty() || !rule.byMinute.empty() || !rule.bySecond.empty());
  if (!byTime) {
    times.push_back(secondOfDay(start.seconds));  // the start's own time, the usual case
  } else {
    const std::int64_t sod = secondOfDay(start.seconds);
    std::vector<int> hours = rule.byHour, minutes = rule.byMinute, seconds = rule.bySecond;
    // A missing list takes the start's own field: a 09:30 start with BYHOUR=9,17 gives 34200 and
    // 63000, which is 09:30 and 17:30.
    if (hours.empty()) hours.push_back(static_cast<int>(sod / 3600));
    if (minutes.empty()) minutes.push_back(static_cast<int>(sod / 60 % 60));
    if (seconds.empty()) seconds.push_back(static_cast<int>(sod % 60));
    for (const int h : hours)
      for (const int m : minutes)
        for (const int s : seconds) times.push_back(h * 3600 + m * 60 + s);
    // Ascending times let the day loop fill set in order, which BYSETPOS and emit depend on.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
  }

  // Filters, with the start's own fields standing in when the rule names no day at all.
  std::vector<int> byMonth = rule.byMonth, byMonthDay = rule.byMonthDay;
  std::vector<WeekdayNum> byDay = rule.byDay;
  const bool namesDays = !rule.byWeekNo.empty() || !rule.byYearDay.empty() || !rule.byMonthDay.empty() || !rule.byDay.empty();
  if (!namesDays) {
    if (rule.freq == Frequency::Yearly) {
      if (byMonth.empty()) byMonth.push_back(dt.month);
      byMonthDay.push_back(dt.mday);
    } else if (rule.freq == Frequency::Monthly) {
      byMonthDay.push_back(dt.mday);
    } else if (rule.freq == Frequency::Weekly) {
      byDay.push_back({0, dt.weekday});
    }
  }
  const bool yearlyByWeek = rule.freq == Frequency::Yearly && !rule.byWeekNo.empty();
  // Ordinals count within the month for MONTHLY and for YEARLY with BYMONTH, within the year for a
  // plain YEARLY; elsewhere RFC 5545 gives them no meaning and they are read as plain weekdays.
  enum class OrdinalScope { None, Month, Year } scope = OrdinalScope::None;
  if (rule.freq == Frequency::Monthly || (rule.freq == Frequency::Yearly && !byMonth.empty() && !yearlyByWeek))
    scope = OrdinalScope::Month;
  else if (rule.freq == Frequency::Yearly && !yearlyByWeek)
    scope = OrdinalScope::Year;

  // A day a SKIP moved has already passed BYMONTH and BYMONTHDAY as the day it stands for.
  auto dayMatches = [&](const DayInfo& d, int weekYearWeek, int weeksInYear, bool moved = false) {
    if (!moved && !byMonth.empty() && !contains(byMonth, d.month)) return false;
    if (yearlyByWeek && !matchesSigned(rule.byWeekNo, weekYearWeek, weeksInYear)) return false;
    if (!rule.byYearDay.empty() && !matchesSigned(rule.byYearDay, d.yday, d.yearLength)) return false;
    if (!moved && !byMonthDay.empty() && !matchesSigned(byMonthDay, d.mday, d.monthLength)) return false;
    if (!byDay.empty()) {
      bool any = false;
      for (const WeekdayNum& w : byDay) {
        if (w.weekday != d.weekday) continue;
        if (w.ordinal == 0 || scope == OrdinalScope::None) {
          any = true;
        } else if (scope == OrdinalScope::Month) {
          // Day 25 of a 31-day month is in both counts: (25 - 1) / 7 + 1 = 4 and -((31 - 25) / 7 +
          // 1) = -1, so it answers to the fourth and to the last such weekday.
          any = w.ordinal == (d.mday - 1) / 7 + 1 || w.ordinal == -((d.monthLength - d.mday) / 7 + 1);
        } else {
          any = w.ordinal == (d.yday - 1) / 7 + 1 || w.ordinal == -((d.yearLength - d.yday) / 7 + 1);
        }
        if (any) break;
      }
      if (!any) return false;
    }
    return true;
  };

  // Period p covers [first, last] days.
  const std::int64_t weekZero = dtDay - (dt.weekday - wkst + 7) % 7;
  // Months are numbered through the years so that a step can cross them: November 2024 is 24298,
  // three months on is 24301, and floorDiv gives 2025 with month 2.
  const std::int64_t monthZero = static_cast<std::int64_t>(dt.year) * 12 + (dt.month - 1);
  auto periodSpan = [&](std::int64_t p, std::int64_t& first, std::int64_t& last, std::int64_t& year) {
    switch (rule.freq) {
      case Frequency::Daily:  // the year comes with the first day's facts
        first = last = dtDay + p * interval;
        break;
      case Frequency::Weekly:
        first = weekZero + p * 7 * interval;
        last = first + 6;
        break;
      case Frequency::Monthly: {
        const std::int64_t m = monthZero + p * interval;
        year = floorDiv(m, 12);
        const int month = static_cast<int>(m - year * 12) + 1;
        first = daysFromCivil(year, month, 1);
        last = first + daysInMonth(year, month) - 1;
        break;
      }
      default:
        year = dt.year + p * interval;
        if (yearlyByWeek) {
          // A week-year runs from its week 1 to the day before the next one's, so it may begin in
          // late December and has 364 or 371 days.
          first = weekOneStart(year, wkst);
          last = weekOneStart(year + 1, wkst) - 1;
        } else {
          first = daysFromCivil(year, 1, 1);
          last = daysFromCivil(year, 12, 31);
        }
    }
  };

  // A rule without COUNT may begin at the period before the window.
  std::int64_t p = 0;
  // With COUNT the walk must begin at the start, since earlier occurrences use up the count.
  if (!rule.count && window.from != std::numeric_limits<std::int64_t>::min()) {
    const std::int64_t fromDay = dayOf(window.from);
    std::int64_t skip = 0;
    switch (rule.freq) {
      case Frequency::Daily: skip = floorDiv(fromDay - dtDay, interval); break;
      case Frequency::Weekly: skip = floorDiv(fromDay - weekZero, 7LL * interval); break;
      case Frequency::Monthly: {
        const CivilDate f = civilFromDays(fromDay);
        skip = floorDiv(static_cast<std::int64_t>(f.year) * 12 + f.month - 1 - monthZero, interval);
        break;
      }
      default: skip = floorDiv(civilFromDays(fromDay).year - dt.year, interval);
    }
    // One period earlier than the window's, because a day can belong to the period before: 1
    // January 2021 lies in week-year 2020, and SKIP=FORWARD moves 31 April to 1 May. The floor of
    // 0 covers a window that opens before the start.
    p = std::max<std::int64_t>(0, skip - 1);
  }

  std::optional<std::int64_t> untilUtc, untilCivil, untilDay;
  if (rule.until) {
    // At most one of the three is set. A date on either side makes UNTIL include its whole day; a
    // UTC UNTIL against a UTC or zoned start is compared as an instant when toUtc is given;
    // otherwise both are compared as wall clocks.
    if (rule.until->isDate() || start.isDate())
      untilDay = dayOf(rule.until->seconds);
    else if (rule.until->kind == DateTimeValue::Kind::Utc && toUtc && start.kind != DateTimeValue::Kind::Floating)
      untilUtc = rule.until->seconds;
    else
      untilCivil = rule.until->seconds;
  }
  auto pastUntil = [&](std::int64_t occ) {
    if (untilDay) return dayOf(occ) > *untilDay;
    if (untilCivil) return occ > *untilCivil;
    if (untilUtc) return toUtc(occ) > *untilUtc;
    return false;
  };

  // The start counts first, whatever the rule says of it, unless it is past UNTIL: a rule ending
  // before its own start gives no occurrence at all, since exporters write one for a series whose
  // every occurrence was deleted (RFC 5545 leaves the start in the set; the deletion is what was meant).
  auto emit = [&](std::int64_t occ) -> bool {
    // False ends the expansion. UNTIL and the window are tested before counting, so a time refused
    // there is neither counted nor delivered; a time at which the sink or COUNT stops has already
    // been delivered. A time equal to UNTIL passes.
    if (pastUntil(occ)) return result.end = ExpandEnd::Until, false;
    if (occ > window.to) return result.end = ExpandEnd::Window, false;
    ++result.produced;
    if (!sink(occ)) return result.end = ExpandEnd::Sink, false;
    if (rule.count && result.produced >= *rule.count) return result.end = ExpandEnd::Count, false;
    if (result.produced >= limits::kMaxOccurrences) return result.end = ExpandEnd::Limit, false;
    return true;
  };
  if (p == 0 && !emit(start.seconds)) return result;

  // The facts of a period's first day, walked on from the previous period's when that is near:
  // daily and weekly periods then need no calendar arithmetic.
  DayInfo cursor = dt;
  auto factsOf = [&](std::int64_t day) {
    if (day >= cursor.day && day - cursor.day <= 7) {
      while (cursor.day < day) stepDay(cursor);
    } else {
      cursor = infoOf(day);
    }
    // Returned as a copy: the day loop steps its own d to the period's last day while cursor stays
    // on the first, so with an interval of 1 the next week is exactly 7 steps on.
    return cursor;
  };

  std::vector<std::int64_t> set;
  std::int64_t lastHitDay = dtDay;
  bool firstPeriodSkipped = p > 0;
  for (std::int64_t periods = 0;; ++p, ++periods) {
    std::int64_t first, last, year = 0;
    periodSpan(p, first, last, year);
    DayInfo d = factsOf(first);
    if (rule.freq == Frequency::Daily || rule.freq == Frequency::Weekly) year = d.year;
    // After a jump to a later period the barren span is measured from there; measured from a start
    // 24 years back it would exceed kMaxBarrenDays at once and end the rule.
    if (firstPeriodSkipped) lastHitDay = first, firstPeriodSkipped = false;
    if (year > limits::kMaxYear || periods >= limits::kMaxPeriods) {
      result.end = year > limits::kMaxYear ? ExpandEnd::Exhausted : ExpandEnd::Limit;
      return result;
    }
    // A yearly rule for 30 February matches no day and stops here after about ten years of
    // periods.
    if (first - lastHitDay > limits::kMaxBarrenDays) return result.end = ExpandEnd::Exhausted, result;
    if (first * kSecondsPerDay > window.to) return result.end = ExpandEnd::Window, result;

    set.clear();
    int weeksInYear = 0;
    std::int64_t w1 = 0;
    if (yearlyByWeek) {
      w1 = weekOneStart(year, wkst);
      // Needed for negative week numbers: week-year 2020 has 371 days, so 53 weeks, and
      // BYWEEKNO=-1 picks week 53.
      weeksInYear = static_cast<int>((weekOneStart(year + 1, wkst) - w1) / 7);
    }
    for (std::int64_t day = first;; ++day, stepDay(d)) {
      const int week = yearlyByWeek ? static_cast<int>((day - w1) / 7) + 1 : 0;
      if (dayMatches(d, week, weeksInYear))
        for (const std::int64_t t : times) set.push_back(day * kSecondsPerDay + t);
      if (day == last) break;  // no facts of the day after: a daily period is one day
    }
    if (rule.skip != Skip::Omit && !yearlyByWeek && (rule.freq == Frequency::Monthly || rule.freq == Frequency::Yearly)) {
      // RFC 7529: a day the month lacks moves to the month's last day or the next month's first.
      bool movedAny = false;
      for (std::int64_t monthStart = first; monthStart <= last;) {
        const DayInfo m = infoOf(monthStart);
        const std::int64_t next = monthStart + m.monthLength;
        if (byMonth.empty() || contains(byMonth, m.month)) {
          for (const int md : byMonthDay) {
            // Only days past the month's end move; negative entries stay out. 31 in April becomes
            // 30 April for Backward and 1 May for Forward.
            if (md <= m.monthLength) continue;
            const std::int64_t day = rule.skip == Skip::Backward ? next - 1 : next;
            if (!dayMatches(infoOf(day), 0, 0, true)) continue;
            for (const std::int64_t t : times) set.push_back(day * kSecondsPerDay + t);
            movedAny = true;
          }
        }
        monthStart = next;
      }
      if (movedAny) {
        // Moved days are appended behind later ones and may repeat a day already there, as 30 and
        // 31 do in April with Backward. Order and uniqueness must be back before BYSETPOS counts.
        std::sort(set.begin(), set.end());
        set.erase(std::unique(set.begin(), set.end()), set.end());
      }
    }
    if (!rule.bySetPos.empty() && !set.empty()) {
      std::vector<std::int64_t> picked;
      const auto n = static_cast<std::int64_t>(set.size());
      for (const int pos : rule.bySetPos) {
        // Positions count from 1 or from the end: among 22 weekdays, -1 gives index 21. A position
        // outside the set is dropped.
        const std::int64_t idx = pos > 0 ? pos - 1 : n + pos;
        if (idx >= 0 && idx < n) picked.push_back(set[static_cast<std::size_t>(idx)]);
      }
      // Positions may be written in any order, and 1 and -1 name the same time in a set of one.
      std::sort(picked.begin(), picked.end());
      picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
      set.swap(picked);
    }
    for (const std::int64_t occ : set) {
      // The first period can hold days before the start, and the start itself was emitted above.
      // They are dropped after BYSETPOS, so positions count over the whole period.
      if (occ <= start.seconds) continue;
      lastHitDay = dayOf(occ);
      if (!emit(occ)) return result;
    }
  }
}

}  // namespace ical
