// Our expansion and zone reading against libical on thousands of generated rules and twenty zones.
// DAYLOOM_ICAL_ORACLE_SEED and DAYLOOM_ICAL_ORACLE_COUNT change the seed and the number of rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "OracleCalendar.h"
#include "platform/ical/Civil.h"
#include "platform/ical/ContentLines.h"
#include "platform/ical/Events.h"
#include "platform/ical/Zones.h"
#include "platform/win/TimeZone.h"

namespace {

using namespace ical;

std::string stampOf(std::int64_t s, bool date) { return basicStamp(s, date); }

struct Parsed {
  std::vector<Component> roots;
  ZoneSet zones;
  Event event;
};

Parsed parse(const std::string& text) {
  Parsed p;
  p.roots = parseComponents(text);
  p.zones = ZoneSet::fromComponents(p.roots);
  const auto events = findEvents(p.roots);
  if (!events.empty()) p.event = readEvent(*events.front());
  return p;
}

// Moves DTSTART onto the rule's first own occurrence after it, since RFC 5545 leaves a start that
// the rule does not produce undefined. False when the rule has none.
bool synchronise(std::string& calendar, const Parsed& p) {
  const DateTimeValue& s = *p.event.start;
  std::optional<std::int64_t> next;
  int seen = 0;
  Rule r = *p.event.rule;
  r.count.reset();
  r.until.reset();
  expandRule(r, s, {}, {}, [&](std::int64_t occ) {
    if (++seen == 2) return next = occ, false;
    return true;
  });
  if (!next) return false;
  const std::string oldStamp = stampOf(s.seconds, s.isDate());
  const std::string newStamp = stampOf(*next, s.isDate());
  const auto line = calendar.find("DTSTART");
  const auto at = calendar.find(oldStamp, line);
  if (at == std::string::npos) return false;
  calendar.replace(at, oldStamp.size(), newStamp);
  return true;
}

TEST(Oracle, GeneratedRulesMatchLibical) {
  std::mt19937_64 rng(oracle::seedFromEnvironment(20260101));
  const std::size_t count = oracle::countFromEnvironment(1000);
  std::size_t compared = 0, differing = 0, skipped = 0;
  std::ostringstream report;
  for (std::size_t i = 0; i < count; ++i) {
    oracle::GeneratedEvent g = oracle::generate(rng);
    Parsed p = parse(g.calendar);
    ASSERT_TRUE(p.event.start && p.event.rule) << g.calendar;
    if (!synchronise(g.calendar, p)) continue;
    p = parse(g.calendar);
    const Moment start = momentOf(*p.event.start, p.zones);
    if (p.event.rule->until) {
      const DateTimeValue& u = *p.event.rule->until;
      const std::int64_t untilAt = u.kind == DateTimeValue::Kind::Utc ? u.seconds : momentOf(u, p.zones).seconds;
      if (!u.isDate() && !p.event.start->isDate() && untilAt < start.seconds) continue;
      if ((u.isDate() || p.event.start->isDate()) && dayOf(u.seconds) < dayOf(p.event.start->seconds)) continue;
    }
    // Exceptions in the start's own form for the events compared as instants. (libical's
    // icalcomponent_foreach_recurrence leaves RDATE out, so extra dates are checked by hand.)
    if (g.zone.empty()) {
      const bool date = p.event.start->isDate();
      const std::string suffix = g.startKind == "utc" ? "Z" : "";
      const std::string param = date ? ";VALUE=DATE" : "";
      std::string lines;
      if (rng() % 3 == 0) {
        std::vector<std::int64_t> some;
        expandRule(*p.event.rule, *p.event.start, {}, {}, [&](std::int64_t s) {
          some.push_back(s);
          return some.size() < 5;
        });
        const std::int64_t x = some[rng() % some.size()];
        lines += "EXDATE" + param + ":" + stampOf(x, date) + (date ? "" : suffix) + "\r\n";
      }
      if (!lines.empty()) {
        g.calendar.insert(g.calendar.find("RRULE:"), lines);
        p = parse(g.calendar);
      }
    }
    ExpandOptions o;
    o.from = start.seconds - kSecondsPerDay;
    o.to = start.seconds + 3 * 366 * kSecondsPerDay;
    constexpr std::size_t kCap = 400;
    std::vector<std::int64_t> ours;
    for (const Occurrence& occ : expandEvent(p.event, p.zones, o))
      if (ours.size() < kCap) ours.push_back(occ.start.seconds);
    std::vector<std::int64_t> theirs = oracle::libicalStarts(g.calendar, o.from, o.to, kCap);
    // libical counts the weeks of a WEEKLY rule with INTERVAL above 1 from the first WKST after
    // DTSTART when WKST falls later in the week than DTSTART's weekday.
    // libical also keeps a day that BYMONTHDAY names twice (30 and -2 in a 31-day month) twice in
    // the set that BYSETPOS counts.
    const Rule& rule = *p.event.rule;
    const bool bothSigns =
        std::any_of(rule.byMonthDay.begin(), rule.byMonthDay.end(), [](int d) { return d < 0; }) &&
        std::any_of(rule.byMonthDay.begin(), rule.byMonthDay.end(), [](int d) { return d > 0; });
    if ((rule.freq == Frequency::Weekly && rule.interval > 1 &&
         weekdayOf(dayOf(p.event.start->seconds)) < rule.weekStart) ||
        (bothSigns && !rule.bySetPos.empty())) {
      ++skipped;
      continue;
    }
    ++compared;
    // libical's own conversions are off by an hour at and after some switches (the second pass of
    // a repeated hour, the occurrence after one in a skipped hour, and days or weeks after some
    // switches in Adelaide, Sydney, Berlin and Dublin). Our conversions are checked against the tz
    // database below, so zoned rules are compared on the wall clock of libical's rule iterator.
    if (!g.zone.empty()) {
      const Zone* zone = p.zones.find(p.event.start->tzid);
      ASSERT_TRUE(zone);
      std::vector<std::int64_t> walls;
      for (const std::int64_t u : ours) walls.push_back(zone->toLocal(u));
      const std::int64_t wallFrom = zone->toLocal(o.from), wallTo = zone->toLocal(o.to);
      // A wall time in a skipped hour reads one hour later; compare the rule's own walls.
      walls.clear();
      expandRule(*p.event.rule, *p.event.start, {}, [zone](std::int64_t w) { return zone->toUtc(w); },
                 [&](std::int64_t w) {
                   if (w >= wallTo || walls.size() >= kCap) return false;
                   if (w >= wallFrom) walls.push_back(w);
                   return true;
                 });
      ours = walls;
      // The floating iterator would read a UTC UNTIL as a wall time: give it the zone's wall time.
      std::string floating = g.calendar;
      if (const auto& u = p.event.rule->until; u && u->kind == DateTimeValue::Kind::Utc) {
        const std::string utcStamp = "UNTIL=" + stampOf(u->seconds, false) + "Z";
        const auto at = floating.find(utcStamp);
        ASSERT_NE(at, std::string::npos) << floating;
        floating.replace(at, utcStamp.size(), "UNTIL=" + stampOf(zone->toLocal(u->seconds), false));
      }
      theirs = oracle::libicalWalls(floating, wallFrom, wallTo, kCap);
    }
    if (ours != theirs) {
      if (++differing <= 12) {
        std::size_t at = 0;
        while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) ++at;
        report << "\nfirst difference at " << at << ": "
               << (at < ours.size() ? stampOf(ours[at], false) : "-") << " vs "
               << (at < theirs.size() ? stampOf(theirs[at], false) : "-");
        report << "\n" << g.startKind << " " << g.zone << " " << stampOf(p.event.start->seconds, false) << " " << g.rule << "\n  ours:  ";
        for (std::size_t k = 0; k < std::min<std::size_t>(ours.size(), 6); ++k) report << stampOf(ours[k], false) << ' ';
        report << "(" << ours.size() << ")\n  libical: ";
        for (std::size_t k = 0; k < std::min<std::size_t>(theirs.size(), 6); ++k) report << stampOf(theirs[k], false) << ' ';
        report << "(" << theirs.size() << ")";
      }
    }
  }
  EXPECT_GT(compared, count / 2);
  std::printf("compared %zu rules with libical, %zu skipped\n", compared, skipped);
  EXPECT_EQ(differing, 0u) << "of " << compared << " (" << skipped << " skipped)" << report.str();
}

