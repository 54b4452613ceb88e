#include "platform/win/TimeZone.h"

#include <date/tz.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/vb/Error.h"
#include "platform/win/TimeZoneRules.h"

// The zone data must come from the system's tzdata alone: never a download at run time.
static_assert(USE_OS_TZDB && !HAS_REMOTE_API, "date/tz.h must be built over the system tz database");

namespace fs = std::filesystem;

namespace win {

using tzrules::Span;

class TimeZone::Impl {
 public:
  explicit Impl(std::string name) : name_(std::move(name)) {}
  virtual ~Impl() = default;
  virtual Span spanAt(std::int64_t utcSeconds) const = 0;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kMsPerDay = kDay * 1000;
constexpr std::int64_t kUnixEpochSerial = 25569;  // 1970-01-01
const fs::path kZoneDir = "/usr/share/zoneinfo";  // where date/tz.h reads the database

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// A serial date (VB's negative serials keep a positive time of day: -1.25 is 29 Dec 1899 06:00)
// as whole milliseconds since 1970-01-01 in the same frame.
std::int64_t serialToMs(vb::Date d) {
  // VB's date range: 1 January 100 to 31 December 9999.
  if (!(d > -657435.0 && d < 2958466.0)) vb::raise(vb::err::InvalidProcedureCall, "Date out of range");
  const double whole = std::trunc(d);
  const std::int64_t day = static_cast<std::int64_t>(whole);
  return (day - kUnixEpochSerial) * kMsPerDay + std::llround(std::fabs(d - whole) * kMsPerDay);
}

vb::Date msToSerial(std::int64_t ms) {
  const std::int64_t t = ms + kUnixEpochSerial * kMsPerDay;
  const std::int64_t day = floorDiv(t, kMsPerDay);
  const double frac = static_cast<double>(t - day * kMsPerDay) / static_cast<double>(kMsPerDay);
  return day >= 0 ? static_cast<double>(day) + frac : static_cast<double>(day) - frac;
}

date::year_month_day civil(std::int64_t day) {
  day = std::clamp<std::int64_t>(day, -10'000'000, 10'000'000);
  return date::year_month_day{date::sys_days{date::days{day}}};
}

std::int64_t dayOf(date::year_month_day ymd) { return date::sys_days{ymd}.time_since_epoch().count(); }

class RulesZone : public TimeZone::Impl {
 public:
  RulesZone(std::string name, tzrules::Rules rules) : Impl(std::move(name)), rules_(std::move(rules)) {}
  Span spanAt(std::int64_t t) const override { return rules_.spanAt(t); }

 private:
  tzrules::Rules rules_;
};

// The POSIX rule at the end of a version 2+ zoneinfo file: it governs the times after the file's
// last listed switch. date/tz.h does not read it, so without it a zone would keep the offset of
// its last listed switch for ever (2037 in a full file, earlier in a slim one).
std::optional<tzrules::Rules> readFooter(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buf;
  buf << in.rdbuf();
  const std::string data = buf.str();
  if (data.size() < 6 || data.compare(0, 4, "TZif") != 0 || data[4] < '2' || data.back() != '\n') return std::nullopt;
  const std::size_t start = data.rfind('\n', data.size() - 2);
  if (start == std::string::npos) return std::nullopt;
  return tzrules::parsePosix(std::string_view(data).substr(start + 1, data.size() - start - 2));
}

class DatabaseZone : public TimeZone::Impl {
 public:
  DatabaseZone(std::string name, const date::time_zone* zone, std::optional<tzrules::Rules> footer)
      : Impl(std::move(name)), zone_(zone), footer_(std::move(footer)) {}

  Span spanAt(std::int64_t t) const override {
    constexpr std::int64_t kLimit = 400'000'000'000;  // about 12,000 years, inside date's range
    t = std::clamp(t, -kLimit, kLimit);
    const date::sys_info info = zone_->get_info(date::sys_seconds{std::chrono::seconds{t}});
    Span s;
    s.begin = info.begin.time_since_epoch().count();
    s.end = info.end.time_since_epoch().count();
    s.offset = static_cast<int>(info.offset.count());
    s.daylight = info.save.count() != 0;
    s.abbreviation = info.abbrev;
    if (s.begin <= -kLimit) s.begin = Span::kMin;
    if (s.end >= kLimit) {
      s.end = Span::kMax;
      if (footer_ && footer_->hasDaylight()) {
        Span r = footer_->spanAt(t);
        r.begin = std::max(r.begin, s.begin);
        return r;
      }
    }
    return s;
  }

