// The occurrences the store's Items give for a seeded set of generated series, against libical's
// expansion of the same files (UTC, floating and all-day starts; the machine zone is UTC, so local
// times are the files' own). DAYLOOM_ICAL_ORACLE_SEED and DAYLOOM_ICAL_ORACLE_COUNT apply here too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>

#include "OracleCalendar.h"
#include "platform/ical/Civil.h"
#include "platform/ical/Events.h"
#include "platform/outlook/Items.h"
#include "platform/outlook/Store.h"
#include "platform/vb/Locale.h"

namespace {

using namespace ical;

// US short date and time of civil seconds, as a filter in en-US writes them.
std::string usText(std::int64_t s) {
  const CivilDate d = civilFromDays(dayOf(s));
  const std::int64_t t = secondOfDay(s);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d.month, d.day, d.year, static_cast<int>(t / 3600),
                static_cast<int>(t / 60 % 60), static_cast<int>(t % 60));
  return buf;
}

// Moves DTSTART onto the rule's own second occurrence: RFC 5545 leaves a start the rule does not
// produce undefined, and libical and we treat it differently.
bool synchronise(std::string& calendar) {
  const auto roots = parseComponents(calendar);
  const Event e = readEvent(*findEvents(roots).front());
  Rule r = *e.rule;
  r.count.reset();
  r.until.reset();
  std::optional<std::int64_t> next;
  int seen = 0;
  expandRule(r, *e.start, {}, {}, [&](std::int64_t occ) {
    if (++seen == 2) return next = occ, false;
    return true;
  });
  if (!next) return false;
  const std::string oldStamp = basicStamp(e.start->seconds, e.start->isDate());
  const auto at = calendar.find(oldStamp, calendar.find("DTSTART"));
  if (at == std::string::npos) return false;
  calendar.replace(at, oldStamp.size(), basicStamp(*next, e.start->isDate()));
  return true;
}

// Rules where libical is known to read RFC 5545 differently (see the calendar core's oracle).
bool libicalDiffers(const Event& e) {
  const Rule& rule = *e.rule;
  const bool bothSigns = std::any_of(rule.byMonthDay.begin(), rule.byMonthDay.end(), [](int d) { return d < 0; }) &&
                         std::any_of(rule.byMonthDay.begin(), rule.byMonthDay.end(), [](int d) { return d > 0; });
  if (rule.until && rule.until->seconds < e.start->seconds) return true;
  return (rule.freq == Frequency::Weekly && rule.interval > 1 && weekdayOf(dayOf(e.start->seconds)) < rule.weekStart) ||
         (bothSigns && !rule.bySetPos.empty());
}

TEST(StoreOracle, GeneratedStoreMatchesLibical) {
  ::setenv("TZ", "UTC", 1);
  vb::ScopedLocale us("en-US");
  const auto root = std::filesystem::temp_directory_path() / ("dayloom_outlook_oracle_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "Calendar");
  std::mt19937_64 rng(oracle::seedFromEnvironment(20260315));
  const std::size_t count = oracle::countFromEnvironment(300);
  std::map<std::string, std::string> calendars;  // subject → text
  for (std::size_t i = 0; calendars.size() < count && i < 20 * count; ++i) {
    oracle::GeneratedEvent g = oracle::generate(rng);
    if (!g.zone.empty() || !synchronise(g.calendar)) continue;
    const std::string subject = "oracle-" + std::to_string(i);
    g.calendar.replace(g.calendar.find("UID:oracle"), 10, "UID:" + subject + "\r\nSUMMARY:" + subject);
    const auto roots = parseComponents(g.calendar);
    if (libicalDiffers(readEvent(*findEvents(roots).front()))) continue;
    calendars[subject] = g.calendar;
    std::ofstream(root / "Calendar" / (subject + ".ics"), std::ios::binary) << g.calendar;
  }
  outlook::Store store(root);
  const auto items = store.items(store.defaultFolder());
  ASSERT_EQ(items.size(), calendars.size());
  EXPECT_TRUE(store.problems().empty());
  std::size_t occurrences = 0;
  for (const auto& item : items) {
    const std::string& text = calendars.at(item->master.subject);
    const auto roots = parseComponents(text);
    const std::int64_t start = momentOf(*readEvent(*findEvents(roots).front()).start, ZoneSet::fromComponents(roots)).seconds;
    const std::int64_t from = start - kSecondsPerDay, to = start + 3 * 366 * kSecondsPerDay;
    constexpr std::size_t kCap = 400;
    outlook::Items view({item}, false);
    view.Sort("[Start]");
    view.setIncludeRecurrences(true);
    outlook::Items window = view.Restrict("[Start] >= '" + usText(from) + "' AND [Start] < '" + usText(to) + "'");
    std::vector<std::int64_t> ours;
    for (std::int64_t i = 1; ours.size() < kCap; ++i) {
      const outlook::ItemOccurrence* o = window.Item(i);
      if (!o) break;
      ours.push_back(o->start);
    }
    const std::vector<std::int64_t> theirs = oracle::libicalStarts(text, from, to, kCap);
    EXPECT_EQ(ours, theirs) << text;
    occurrences += ours.size();
  }
  std::printf("compared %zu series, %zu occurrences\n", items.size(), occurrences);
  std::filesystem::remove_all(root);
}

}  // namespace
