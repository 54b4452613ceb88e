// The machine zone's rules and offsets, the zone record of a file and the small value readers.
#include <gtest/gtest.h>

#include "AppointmentsTest.h"
#include "addin/appointments/RepeatGoogApt.h"
#include "addin/appointments/TimeZoneEtc.h"
#include "addin/appointments/VTIMEZONE.h"
#include "addin/appointments/iCal_Functions.h"
#include "platform/win/TimeZone.h"

namespace dayloom {
namespace {

using namespace testing_appointments;

TEST(MachineZone, RulesAndOffsetsFromTheWindowsShape) {
  win::ScopedPrefix prefix;
  struct Case {
    const char* tz;
    const char* standardRule;
    const char* daylightRule;
    const char* standardOffset;
    const char* daylightOffset;
  };
  // The offsets are what must be added to local time to reach UTC, the reverse of the sign in a
  // calendar file: New York's winter is "+0500" and Berlin's "-0100". Week 5 in BYDAY stands for
  // the last Sunday, and a zone without daylight saving has two empty rules and the same offset
  // twice.
  const Case cases[] = {
      {"America/New_York", "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU", "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU", "+0500",
       "+0400"},
      {"Europe/Berlin", "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=5SU", "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=5SU", "-0100",
       "-0200"},
      {"Asia/Kolkata", "", "", "-0530", "-0530"},
      {"Australia/Lord_Howe", "RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU", "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=1SU",
       "-1030", "-1100"},
  };
  // The clock is fixed so that the rules and offsets do not depend on the year in which the test
  // runs.
  vb::ScopedManualClock clock(at(2024, 6, 1, 12));
  for (const Case& c : cases) {
    ScopedTz tz(c.tz);
    std::string sr, dr, so, dof;
    // The four results come back through references, standard before daylight in each pair;
    // swapping two arguments would still compile.
    getLocalZoneRules(sr, dr, so, dof);
    EXPECT_EQ(sr, c.standardRule) << c.tz;
    EXPECT_EQ(dr, c.daylightRule) << c.tz;
    EXPECT_EQ(so, c.standardOffset) << c.tz;
    EXPECT_EQ(dof, c.daylightOffset) << c.tz;
  }
}

TEST(MachineZone, OffsetTextsAndTheExactSwitchHour) {
  // The fraction of an hour becomes minutes, so 5.75 gives 45, and the sign stands once in front
  // of the whole: -3.5 is "-0330". Zero takes a plus.
  for (const auto& [hours, text] : std::vector<std::pair<float, const char*>>{
           {5.f, "+0500"}, {5.5f, "+0530"}, {5.75f, "+0545"}, {-3.5f, "-0330"}, {0.f, "+0000"}, {-12.75f, "-1245"}})
    EXPECT_EQ(timeZoneAdj_Single_to_Offset(hours), text) << hours;
  ScopedTz tz("America/New_York");
  // New York goes forward at 02:00 standard time, which is 07:00 UTC, and back at 02:00 daylight
  // time, which is 06:00 UTC. The minute before each switch must still give the old offset.
  EXPECT_EQ(UTC_To_Here_Adjustment(at(2024, 3, 10, 6, 59)), "+0500");
  EXPECT_EQ(UTC_To_Here_Adjustment(at(2024, 3, 10, 7, 0)), "+0400");
  EXPECT_EQ(UTC_To_Here_Adjustment(at(2024, 11, 3, 5, 59)), "+0400");
  EXPECT_EQ(UTC_To_Here_Adjustment(at(2024, 11, 3, 6, 0)), "+0500");
  // The offset is subtracted when going from UTC to local time: 12:00 less five hours is 07:00.
  EXPECT_EQ(UTC_To_LocalStandard(at(2024, 1, 15, 12), "+0500"), at(2024, 1, 15, 7));
}

TEST(RepeatGoogAptYear, WeekFiveIsTheLastAndEveryCallStartsAfresh) {
  RepeatGoogApt r;
  // Only the year of the first argument counts here. March 2022 has four Sundays, so week 5 falls
  // back to the 27th, while March 2024 has a real fifth one on the 31st.
  EXPECT_EQ(r.InterpretYearRepeatDate(at(2022, 6, 1), "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=5SU", 0), at(2022, 3, 27));
  EXPECT_EQ(r.InterpretYearRepeatDate(at(2024, 6, 1), "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=5SU", 0), at(2024, 3, 31));
  // An UNTIL long past does not stop the date from being worked out, and the next call on the same
  // object must not be affected by it.
  EXPECT_EQ(r.InterpretYearRepeatDate(at(2024, 6, 1), "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU;UNTIL=20000101", 0),
            at(2024, 3, 10));
  EXPECT_EQ(r.InterpretYearRepeatDate(at(2024, 6, 1), "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU", 0), at(2024, 11, 3));
  // With no rule there is nothing to work out, and the third argument comes back unchanged.
  EXPECT_EQ(r.InterpretYearRepeatDate(at(2024, 6, 1), "", at(2020, 5, 1)), at(2020, 5, 1));
  // Parameter names match in any case and in any order, but the value keeps its case, so code
  // comparing FREQ must allow for "weekly".
  EXPECT_TRUE(r.Extract_Repeat_Params("RRULE:interval=2;freq=weekly;byday=TU"));
  EXPECT_EQ(r.FREQ, "weekly");
  EXPECT_EQ(r.INTERVAL, 2);
  std::string why;
  EXPECT_FALSE(r.Extract_Repeat_Params("RRULE:FREQ=MONTHLY;BYMONTHDAY=99", &why));
  EXPECT_FALSE(why.empty());
}

TEST(ICalValues, RuleParamsOffsetsDurationsAndDates) {
  win::ScopedPrefix prefix;
  // The whole parameter name must match; a plain text search for BYMONTH would stop at BYMONTHDAY
  // and return a wrong value.
  EXPECT_EQ(getRuleParam("RRULE:FREQ=MONTHLY;BYMONTHDAY=15", "BYMONTH"), "");
  EXPECT_EQ(getRuleParam("RRULE:FREQ=MONTHLY;BYMONTHDAY=15", "bymonthday"), "15");
  EXPECT_EQ(getRuleParam("rrule:freq=daily", "FREQ"), "daily");
  struct Off {
    const char* text;
    int h, m, s;
  };
  for (const Off& o : {Off{"+0000", 0, 0, 0}, Off{"-0330", -3, -30, 0}, Off{"+053028", 5, 30, 28}, Off{"", 0, 0, 0}}) {
    // Starting from 9 shows that all three parts are overwritten, even for an empty text. The sign
    // goes on each part, so "-0330" gives -3 and -30, and the parts can simply be added.
    int h = 9, m = 9, s = 9;
    interpTZOffset(o.text, h, m, &s);
    EXPECT_EQ(h, o.h) << o.text;
    EXPECT_EQ(m, o.m) << o.text;
    EXPECT_EQ(s, o.s) << o.text;
  }
  // Lengths are in days, the unit of vb::Date, so an hour and a half is 1.5 / 24. Unreadable text
  // gives 0, which a caller cannot tell from a real zero length.
  EXPECT_DOUBLE_EQ(parseDuration("DURATION:PT1H30M"), 1.5 / 24);
  EXPECT_DOUBLE_EQ(parseDuration("DURATION:P1D"), 1);
  EXPECT_DOUBLE_EQ(parseDuration("DURATION:-P1W"), -7);
  EXPECT_DOUBLE_EQ(parseDuration("DURATION:junk"), 0);
  // The time is returned as written, with the TZID not applied; converting it is a separate step.
  EXPECT_EQ(parseDateTimeValue("EXDATE;TZID=Europe/Paris:20240105T093000"), at(2024, 1, 5, 9, 30));
  EXPECT_EQ(parseDateTimeValue("EXDATE"), 0);
  std::vector<vb::Date> dates;
  addExceptionDates("EXDATE;VALUE=DATE:20240101,20240108", dates);
  // Each call appends to the same list in the order read, and a line without a value adds nothing.
  addExceptionDates("exdate;tzid=\"Europe/Paris\":20240105T093000,20240106T093000", dates);
  addExceptionDates("EXDATE", dates);
  EXPECT_EQ(dates, (std::vector<vb::Date>{at(2024, 1, 1), at(2024, 1, 8), at(2024, 1, 5, 9, 30), at(2024, 1, 6, 9, 30)}));
  OccurrenceIndex index;
  index.remember("u", at(2024, 1, 5, 9), 7);
  EXPECT_EQ(index.findOccurrenceRow("u", at(2024, 1, 5, 9)), 7);
  // A row is found only when both the UID and the exact start match. 0 means no row, so it cannot
  // serve as a row number.
  EXPECT_EQ(index.findOccurrenceRow("u", at(2024, 1, 5, 10)), 0);
  EXPECT_EQ(index.findOccurrenceRow("", at(2024, 1, 5, 9)), 0);
}

// Paris has both switches, and Fixed has a standard part only, which covers a zone whose daylight
// fields stay unset.
const char* kZoneFile =
    "BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:Paris\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19810329T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19961027T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Fixed\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0300\r\n"
    "TZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\nEND:VCALENDAR\r\n";

TEST(ZoneRecord, FieldsAsWrittenAndExactConversion) {
  win::ScopedPrefix prefix;
  ScopedTz tz("America/New_York");
  const VTimeZones zones = Read_VTIMEZONE(kZoneFile);
  ASSERT_EQ(zones.size(), 2u);
  const VTIMEZONE& paris = zones.at("Paris");
  EXPECT_EQ(paris.DAYLIGHT_TZOFFSETFROM, "+0100");
  EXPECT_EQ(paris.DAYLIGHT_TZOFFSETTO, "+0200");
  EXPECT_EQ(paris.DAYLIGHT_DTSTART, at(1981, 3, 29, 2));
  EXPECT_EQ(paris.DAYLIGHT_RRULE, "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU");
  EXPECT_EQ(paris.STANDARD_TZOFFSETTO, "+0100");
  EXPECT_EQ(paris.STANDARD_RRULE, "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU");
  const VTIMEZONE& fixed = zones.at("Fixed");
  // A part the file does not contain leaves empty text and a zero date, so code reading the fields
  // must test for these first.
  EXPECT_EQ(fixed.DAYLIGHT_TZOFFSETTO, "");
  EXPECT_EQ(fixed.DAYLIGHT_DTSTART, 0);
  // The switch hour itself: 02:30 on 31 March 2024 does not exist in Paris (read before the gap).
  EXPECT_EQ(Foriegn_To_UTC(at(2024, 3, 31, 1, 59), paris), at(2024, 3, 31, 0, 59));
  // The first moment after the gap is already on summer time: 03:00 less two hours is 01:00 UTC,
  // one minute after the result above.
  EXPECT_EQ(Foriegn_To_UTC(at(2024, 3, 31, 3, 0), paris), at(2024, 3, 31, 1, 0));
  // 02:30 happens twice that night. The earlier one, still at +0200, is taken, giving 00:30 UTC
  // rather than 01:30.
  EXPECT_EQ(Foriegn_To_UTC(at(2024, 10, 27, 2, 30), paris), at(2024, 10, 27, 0, 30));  // first pass
  EXPECT_EQ(Foriegn_To_UTC(at(2024, 7, 15, 10), fixed), at(2024, 7, 15, 7));
  // A record filled by hand converts from its fields.
  VTIMEZONE byHand = paris;
  // Without the parsed observances only the text fields are left to convert from: July is on
  // +0200, so 10:00 becomes 08:00 UTC.
  byHand.observances.reset();
  EXPECT_EQ(Foriegn_To_UTC(at(2024, 7, 15, 10), byHand), at(2024, 7, 15, 8));
  // Two steps are checked at once: 10:00 in Paris is 08:00 UTC, which is 04:00 in New York. A date
  // without a time must stay on its day, so it is not shifted.
  EXPECT_EQ(convert_DateTime_ToLocal("RECURRENCE-ID;TZID=\"Paris\":20240715T100000", zones), at(2024, 7, 15, 4));
  EXPECT_EQ(convert_DateTime_ToLocal("RECURRENCE-ID;VALUE=DATE:20240715", zones), at(2024, 7, 15));
  EXPECT_EQ(convert_DateTime_ToLocal("RECURRENCE-ID:20240715T100000Z", zones), at(2024, 7, 15, 6));
  // A zone that cannot be found leaves the time as written instead of failing.
  EXPECT_EQ(convert_DateTime_ToLocal("RECURRENCE-ID;TZID=Nowhere:20240715T100000", zones), at(2024, 7, 15, 10));
  // The quoted name holds a colon of its own, so the value must be split off at the colon after
  // the closing quote. The blanks, the colon and the case are then ignored in the lookup.
  EXPECT_EQ(convert_DateTime_ToLocal("RECURRENCE-ID;TZID=\" paris :\":20240715T100000", zones), at(2024, 7, 15, 4));
  EXPECT_EQ(convert_DateTime_ToLocal("RECURRENCE-ID;TZID=Romance Standard Time:20240715T100000", zones), at(2024, 7, 15, 4));
  std::string line = "dtstart:20240715T101112";
  // Compared in whole seconds, because a serial date is a fraction of a day and may differ in its
  // last bits. The call also changes its argument to upper case, so callers must not count on the
  // original text afterwards.
  EXPECT_EQ(ical::fromSerial(AfterColonDateTime(line)), ical::civilSeconds(2024, 7, 15, 10, 11, 12));
  EXPECT_EQ(line, "DTSTART:20240715T101112");
  EXPECT_EQ(AfterColonText("TZID:Europe/Paris"), "Europe/Paris");
  EXPECT_EQ(AfterColonText("no colon"), "");
}

}  // namespace
}  // namespace dayloom