// libical's VTIMEZONE of each zone, read by us, converts as the tz database does, at every
// switch from 1990 to 2035 and between them.
TEST(Oracle, LibicalZonesMatchTheTzDatabase) {
  const std::int64_t from = civilSeconds(1990, 1, 1), to = civilSeconds(2035, 12, 31);
  const auto& lossy = oracle::lossyZones();
  for (const std::string& name : oracle::zoneNames()) {
    if (std::find(lossy.begin(), lossy.end(), name) != lossy.end()) continue;
    const std::string text = oracle::libicalVtimezone(name);
    ASSERT_FALSE(text.empty()) << name;
    const auto roots = parseComponents(text);
    ASSERT_EQ(roots.size(), 1u) << name;
    const auto zone = Zone::fromComponent(roots.front());
    ASSERT_TRUE(zone) << name;
    const win::TimeZone tz = win::TimeZone::named(name);
    int wrong = 0;
    auto check = [&](std::int64_t utc) {
      const int expected = tz.utcOffsetSeconds(toSerial(utc));
      if (zone->offsetAt(utc) != expected && ++wrong <= 3)
        ADD_FAILURE() << name << " at " << stampOf(utc, false) << "Z: " << zone->offsetAt(utc) << " vs " << expected;
    };
    for (std::int64_t t = from; t < to; t += 6 * 3600) check(t);
    for (const Transition& tr : zone->transitions()) {
      if (tr.utc < from || tr.utc > to) continue;
      check(tr.utc - 1);
      check(tr.utc);
      // Wall times across the switch: the gap reads with the old offset, the repeated hour is its
      // first pass.
      for (std::int64_t w = tr.utc + std::min(tr.offsetFrom, tr.offsetTo) - 3600;
           w <= tr.utc + std::max(tr.offsetFrom, tr.offsetTo) + 3600; w += 900) {
        const std::int64_t expected = fromSerial(tz.toUtc(toSerial(w), win::RepeatedLocalTime::Earlier));
        if (zone->toUtc(w) != expected && ++wrong <= 3)
          ADD_FAILURE() << name << " wall " << stampOf(w, false) << ": " << stampOf(zone->toUtc(w), false) << " vs "
                        << stampOf(expected, false);
      }
    }
  }
}

}  // namespace
