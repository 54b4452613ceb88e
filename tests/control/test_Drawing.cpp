// Dates, tips, month labels and lines drawn into the cells; the today mark and the value's row.
#include <gtest/gtest.h>

#include "control/MiscFunctions.h"
#include "control/dateFunctions.h"
#include "platform/vb/DateTime.h"
#include "tests/control/CalendarFixture.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

int cellOf(const ScrollingCalendar& c, vb::Date d) {
  for (int i = 0; i < ScrollingCalendar::kDayCells; ++i)
    if (c.cellDate(i) == d) return i;
  return -1;
}

const forms::Label* monthLabel(const ScrollingCalendar& c, const std::string& caption) {
  for (auto* l : c.LabelMonth.all())
    if (l->visible() && l->tag() == caption) return l;
  return nullptr;
}

std::vector<const forms::Line*> linesAt(const ScrollingCalendar& c, double y) {
  std::vector<const forms::Line*> out;
  for (auto* l : c.Line1.all())
    if (l->visible() && (l->y1() == y || l->y2() == y)) out.push_back(l);
  return out;
}

TEST_F(CalendarTest, MonthLabelsSitByTheShapeOfTheirMonth) {
  auto host = newHost();
  auto& c = host->cal;
  const int tppy = twipsPerPixelY();
  struct Case {
    vb::Date first;
    const char* caption;
    double rows;    // label centre below the top of the row of the 1st
    int lines;      // month lines meeting the row of the 1st
  };
  const Case cases[] = {
      {DateSerial(2015, 2, 1), "Feb\n2015", 2.0, 1},   // 28 days from the week's first day
      {DateSerial(2015, 11, 1), "Nov\n2015", 2.5, 1},  // 30 days from the week's first day
      {DateSerial(2015, 5, 1), "May\n2015", 3.5, 3},   // 31 days from a Friday: six rows
      {DateSerial(2015, 4, 1), "Apr\n2015", 3.0, 3},   // 30 days from a Wednesday: five rows
  };
  for (const auto& k : cases) {
    c.setValue(k.first + 9);
    c.Redraw();
    const int cell = cellOf(c, k.first);
    ASSERT_GE(cell, 0) << k.caption;
    const auto& day = c.Label1(cell);
    const auto* label = monthLabel(c, k.caption);
    ASSERT_NE(label, nullptr) << k.caption;
    EXPECT_EQ(label->top(), day.top() + day.height() * k.rows - label->height() * 0.5) << k.caption;
    EXPECT_EQ(label->caption(), k.caption);
    // The line above the row of the 1st; a month starting inside a row steps around its first days.
    const auto above = linesAt(c, day.top() - tppy);
    ASSERT_FALSE(above.empty()) << k.caption;
    if (k.lines == 1) {
      EXPECT_EQ(above.front()->x1(), c.LineLeftEdge.x1());
    } else {
      EXPECT_EQ(above.front()->x1(), day.left() - twipsPerPixelX());
      EXPECT_EQ(linesAt(c, day.top() + day.height()).size(), 2u) << k.caption;  // the step and the line under the old month
    }
    EXPECT_EQ(above.front()->x2(), c.LineRightEdge.x1());
  }
}

TEST_F(CalendarTest, AMonthCutOffAtTheTopGetsAnEdgeLabelOverItsFullRows) {
  auto host = newHost();
  auto& c = host->cal;
  c.setValue(DateSerial(2015, 4, 1));
  c.setValueInRow(-1);
  c.Redraw();
  // The run starts in the middle of February.
  const vb::Date top = c.topRowDate();
  ASSERT_EQ(vb::Month(top), 2);
  const auto* label = monthLabel(c, "Feb\n2015");
  ASSERT_NE(label, nullptr);
  const int first = c.dayCellRing()->firstUsed();
  EXPECT_EQ(label->top(), c.edgeMonthLabelTop(first, top));
  // February 2015 has four full rows from the 1st: centred over them, one pixel higher.
  const double pitch = c.cellH() + twipsPerPixelY();
  const double febTop = c.Label1(first).top() - pitch * (weekOfMonth(top, false) - 1);
  EXPECT_EQ(label->top(), febTop + pitch * 2 - label->height() / 2 - twipsPerPixelY());
}