 private:
  const date::time_zone* zone_;
  std::optional<tzrules::Rules> footer_;
};

std::shared_ptr<const TimeZone::Impl> databaseZone(const std::string& name);

// The zone name of a path inside the zoneinfo folder, following symbolic links until one lands
// there (/etc/localtime -> /usr/share/zoneinfo/Europe/Madrid gives "Europe/Madrid").
std::optional<std::string> zoneNameOfPath(fs::path p) {
  std::error_code ec;
  for (int hops = 0; hops < 40; ++hops) {
    p = p.lexically_normal();
    const fs::path rel = p.lexically_relative(kZoneDir);
    if (!rel.empty() && *rel.begin() != "..") {
      std::string name = rel.generic_string();
      for (const char* variant : {"posix/", "right/"})
        if (name.rfind(variant, 0) == 0) name.erase(0, std::char_traits<char>::length(variant));
      return name;
    }
    if (!fs::is_symlink(p, ec)) return std::nullopt;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) return std::nullopt;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return std::nullopt;
}

std::optional<std::string> firstLineOf(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); }), line.end());
  if (line.empty()) return std::nullopt;
  return line;
}

std::shared_ptr<const TimeZone::Impl> systemZone() {
  if (auto name = zoneNameOfPath("/etc/localtime"))
    if (auto z = databaseZone(*name)) return z;
  if (auto name = firstLineOf("/etc/timezone"))
    if (auto z = databaseZone(*name)) return z;
  try {
    return databaseZone(date::current_zone()->name());
  } catch (const std::exception&) {
    return nullptr;
  }
}

struct SwitchTime {
  std::int64_t at;  // UTC seconds
  Span before;
  Span after;
};

SYSTEMTIME yearlyRule(std::int64_t wallSeconds) {
  const std::int64_t day = floorDiv(wallSeconds, kDay);
  const std::int64_t secs = wallSeconds - day * kDay;
  const date::year_month_day ymd = civil(day);
  const unsigned d = static_cast<unsigned>(ymd.day());
  const unsigned lastDay = static_cast<unsigned>((ymd.year() / ymd.month() / date::last).day());
  SYSTEMTIME st;
  st.wMonth = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
  st.wDayOfWeek = static_cast<std::uint16_t>(date::weekday{date::sys_days{ymd}}.c_encoding());
  st.wDay = static_cast<std::uint16_t>(d + 7 > lastDay ? 5 : (d - 1) / 7 + 1);
  st.wHour = static_cast<std::uint16_t>(secs / 3600);
  st.wMinute = static_cast<std::uint16_t>(secs / 60 % 60);
  st.wSecond = static_cast<std::uint16_t>(secs % 60);
  return st;
}

tzrules::SwitchRule switchRuleOf(const SYSTEMTIME& st) {
  auto bad = [] { vb::raise(vb::err::InvalidProcedureCall, "Invalid time zone rule"); };
  if (st.wMonth < 1 || st.wMonth > 12 || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 || st.wMilliseconds > 999) bad();
  tzrules::SwitchRule r;
  r.month = st.wMonth;
  // 23:59:59.999, Windows' "end of the day", is the next midnight to the second.
  r.timeOfDay = st.wHour * 3600 + st.wMinute * 60 + st.wSecond + (st.wMilliseconds >= 500 ? 1 : 0);
  if (st.wYear == 0) {
    if (st.wDay < 1 || st.wDay > 5 || st.wDayOfWeek > 6) bad();
    r.kind = tzrules::SwitchRule::Kind::MonthWeekDay;
    r.week = st.wDay;
    r.weekday = st.wDayOfWeek;
  } else {
    r.kind = tzrules::SwitchRule::Kind::FixedDate;
    r.year = st.wYear;
    r.day = st.wDay;
    if (!r.dayIn(r.year)) bad();
  }
  return r;
}

