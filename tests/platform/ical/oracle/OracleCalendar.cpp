/*
 * Makes random recurring events as iCalendar text and lists their occurrences as libical computes
 * them, for comparison with another implementation. generate draws a rule, a start and an end and
 * wraps them in a calendar. That text goes to libicalStarts for instants or to libicalWalls for
 * local clock times. Rules that libical reads in its own way are not drawn, so that a difference
 * means something. All draws come from the caller's generator in sequence, so a seed repeats its
 * events in the same build, and one added draw changes those after it.
 */
#include "OracleCalendar.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace oracle {

const std::vector<std::string>& zoneNames() {
  static const std::vector<std::string> names = {
      "America/New_York", "America/Los_Angeles", "America/Sao_Paulo", "America/St_Johns", "America/Santiago",
      "America/Havana",   "Europe/London",       "Europe/Berlin",     "Europe/Moscow",    "Europe/Dublin",
      "Africa/Cairo",     "Asia/Kolkata",        "Asia/Tehran",       "Asia/Kathmandu",   "Asia/Tokyo",
      "Australia/Sydney", "Australia/Lord_Howe", "Australia/Adelaide", "Pacific/Auckland", "Pacific/Chatham"};
  return names;
}

// A subset of zoneNames that generate never uses. Some zone must stay outside this list, or its
// search for one would not end.
const std::vector<std::string>& lossyZones() {
  static const std::vector<std::string> names = {"Africa/Cairo", "Asia/Tehran", "America/Santiago", "America/Sao_Paulo"};
  return names;
}

// Returns the zone's VTIMEZONE text, or an empty string for a name libical does not know. The
// empty result is cached too, so a failed lookup is not repeated.
std::string libicalVtimezone(const std::string& name) {
  static std::map<std::string, std::string> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  icaltimezone* tz = icaltimezone_get_builtin_timezone(name.c_str());
  std::string text;
  if (tz) {
    icalcomponent* c = icaltimezone_get_component(tz);
    if (c) text = icalcomponent_as_ical_string(c);
  }
  cache[name] = text;
  return text;
}

// DTSTART must carry the same identifier as the VTIMEZONE in the calendar, and libical's can
// differ from the plain zone name. The plain name is returned when there is none.
std::string libicalTzid(const std::string& name) {
  icaltimezone* tz = icaltimezone_get_builtin_timezone(name.c_str());
  const char* id = tz ? icaltimezone_get_tzid(tz) : nullptr;
  return id ? id : name;
}