TEST_F(CalendarTest, TipsRankNoteHolidayCurrentValueToday) {
  auto host = newHost();
  auto& c = host->cal;
  const vb::Date today = vb::Today();
  c.setValue(today + 2);
  c.addHoliday(today + 3, "Feast");
  c.addHoliday(today + 4, "Feast");
  c.addNote(today + 4, "Dentist");
  c.addHoliday(today + 2, "Feast");
  c.Redraw();
  struct Case {
    vb::Date d;
    std::string tip;
    forms::OleColor fore;
  };
  const Case cases[] = {
      {today, "Today", 0},
      {today + 2, "Feast", 255},  // holiday over the current value
      {today + 3, "Feast", 255},
      {today + 4, "Dentist", 0xFF0000},  // a new control's note colour
      {today + 5, "", 0},
  };
  for (const auto& k : cases) {
    const int cell = c.cellIndexOfDate(k.d);
    ASSERT_GE(cell, 0);
    EXPECT_EQ(c.Label1(cell).toolTipText(), k.tip) << dateKey(k.d);
    EXPECT_EQ(c.Label1(cell).foreColor(), k.fore) << dateKey(k.d);
  }
  EXPECT_TRUE(c.Label1(c.cellIndexOfDate(today + 2)).font().bold());
  EXPECT_FALSE(c.Label1(c.cellIndexOfDate(today + 3)).font().bold());
  // Today as the current value: its tip says so, the oval stays.
  c.setValue(today);
  c.Redraw();
  EXPECT_EQ(c.Label1(c.cellIndexOfDate(today)).toolTipText(), "Current Value");
  EXPECT_TRUE(c.ShapeToday.visible());
}

TEST_F(CalendarTest, TheGenericHolidayTipStartsIn2010) {
  auto host = newHost();
  auto& c = host->cal;
  c.setNoHolidayInToolTip(true);
  c.addHoliday(DateSerial(2009, 12, 31), "Old Year");
  c.addHoliday(DateSerial(2010, 1, 1), "New Year");
  c.setValue(DateSerial(2010, 1, 1));
  EXPECT_EQ(c.Label1(c.cellIndexOfDate(DateSerial(2009, 12, 31))).toolTipText(), "Old Year");
  EXPECT_EQ(c.Label1(c.cellIndexOfDate(DateSerial(2010, 1, 1))).toolTipText(), "Holiday. Right-Click for Options");
}

TEST_F(CalendarTest, TodayMarkInEachMode) {
  auto host = newHost();
  auto& c = host->cal;
  clock().set(DateSerial(2015, 3, 21) + 0.5);  // a Saturday
  c.setValue(DateSerial(2015, 3, 2));
  struct Case {
    MarkType mark;
    bool oval;
    forms::OleColor back, fore;
  };
  const Case cases[] = {{pzCal_None, false, 14410722, 0}, {pzCal_Circle, true, 14410722, 0}, {pzCal_Inverse, false, 0, forms::vbWindowBackground}};
  for (const auto& k : cases) {
    c.clearChangedProperties();
    c.setMarkToday(k.mark);
    const int cell = c.todayCellIndex();
    ASSERT_EQ(c.cellDate(cell), DateSerial(2015, 3, 21));
    EXPECT_EQ(c.ShapeToday.visible(), k.oval);
    EXPECT_EQ(c.Label1(cell).backColor(), k.back);
    EXPECT_EQ(c.Label1(cell).foreColor(), k.fore);
    EXPECT_EQ(c.Label1(cell).toolTipText(), "Today");
    EXPECT_EQ(c.changedProperties(), std::vector<std::string>{"markToday"});
  }
  const auto& cell = c.Label1(c.todayCellIndex());
  c.setMarkToday(pzCal_Circle);
  EXPECT_EQ(c.ShapeToday.left(), cell.left());
  EXPECT_EQ(c.ShapeToday.height(), cell.height() - twipsPerPixelY());
  EXPECT_EQ(c.ShapeToday.borderColor(), 0x8080FFu);
}