std::shared_ptr<const TimeZone::Impl> databaseZone(const std::string& name) {
  // Zones are immutable and the installed database does not change under a running program.
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const TimeZone::Impl>, std::less<>> cache;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  const date::time_zone* zone = nullptr;
  try {
    zone = date::locate_zone(name);
  } catch (const std::exception&) {
    return nullptr;
  }
  auto impl = std::make_shared<const DatabaseZone>(name, zone, readFooter(kZoneDir / name));
  cache.emplace(name, impl);
  return impl;
}

}  // namespace

TimeZone::TimeZone(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

TimeZone TimeZone::utc() { return named("Etc/UTC"); }

TimeZone TimeZone::named(std::string_view ianaName) {
  auto impl = databaseZone(std::string(ianaName));
  if (!impl) vb::raise(vb::err::InvalidProcedureCall, "Unknown time zone: " + std::string(ianaName));
  return TimeZone(std::move(impl));
}

TimeZone TimeZone::machine() {
  const char* env = std::getenv("TZ");
  if (!env) {
    if (auto z = systemZone()) return TimeZone(std::move(z));
    vb::raise(vb::err::InvalidProcedureCall, "The machine's time zone cannot be found");
  }
  std::string_view tz = env;
  if (tz.empty()) return utc();
  if (tz.front() == ':') tz.remove_prefix(1);
  if (!tz.empty() && tz.front() == '/') {
    if (auto name = zoneNameOfPath(fs::path(tz)))
      if (auto z = databaseZone(*name)) return TimeZone(std::move(z));
  } else if (!tz.empty()) {
    if (auto z = databaseZone(std::string(tz))) return TimeZone(std::move(z));
    if (auto rules = tzrules::parsePosix(tz))
      return TimeZone(std::make_shared<const RulesZone>(std::string(tz), std::move(*rules)));
  }
  vb::raise(vb::err::InvalidProcedureCall, "Unknown time zone in TZ: " + std::string(tz));
}

TimeZone TimeZone::fromPosix(std::string_view tz) {
  auto rules = tzrules::parsePosix(tz);
  if (!rules) vb::raise(vb::err::InvalidProcedureCall, "Invalid POSIX time zone: " + std::string(tz));
  return TimeZone(std::make_shared<const RulesZone>(std::string(tz), std::move(*rules)));
}

TimeZone TimeZone::fromInformation(const TIME_ZONE_INFORMATION& tzi, std::string name) {
  tzrules::Rules r;
  r.standardName = tzi.StandardName;
  r.daylightName = tzi.DaylightName;
  r.standardOffset = -(tzi.Bias + tzi.StandardBias) * 60;
  r.daylightOffset = -(tzi.Bias + tzi.DaylightBias) * 60;
  if (tzi.DaylightDate.wMonth != 0 && tzi.StandardDate.wMonth != 0) {
    r.toDaylight = switchRuleOf(tzi.DaylightDate);
    r.toStandard = switchRuleOf(tzi.StandardDate);
  }
  if (name.empty()) name = tzi.StandardName;
  return TimeZone(std::make_shared<const RulesZone>(std::move(name), std::move(r)));
}

const std::string& TimeZone::name() const { return impl_->name(); }

TimeZone::OffsetSpan TimeZone::offsetSpanAt(std::int64_t utcSeconds) const {
  const Span s = impl_->spanAt(utcSeconds);
  return {s.begin, s.end, s.offset};
}

int TimeZone::utcOffsetSeconds(vb::Date utc) const { return impl_->spanAt(floorDiv(serialToMs(utc), 1000)).offset; }

vb::Date TimeZone::toLocal(vb::Date utc) const {
  const std::int64_t u = serialToMs(utc);
  return msToSerial(u + std::int64_t{impl_->spanAt(floorDiv(u, 1000)).offset} * 1000);
}

vb::Date TimeZone::toUtc(vb::Date local, RepeatedLocalTime repeated) const {
  const std::int64_t wall = serialToMs(local);
  const std::int64_t wallSec = floorDiv(wall, 1000);
  // Every span that could hold the instant: offsets stay well within a day of UTC.
  std::vector<Span> spans{impl_->spanAt(wallSec - kDay)};
  while (spans.back().end != Span::kMax && spans.back().end <= wallSec + kDay && spans.size() < 16)
    spans.push_back(impl_->spanAt(spans.back().end));

  std::vector<std::int64_t> fits;  // in chronological order
  for (const Span& s : spans) {
    const std::int64_t u = wall - std::int64_t{s.offset} * 1000;
    const std::int64_t us = floorDiv(u, 1000);
    if (us >= s.begin && us < s.end) fits.push_back(u);
  }
  if (!fits.empty()) return msToSerial(repeated == RepeatedLocalTime::Earlier ? fits.front() : fits.back());

  // Skipped by a switch: read with the offset before the gap.
  for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
    const Span& a = spans[i];
    const Span& b = spans[i + 1];
    if (wall >= (a.end + a.offset) * 1000 && wall < (a.end + b.offset) * 1000)
      return msToSerial(wall - std::int64_t{a.offset} * 1000);
  }
  return msToSerial(wall - std::int64_t{spans.front().offset} * 1000);
}

