// The grid's metrics, the placing of rows and the mapping of dates to cells.
#include <gtest/gtest.h>

#include <cmath>

#include "control/MiscFunctions.h"
#include "control/dateFunctions.h"
#include "platform/forms/TextMetrics.h"
#include "tests/control/CalendarFixture.h"

namespace dayloom::testing {
namespace {

class LayoutAtDpi : public CalendarTest, public ::testing::WithParamInterface<double> {
 protected:
  LayoutAtDpi() : CalendarTest(GetParam()) {}
};

TEST_P(LayoutAtDpi, ViewportHoldsExactlyTheRowsAndTheControlFollowsTheMetrics) {
  auto host = newHost();
  auto& c = host->cal;
  const int tppx = twipsPerPixelX(), tppy = twipsPerPixelY();
  EXPECT_EQ(tppx, GetParam() == 96 ? 15 : 12);
  EXPECT_EQ(c.PictureOuter.height(), 13 * c.cellH() + 14 * tppy);
  // Every length is whole pixels.
  for (double v : {c.cellW(), c.LabelMonthBack.width(), c.PictureOuter.width()}) EXPECT_EQ(std::fmod(v, tppx), 0) << v;
  for (double v : {c.cellH(), c.headerH()}) EXPECT_EQ(std::fmod(v, tppy), 0) << v;
  EXPECT_GE(c.LabelMonthBack.width(), 440);
  EXPECT_GE(c.headerH(), 300);
  EXPECT_EQ(c.PictureOuter.width(), c.LabelMonthBack.width() + 2 * tppx + 7 * c.cellW() + 7 * tppx);
  EXPECT_EQ(c.width(), c.PictureOuter.width());
  EXPECT_EQ(c.height(), c.CommandScrollDown.top() + c.CommandScrollDown.height());
  EXPECT_EQ(c.CommandScrollDown.top(), c.PictureOuter.top() + c.PictureOuter.height());
  // Columns one pixel apart, rows one pixel apart; the first visible row starts at the viewport's top.
  const int first = c.dayCellRing()->indexOfFirstTopLeftVisible;
  EXPECT_EQ(c.Label1(first + 1).left() - c.Label1(first).left(), c.cellW() + tppx);
  EXPECT_EQ(c.Label1(first + 7).top() - c.Label1(first).top(), c.cellH() + tppy);
  EXPECT_EQ(c.Label1(first).top() + c.PictureInner.top(), tppy);
  EXPECT_EQ(c.Label1(first).left(), c.LabelMonthBack.width() + tppx);
}

INSTANTIATE_TEST_SUITE_P(Dpi, LayoutAtDpi, ::testing::Values(96.0, 120.0));

// The year sits between the two year buttons, which lie in front of it: any part of the label under a
// button is hidden, so the whole label, wide enough for the year's text, must fit in the gap.
TEST_P(LayoutAtDpi, TheWholeYearShowsBetweenTheYearButtonsAtEveryFontSize) {
  auto host = newHost();
  auto& c = host->cal;
  const int tppx = twipsPerPixelX();
  for (double size : {8.25, 8.0, 10.0, 12.0, 16.0}) {
    SCOPED_TRACE(size);
    c.monthAndYearFont()->setSize(size);
    c.Redraw();
    const forms::Label& year = c.LabelYear;
    ASSERT_EQ(year.caption(), "2015");
    // Points to twips; the label may round the text's width to the nearest pixel.
    const double text = forms::TextMetrics::shared().width(year.font().spec(), year.caption()) * 20;
    EXPECT_GT(year.width() + tppx, text);
    EXPECT_GE(year.left(), c.CommandSpinYearDown.left() + c.CommandSpinYearDown.width());
    EXPECT_LE(year.left() + year.width(), c.CommandSpinYearUp.left());
  }
}

TEST_F(CalendarTest, WideHeadingsWidenCellsAndTinyMonthFontsKeepTheStrip) {
  auto host = newHost();
  auto& c = host->cal;
  const double narrow = c.cellW();
  c.setDaysOfTheWeek("Sunday,Mo,Tu,We,Th,Fr,Sa");
  EXPECT_GT(c.cellW(), narrow);
  EXPECT_EQ(c.cellW(), c.Label1(200).width());  // every cell, in use or not

  forms::StdFont tiny("Arial", 2);
  for (auto* l : c.LabelMonth.all()) l->font().setSize(2);
  c.Redraw();
  EXPECT_EQ(c.LabelMonthBack.width(), 450);  // 440 snapped to 15-twip pixels
}

TEST_F(CalendarTest, RowsPrependedAboveFillFromTheLastColumnLeftwards) {
  auto host = newHost();
  auto& c = host->cal;
  const double top = c.Label1(0).top();
  c.positionRows(-1);
  const double pitchX = c.cellW() + twipsPerPixelX();
  for (int i = 0; i < 7; ++i) {
    const auto& cell = c.Label1(391 - i);
    EXPECT_EQ(cell.left(), c.Label1(6).left() - i * pitchX) << i;
    EXPECT_EQ(cell.top(), top - c.cellH() - twipsPerPixelY());
    EXPECT_TRUE(cell.visible());
  }
  c.drawCalendar_LinesAndText(-1);
  EXPECT_EQ(c.cellDate(391), c.topRowDate() - 1);
  EXPECT_EQ(c.cellDate(385), c.topRowDate() - 7);
}

TEST_F(CalendarTest, CellOfADateOnlyInsideTheVisibleRows) {
  auto host = newHost();
  auto& c = host->cal;
  const vb::Date first = c.firstVisibleDate();
  const vb::Date last = first + 7 * 13 - 1;
  EXPECT_EQ(c.cellDate(c.cellIndexOfDate(first)), first);
  EXPECT_EQ(c.cellDate(c.cellIndexOfDate(last)), last);
  // Drawn border cells show these days, yet they are not visible.
  EXPECT_GE(c.firstVisibleDate(), c.topRowDate() + 7);
  EXPECT_EQ(c.cellIndexOfDate(first - 1), -1);
  EXPECT_EQ(c.cellIndexOfDate(last + 1), -1);
  EXPECT_EQ(c.cellDate(6), first - 1);
}

TEST_F(CalendarTest, WeeksInAMonth) {
  auto host = newHost();
  auto& c = host->cal;
  struct Case {
    vb::Date month;
    int sunday, monday;
  };
  const Case cases[] = {
      {vb::DateSerial(2015, 2, 1), 4, 5},   // 28 days from a Sunday
      {vb::DateSerial(2010, 2, 1), 5, 4},   // 28 days from a Monday
      {vb::DateSerial(2009, 2, 1), 4, 5},
      {vb::DateSerial(2016, 2, 1), 5, 5},   // 29 days
      {vb::DateSerial(2015, 5, 1), 6, 5},   // 31 days from a Friday
      {vb::DateSerial(2015, 8, 1), 6, 6},   // 31 days from a Saturday
      {vb::DateSerial(2015, 11, 1), 5, 6},  // 30 days from a Sunday
      {vb::DateSerial(2014, 11, 1), 6, 5},  // 30 days from a Saturday
  };
  for (const auto& k : cases) {
    c.setStartWithMonday(false);
    EXPECT_EQ(c.displayWeeksInMonth(k.month), k.sunday) << k.month;
    c.setStartWithMonday(true);
    EXPECT_EQ(c.displayWeeksInMonth(k.month), k.monday) << k.month;
  }
}

TEST_F(CalendarTest, ResizeTurnsHeightIntoRowsHalvesToEven) {
  auto host = newHost();
  auto& c = host->cal;
  const int tppy = twipsPerPixelY();
  const double chrome = c.CommandScrollUp.height() + c.LabelYearBk.height() + c.CommandScrollDown.height();
  const double pitch = c.cellH() + tppy;
  struct Case {
    double rowsAsked;
    int rows;
  };
  for (const auto& k : {Case{9.5, 10}, Case{10.5, 10}, Case{7.4, 7}, Case{2, 4}, Case{70, ScrollingCalendar::kMaxLaidOutRows}}) {
    c.setHeight(chrome + tppy + k.rowsAsked * pitch);
    EXPECT_EQ(c.displayWeeksCount(), k.rows) << k.rowsAsked;
    EXPECT_EQ(c.height(), chrome + c.rowsHeight(k.rows)) << k.rowsAsked;
    EXPECT_EQ(c.lastVisibleDay() - c.firstVisibleDay(), 7 * k.rows - 1) << k.rowsAsked;
  }
  EXPECT_EQ(c.changedProperties().back(), "DisplayWeeksCount");
}

TEST_F(CalendarTest, PropertyRowCountsBeyondThePoolShowFiftyFourRows) {
  auto host = newHost();
  auto& c = host->cal;
  EXPECT_EQ(c.setDisplayWeeksCount(80), 80);
  EXPECT_EQ(c.shownRows(), 54);
  c.Redraw();
  EXPECT_EQ(c.PictureOuter.height(), c.rowsHeight(54));
  EXPECT_EQ(c.lastVisibleDay() - c.firstVisibleDay(), 7 * 54 - 1);
  c.setDisplayWeeksCount(4);
  EXPECT_EQ(c.PictureOuter.height(), 4 * c.cellH() + 5 * twipsPerPixelY());
}

TEST_F(CalendarTest, ScrollingRotatesTheRingAndTheVisibleRangeFollows) {
  auto host = newHost();
  auto& c = host->cal;
  const vb::Date first = c.firstVisibleDay();
  c.scrollWeeks(13);
  EXPECT_EQ(c.firstVisibleDay(), first + 91);
  EXPECT_EQ(c.lastVisibleDay(), first + 91 + 90);
  EXPECT_NE(c.dayCellRing()->indexOfFirstTopLeftVisible, 7);
  c.scrollWeeks(-20);
  EXPECT_EQ(c.firstVisibleDay(), first - 49);
  EXPECT_EQ(c.cellDate(c.cellIndexOfDate(first - 49)), first - 49);
}

}  // namespace
}  // namespace dayloom::testing
