// Kept offsets convert exactly as the zone itself: every wall time around every switch of
// zones with odd switches (half-hour saving, negative saving, a skipped day, a changed standard
// offset), in years before and after the database's own table.
#include <gtest/gtest.h>

#include "platform/ical/Civil.h"
#include "platform/ical/ZoneSpans.h"
#include "platform/ical/Zones.h"
#include "platform/vb/Error.h"

namespace {

using ical::civilSeconds;
using ical::kSecondsPerDay;

std::int64_t zoneToUtc(const win::TimeZone& z, std::int64_t wall) {
  return ical::fromSerial(z.toUtc(ical::toSerial(wall), win::RepeatedLocalTime::Earlier));
}

TEST(ZoneSpans, EveryWallTimeNearEverySwitchAsTheZone) {
  for (const char* name : {"America/New_York", "Europe/Berlin", "Australia/Lord_Howe", "Europe/Dublin", "Pacific/Apia",
                           "America/Sao_Paulo", "Asia/Kolkata"}) {
    const win::TimeZone zone = win::TimeZone::named(name);
    const ical::ZoneSpans spans(zone);
    for (const int year : {1946, 2011, 2019, 2025, 2040, 2150}) {
      std::vector<std::int64_t> walls;
      for (std::int64_t t = civilSeconds(year, 1, 1) - 3 * kSecondsPerDay; t < civilSeconds(year + 1, 1, 1) + 3 * kSecondsPerDay;) {
        const auto s = zone.offsetSpanAt(t);
        for (std::int64_t w = s.begin + s.offset - 3 * 3600; s.begin > t - 400 * kSecondsPerDay && w <= s.begin + s.offset + 3 * 3600; w += 900)
          walls.push_back(w);
        if (s.end == std::numeric_limits<std::int64_t>::max()) break;
        t = s.end;
      }
      for (std::int64_t d = 0; d < 366; d += 7) walls.push_back(civilSeconds(year, 1, 1) + d * kSecondsPerDay + 37 * 60);
      for (const std::int64_t w : walls) {
        ASSERT_EQ(spans.toUtc(w), zoneToUtc(zone, w)) << name << " wall " << ical::basicStamp(w);
        ASSERT_EQ(spans.offsetAt(w), zone.offsetSpanAt(w).offset) << name << " instant " << ical::basicStamp(w);
      }
    }
  }
}

TEST(ZoneSpans, TimesBeforeTheSerialEpochKeepTheirTimeOfDay) {
  const ical::ZoneSpans spans(win::TimeZone::named("Europe/Berlin"));
  // 18:00 local, +1:00 (Berlin kept CET then): 17:00 UTC.
  EXPECT_EQ(spans.toUtc(civilSeconds(1895, 3, 4, 18)), civilSeconds(1895, 3, 4, 17));
  EXPECT_EQ(spans.offsetAt(civilSeconds(1895, 3, 4, 17)), 3600);
}

TEST(ZoneSpans, YearsTheZoneCannotConvertStillRaise) {
  const ical::ZoneSpans spans(win::TimeZone::named("America/New_York"));
  EXPECT_THROW(spans.toUtc(civilSeconds(50, 6, 1, 12)), vb::Error);
  EXPECT_THROW(spans.toUtc(civilSeconds(10000, 6, 1, 12)), vb::Error);
  // The first and last years the zone converts go through the zone itself.
  EXPECT_EQ(spans.toUtc(civilSeconds(100, 6, 1, 12)), zoneToUtc(spans.zone(), civilSeconds(100, 6, 1, 12)));
  EXPECT_EQ(spans.toUtc(civilSeconds(9999, 6, 1, 12)), zoneToUtc(spans.zone(), civilSeconds(9999, 6, 1, 12)));
}

TEST(ZoneSpans, ZonesOfTheDatabaseConvertThroughKeptOffsets) {
  // A calendar naming a database zone: the spring gap and the repeated autumn hour.
  ical::ZoneSet set;
  const ical::Zone* ny = set.find("America/New_York");
  ASSERT_NE(ny, nullptr);
  EXPECT_EQ(ny->toUtc(civilSeconds(2025, 3, 9, 2, 30)), civilSeconds(2025, 3, 9, 7, 30));
  EXPECT_EQ(ny->toUtc(civilSeconds(2025, 11, 2, 1, 30)), civilSeconds(2025, 11, 2, 5, 30));
  EXPECT_EQ(ny->offsetAt(civilSeconds(2025, 7, 1)), -4 * 3600);
}

}  // namespace
