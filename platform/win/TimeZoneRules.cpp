#include "platform/win/TimeZoneRules.h"

#include <date/date.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace win::tzrules {
namespace {

constexpr std::int64_t kDay = 86400;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t daysOf(date::year_month_day ymd) { return date::sys_days{ymd}.time_since_epoch().count(); }

int yearOfDay(std::int64_t day) {
  day = std::clamp<std::int64_t>(day, -10'000'000, 10'000'000);  // within date's year range
  return static_cast<int>(date::year_month_day{date::sys_days{date::days{day}}}.year());
}

struct Switch {
  std::int64_t at;  // UTC seconds
  bool toDaylight;
};

// Reads the pieces of a POSIX TZ value left to right.
class PosixReader {
 public:
  explicit PosixReader(std::string_view s) : s_(s) {}
  bool atEnd() const { return i_ == s_.size(); }
  bool accept(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool peekSignOrDigit() const {
    return i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-' || std::isdigit(static_cast<unsigned char>(s_[i_])));
  }

  // An abbreviation: three or more letters, or anything of letters, digits and signs inside <>.
  std::optional<std::string> name() {
    if (accept('<')) {
      const std::size_t start = i_;
      while (i_ < s_.size() && s_[i_] != '>') {
        const char c = s_[i_];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-') return std::nullopt;
        ++i_;
      }
      if (i_ == start || !accept('>')) return std::nullopt;
      return std::string(s_.substr(start, i_ - start - 1));
    }
    const std::size_t start = i_;
    while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_]))) ++i_;
    if (i_ - start < 3) return std::nullopt;
    return std::string(s_.substr(start, i_ - start));
  }

  std::optional<int> number(int maxDigits) {
    const std::size_t start = i_;
    int v = 0;
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])) && static_cast<int>(i_ - start) < maxDigits)
      v = v * 10 + (s_[i_++] - '0');
    if (i_ == start) return std::nullopt;
    return v;
  }

  // [+-]h[h..][:mm[:ss]] in seconds; maxHours bounds the hours.
  std::optional<int> duration(int maxHours) {
    int sign = 1;
    if (accept('-'))
      sign = -1;
    else
      accept('+');
    auto h = number(3);
    if (!h || *h > maxHours) return std::nullopt;
    int secs = *h * 3600;
    if (accept(':')) {
      auto m = number(2);
      if (!m || *m > 59) return std::nullopt;
      secs += *m * 60;
      if (accept(':')) {
        auto sec = number(2);
        if (!sec || *sec > 59) return std::nullopt;
        secs += *sec;
      }
    }
    return sign * secs;
  }

  std::optional<SwitchRule> rule() {
    SwitchRule r;
    if (accept('M')) {
      auto m = number(2);
      if (!m || !accept('.')) return std::nullopt;
      auto w = number(1);
      if (!w || !accept('.')) return std::nullopt;
      auto d = number(1);
      if (!d || *m < 1 || *m > 12 || *w < 1 || *w > 5 || *d > 6) return std::nullopt;
      r.kind = SwitchRule::Kind::MonthWeekDay;
      r.month = *m;
      r.week = *w;
      r.weekday = *d;
    } else if (accept('J')) {
      auto n = number(3);
      if (!n || *n < 1 || *n > 365) return std::nullopt;
      r.kind = SwitchRule::Kind::JulianNoLeap;
      r.day = *n;
    } else {
      auto n = number(3);
      if (!n || *n > 365) return std::nullopt;
      r.kind = SwitchRule::Kind::DayOfYear;
      r.day = *n;
    }
    if (accept('/')) {
      auto t = duration(167);
      if (!t) return std::nullopt;
      r.timeOfDay = *t;
    }
    return r;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

SwitchRule usRule(int month, int week) {
  SwitchRule r;
  r.month = month;
  r.week = week;
  return r;
}

}  // namespace

