// Recurrence rules against hand-checked answers: RFC 5545's own examples and the cases where a
// careless reading of a rule goes wrong (marked "not moved" / "whole weeks" ...).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ical/Civil.h"
#include "platform/ical/Recurrence.h"

namespace {

using namespace ical;

std::string stamp(std::int64_t s) { return basicStamp(s); }

std::vector<std::string> expand(const std::string& rule, const std::string& start, std::size_t take) {
  std::string error;
  const auto r = parseRule(rule, &error);
  EXPECT_TRUE(r) << rule << ": " << error;
  if (!r) return {};
  const auto dt = parseDateTime(start);
  EXPECT_TRUE(dt) << start;
  std::vector<std::string> out;
  expandRule(*r, *dt, {}, {}, [&](std::int64_t s) {
    out.push_back(stamp(s).substr(0, dt->isDate() ? 8 : 15));
    return out.size() < take;
  });
  return out;
}

struct Case {
  const char* rule;
  const char* start;
  std::vector<std::string> expected;  // the first occurrences (all of them when fewer than asked)
  std::size_t take;
};

std::vector<std::string> d(std::initializer_list<const char*> days, const char* time = "T090000") {
  std::vector<std::string> out;
  for (const char* x : days) out.push_back(std::string(x) + time);
  return out;
}

TEST(Recurrence, HandCheckedTable) {
  const Case cases[] = {
      // RFC 5545, section 3.8.5.3 examples.
      {"FREQ=DAILY;COUNT=10", "19970902T090000",
       d({"19970902", "19970903", "19970904", "19970905", "19970906", "19970907", "19970908", "19970909", "19970910",
          "19970911"}), 50},
      {"FREQ=DAILY;INTERVAL=2", "19970902T090000", d({"19970902", "19970904", "19970906", "19970908"}), 4},
      {"FREQ=WEEKLY;UNTIL=19971007T000000Z;WKST=SU;BYDAY=TU,TH", "19970902T090000",
       d({"19970902", "19970904", "19970909", "19970911", "19970916", "19970918", "19970923", "19970925", "19970930",
          "19971002"}), 50},
      {"FREQ=WEEKLY;INTERVAL=2;UNTIL=19971224T000000Z;WKST=SU;BYDAY=MO,WE,FR", "19970901T090000",
       d({"19970901", "19970903", "19970905", "19970915", "19970917", "19970919", "19970929", "19971001",
          "19971003"}), 9},
      {"FREQ=MONTHLY;COUNT=10;BYDAY=1FR", "19970905T090000",
       d({"19970905", "19971003", "19971107", "19971205", "19980102", "19980206", "19980306", "19980403", "19980501",
          "19980605"}), 50},
      {"FREQ=MONTHLY;COUNT=6;BYDAY=-2MO", "19970922T090000",
       d({"19970922", "19971020", "19971117", "19971222", "19980119", "19980216"}), 50},
      {"FREQ=MONTHLY;BYMONTHDAY=-3", "19970928T090000",
       d({"19970928", "19971029", "19971128", "19971229", "19980129", "19980226"}), 6},
      {"FREQ=MONTHLY;COUNT=10;BYMONTHDAY=2,15", "19970902T090000",
       d({"19970902", "19970915", "19971002", "19971015", "19971102", "19971115", "19971202", "19971215", "19980102",
          "19980115"}), 50},
      {"FREQ=YEARLY;COUNT=10;BYMONTH=6,7", "19970610T090000",
       d({"19970610", "19970710", "19980610", "19980710", "19990610", "19990710", "20000610", "20000710", "20010610",
          "20010710"}), 50},
      {"FREQ=YEARLY;INTERVAL=3;COUNT=10;BYYEARDAY=1,100,200", "19970101T090000",
       d({"19970101", "19970410", "19970719", "20000101", "20000409", "20000718", "20030101", "20030410", "20030719",
          "20060101"}), 50},
      {"FREQ=YEARLY;BYDAY=20MO", "19970519T090000", d({"19970519", "19980518", "19990517"}), 3},
      {"FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO", "19970512T090000", d({"19970512", "19980511", "19990517"}), 3},
      {"FREQ=YEARLY;BYMONTH=3;BYDAY=TH", "19970313T090000",
       d({"19970313", "19970320", "19970327", "19980305", "19980312", "19980319", "19980326"}), 7},
      {"FREQ=MONTHLY;BYDAY=SA;BYMONTHDAY=7,8,9,10,11,12,13", "19970913T090000",
       d({"19970913", "19971011", "19971108", "19971213", "19980110", "19980207", "19980307", "19980411"}), 8},
      {"FREQ=YEARLY;INTERVAL=4;BYMONTH=11;BYDAY=TU;BYMONTHDAY=2,3,4,5,6,7,8", "19961105T090000",
       d({"19961105", "20001107", "20041102"}), 3},
      {"FREQ=MONTHLY;COUNT=3;BYDAY=TU,WE,TH;BYSETPOS=3", "19970904T090000", d({"19970904", "19971007", "19971106"}), 50},
      {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-2", "19970929T090000",
       d({"19970929", "19971030", "19971127", "19971230", "19980129", "19980226", "19980330"}), 7},
      {"FREQ=MONTHLY;BYMONTHDAY=15,30;COUNT=5", "20070115T090000",
       d({"20070115", "20070130", "20070215", "20070315", "20070330"}), 50},
      {"FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=MO", "19970805T090000",
       d({"19970805", "19970810", "19970819", "19970824"}), 50},
      {"FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=SU", "19970805T090000",
       d({"19970805", "19970817", "19970819", "19970831"}), 50},
      {"FREQ=DAILY;BYHOUR=9,10;BYMINUTE=0,20;COUNT=5", "19970902T090000",
       {"19970902T090000", "19970902T092000", "19970902T100000", "19970902T102000", "19970903T090000"}, 50},
      // Changed answers: BYSETPOS=-1 is the last Friday, not the first.
      {"FREQ=MONTHLY;BYDAY=FR;BYSETPOS=-1", "20240126T100000", d({"20240126", "20240223", "20240329"}, "T100000"), 3},
      // BYMONTHDAY=31 skips short months rather than moving into the next one.
      {"FREQ=MONTHLY;BYMONTHDAY=31", "20230131", {"20230131", "20230331", "20230531", "20230731"}, 4},
      // 29 February recurs in leap years only.
      {"FREQ=YEARLY", "20240229", {"20240229", "20280229", "20320229"}, 3},
      // A missing fifth Monday is skipped, not replaced by the fourth.
      {"FREQ=MONTHLY;BYDAY=5MO", "20240129", {"20240129", "20240429", "20240729", "20240930", "20241230"}, 5},
      // INTERVAL counts whole weeks: both days every other week.
      {"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=4", "20240101", {"20240101", "20240103", "20240115", "20240117"}, 50},
      {"FREQ=DAILY;INTERVAL=2;COUNT=3", "20240501T080000", d({"20240501", "20240503", "20240505"}, "T080000"), 50},
      {"FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=4", "20240108", {"20240108", "20240110", "20240112", "20240115"}, 50},
      {"FREQ=WEEKLY;INTERVAL=2", "20240102", {"20240102", "20240116", "20240130"}, 3},
      {"FREQ=YEARLY;COUNT=2", "20240510", {"20240510", "20250510"}, 50},
      {"FREQ=MONTHLY", "20240115", {"20240115", "20240215", "20240315"}, 3},
      // Names and values in any case and order.
      {"count=2;freq=weekly;byday=tu", "20240102", {"20240102", "20240109"}, 50},
      // An UNTIL date for an all-day rule includes that day.
      {"FREQ=DAILY;UNTIL=20240103", "20240101", {"20240101", "20240102", "20240103"}, 50},
      // Where libical answers otherwise (its answers left out of the differential test):
      // a repeated list value adds no second occurrence;
      {"FREQ=WEEKLY;BYDAY=MO,WE,MO;COUNT=3", "20240101", {"20240101", "20240103", "20240108"}, 50},
      // BYSETPOS also selects within a week;
      {"FREQ=WEEKLY;BYDAY=MO,WE,FR;BYSETPOS=-1", "20240105", {"20240105", "20240112", "20240119"}, 3},
      // negative BYMONTHDAY limits a DAILY rule;
      {"FREQ=DAILY;BYMONTHDAY=-1", "20240131", {"20240131", "20240229", "20240331"}, 3},
      // BYMONTHDAY of a YEARLY rule without BYMONTH is in every month;
      {"FREQ=YEARLY;BYMONTHDAY=7", "20240107", {"20240107", "20240207", "20240307"}, 3},
      // BYYEARDAY and BYMONTH both limit (day 305 is 31 October in leap years);
      {"FREQ=YEARLY;BYMONTH=11;BYYEARDAY=305", "20021101", {"20021101", "20031101", "20051101"}, 3},
      // weeks are numbered from WKST (with Friday, 2029 has 53 weeks);
      {"FREQ=YEARLY;BYWEEKNO=-40;BYDAY=TU;WKST=FR", "20290403", {"20290403", "20300402"}, 2},
      // whole weeks from DTSTART's own week, whichever day WKST names;
      {"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;WKST=FR;COUNT=3", "20190103", {"20190103", "20190114", "20190117"}, 50},
      // a day named twice counts once for BYSETPOS;
      {"FREQ=MONTHLY;BYMONTHDAY=-2,9,30;BYSETPOS=2,-2", "20050309T020000",
       d({"20050309", "20050330", "20050429"}, "T020000"), 3},
      // week 1 may begin in December.
      {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO", "20191230", {"20191230", "20210104", "20220103"}, 3},
      // Week 53 exists only in long years.
      {"FREQ=YEARLY;BYWEEKNO=53;BYDAY=TH", "20200101", {"20200101", "20201231", "20261231"}, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.rule, c.start, c.take), c.expected) << c.rule << " from " << c.start;
}

TEST(Recurrence, RefusesMalformedRules) {
  for (const char* bad : {"BYMONTHDAY=99;FREQ=MONTHLY", "FREQ=FORTNIGHTLY", "INTERVAL=2", "FREQ=DAILY;INTERVAL=-1",
                          "FREQ=DAILY;COUNT=-1", "FREQ=WEEKLY;BYDAY=XX", "FREQ=WEEKLY;BYDAY=0MO",
                          "FREQ=DAILY;FREQ=WEEKLY", "FREQ=YEARLY;BYMONTH=13", "FREQ=DAILY;UNTIL=2024",
                          "FREQ=DAILY;BOGUS=1", "FREQ=MONTHLY;BYMONTHDAY=0", "FREQ=DAILY;COUNT=2;UNTIL=20240101",
                          "FREQ=YEARLY;RSCALE=CHINESE", "FREQ=MONTHLY;RSCALE=GREGORIAN;SKIP=SIDEWAYS"}) {
    std::string error;
    EXPECT_FALSE(parseRule(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

// Part names and values are read in any case; the reasons name the part in capitals.
TEST(Recurrence, PartsInAnyCaseAndTheReasonsForRefusal) {
  const auto r = parseRule("rrule:freq=weekly;Interval=2;byday=mo,-1Fr;wkst=su;Count=3");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->freq, Frequency::Weekly);
  EXPECT_EQ(r->interval, 2);
  EXPECT_EQ(r->weekStart, 6);
  EXPECT_EQ(r->count, 3);
  EXPECT_EQ(r->byDay, (std::vector<WeekdayNum>{{0, 0}, {-1, 4}}));
  const std::pair<const char*, const char*> refusals[] = {
      {"freq=daily;Freq=weekly", "FREQ given twice"},
      {"FREQ=DAILY;byMonth=1;BYMONTH=2", "BYMONTH given twice"},
      {"freq=daily;bogus=1", "unknown rule part BOGUS"},
      {"freq=daily;count=0", "bad value for COUNT"},
      {"freq=monthly;rscale=gregorian;skip=sideways", "bad value for SKIP"},
      {"interval=2", "no FREQ"},
  };
  for (const auto& [text, reason] : refusals) {
    std::string error;
    EXPECT_FALSE(parseRule(text, &error)) << text;
    EXPECT_EQ(error, reason) << text;
  }
  EXPECT_EQ(weekdayFromCode("sU"), 6);
  EXPECT_EQ(weekdayFromCode("MON"), -1);
}

// RFC 7529: RSCALE=GREGORIAN is the plain calendar, SKIP moves a day the month lacks only beside it;
// INTERVAL=0 steps by one.
TEST(Recurrence, CalendarScaleSkipAndIntervalZero) {
  const Case cases[] = {
      {"FREQ=MONTHLY;COUNT=4;RSCALE=GREGORIAN;SKIP=BACKWARD", "20150131T090000", d({"20150131", "20150228", "20150331", "20150430"}), 9},
      {"FREQ=MONTHLY;COUNT=4;RSCALE=GREGORIAN;SKIP=FORWARD", "20150131T090000", d({"20150131", "20150301", "20150331", "20150501"}), 9},
      {"FREQ=MONTHLY;COUNT=3;SKIP=BACKWARD", "20150131T090000", d({"20150131", "20150331", "20150531"}), 9},
      {"FREQ=MONTHLY;COUNT=3;RSCALE=GREGORIAN", "20150131T090000", d({"20150131", "20150331", "20150531"}), 9},
      {"FREQ=YEARLY;COUNT=3;RSCALE=GREGORIAN;SKIP=BACKWARD", "20200229T090000", d({"20200229", "20210228", "20220228"}), 9},
      {"FREQ=MONTHLY;COUNT=3;BYMONTHDAY=30,31;RSCALE=GREGORIAN;SKIP=BACKWARD", "20150130T090000",
       d({"20150130", "20150131", "20150228"}), 9},
      {"FREQ=DAILY;INTERVAL=0;COUNT=3", "20240101T090000", d({"20240101", "20240102", "20240103"}), 9},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.rule, c.start, c.take), c.expected) << c.rule;
}

// An UNTIL before the start is a deleted series: no occurrence, not even the start.
TEST(Recurrence, UntilBeforeTheStartGivesNothing) {
  EXPECT_EQ(expand("FREQ=DAILY;UNTIL=20240101T000000Z", "20240105T090000", 9), std::vector<std::string>{});
  EXPECT_EQ(expand("FREQ=WEEKLY;UNTIL=20240104", "20240105", 9), std::vector<std::string>{});
}

// Rules that can never, or only almost never, produce an occurrence end quickly with what they have.
TEST(Recurrence, EveryRuleEnds) {
  struct Bound {
    const char* rule;
    const char* start;
    std::size_t atMost;
  };
  const Bound cases[] = {
      {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", "20240130", 1},
      {"FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30;COUNT=2000000000", "20240130", 1},
      {"FREQ=MONTHLY;BYMONTHDAY=31;BYMONTH=4,6,9,11", "20240101", 1},
      {"FREQ=YEARLY", "99991231", 1},
      {"FREQ=WEEKLY;BYDAY=5MO", "20240101", 5000000},  // an ordinal without meaning here: every Monday
  };
  for (const Bound& b : cases) {
    const auto r = parseRule(b.rule);
    ASSERT_TRUE(r) << b.rule;
    std::size_t n = 0;
    const ExpandResult res = expandRule(*r, *parseDateTime(b.start), {}, {}, [&](std::int64_t) { return ++n, true; });
    EXPECT_LE(n, b.atMost) << b.rule;
    EXPECT_NE(res.end, ExpandEnd::Sink) << b.rule;
  }
}

TEST(Recurrence, HugeCountStopsAtTheWindow) {
  const auto r = parseRule("FREQ=DAILY;COUNT=2000000000");
  ExpandWindow w;
  w.to = civilSeconds(2024, 12, 31);
  std::int64_t n = 0;
  const ExpandResult res = expandRule(*r, *parseDateTime("20240101T100000"), w, {}, [&](std::int64_t) { return ++n, true; });
  EXPECT_EQ(n, 365);
  EXPECT_EQ(res.end, ExpandEnd::Window);
}

// Skipping ahead to the window must not change which occurrences fall in it.
TEST(Recurrence, WindowSkipKeepsThePhase) {
  for (const char* rule : {"FREQ=DAILY;INTERVAL=3", "FREQ=WEEKLY;INTERVAL=3;BYDAY=MO,FR", "FREQ=MONTHLY;INTERVAL=5;BYDAY=-1SU",
                           "FREQ=YEARLY;INTERVAL=2;BYWEEKNO=1,-1;BYDAY=MO"}) {
    const auto r = parseRule(rule);
    const auto start = *parseDateTime("19950103T070000");
    ExpandWindow w;
    w.from = civilSeconds(2030, 1, 1);
    w.to = civilSeconds(2034, 1, 1);
    std::vector<std::int64_t> all, skipped;
    expandRule(*r, start, {std::numeric_limits<std::int64_t>::min(), w.to}, {}, [&](std::int64_t s) {
      if (s >= w.from) all.push_back(s);
      return true;
    });
    expandRule(*r, start, w, {}, [&](std::int64_t s) {
      if (s >= w.from) skipped.push_back(s);
      return true;
    });
    EXPECT_FALSE(all.empty()) << rule;
    EXPECT_EQ(all, skipped) << rule;
  }
}

}  // namespace