namespace {

int pick(std::mt19937_64& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
// Draws 1 to 100, so 0 percent never holds and 100 always does.
bool chance(std::mt19937_64& rng, int percent) { return pick(rng, 1, 100) <= percent; }

// Distinct values: libical repeats an occurrence for each repeated list value.
std::string signedList(std::mt19937_64& rng, int lo, int hi, int count, bool negatives = true) {
  std::vector<int> seen;
  std::string out;
  for (int i = 0; i < count; ++i) {
    int v = pick(rng, lo, hi);
    if (negatives && chance(rng, 30)) v = -v;
    // A repeated value is skipped, not drawn again, so the list may be shorter than count: 5, 5,
    // -7 gives "5,-7". The first value is always kept, and 5 and -5 count as different.
    if (std::find(seen.begin(), seen.end(), v) != seen.end()) continue;
    seen.push_back(v);
    if (!out.empty()) out += ',';
    out += std::to_string(v);
  }
  return out;
}

const char* kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

}  // namespace

GeneratedEvent generate(std::mt19937_64& rng) {
  GeneratedEvent g;
  static const char* kFreq[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
  const int f = pick(rng, 0, 3);
  std::string rule = std::string("FREQ=") + kFreq[f];
  if (chance(rng, 50)) rule += ";INTERVAL=" + std::to_string(pick(rng, 1, 4));
  const bool weekly = f == 1, monthly = f == 2, yearly = f == 3;
  bool byWeekNo = false, byMonth = false, anyBy = false;
  // libical yields nothing when BYWEEKNO meets BYMONTH, BYMONTHDAY or BYYEARDAY, and keeps only the
  // days inside the calendar year of a week that spills over New Year; so weeks 2 to 50 alone.
  if (yearly && !anyBy && chance(rng, 20)) rule += ";BYWEEKNO=" + signedList(rng, 2, 50, pick(rng, 1, 2)), byWeekNo = anyBy = true;
  if (!byWeekNo && chance(rng, 30)) {
    // Months have no negative form, so the sign is switched off here.
    rule += ";BYMONTH=" + signedList(rng, 1, 12, pick(rng, 1, 3), false);
    byMonth = anyBy = true;
  }
  // libical reads BYMONTHDAY of a YEARLY rule without BYMONTH in DTSTART's month only, and drops
  // negative BYMONTHDAY values outside MONTHLY rules.
  if (!weekly && !byWeekNo && (!yearly || byMonth) && chance(rng, 30))
    rule += ";BYMONTHDAY=" + signedList(rng, 1, 31, pick(rng, 1, 3), monthly), anyBy = true;
  // libical finds nothing when BYYEARDAY meets BYMONTH.
  if (yearly && !byMonth && !byWeekNo && chance(rng, 20)) rule += ";BYYEARDAY=" + signedList(rng, 1, 366, pick(rng, 1, 3)), anyBy = true;
  // libical 3.0 crashes expanding BYWEEKNO without BYDAY, so the generator always pairs them.
  if (byWeekNo || chance(rng, 45)) {
    rule += ";BYDAY=";
    const int n = pick(rng, 1, 3);
    std::vector<int> used;
    for (int i = 0; i < n; ++i) {
      const int wd = pick(rng, 0, 6);
      if (std::find(used.begin(), used.end(), wd) != used.end()) continue;
      used.push_back(wd);
      // The first pass finds used empty and never skips, so a day precedes every later one and the
      // comma is right.
      if (i) rule += ',';
      if ((monthly || (yearly && !byWeekNo)) && chance(rng, 40)) {
        // A weekday occurs at most 5 times in a month and 53 times in a year. With BYMONTH a
        // yearly rule counts within the month, so 5 applies there too. A negative number counts
        // from the end: -2FR is the last Friday but one.
        const int hi = monthly || byMonth ? 5 : 53;
        int o = pick(rng, 1, hi);
        if (chance(rng, 40)) o = -o;
        rule += std::to_string(o);
      }
      rule += kDays[wd];
    }
    anyBy = true;
  }
  // libical applies BYSETPOS to MONTHLY and YEARLY rules only.
  if (anyBy && (monthly || yearly) && chance(rng, 20)) rule += ";BYSETPOS=" + signedList(rng, 1, 4, pick(rng, 1, 2));
  // libical numbers BYWEEKNO weeks from Monday whatever WKST says.
  if (chance(rng, 30)) rule += std::string(";WKST=") + (byWeekNo ? "MO" : kDays[pick(rng, 0, 6)]);

  const int kind = pick(rng, 0, 3);
  g.startKind = kind == 0 ? "utc" : kind == 1 ? "floating" : kind == 2 ? "zoned" : "date";
  // Days stop at 28, so the date exists in every month.
  const int year = pick(rng, 1995, 2030), month = pick(rng, 1, 12), day = pick(rng, 1, 28);
  const int hour = pick(rng, 0, 23), minute = pick(rng, 0, 3) * 15;
  if (!yearly && !monthly && chance(rng, 10) && kind != 3) rule += ";BYHOUR=" + std::to_string(pick(rng, 0, 23));

  // 0 gives COUNT, 1 gives UNTIL and 2 leaves the rule endless, so readers must bound it by a
  // window or a cap.
  const int end = pick(rng, 0, 2);
  if (end == 0) rule += ";COUNT=" + std::to_string(pick(rng, 1, 40));
  char until[32];
  if (end == 1) {
    const int uy = year + pick(rng, 0, 4);
    // UNTIL takes the form of the start: a bare date, a floating time without Z, or UTC with Z for
    // both utc and zoned starts. It reuses the start's hour and minute, so for a utc start it can
    // fall exactly on an occurrence. It may also lie before the start.
    if (kind == 3)
      std::snprintf(until, sizeof until, "%04d%02d%02d", uy, pick(rng, 1, 12), pick(rng, 1, 28));
    else
      std::snprintf(until, sizeof until, "%04d%02d%02dT%02d%02d00%s", uy, pick(rng, 1, 12), pick(rng, 1, 28), hour, minute,
                    kind == 1 ? "" : "Z");
    rule += std::string(";UNTIL=") + until;
  }
  g.rule = rule;

  std::string zone;
  std::string start, finish;
  char buf[64];
  if (kind == 3) {
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    start = std::string("DTSTART;VALUE=DATE:") + buf;
    finish = "DURATION:P1D";
  } else {
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d00", year, month, day, hour, minute);
    if (kind == 0) start = std::string("DTSTART:") + buf + "Z";
    if (kind == 1) start = std::string("DTSTART:") + buf;
    if (kind == 2) {
      // Draws again until the zone is not a lossy one.
      do {
        zone = zoneNames()[static_cast<std::size_t>(pick(rng, 0, static_cast<int>(zoneNames().size()) - 1))];
      } while (std::find(lossyZones().begin(), lossyZones().end(), zone) != lossyZones().end());
      g.zone = zone;
      start = "DTSTART;TZID=" + libicalTzid(zone) + ":" + buf;
    }
    finish = "DURATION:PT1H";
  }
  g.calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Dayloom//oracle//EN\r\n";
  // A TZID in DTSTART needs its VTIMEZONE in the same calendar; the other start kinds leave zone
  // empty.
  if (!zone.empty()) g.calendar += libicalVtimezone(zone);
  g.calendar += "BEGIN:VEVENT\r\nUID:oracle\r\n" + start + "\r\n" + finish + "\r\nRRULE:" + rule +
                "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  return g;
}

namespace {
// What onSpan needs, passed through libical's untyped data pointer. It only borrows the vector.
struct Collect {
  std::vector<std::int64_t>* out;
  std::size_t cap;
};
void onSpan(icalcomponent*, struct icaltime_span* span, void* data) {
  auto* c = static_cast<Collect*>(data);
  // Past the cap, spans are dropped, but libical still walks the rest of the window.
  if (c->out->size() < c->cap) c->out->push_back(static_cast<std::int64_t>(span->start));
}
}  // namespace

// Returns start instants in seconds since 1970 UTC, at most cap of them, or nothing if the text
// does not parse.
std::vector<std::int64_t> libicalStarts(const std::string& calendar, std::int64_t from, std::int64_t to, std::size_t cap) {
  std::vector<std::int64_t> out;
  // Printed before libical runs, so after a crash the last rule shown is the one that caused it.
  if (std::getenv("DAYLOOM_ICAL_ORACLE_TRACE")) std::fprintf(stderr, "%s\n", calendar.c_str() + calendar.rfind("RRULE"));
  icalcomponent* root = icalparser_parse_string(calendar.c_str());
  if (!root) return out;
  icalcomponent* ev = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
  if (ev) {
    icaltimezone* utc = icaltimezone_get_utc_timezone();
    const icaltimetype a = icaltime_from_timet_with_zone(static_cast<time_t>(from), 0, utc);
    const icaltimetype b = icaltime_from_timet_with_zone(static_cast<time_t>(to), 0, utc);
    Collect c{&out, cap};
    icalcomponent_foreach_recurrence(ev, a, b, onSpan, &c);
  }
  // The event belongs to root, so this one call frees both.
  icalcomponent_free(root);
  return out;
}

// Here from, to and the results are clock times counted as if they were UTC, with no zone offset
// applied.
std::vector<std::int64_t> libicalWalls(const std::string& calendar, std::int64_t from, std::int64_t to, std::size_t cap) {
  std::vector<std::int64_t> out;
  icalcomponent* root = icalparser_parse_string(calendar.c_str());
  if (!root) return out;
  icalcomponent* ev = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
  icalproperty* rp = ev ? icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY) : nullptr;
  if (rp) {
    // Floating, so that libical's iterator does not convert (and shift) the wall times itself.
    icaltimetype start = icalcomponent_get_dtstart(ev);
    start.zone = nullptr;
    icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rp), start);
    for (icaltimetype t = icalrecur_iterator_next(it); it && !icaltime_is_null_time(t) && out.size() < cap;
         t = icalrecur_iterator_next(it)) {
      const std::int64_t days = [&] {
        // days from civil, as in the library under test, kept local to stay independent of it
        std::int64_t y = t.year - (t.month <= 2);
        // Years are counted from March, which puts the leap day last. For 2024-03-01: era 5, yoe
        // 24, doy 0, so 730485 + 8760 + 6 - 719468 = 19783 days since 1970.
        const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
        const std::int64_t yoe = y - era * 400;
        const std::int64_t doy = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
        return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
      }();
      const std::int64_t wall = days * 86400 + (t.is_date ? 0 : t.hour * 3600 + t.minute * 60 + t.second);
      // Occurrences come in ascending order, so the first one at or past to ends the search, even
      // for an endless rule. Those before from are skipped and do not count towards the cap.
      if (wall >= to) break;
      if (wall >= from) out.push_back(wall);
    }
    if (it) icalrecur_iterator_free(it);
  }
  icalcomponent_free(root);
  return out;
}

// An unset or empty variable gives the fallback, while text that is not a number gives 0.
std::uint64_t seedFromEnvironment(std::uint64_t fallback) {
  const char* s = std::getenv("DAYLOOM_ICAL_ORACLE_SEED");
  return s && *s ? std::strtoull(s, nullptr, 10) : fallback;
}

std::size_t countFromEnvironment(std::size_t fallback) {
  const char* s = std::getenv("DAYLOOM_ICAL_ORACLE_COUNT");
  return s && *s ? static_cast<std::size_t>(std::strtoull(s, nullptr, 10)) : fallback;
}

}  // namespace oracle