std::optional<std::int64_t> SwitchRule::dayIn(int y) const {
  const date::year yy{y};
  switch (kind) {
    case Kind::MonthWeekDay: {
      if (month < 1 || month > 12 || week < 1 || week > 5 || weekday < 0 || weekday > 6) return std::nullopt;
      const date::month mm{static_cast<unsigned>(month)};
      const date::weekday wd{static_cast<unsigned>(weekday)};
      if (week == 5) return date::sys_days{date::year_month_weekday_last{yy, mm, date::weekday_last{wd}}}.time_since_epoch().count();
      return date::sys_days{date::year_month_weekday{yy, mm, wd[static_cast<unsigned>(week)]}}.time_since_epoch().count();
    }
    case Kind::JulianNoLeap: {
      if (day < 1 || day > 365) return std::nullopt;
      const std::int64_t jan1 = daysOf(yy / date::January / 1);
      return jan1 + day - 1 + ((yy.is_leap() && day >= 60) ? 1 : 0);
    }
    case Kind::DayOfYear:
      if (day < 0 || day > 365) return std::nullopt;
      return daysOf(yy / date::January / 1) + day;
    case Kind::FixedDate: {
      if (y != year) return std::nullopt;
      const date::year_month_day ymd{yy, date::month{static_cast<unsigned>(month)}, date::day{static_cast<unsigned>(day)}};
      if (!ymd.ok()) return std::nullopt;
      return daysOf(ymd);
    }
  }
  return std::nullopt;
}

Span Rules::spanAt(std::int64_t t) const {
  Span standard{Span::kMin, Span::kMax, standardOffset, false, standardName};
  if (!hasDaylight()) return standard;

  // The switches of the neighbouring years always bracket t for yearly rules; a fixed-date rule
  // adds its own year so that its one switch is seen from any year.
  const int y = yearOfDay(floorDiv(t, kDay));
  std::vector<int> years{y - 1, y, y + 1};
  for (const auto* r : {&*toDaylight, &*toStandard})
    if (r->kind == SwitchRule::Kind::FixedDate) years.push_back(r->year);
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());

  std::vector<Switch> switches;
  for (int year : years) {
    if (auto d = toDaylight->dayIn(year)) switches.push_back({*d * kDay + toDaylight->timeOfDay - standardOffset, true});
    if (auto d = toStandard->dayIn(year)) switches.push_back({*d * kDay + toStandard->timeOfDay - daylightOffset, false});
  }
  std::stable_sort(switches.begin(), switches.end(), [](const Switch& a, const Switch& b) { return a.at < b.at; });
  if (switches.empty()) return standard;

  bool daylight = !switches.front().toDaylight;
  std::int64_t begin = Span::kMin;
  std::int64_t end = Span::kMax;
  for (const Switch& s : switches) {
    if (s.at <= t) {
      if (s.toDaylight != daylight) begin = s.at;
      daylight = s.toDaylight;
    } else if (s.toDaylight != daylight) {
      end = s.at;
      break;
    }
  }
  if (!daylight) return Span{begin, end, standardOffset, false, standardName};
  return Span{begin, end, daylightOffset, true, daylightName};
}

std::optional<Rules> parsePosix(std::string_view tz) {
  PosixReader in(tz);
  Rules r;
  auto stdName = in.name();
  if (!stdName || !in.peekSignOrDigit()) return std::nullopt;
  auto stdOffset = in.duration(24);
  if (!stdOffset) return std::nullopt;
  r.standardName = *stdName;
  r.standardOffset = -*stdOffset;  // POSIX counts hours west of Greenwich
  if (in.atEnd()) return r;

  auto dstName = in.name();
  if (!dstName) return std::nullopt;
  r.daylightName = *dstName;
  r.daylightOffset = r.standardOffset + 3600;
  if (in.peekSignOrDigit()) {
    auto dstOffset = in.duration(24);
    if (!dstOffset) return std::nullopt;
    r.daylightOffset = -*dstOffset;
  }
  if (in.atEnd()) {
    r.toDaylight = usRule(3, 2);
    r.toStandard = usRule(11, 1);
    return r;
  }
  if (!in.accept(',')) return std::nullopt;
  r.toDaylight = in.rule();
  if (!r.toDaylight || !in.accept(',')) return std::nullopt;
  r.toStandard = in.rule();
  if (!r.toStandard || !in.atEnd()) return std::nullopt;
  return r;
}

}  // namespace win::tzrules