std::uint32_t TimeZone::information(vb::Date utc, TIME_ZONE_INFORMATION& tzi) const {
  const std::int64_t now = floorDiv(serialToMs(utc), 1000);
  const Span current = impl_->spanAt(now);
  const date::year year = civil(floorDiv(now + current.offset, kDay)).year();

  // The switches whose wall-clock moment falls in that local year.
  const std::int64_t from = dayOf(year / date::January / 1) * kDay - 2 * kDay;
  const std::int64_t to = dayOf((year + date::years{1}) / date::January / 1) * kDay + 2 * kDay;
  std::vector<SwitchTime> switches;
  for (Span s = impl_->spanAt(from); s.end != Span::kMax && s.end < to && switches.size() < 64;) {
    Span next = impl_->spanAt(s.end);
    if (civil(floorDiv(s.end + s.offset, kDay)).year() == year) switches.push_back({s.end, s, next});
    s = std::move(next);
  }
  const SwitchTime* firstStart = nullptr;
  const SwitchTime* lastEnd = nullptr;
  for (const SwitchTime& sw : switches) {
    if (sw.before.daylight == sw.after.daylight) continue;  // a change of standard offset
    if (sw.after.offset > sw.before.offset && !firstStart) firstStart = &sw;
    if (sw.after.offset < sw.before.offset) lastEnd = &sw;
  }

  TIME_ZONE_INFORMATION out;
  if (!firstStart && !lastEnd) {
    out.Bias = -current.offset / 60;
    out.StandardName = current.abbreviation;
    tzi = std::move(out);
    return TIME_ZONE_ID_UNKNOWN;
  }
  const Span& standard = lastEnd ? lastEnd->after : firstStart->before;
  const Span& daylight = firstStart ? firstStart->after : lastEnd->before;
  out.Bias = -standard.offset / 60;
  out.DaylightBias = -(daylight.offset - standard.offset) / 60;
  out.StandardName = standard.abbreviation;
  out.DaylightName = daylight.abbreviation;
  if (firstStart) {
    out.DaylightDate = yearlyRule(firstStart->at + firstStart->before.offset);
  } else {
    out.DaylightDate = yearlyRule(dayOf(year / date::January / 1) * kDay);
  }
  if (lastEnd) {
    out.StandardDate = yearlyRule(lastEnd->at + lastEnd->before.offset);
  } else {
    out.StandardDate = yearlyRule(dayOf(year / date::December / 31) * kDay);
    out.StandardDate.wHour = 23;
    out.StandardDate.wMinute = 59;
    out.StandardDate.wSecond = 59;
    out.StandardDate.wMilliseconds = 999;
  }
  tzi = std::move(out);
  return current.offset == daylight.offset && daylight.offset != standard.offset ? TIME_ZONE_ID_DAYLIGHT
                                                                                 : TIME_ZONE_ID_STANDARD;
}

std::uint32_t GetTimeZoneInformation(TIME_ZONE_INFORMATION* tzi) {
  if (!tzi) return TIME_ZONE_ID_INVALID;
  try {
    const TimeZone zone = TimeZone::machine();
    return zone.information(zone.toUtc(vb::Now()), *tzi);
  } catch (const std::exception&) {
    return TIME_ZONE_ID_INVALID;
  }
}

vb::Date utcToLocal(vb::Date utc) { return TimeZone::machine().toLocal(utc); }

vb::Date localToUtc(vb::Date local, RepeatedLocalTime repeated) { return TimeZone::machine().toUtc(local, repeated); }

}  // namespace win