TEST_F(CalendarTest, MarkingTodayAgainRestoresYesterdayAndKeepsTodaysHoliday) {
  auto host = newHost();
  auto& c = host->cal;
  clock().set(DateSerial(2015, 3, 18) + vb::TimeSerial(23, 58, 0));
  c.setValue(DateSerial(2015, 3, 10));
  c.addHoliday(DateSerial(2015, 3, 19), "Feast");
  c.setMarkToday(pzCal_Inverse);
  const int yesterday = c.todayCellIndex();
  clock().set(DateSerial(2015, 3, 19) + vb::TimeSerial(0, 1, 0));
  c.checkForTodayChange();  // the midnight timer's tick
  const int today = c.todayCellIndex();
  ASSERT_NE(today, yesterday);
  EXPECT_EQ(c.Label1(yesterday).backColor(), forms::vbWindowBackground);
  EXPECT_EQ(c.Label1(yesterday).foreColor(), 0u);
  EXPECT_EQ(c.Label1(yesterday).toolTipText(), "");
  EXPECT_EQ(c.Label1(today).backColor(), 0u);  // inverse
  EXPECT_EQ(c.Label1(today).foreColor(), 255u);
  EXPECT_EQ(c.Label1(today).toolTipText(), "Feast");
  // The value setter marks again too; a note on today outranks the mark's tip.
  c.addNote(DateSerial(2015, 3, 19), "Dentist");
  c.setValue(DateSerial(2015, 3, 11));
  EXPECT_EQ(c.Label1(today).toolTipText(), "Dentist");
  EXPECT_EQ(c.Label1(today).foreColor(), c.NoteForeColor());
}

TEST_F(CalendarTest, MidnightTimerRunsFastAroundMidnight) {
  auto host = newHost();
  auto& c = host->cal;
  struct Case {
    int h, m, interval;
  };
  for (const auto& k : {Case{23, 50, 500}, Case{0, 6, 2000}, Case{0, 4, 500}, Case{12, 0, 2000}}) {
    clock().set(DateSerial(2015, 3, 18) + vb::TimeSerial(k.h, k.m, 0));
    c.checkForTodayChange();
    EXPECT_EQ(c.Timer_CheckForTodayChange.interval(), k.interval) << k.h << ":" << k.m;
    EXPECT_TRUE(c.Timer_CheckForTodayChange.enabled());
  }
}

TEST_F(CalendarTest, HoverBoxHidesAfterTwoIdleMinutes) {
  auto host = newHost();
  auto& c = host->cal;
  c.setValue(vb::Today() + 1);
  ASSERT_TRUE(c.SelDateBox.visible());
  clock().advanceSeconds(100);
  c.hideBoxTick();
  EXPECT_TRUE(c.SelDateBox.visible());
  clock().advanceSeconds(30);
  c.hideBoxTick();
  EXPECT_FALSE(c.SelDateBox.visible());
  EXPECT_EQ(c.TimerHideBox.interval(), 20000);
}

TEST_F(CalendarTest, ValueRowSettings) {
  auto host = newHost();
  auto& c = host->cal;
  const vb::Date value = DateSerial(2015, 3, 18);
  c.setValue(value);
  struct Case {
    int valueInRow;
    int rows;
    vb::Date firstVisible;
  };
  const Case cases[] = {
      {0, 13, DateSerial(2015, 3, 1)},                   // the month's first week on top
      {-1, 13, weekStartSunday(value) - 7 * 6},          // row 7 of 13
      {-1, 14, weekStartSunday(value) - 7 * 6},          // row 7 of 14
      {-1, 15, weekStartSunday(value) - 7 * 8},          // row 9 of 15
      {1, 13, weekStartSunday(value)},                   // row 1: the top visible row
      {3, 13, weekStartSunday(value) - 14},              // row 3
  };
  for (const auto& k : cases) {
    c.setDisplayWeeksCount(k.rows);
    c.setValueInRow(k.valueInRow);
    c.Redraw();
    EXPECT_EQ(c.firstVisibleDay(), k.firstVisible) << k.valueInRow << "/" << k.rows;
  }
  EXPECT_EQ(c.setValueInRow(99), 13);
  EXPECT_EQ(c.setValueInRow(-5), -1);
}

