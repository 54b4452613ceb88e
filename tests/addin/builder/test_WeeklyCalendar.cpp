// Weekly calendars on the generated add-in workbook.
#include <gtest/gtest.h>

#include "tests/addin/builder/BuilderFixture.h"

#include "platform/excel/Comments.h"
#include "platform/excel/Names.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"

namespace dayloom::test {
namespace {

vb::Date day(int y, int m, int d) { return vb::DateSerial(y, m, d); }

class Weekly : public BuilderTest {
 protected:
  std::optional<excel::Range> weeks(vb::Date& start, std::int32_t& count, WeeklyCalendarOptions& o, const char* at = "B2") {
    excel::Range topLeft = target_->ActiveSheet().Range(at);
    return creator_.insertWeeksCalendar(topLeft, start, count, o);
  }
  excel::Range cell(const char* at) { return target_->ActiveSheet().Range(at); }
  std::string text(const char* at) { return vb::CStr(cell(at).Value2()); }
};

// Six weeks from Monday 16 February 2026: one band of a date row and two lines a week.
TEST_F(Weekly, SixWeeksWithMonthLabelsHolidaysAndEntries) {
  writeHolidays("DAYLODAT.DAT", HolidayArray({holiday(day(2026, 2, 16), "Presidents Day", true)}));
  useApts({apt(day(2026, 2, 18) + 9.0 / 24, "Dentist", 1.0 / 24), apt(day(2026, 2, 27), "Trip", 3)}, 1);
  cell("Q5").setValue(vb::Variant(std::string("keep")));
  vb::Date start = day(2026, 2, 18) + 0.75;  // a Wednesday evening
  std::int32_t count = 6;
  WeeklyCalendarOptions o;
  o.StartMonday = true;
  o.showHolidays = true;
  const auto calendar = weeks(start, count, o);
  saveCalendar("weekly-six-weeks");
  ASSERT_TRUE(calendar);
  EXPECT_EQ(start, day(2026, 2, 16));
  EXPECT_EQ(request_.first, day(2026, 2, 16));
  EXPECT_EQ(request_.last, day(2026, 3, 29));
  EXPECT_EQ(calendar->Address(), "$B$2:$P$21");
  EXPECT_EQ(target_->Names()("Dayloom_Calendar_1").RefersTo(), "=Sheet1!$B$2:$P$21");
  EXPECT_EQ(text("C2"), "Monday");
  EXPECT_EQ(vb::CDbl(cell("C3").Value2()), day(2026, 2, 16));
  EXPECT_EQ(vb::CDbl(cell("O18").Value2()), day(2026, 3, 29));
  EXPECT_EQ(text("D3"), "Presidents Day");
  EXPECT_EQ(text("G4"), "9a Dentist");
  EXPECT_EQ(cell("K7").MergeArea().Address(false, false), "K7:P7");
  EXPECT_EQ(cell("B3").MergeArea().Address(false, false), "B3:B8");
  EXPECT_EQ(vb::CDbl(cell("B3").Value2()), day(2026, 2, 1));
  EXPECT_EQ(cell("B9").MergeArea().Address(false, false), "B9:B20");
  EXPECT_EQ(vb::CDbl(cell("B9").Value2()), day(2026, 3, 1));
  EXPECT_EQ(text("Q4"), " ");
  EXPECT_EQ(text("Q5"), "keep");  // only empty cells right of the calendar get a blank
  EXPECT_EQ(app_.Workbooks().Count(), 2);
  EXPECT_EQ(addin_->Worksheets()("Weekly_Schedule").Visible(), excel::xlSheetVeryHidden);
}

// February 2027 is four whole weeks from a Monday: every week's band, medium size, has the first
// week's row heights and the same lines under each of its cells and between its rows (a band's top
// edge is the calendar's edge in the first week, the line under the week before in the others; the
// last week's bottom is the calendar's edge).
TEST_F(Weekly, MediumWeeksRepeatTheirHeightsAndBordersWeekAfterWeek) {
  useApts({}, 0);
  vb::Date start = day(2027, 2, 1);
  std::int32_t count = 4;
  WeeklyCalendarOptions o;
  o.StartMonday = true;
  o.Size = 3;
  const auto calendar = weeks(start, count, o);
  saveCalendar("weekly-medium-february");
  ASSERT_TRUE(calendar);
  const long bodyTop = calendar->Row() + 1, band = (calendar->RowsCount() - 1) / count;
  ASSERT_GE(band, 2);
  auto line = [](excel::Border b) { return vb::CStr(b.LineStyle()) + "/" + vb::CStr(b.Weight()); };
  // The last week's bottom is the calendar's edge: compare it without the line under its last row.
  auto look = [&](long week, bool edge) {
    std::vector<std::string> rows;
    for (long i = 0; i < band; ++i) {
      const excel::Range row = target_->ActiveSheet().Rows(bodyTop + week * band + i);
      std::string seen = vb::CStr(row.RowHeight());
      for (long c = calendar->Column() + 1; c < calendar->Column() + calendar->ColumnsCount(); ++c)
        seen += " " + (i ? line(row.Cells(1, c).Borders(excel::xlEdgeTop)) : "") + ":" +
                (edge && i == band - 1 ? "" : line(row.Cells(1, c).Borders(excel::xlEdgeBottom)));
      rows.push_back(seen);
    }
    return rows;
  };
  for (long week = 1; week < count; ++week) {
    const bool edge = week == count - 1;
    EXPECT_EQ(look(week, edge), look(0, edge)) << "week " << week + 1;
  }
}

// A compact week names its holidays in notes on their days.
TEST_F(Weekly, CompactHolidaysBecomeNotesOfTheirDays) {
  writeHolidays("DAYLODAT.DAT", HolidayArray({holiday(day(2027, 5, 31), "Memorial Day", true)}));
  vb::Date start = day(2027, 5, 30);
  std::int32_t count = 1;
  WeeklyCalendarOptions o;
  o.Size = 1;
  o.showHolidays = true;
  ASSERT_TRUE(weeks(start, count, o));
  EXPECT_EQ(vb::CDbl(cell("D3").Value2()), day(2027, 5, 31));
  ASSERT_TRUE(cell("D3").Comment());
  EXPECT_NE(cell("D3").Comment()->Text().find("Memorial Day"), std::string::npos);
}

// A medium week band is a date row and its entry lines: every week has the same row heights and
// borders, the lines have no rule between them and the band has one under it.
TEST_F(Weekly, MediumWeeksRepeatTheirRowsAndRules) {
  vb::Date start = day(2027, 5, 2);
  std::int32_t count = 4;
  WeeklyCalendarOptions o;
  o.Size = 3;
  const auto calendar = weeks(start, count, o);
  ASSERT_TRUE(calendar);
  // The heading row, the bands, and a closing row under them.
  const long band = (calendar->RowsCount() - 2) / count;
  ASSERT_GE(band, 3);
  ASSERT_EQ(2 + band * count, calendar->RowsCount());
  auto row = [&](long week, long i) { return calendar->Rows(2 + week * band + i); };
  // The line over a row of the band, drawn as the top of its cells or the bottom of those above.
  auto lineOver = [&](long week, long i) {
    const excel::Range cell = row(week, i).Cells(1, 2);
    const excel::Border top = cell.Borders(excel::xlEdgeTop), above = cell.Offset(-1, 0).Borders(excel::xlEdgeBottom);
    const excel::Border& drawn = top.LineStyle() == vb::Variant(excel::xlNone) ? above : top;
    if (drawn.LineStyle() == vb::Variant(excel::xlNone)) return std::pair(static_cast<long>(excel::xlNone), 0L);
    return std::pair(static_cast<long>(vb::CLng(drawn.LineStyle())), static_cast<long>(vb::CLng(drawn.Weight())));
  };
  for (long i = 0; i < band; ++i) {
    SCOPED_TRACE("row " + std::to_string(i) + " of the band");
    for (long week = 1; week < count; ++week) {
      EXPECT_EQ(vb::CDbl(row(week, i).RowHeight()), vb::CDbl(row(0, i).RowHeight())) << "week " << week;
      EXPECT_EQ(lineOver(week, i), lineOver(1, i)) << "week " << week;
    }
    if (i >= 2) {
      EXPECT_EQ(lineOver(1, i).first, excel::xlNone);  // between entry lines
    }
  }
  for (long week = 1; week < count; ++week) EXPECT_NE(lineOver(week, 0).first, excel::xlNone) << "over week " << week;
  EXPECT_GT(vb::CDbl(row(0, 1).RowHeight()), vb::CDbl(row(0, 0).RowHeight()));  // an entry line is taller than the date row
}

TEST_F(Weekly, OptionsTheCallerSeesChanged) {
  struct Case {
    std::int32_t size;
    bool monday, noWeekends, outlook;
    std::int32_t sizeAfter;
    bool mondayAfter;
    vb::Date startAfter;
    long columns;
  };
  const vb::Date wednesday = day(2026, 2, 18);
  const Case cases[] = {
      {0, false, false, false, 3, false, day(2026, 2, 15), 15},
      {1, false, false, true, 3, false, day(2026, 2, 15), 15},
      {3, false, true, false, 3, true, day(2026, 2, 16), 11},
      {1, false, false, false, 1, false, day(2026, 2, 15), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + (c.noWeekends ? " no weekends" : "") + (c.outlook ? " outlook" : ""));
    target_->ActiveSheet().Cells().Clear();
    vb::Date start = wednesday;
    std::int32_t count = 2;
    WeeklyCalendarOptions o;
    o.Size = c.size;
    o.StartMonday = c.monday;
    o.dontShowWeekends = c.noWeekends;
    o.getOutlook = c.outlook;
    const auto calendar = weeks(start, count, o);
    ASSERT_TRUE(calendar);
    EXPECT_EQ(o.Size, c.sizeAfter);
    EXPECT_EQ(o.StartMonday, c.mondayAfter);
    EXPECT_EQ(start, c.startAfter);
    EXPECT_EQ(calendar->ColumnsCount(), c.columns);
  }
}

// The compact grid marks days with entries; an entry that began before the first shown day is
// left out and the later ones still come.
TEST_F(Weekly, CompactEntriesBeforeTheFirstDayDoNotEndTheFill) {
  useApts({apt(day(2026, 2, 10), "Holiday trip", 10), apt(day(2026, 2, 18) + 0.5, "Lunch", 1.0 / 24)}, 1);
  vb::Date start = day(2026, 2, 16);
  std::int32_t count = 2;
  WeeklyCalendarOptions o;
  o.Size = 1;
  o.StartMonday = true;
  const auto calendar = weeks(start, count, o);
  ASSERT_TRUE(calendar);
  excel::Range wednesday = calendar->Cells(2, 4);
  EXPECT_EQ(vb::CDbl(wednesday.Value2()), day(2026, 2, 18));
  EXPECT_EQ(vb::CLng(wednesday.Font().Color()), 0x0000FF);
}

// A small calendar has one line a day, whatever an earlier build left as the lines per day.
TEST_F(Weekly, SmallDaysHoldOneEntryEach) {
  Shared().AptRowsPerDay = 5;
  useApts({apt(day(2026, 2, 18), "First", 1), apt(day(2026, 2, 18), "Second", 1)}, 2);
  vb::Date start = day(2026, 2, 16);
  std::int32_t count = 2;
  WeeklyCalendarOptions o;
  o.Size = 2;
  o.StartMonday = true;
  ASSERT_TRUE(weeks(start, count, o));
  EXPECT_EQ(text("G4"), "First");
  EXPECT_EQ(text("G6"), "");  // the next week's Wednesday stays free
  EXPECT_EQ(Shared().AptRowsPerDay, 1);
}

TEST_F(Weekly, AnAddinWithoutTheTemplateClosesItsWorkAndGivesNothing) {
  excel::Workbook& bare = app_.Workbooks().Add();
  bare.Worksheets().Add().setName("Weekly_Schedule_x");
  XLCalendarCreator creator;
  creator.init(bare);
  target_->Activate();
  vb::Date start = day(2026, 2, 16);
  std::int32_t count = 2;
  WeeklyCalendarOptions o;
  excel::Range topLeft = target_->ActiveSheet().Range("B2");
  EXPECT_FALSE(creator.insertWeeksCalendar(topLeft, start, count, o));
  EXPECT_NE(log().find("Fatal error"), std::string::npos);
  EXPECT_EQ(app_.Workbooks().Count(), 3);
}

}  // namespace
}  // namespace dayloom::test
