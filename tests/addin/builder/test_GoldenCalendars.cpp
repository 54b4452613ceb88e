// Whole calendars against golden sheet dumps: values, merges, widths, styles, fonts, fills and
// borders of every size and week layout. DAYLOOM_UPDATE_GOLDEN=1 writes the dumps afresh.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/addin/builder/BuilderFixture.h"

#include "platform/excel/SheetDump.h"
#include "platform/vb/DateTime.h"

namespace dayloom::test {
namespace {

vb::Date day(int y, int m, int d) { return vb::DateSerial(y, m, d); }

using GoldenCalendars = BuilderTest;

TEST_F(GoldenCalendars, EachSizeAndWeekLayout) {
  writeHolidays("DAYLODAT.DAT", HolidayArray({holiday(day(2026, 2, 14), "Valentine's Day", false),
                                              holiday(day(2026, 2, 16), "Presidents Day", true),
                                              holiday(day(2026, 3, 17), "St. Patrick's Day", false)}));
  struct Case {
    const char* name;
    vb::Date month;
    std::int32_t size;
    bool monday, noWeekends;
  };
  const Case cases[] = {
      {"compact-february", day(2026, 2, 1), 1, false, false},
      {"small-february", day(2026, 2, 1), 2, false, false},
      {"medium-february", day(2026, 2, 1), 3, false, false},  // four bands
      {"large-february", day(2026, 2, 1), 4, false, false},
      {"medium-march-monday", day(2026, 3, 1), 3, true, false},
      {"medium-march-no-weekends", day(2026, 3, 1), 3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useApts({apt(c.month + 2 + 9.0 / 24, "Dentist", 1.0 / 24), apt(c.month + 9, "Trip", 3),
             apt(c.month + 27 + 15.0 / 24, "Conference", 5)},
            1);
    excel::Worksheet sheet = target_->Worksheets().Add();
    MonthlyCalendarOptions o;
    o.Size = c.size;
    o.StartMonday = c.monday;
    o.excludeWeekends = c.noWeekends;
    o.showHolidays = true;
    ASSERT_TRUE(build(c.month, o));
    saveCalendar(std::string("golden-") + c.name);
    expectGolden(c.name, excel::dumpSheet(sheet));
  }
}

TEST_F(GoldenCalendars, WeeksAcrossAMonthBoundary) {
  writeHolidays("DAYLODAT.DAT", HolidayArray({holiday(day(2026, 2, 16), "Presidents Day", true)}));
  useApts({apt(day(2026, 2, 18) + 9.0 / 24, "Dentist", 1.0 / 24), apt(day(2026, 2, 27), "Trip", 3)}, 1);
  vb::Date start = day(2026, 2, 16);
  std::int32_t count = 4;
  WeeklyCalendarOptions o;
  o.StartMonday = true;
  o.showHolidays = true;
  excel::Range topLeft = target_->ActiveSheet().Range("B2");
  ASSERT_TRUE(creator_.insertWeeksCalendar(topLeft, start, count, o));
  saveCalendar("golden-weekly-monday");
  expectGolden("weekly-monday", excel::dumpSheet(target_->ActiveSheet()));
}

// A busy month: days filled to their last line and past it, entries across week bands and over days
// already partly taken, long texts that wrap, sources with fills, and blank subjects, which leave
// their line free for the next entry.
TEST_F(GoldenCalendars, ABusyMonth) {
  writeHolidays("DAYLODAT.DAT", HolidayArray({holiday(day(2027, 3, 17), "St. Patrick's Day", false)}));
  std::vector<Apt> rows;
  rows.push_back(apt(day(2027, 3, 5), "Trade fair across the weekend", 5));  // Friday to Tuesday
  for (int i = 0; i < 6; ++i)  // one past the day's four lines, on a day the fair already holds a line of
    rows.push_back(apt(day(2027, 3, 8) + (8 + i) / 24.0, "Meeting " + std::to_string(i + 1), 1.0 / 24));
  rows.push_back(apt(day(2027, 3, 10) + 9.0 / 24, "Call", 0.5 / 24));
  rows.push_back(apt(day(2027, 3, 10) + 11.0 / 24, "Call", 0.5 / 24));
  rows.push_back(apt(day(2027, 3, 9), "Offsite over three days", 3));  // a line free on each of them
  rows.push_back(apt(day(2027, 3, 15), "", 1));                        // blank: the line stays free
  rows.push_back(apt(day(2027, 3, 15), "   ", 1));
  rows.push_back(apt(day(2027, 3, 15) + 14.0 / 24, "2p Call with bank (overlaps dentist) and lunch after it", 1.0 / 24));
  Apt sourced = apt(day(2027, 3, 16) + 10.5 / 24, "Standup", 0.25 / 24);
  sourced.source = vb::Variant(1);
  sourced.boldTime = true;
  sourced.showEnd = true;
  sourced.fill = "255";
  sourced.location = "Room 4";
  rows.push_back(sourced);
  for (int d = 22; d <= 31; ++d)
    for (int i = 0; i < 1 + d % 4; ++i) rows.push_back(apt(day(2027, 3, d) + (7 + 2 * i) / 24.0, "Event " + std::to_string(d * 10 + i), 1.0 / 24));
  useApts(rows, 4);
  set("FormGoogleICAL", "CheckDoImportGoogE", "1");
  excel::Worksheet sheet = target_->Worksheets().Add();
  MonthlyCalendarOptions o;
  o.Size = 3;
  o.showHolidays = true;
  o.getGoogle = true;
  ASSERT_TRUE(build(day(2027, 3, 1), o));
  saveCalendar("golden-busy-march");
  expectGolden("busy-march", excel::dumpSheet(sheet));
}

}  // namespace
}  // namespace dayloom::test