TEST_F(CalendarTest, ValueFoundThroughTheRingAfterScrolling) {
  auto host = newHost();
  auto& c = host->cal;
  c.scrollWeeks(13);
  const vb::Date target = c.firstVisibleDay() + 10;
  c.setValue(target);
  const int cell = c.cellIndexOfDate(target);
  ASSERT_GT(cell, c.usedCellCount() + 6);  // beyond the cells a fixed index range would search
  EXPECT_TRUE(c.Label1(cell).font().bold());
  EXPECT_EQ(c.boldCellIndex(), cell);
  EXPECT_TRUE(c.SelDateBox.visible());
  EXPECT_EQ(c.SelDateBox.top(), c.Label1(cell).top() + twipsPerPixelY());
  EXPECT_EQ(c.firstVisibleDay(), c.firstVisibleDate());
}

TEST_F(CalendarTest, HoverBoxHugsTheMonthBoundary) {
  auto host = newHost();
  auto& c = host->cal;
  const int tppx = twipsPerPixelX(), tppy = twipsPerPixelY();
  struct Case {
    vb::Date d;
    double dw, dh;  // pixels taken off the cell's width and height
  };
  const Case cases[] = {
      {DateSerial(2015, 3, 10), 1, 1},
      {DateSerial(2015, 3, 26), 1, 2},  // last week of the month
      {DateSerial(2015, 3, 31), 2, 2},  // last day, not in the last column
      {DateSerial(2015, 2, 28), 1, 2},  // last day on a Saturday
  };
  for (const auto& k : cases) {
    c.setValue(k.d);
    const auto& cell = c.Label1(c.cellIndexOfDate(k.d));
    EXPECT_EQ(c.SelDateBox.width(), cell.width() - k.dw * tppx) << dateKey(k.d);
    EXPECT_EQ(c.SelDateBox.height(), cell.height() - k.dh * tppy) << dateKey(k.d);
    EXPECT_EQ(c.SelDateBox.left(), cell.left() + tppx);
  }
}

}  // namespace
}  // namespace dayloom::testing

namespace dayloom::testing {
namespace {

TEST_F(CalendarTest, RebuildPutsTheHoverBoxOnTheValueAndTellsTheHost) {
  auto host = newHost();
  auto& c = host->cal;
  std::vector<vb::Date> hovered;
  c.DayMouseMove = [&](vb::Date d) { hovered.push_back(d); };
  c.setValue(vb::DateSerial(2016, 7, 14));
  ASSERT_FALSE(hovered.empty());
  EXPECT_EQ(hovered.back(), vb::DateSerial(2016, 7, 14));
  EXPECT_EQ(c.LabelYear.caption(), "2016");
  const int cell = c.cellIndexOfDate(vb::DateSerial(2016, 7, 14));
  EXPECT_EQ(c.hoverCellIndex(), cell);
  EXPECT_EQ(c.SelDateBox.left(), c.Label1(cell).left() + twipsPerPixelX());
  // The same day again raises nothing more.
  const auto count = hovered.size();
  c.dayHover(cell, 0, 0, 5, 5);
  EXPECT_EQ(hovered.size(), count);
  // A person's pointer on another day moves the value with it.
  ui().mouseMove(c.Label1(cell + 1), 30, 30);
  EXPECT_EQ(c.value(), vb::DateSerial(2016, 7, 15));
  EXPECT_EQ(hovered.back(), vb::DateSerial(2016, 7, 15));
  EXPECT_EQ(c.currentValue(), vb::DateSerial(2016, 7, 14));
}

}  // namespace
}  // namespace dayloom::testing
