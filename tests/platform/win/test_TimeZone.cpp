#include "platform/win/TimeZone.h"

#include <date/date.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/vb/Error.h"

namespace {

using win::RepeatedLocalTime;
using win::SYSTEMTIME;
using win::TIME_ZONE_INFORMATION;
using win::TimeZone;

// A serial date-time built as DateSerial + TimeSerial would: whole days plus seconds / 86400.
vb::Date at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
  const auto days = date::sys_days{date::year{y} / date::month{mo} / date::day{d}}.time_since_epoch().count();
  return static_cast<double>(days + 25569) + (h * 3600 + mi * 60 + s) / 86400.0;
}

std::string iso(vb::Date v) {
  const long long ms = std::llround((v - 25569) * 86400000.0);
  return date::format("%F %T", date::sys_time<std::chrono::milliseconds>{std::chrono::milliseconds{ms}});
}

class ScopedTz {
 public:
  explicit ScopedTz(const char* value) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    if (value)
      ::setenv("TZ", value, 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  ~ScopedTz() {
    if (previous_)
      ::setenv("TZ", previous_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> previous_;
};

struct Instant {
  const char* zone;
  vb::Date utc;
  vb::Date local;
};

// Seconds either side of each switch, both hemispheres, a switch at local midnight (Sao Paulo
// 2018) and years past the last switch a zoneinfo file lists (its closing POSIX rule applies).
TEST(TimeZone, UtcToLocalAroundSwitches) {
  const std::vector<Instant> cases = {
      {"America/New_York", at(2024, 3, 10, 6, 59, 59), at(2024, 3, 10, 1, 59, 59)},
      {"America/New_York", at(2024, 3, 10, 7, 0, 0), at(2024, 3, 10, 3, 0, 0)},
      {"America/New_York", at(2024, 11, 3, 5, 59, 59), at(2024, 11, 3, 1, 59, 59)},
      {"America/New_York", at(2024, 11, 3, 6, 0, 0), at(2024, 11, 3, 1, 0, 0)},
      {"Europe/Madrid", at(2024, 3, 31, 0, 59, 59), at(2024, 3, 31, 1, 59, 59)},
      {"Europe/Madrid", at(2024, 3, 31, 1, 0, 0), at(2024, 3, 31, 3, 0, 0)},
      {"Europe/Madrid", at(2024, 10, 27, 0, 59, 59), at(2024, 10, 27, 2, 59, 59)},
      {"Europe/Madrid", at(2024, 10, 27, 1, 0, 0), at(2024, 10, 27, 2, 0, 0)},
      // Daylight time across New Year: AEDT (+11) from October to April.
      {"Australia/Sydney", at(2023, 12, 31, 12, 59, 59), at(2023, 12, 31, 23, 59, 59)},
      {"Australia/Sydney", at(2023, 12, 31, 13, 0, 0), at(2024, 1, 1, 0, 0, 0)},
      {"Australia/Sydney", at(2024, 4, 6, 15, 59, 59), at(2024, 4, 7, 2, 59, 59)},
      {"Australia/Sydney", at(2024, 4, 6, 16, 0, 0), at(2024, 4, 7, 2, 0, 0)},
      {"Australia/Sydney", at(2024, 10, 5, 16, 0, 0), at(2024, 10, 6, 3, 0, 0)},
      {"America/Sao_Paulo", at(2018, 11, 4, 2, 59, 59), at(2018, 11, 3, 23, 59, 59)},
      {"America/Sao_Paulo", at(2018, 11, 4, 3, 0, 0), at(2018, 11, 4, 1, 0, 0)},
      {"America/Sao_Paulo", at(2019, 2, 17, 1, 59, 59), at(2019, 2, 16, 23, 59, 59)},
      {"America/Sao_Paulo", at(2019, 2, 17, 2, 0, 0), at(2019, 2, 16, 23, 0, 0)},
      {"America/Sao_Paulo", at(2024, 1, 15, 12, 0, 0), at(2024, 1, 15, 9, 0, 0)},
      {"America/New_York", at(2040, 7, 1, 12, 0, 0), at(2040, 7, 1, 8, 0, 0)},
      {"America/New_York", at(2100, 1, 15, 12, 0, 0), at(2100, 1, 15, 7, 0, 0)},
      {"Australia/Sydney", at(2050, 1, 1, 0, 0, 0), at(2050, 1, 1, 11, 0, 0)},
      {"Europe/Madrid", at(2060, 10, 31, 0, 59, 59), at(2060, 10, 31, 2, 59, 59)},
      {"Europe/Madrid", at(2060, 10, 31, 1, 0, 0), at(2060, 10, 31, 2, 0, 0)},
  };
  for (const Instant& c : cases) {
    const vb::Date local = TimeZone::named(c.zone).toLocal(c.utc);
    EXPECT_EQ(local, c.local) << c.zone << " " << iso(c.utc) << " gave " << iso(local);
  }
}

struct WallTime {
  const char* zone;
  vb::Date local;
  RepeatedLocalTime repeated;
  vb::Date utc;
};

TEST(TimeZone, LocalToUtcSkippedAndRepeatedTimes) {
  const auto E = RepeatedLocalTime::Earlier;
  const auto L = RepeatedLocalTime::Later;
  const std::vector<WallTime> cases = {
      {"America/New_York", at(2024, 3, 10, 1, 59, 59), E, at(2024, 3, 10, 6, 59, 59)},
      {"America/New_York", at(2024, 3, 10, 2, 30), E, at(2024, 3, 10, 7, 30)},  // skipped: 03:30 EDT
      {"America/New_York", at(2024, 3, 10, 2, 30), L, at(2024, 3, 10, 7, 30)},
      {"America/New_York", at(2024, 3, 10, 3, 0), E, at(2024, 3, 10, 7, 0)},
      {"America/New_York", at(2024, 11, 3, 1, 30), E, at(2024, 11, 3, 5, 30)},  // repeated hour
      {"America/New_York", at(2024, 11, 3, 1, 30), L, at(2024, 11, 3, 6, 30)},
      {"America/New_York", at(2024, 11, 3, 2, 0), E, at(2024, 11, 3, 7, 0)},
      {"Europe/Madrid", at(2024, 3, 31, 2, 30), E, at(2024, 3, 31, 1, 30)},
      {"Europe/Madrid", at(2024, 10, 27, 2, 30), E, at(2024, 10, 27, 0, 30)},
      {"Europe/Madrid", at(2024, 10, 27, 2, 30), L, at(2024, 10, 27, 1, 30)},
      {"Australia/Sydney", at(2024, 1, 1, 0, 0), E, at(2023, 12, 31, 13, 0)},
      {"Australia/Sydney", at(2024, 4, 7, 2, 30), E, at(2024, 4, 6, 15, 30)},
      {"Australia/Sydney", at(2024, 4, 7, 2, 30), L, at(2024, 4, 6, 16, 30)},
      {"Australia/Sydney", at(2024, 10, 6, 2, 15), E, at(2024, 10, 5, 16, 15)},
      {"America/Sao_Paulo", at(2018, 11, 4, 0, 30), E, at(2018, 11, 4, 3, 30)},  // midnight skipped
      {"America/Sao_Paulo", at(2019, 2, 16, 23, 30), E, at(2019, 2, 17, 1, 30)},
      {"America/Sao_Paulo", at(2019, 2, 16, 23, 30), L, at(2019, 2, 17, 2, 30)},
      {"America/New_York", at(2045, 3, 12, 2, 30), E, at(2045, 3, 12, 7, 30)},
      {"America/New_York", at(2045, 11, 5, 1, 30), L, at(2045, 11, 5, 6, 30)},
  };
  for (const WallTime& c : cases) {
    const vb::Date utc = TimeZone::named(c.zone).toUtc(c.local, c.repeated);
    EXPECT_EQ(utc, c.utc) << c.zone << " " << iso(c.local) << " gave " << iso(utc);
  }
}

TEST(TimeZone, SerialsKeepMillisecondsAndVbNegativeDates) {
  const TimeZone ny = TimeZone::named("America/New_York");
  const vb::Date utc = at(2024, 7, 4, 16, 5, 9) + 0.123 / 86400.0;
  EXPECT_EQ(iso(ny.toLocal(utc)), "2024-07-04 12:05:09.123");
  EXPECT_EQ(ny.toUtc(ny.toLocal(utc)), utc);
  // VB's serial -1.25 is 29 December 1899 06:00 (the time of day stays positive).
  EXPECT_EQ(TimeZone::named("Etc/GMT-6").toLocal(-1.25), -1.5);
  EXPECT_EQ(TimeZone::named("Etc/GMT+12").toLocal(0.25), -1.75);
  EXPECT_EQ(TimeZone::named("Etc/GMT+12").toUtc(-1.75), 0.25);
  EXPECT_THROW(ny.toLocal(2958466.0), vb::Error);  // past 31 December 9999
}

TEST(TimeZone, UnknownNamesAndBadPosixValuesRaise) {
  for (const char* name : {"Nowhere/Land", "", "../etc/passwd"})
    EXPECT_THROW(TimeZone::named(name), vb::Error) << name;
  for (const char* tz : {"EST", "5EDT", "EST5EDT,M13.1.0,M11.1.0", "EST5EDT,M3.2.0", "EST5EDT,M3.2.0,M11.1.0x", "AB5"})
    EXPECT_THROW(TimeZone::fromPosix(tz), vb::Error) << tz;
}

struct PosixCase {
  const char* tz;
  vb::Date utc;
  int offsetSeconds;
};

TEST(TimeZone, PosixValues) {
  const std::vector<PosixCase> cases = {
      {"<+0330>-3:30", at(2024, 7, 1), 3 * 3600 + 1800},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", at(2024, 1, 15), 13 * 3600},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", at(2024, 7, 15), 12 * 3600},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", at(2024, 4, 6, 13, 59, 59), 13 * 3600},  // 02:59:59 NZDT
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", at(2024, 4, 6, 14, 0, 0), 12 * 3600},
      {"XST5XDT", at(2024, 3, 10, 7, 0, 0), -4 * 3600},  // no rules: the US ones
      {"XST5XDT", at(2024, 3, 10, 6, 59, 59), -5 * 3600},
      {"EST5EDT4,0/0,J365/25", at(2024, 1, 1, 12), -4 * 3600},  // daylight all year
      {"EST5EDT4,0/0,J365/25", at(2024, 12, 31, 12), -4 * 3600},
      // J60 never counts 29 February (1 March in a leap year); zero-based 59 does (29 February).
      {"AAA0BBB,J60/0,J300/0", at(2024, 2, 29, 12), 0},
      {"AAA0BBB,J60/0,J300/0", at(2024, 3, 1, 12), 3600},
      {"AAA0BBB,59/0,300/0", at(2024, 2, 29, 12), 3600},
  };
  for (const PosixCase& c : cases)
    EXPECT_EQ(TimeZone::fromPosix(c.tz).utcOffsetSeconds(c.utc), c.offsetSeconds) << c.tz << " at " << iso(c.utc);
}

SYSTEMTIME rule(int month, int week, int weekday, int hour, int minute = 0) {
  SYSTEMTIME st;
  st.wMonth = static_cast<std::uint16_t>(month);
  st.wDay = static_cast<std::uint16_t>(week);
  st.wDayOfWeek = static_cast<std::uint16_t>(weekday);
  st.wHour = static_cast<std::uint16_t>(hour);
  st.wMinute = static_cast<std::uint16_t>(minute);
  return st;
}

struct InfoCase {
  const char* zone;
  vb::Date utc;
  std::uint32_t id;
  std::int32_t bias;
  std::int32_t daylightBias;
  SYSTEMTIME daylightDate;
  SYSTEMTIME standardDate;
  const char* standardName;
  const char* daylightName;
};

TEST(TimeZone, InformationInWindowsShape) {
  using win::TIME_ZONE_ID_DAYLIGHT;
  using win::TIME_ZONE_ID_STANDARD;
  using win::TIME_ZONE_ID_UNKNOWN;
  SYSTEMTIME yearStart2019 = rule(1, 1, 2, 0);  // 1 January 2019 was a Tuesday
  const std::vector<InfoCase> cases = {
      {"America/New_York", at(2024, 7, 1), TIME_ZONE_ID_DAYLIGHT, 300, -60, rule(3, 2, 0, 2), rule(11, 1, 0, 2), "EST", "EDT"},
      {"America/New_York", at(2024, 1, 15), TIME_ZONE_ID_STANDARD, 300, -60, rule(3, 2, 0, 2), rule(11, 1, 0, 2), "EST", "EDT"},
      {"Europe/Madrid", at(2024, 7, 1), TIME_ZONE_ID_DAYLIGHT, -60, -60, rule(3, 5, 0, 2), rule(10, 5, 0, 3), "CET", "CEST"},
      {"Australia/Sydney", at(2024, 1, 15), TIME_ZONE_ID_DAYLIGHT, -600, -60, rule(10, 1, 0, 2), rule(4, 1, 0, 3), "AEST", "AEDT"},
      {"Australia/Sydney", at(2024, 7, 15), TIME_ZONE_ID_STANDARD, -600, -60, rule(10, 1, 0, 2), rule(4, 1, 0, 3), "AEST", "AEDT"},
      // The database marks Irish winter as a negative saving; Windows sees summer as daylight time.
      {"Europe/Dublin", at(2024, 7, 1), TIME_ZONE_ID_DAYLIGHT, 0, -60, rule(3, 5, 0, 1), rule(10, 5, 0, 2), "GMT", "IST"},
      {"America/Sao_Paulo", at(2018, 6, 1), TIME_ZONE_ID_STANDARD, 180, -60, rule(11, 1, 0, 0), rule(2, 3, 0, 0), "-03", "-02"},
      // 2019: daylight time ended in February and never came back.
      {"America/Sao_Paulo", at(2019, 1, 10), TIME_ZONE_ID_DAYLIGHT, 180, -60, yearStart2019, rule(2, 3, 0, 0), "-03", "-02"},
      {"Asia/Tokyo", at(2024, 7, 1), TIME_ZONE_ID_UNKNOWN, -540, 0, SYSTEMTIME{}, SYSTEMTIME{}, "JST", ""},
      {"America/Sao_Paulo", at(2024, 1, 15), TIME_ZONE_ID_UNKNOWN, 180, 0, SYSTEMTIME{}, SYSTEMTIME{}, "-03", ""},
      // Past the file's listed switches.
      {"America/New_York", at(2050, 7, 1), TIME_ZONE_ID_DAYLIGHT, 300, -60, rule(3, 2, 0, 2), rule(11, 1, 0, 2), "EST", "EDT"},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " at " + iso(c.utc));
    TIME_ZONE_INFORMATION tzi;
    EXPECT_EQ(TimeZone::named(c.zone).information(c.utc, tzi), c.id);
    EXPECT_EQ(tzi.Bias, c.bias);
    EXPECT_EQ(tzi.StandardBias, 0);
    EXPECT_EQ(tzi.DaylightBias, c.daylightBias);
    EXPECT_EQ(tzi.DaylightDate, c.daylightDate);
    EXPECT_EQ(tzi.StandardDate, c.standardDate);
    EXPECT_EQ(tzi.StandardName, c.standardName);
    EXPECT_EQ(tzi.DaylightName, c.daylightName);
  }
}

// A zone rebuilt from its Windows rules converts every hour of the year as the database does.
TEST(TimeZone, ZoneFromWindowsRulesMatchesDatabase) {
  for (const char* name : {"America/New_York", "Europe/Madrid", "Australia/Sydney", "Europe/Dublin"}) {
    SCOPED_TRACE(name);
    const TimeZone db = TimeZone::named(name);
    TIME_ZONE_INFORMATION tzi;
    db.information(at(2024, 6, 1), tzi);
    const TimeZone rules = TimeZone::fromInformation(tzi);
    int mismatches = 0;
    for (vb::Date t = at(2024, 1, 1); t < at(2025, 1, 1) && mismatches < 3; t += 1.0 / 24) {
      if (db.toLocal(t) != rules.toLocal(t) || db.toUtc(t) != rules.toUtc(t) ||
          db.toUtc(t, RepeatedLocalTime::Later) != rules.toUtc(t, RepeatedLocalTime::Later)) {
        ADD_FAILURE() << "differs at " << iso(t);
        ++mismatches;
      }
    }
  }
}

TEST(TimeZone, FromInformationRules) {
  // A Windows zone without daylight time, and one with a rule for a single year.
  TIME_ZONE_INFORMATION fixed;
  fixed.Bias = -330;
  EXPECT_EQ(TimeZone::fromInformation(fixed).toLocal(at(2024, 7, 1)), at(2024, 7, 1, 5, 30));

  TIME_ZONE_INFORMATION once;
  once.Bias = 180;
  once.DaylightBias = -60;
  once.DaylightDate = SYSTEMTIME{2019, 1, 2, 1, 0, 0, 0, 0};
  once.StandardDate = SYSTEMTIME{2019, 2, 0, 17, 0, 0, 0, 0};
  const TimeZone z = TimeZone::fromInformation(once, "Brazil 2019");
  EXPECT_EQ(z.name(), "Brazil 2019");
  EXPECT_EQ(z.utcOffsetSeconds(at(2019, 1, 10)), -2 * 3600);
  EXPECT_EQ(z.utcOffsetSeconds(at(2019, 2, 17, 2, 0)), -3 * 3600);
  EXPECT_EQ(z.utcOffsetSeconds(at(2021, 1, 10)), -3 * 3600);

  TIME_ZONE_INFORMATION bad;
  bad.DaylightDate = rule(13, 1, 0, 2);
  bad.StandardDate = rule(10, 1, 0, 2);
  EXPECT_THROW(TimeZone::fromInformation(bad), vb::Error);
  bad.DaylightDate = rule(3, 6, 0, 2);
  EXPECT_THROW(TimeZone::fromInformation(bad), vb::Error);
}

TEST(TimeZone, MachineZoneFollowsTz) {
  struct Case {
    const char* tz;
    const char* name;
    int januaryOffset;
  };
  const std::vector<Case> cases = {
      {"America/New_York", "America/New_York", -5 * 3600},
      {":Europe/Madrid", "Europe/Madrid", 3600},
      {"/usr/share/zoneinfo/Australia/Sydney", "Australia/Sydney", 11 * 3600},
      {"XST5XDT,M3.2.0,M11.1.0", "XST5XDT,M3.2.0,M11.1.0", -5 * 3600},
      {"", "Etc/UTC", 0},
  };
  for (const Case& c : cases) {
    ScopedTz tz(c.tz);
    const TimeZone z = TimeZone::machine();
    EXPECT_EQ(z.name(), c.name) << c.tz;
    EXPECT_EQ(z.utcOffsetSeconds(at(2024, 1, 15)), c.januaryOffset) << c.tz;
    EXPECT_EQ(iso(win::utcToLocal(at(2024, 1, 15))), iso(at(2024, 1, 15) + c.januaryOffset / 86400.0)) << c.tz;
  }
  ScopedTz bad("Nowhere/Land");
  EXPECT_THROW(TimeZone::machine(), vb::Error);
  TIME_ZONE_INFORMATION tzi;
  tzi.Bias = 12345;
  EXPECT_EQ(win::GetTimeZoneInformation(&tzi), win::TIME_ZONE_ID_INVALID);
  EXPECT_EQ(tzi.Bias, 12345);
}

TEST(TimeZone, GetTimeZoneInformationUsesMachineZoneAndClock) {
  ScopedTz tz("Australia/Sydney");
  vb::ScopedManualClock clock(at(2024, 1, 15, 9, 0));
  TIME_ZONE_INFORMATION tzi;
  EXPECT_EQ(win::GetTimeZoneInformation(&tzi), win::TIME_ZONE_ID_DAYLIGHT);
  EXPECT_EQ(tzi.Bias, -600);
  EXPECT_EQ(tzi.DaylightDate, rule(10, 1, 0, 2));
  clock->set(at(2024, 7, 15, 9, 0));
  EXPECT_EQ(win::GetTimeZoneInformation(&tzi), win::TIME_ZONE_ID_STANDARD);
  {
    ScopedTz utc("UTC");
    EXPECT_EQ(win::GetTimeZoneInformation(&tzi), win::TIME_ZONE_ID_UNKNOWN);
    EXPECT_EQ(tzi.Bias, 0);
    EXPECT_EQ(tzi.DaylightDate.wMonth, 0);
  }
  EXPECT_EQ(win::GetTimeZoneInformation(nullptr), win::TIME_ZONE_ID_INVALID);
  EXPECT_EQ(win::localToUtc(at(2024, 1, 15, 9, 0)), at(2024, 1, 14, 22, 0));
}

}  // namespace
