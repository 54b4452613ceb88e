// Reading and expanding a 10,000-event feed over one year: our reader against libical's parser and
// icalcomponent_foreach_recurrence on the same text. libical is linked here only, as the yardstick.
#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <cstdio>
#include <random>
#include <string>

#include "addin/appointments/ReadGoogleData.h"
#include "platform/ical/Civil.h"
#include "platform/ical/ContentLines.h"
#include "platform/ical/Events.h"
#include "platform/ical/Zones.h"

namespace {

// Event i is set in zone i % 5, so the five zones are spread evenly over the events. The feed
// opens with the VTIMEZONE of each, so that a reader can resolve them from the text alone.
const char* kZones[] = {"America/New_York", "Europe/Berlin", "Australia/Sydney", "Asia/Kolkata", "America/Los_Angeles"};

// Asks libical for the TZID because it can carry a prefix before the plain zone name. The events'
// TZID parameters must match the VTIMEZONE blocks, which are written from the same built-in zones.
std::string tzidOf(const char* name) {
  icaltimezone* tz = icaltimezone_get_builtin_timezone(name);
  return icaltimezone_get_tzid(tz);
}

// A third of the events recur (some with EXDATEs, some with a moved occurrence); the rest are single.
const std::string& feed() {
  // Built once, on the first call, and shared by the three benchmarks. Each of them calls feed()
  // ahead of its loop, so building the text is not timed.
  static const std::string text = [] {
    // The fixed seed repeats the same feed from run to run, which keeps the figures comparable.
    std::mt19937_64 rng(42);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::string t = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Dayloom//bench//EN\r\n";
    for (const char* z : kZones) t += icalcomponent_as_ical_string(icaltimezone_get_component(icaltimezone_get_builtin_timezone(z)));
    static const char* kRules[] = {"FREQ=DAILY;COUNT=30", "FREQ=WEEKLY;BYDAY=MO,WE,FR", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU",
                                   "FREQ=MONTHLY;BYDAY=-1FR", "FREQ=MONTHLY;BYMONTHDAY=15;UNTIL=20251231T000000Z",
                                   "FREQ=YEARLY;BYMONTH=3;BYDAY=2SU"};
    char buf[64];
    for (int i = 0; i < 10000; ++i) {
      const std::string zone = tzidOf(kZones[i % 5]);
      // Both bounds of pick are inclusive. Days stop at 28 so that the date exists in each month,
      // February included.
      const int y = pick(2023, 2024), mo = pick(1, 12), d = pick(1, 28), h = pick(7, 18);
      std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d0000", y, mo, d, h);
      const std::string start = buf;
      // The start is copied out of buf first, because buf now takes the end, half an hour later:
      // 20240305T090000 runs to 20240305T093000.
      std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d3000", y, mo, d, h);
      t += "BEGIN:VEVENT\r\nUID:ev-" + std::to_string(i) + "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;TZID=" + zone + ":" +
           start + "\r\nDTEND;TZID=" + zone + ":" + buf + "\r\nSUMMARY:Event " + std::to_string(i) +
           " with some text\\, escaped\r\nLOCATION:Room " + std::to_string(i % 40) + "\r\n";
      const bool recurring = i % 3 == 0;
      if (recurring) {
        t += std::string("RRULE:") + kRules[i % 6] + "\r\n";
        if (i % 2 == 0) {
          // The excluded time is DTSTART itself, so the series loses its first occurrence. Event
          // 6, daily with COUNT=30, is left with 29.
          std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d0000", y, mo, d, h);
          t += "EXDATE;TZID=" + zone + ":" + std::string(buf) + "\r\n";
        }
      }
      t += "END:VEVENT\r\n";
      // The moved occurrence is a second VEVENT with the same UID, tied to the first occurrence by
      // RECURRENCE-ID. The first nine characters of the start keep the date and the T, so
      // 20240305T090000 moves to 20240305T200000.
      if (recurring && i % 9 == 0) {
        t += "BEGIN:VEVENT\r\nUID:ev-" + std::to_string(i) + "\r\nRECURRENCE-ID;TZID=" + zone + ":" + start +
             "\r\nDTSTART;TZID=" + zone + ":" + start.substr(0, 9) + "200000\r\nDURATION:PT1H\r\nSUMMARY:moved\r\nEND:VEVENT\r\n";
      }
    }
    t += "END:VCALENDAR\r\n";
    return t;
  }();
  return text;
}

// The window is the year 2024. Events start in 2023 or 2024, so single events of 2023 fall outside
// it while an older series can still reach into it.
constexpr std::int64_t kFrom = ical::civilSeconds(2024, 1, 1), kTo = ical::civilSeconds(2025, 1, 1);

// Parsing, building the zones and expanding all sit inside the timed loop, to match what
// BM_Libical does in one pass.
void BM_OurCore(benchmark::State& state) {
  const std::string& text = feed();
  std::size_t occurrences = 0;
  for (auto _ : state) {
    const auto roots = ical::parseComponents(text);
    const ical::ZoneSet zones = ical::ZoneSet::fromComponents(roots);
    // Reset in each pass, so the counter reports the occurrences of one pass and not their sum.
    occurrences = 0;
    ical::ExpandOptions o;
    o.from = kFrom;
    o.to = kTo;
    for (const ical::Component* c : ical::findEvents(roots)) occurrences += ical::expandEvent(ical::readEvent(*c), zones, o).size();
    benchmark::DoNotOptimize(occurrences);
  }
  state.counters["occurrences"] = static_cast<double>(occurrences);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_OurCore)->Unit(benchmark::kMillisecond);

void BM_OurTableReader(benchmark::State& state) {
  const std::string& text = feed();
  long rows = 0;
  for (auto _ : state) {
    // kTo is the midnight that opens 2025; one day less makes 31 December 2024 the last day asked
    // for.
    const auto r = dayloom::ReadGoogleDataText(text, ical::toSerial(kFrom), ical::toSerial(kTo) - 1, 1, true, true);
    rows = r.table.count();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OurTableReader)->Unit(benchmark::kMillisecond);

// libical calls this once per occurrence; data is the address of the caller's counter.
void countSpan(icalcomponent*, struct icaltime_span*, void* data) { ++*static_cast<std::size_t*>(data); }

void BM_Libical(benchmark::State& state) {
  const std::string& text = feed();
  std::size_t occurrences = 0;
  icaltimezone* utc = icaltimezone_get_utc_timezone();
  const icaltimetype a = icaltime_from_timet_with_zone(static_cast<time_t>(kFrom), 0, utc);
  const icaltimetype b = icaltime_from_timet_with_zone(static_cast<time_t>(kTo), 0, utc);
  for (auto _ : state) {
    // The tree is parsed and freed within each pass, so both count towards the time, as they do
    // for our own components.
    icalcomponent* root = icalparser_parse_string(text.c_str());
    occurrences = 0;
    // The root component holds the position of this walk, so nothing inside the loop may start
    // another walk over it. Each VEVENT is expanded on its own, the moved occurrences included.
    for (icalcomponent* ev = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
      icalcomponent_foreach_recurrence(ev, a, b, countSpan, &occurrences);
    icalcomponent_free(root);
    benchmark::DoNotOptimize(occurrences);
  }
  state.counters["occurrences"] = static_cast<double>(occurrences);
}
BENCHMARK(BM_Libical)->Unit(benchmark::kMillisecond);

}  // namespace
