// The month labels and the month pop-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/MiscFunctions.h"
#include "control/dateFunctions.h"
#include "control/frmSelectMonth.h"
#include "platform/forms/Constants.h"
#include "platform/win/Input.h"
#include "platform/win/ProcessRecorder.h"
#include "platform/win/Programs.h"
#include "tests/control/CalendarFixture.h"

namespace dayloom::testing {
namespace {

// The clock stands on 31 January of a leap year, the day on which a change of month has to be
// shortened: February has no 31st, but it does have a 29th.
class MonthTest : public CalendarTest {
 protected:
  void SetUp() override {
    // Set before the host is built, so that the calendar opens around this day.
    clock().set(vb::DateSerial(2024, 1, 31) + vb::TimeSerial(9, 0, 0));
    host = newHost();
    host->cal.setFocus();
    host->cal.DayClick = [this](vb::Date d) { clicks.push_back(d); };
  }
  // The shown label of a month, by its first day.
  forms::Label* label(vb::Date month) {
    // A label is found by its tag, the short month name and the year on two lines. Hidden labels
    // are passed over, as they may still carry an old tag.
    for (auto* l : host->cal.LabelMonth.all())
      if (l->visible() && l->tag() == formatDateSafe(month, "MMM") + "\n" + formatDateSafe(month, "YYYY")) return l;
    return nullptr;
  }
  // Gives -1 for a month without a shown label, so callers check the index before using it.
  int labelIndex(vb::Date month) {
    forms::Label* l = label(month);
    return l ? l->index() : -1;
  }
  std::unique_ptr<HostForm> host;
  std::vector<vb::Date> clicks;
};

// Pointing at a month label sets the value to the first or last day of that month. When that day
// is out of view, the grid moves by whole weeks until it is just inside, at the top or at the
// bottom.
TEST_F(MonthTest, HoverScrollsJustEnoughWeeksToShowTheTargetDay) {
  auto& c = host->cal;
  const vb::Date jan = vb::DateSerial(2024, 1, 1);
  // Two weeks down: the 1st of January is above the view, its label still shows by its rows.
  c.setSmallScroll(2);
  ui().click(c.CommandScrollDown);
  ASSERT_LT(jan, c.firstVisibleDate());
  ASSERT_NE(label(jan), nullptr);
  const vb::Date before = c.firstVisibleDate();
  ui().mouseMove(*label(jan), 50, 50);
  EXPECT_EQ(c.value(), jan);
  // The first week shown is now the one with 1 January in it, which for Sunday weeks starts on 31
  // December 2023.
  EXPECT_EQ(c.firstVisibleDate(), weekStart(jan, false));
  // The distance is rounded up to whole weeks. From 14 January the 1st is 13 days away, 13 / 7
  // rounds up to 2, and two weeks back is 31 December.
  EXPECT_EQ(c.firstVisibleDate(), before - 7.0 * std::ceil((before - jan) / 7));
  EXPECT_TRUE(label(jan)->font().underline());

  // Last-day mode: down until the last day is in the bottom row; the next click is SmallScroll's.
  c.setLastDayOnMonthClick(true);
  const vb::Date jun = vb::DateSerial(2024, 6, 1);
  while (!label(jun)) ui().click(c.CommandScrollDown);
  ui().click(c.CommandScrollUp);  // the label stays in the border rows, the 30th out of view
  while (!label(jun)) ui().click(c.CommandScrollDown);
  const vb::Date last = vb::DateSerial(2024, 6, 30);
  // The step down needs a last day that is still out of view; if the layout already shows it,
  // there is nothing to test.
  if (c.cellIndexOfDate(last) != -1) GTEST_SKIP() << "the layout shows the whole month";
  ui().mouseMove(*label(jun), 50, 50);
  EXPECT_EQ(c.value(), last);
  // Less than seven days before the last visible day means that the 30th is in the bottom row, so
  // the grid went no further than needed.
  EXPECT_EQ(c.lastVisibleDay() - last < 7, true);
  const vb::Date after = c.firstVisibleDate();
  ui().leaveWindows();
  ui().advanceMs(1000);
  ui().click(c.CommandScrollDown);
  // Two weeks, as set by SmallScroll at the start: the scroll caused by the hover has not changed
  // the step of the buttons.
  EXPECT_EQ(c.firstVisibleDate(), after + 14);
}

TEST_F(MonthTest, TipsFollowTheClickSettings) {
  struct Case {
    bool web, lastDay;
    const char* tip;
  };
  // The web setting chooses between the holiday wording and a plain date. The last-day setting
  // then changes the wording in the first case and the day, 1 or 31, in the second.
  const Case cases[] = {{true, false, "Click for Jan 2024 Holiday Info"},
                        {true, true, "Click for Jan 2024 Holidays"},
                        {false, false, "Click for: Jan 1, 2024"},
                        {false, true, "Click for: Jan 31, 2024"}};
  auto& c = host->cal;
  const vb::Date jan = vb::DateSerial(2024, 1, 1);
  for (const auto& k : cases) {
    c.setWebCalendarOnMonthClick(k.web);
    c.setLastDayOnMonthClick(k.lastDay);
    ASSERT_NE(label(jan), nullptr);
    // The tip is written when the label is hovered over, so each change of settings needs a new
    // hover before it shows.
    c.monthHover(label(jan)->index());
    EXPECT_EQ(label(jan)->toolTipText(), k.tip);
  }
}

// The same click has two outcomes. Normally it selects the first of the month and raises DayClick;
// with the web setting on it starts the launcher with that date instead.
TEST_F(MonthTest, ClicksSelectTheMonthOrStartTheHolidayCalendar) {
  auto& c = host->cal;
  const vb::Date feb = vb::DateSerial(2024, 2, 1);
  ASSERT_NE(label(feb), nullptr);
  ui().mouseMove(*label(feb), 50, 50);
  ui().click(*label(feb));
  EXPECT_EQ(clicks, std::vector<vb::Date>{feb});
  EXPECT_EQ(c.currentValue(), feb);

  auto recorder = std::make_shared<win::ProcessRecorder>();
  win::ScopedProcessRunner runner(recorder);
  win::setProgramBinary("Dayloom.exe", "/bin/true");
  c.setWebCalendarOnMonthClick(true);
  ui().click(*label(feb));
  // Still the one click from before: starting the holiday calendar raises no DayClick.
  EXPECT_EQ(clicks.size(), 1u);
  ASSERT_EQ(recorder->started().size(), 1u);
  // The serial of the first of the month, 45323 for 1 February 2024, follows the switch as a
  // separate argument.
  EXPECT_EQ(recorder->started()[0].launch.arguments,
            (std::vector<std::string>{"/U", std::to_string(static_cast<long>(feb))}));
  win::clearProgramBinaries();
}

TEST_F(MonthTest, PopupSitsLeftOfThePointerInsideTheWorkArea) {
  auto& c = host->cal;
  // Two monitors side by side; the task bar takes 40 pixels at the bottom of the first.
  ui().devices().setMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                              {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, false}});
  const int i = labelIndex(vb::DateSerial(2024, 2, 1));
  ASSERT_GE(i, 0);
  struct Case {
    const char* name;
    int x, y;
    // Expected edges in pixels; -1: left of the pointer, centred on it.
    int left, top, bottom;
  };
  // Each row presses against one limit, and -1 leaves an edge to the normal rule. The last row
  // expects 1920, so the limits are those of the monitor under the pointer, not of the first one.
  const Case cases[] = {
      {"middle", 800, 500, -1, -1, -1},
      {"near the top", 800, 5, -1, 0, -1},
      {"above the task bar", 800, 1030, -1, -1, 1040},
      {"near the left edge", 20, 500, 0, -1, -1},
      {"second monitor's left edge", 1930, 500, 1920, -1, -1},
  };
  for (const auto& k : cases) {
    // The pointer is placed first, because the pop-up takes its position from it when it opens.
    win::SetCursorPos(k.x, k.y);
    c.monthMouseUp(i, forms::vbRightButton);
    frmSelectMonth* p = c.monthPopup();
    ASSERT_NE(p, nullptr) << k.name;
    ASSERT_TRUE(c.monthPopupOpen()) << k.name;
    const double tpp = 15;
    const double w = p->width(), h = p->height();
    // Normally the right edge is 10 pixels left of the pointer. At x = 20 that would start left of
    // the screen, so the expected edge is 0.
    const double left = k.left >= 0 ? k.left * tpp : k.x * tpp - w - 10 * tpp;
    EXPECT_DOUBLE_EQ(p->left(), left) << k.name;
    // A given top edge comes first, then a bottom edge less the height, and otherwise the pop-up
    // is centred on the pointer. At y = 1030 it ends at 1040, where the task bar begins, not at
    // 1080.
    const double top = k.top >= 0 ? k.top * tpp : k.bottom >= 0 ? k.bottom * tpp - h : k.y * tpp - h / 2;
    EXPECT_DOUBLE_EQ(p->top(), top) << k.name;
    EXPECT_EQ(p->owner(), host.get()) << k.name;
    EXPECT_FALSE(p->showInTaskbar());
    EXPECT_EQ(p->borderStyle(), forms::vbBSNone);
    // Closed so that the next row opens it anew at the next pointer position.
    p->closePopup();
  }
}

TEST_F(MonthTest, PopupKeysAndChoices) {
  auto& c = host->cal;
  const int i = labelIndex(vb::DateSerial(2024, 1, 1));
  ASSERT_GE(i, 0);
  c.monthMouseUp(i, forms::vbRightButton);
  frmSelectMonth* p = c.monthPopup();
  ASSERT_TRUE(c.monthPopupOpen());
  // The keys go to the active form, so the pop-up has to be activated first.
  ui().activate(*p);
  EXPECT_EQ(p->selectedMonth(), 1);
  EXPECT_TRUE(p->Label1(0).font().bold());
  // The choice stops at January instead of going round to December.
  ui().press(38);  // Up on January
  EXPECT_EQ(p->selectedMonth(), 1);
  ui().press(40);
  EXPECT_EQ(p->selectedMonth(), 2);
  // The label indexes start at 0, so Label1(1) is February. The marker sits 15 twips below the
  // label's top.
  EXPECT_EQ(p->Shape1(0).top(), p->Label1(1).top() + 15);
  ui().press(13);  // 31 January to February: the 29th of this leap year
  EXPECT_FALSE(c.monthPopupOpen());
  EXPECT_EQ(c.value(), vb::DateSerial(2024, 2, 29));
  EXPECT_NE(c.cellIndexOfDate(c.value()), -1);

  // The index is looked up again, because the jump to February may have given the labels to other
  // months.
  c.monthMouseUp(labelIndex(vb::DateSerial(2024, 2, 1)), forms::vbRightButton);
  p = c.monthPopup();
  ui().activate(*p);
  // Ten steps lead from February to December; the other two must have no effect.
  for (int k = 0; k < 12; ++k) ui().press(40);
  EXPECT_EQ(p->selectedMonth(), 12);
  ui().press(27);
  EXPECT_FALSE(c.monthPopupOpen());
  // Escape closes the pop-up and leaves the value as it was, although December was marked.
  EXPECT_EQ(c.value(), vb::DateSerial(2024, 2, 29));
}

TEST_F(MonthTest, ThePopupJumpStaysInsideTheScrollRange) {
  auto& c = host->cal;
  c.setMaxScrollDate(vb::DateSerial(2024, 3, 12));
  c.monthMouseUp(labelIndex(vb::DateSerial(2024, 1, 1)), forms::vbRightButton);
  ASSERT_TRUE(c.monthPopupOpen());
  ui().click(c.monthPopup()->Label1(8));  // September
  // September lies beyond the limit of 12 March, so the jump ends on the limit itself and the
  // pop-up still closes.
  EXPECT_EQ(c.value(), c.MaxScrollDate());
  EXPECT_FALSE(c.monthPopupOpen());
}

TEST_F(MonthTest, PopupClosesWhenThePointerGoesAwayOrTheCalendarMoves) {
  auto& c = host->cal;
  const int i = labelIndex(vb::DateSerial(2024, 1, 1));
  win::SetCursorPos(800, 500);
  c.monthMouseUp(i, forms::vbRightButton);
  ui().activate(*c.monthPopup());
  ui().advanceMs(400);
  // Time alone does not close the pop-up while the pointer stays where it was.
  EXPECT_TRUE(c.monthPopupOpen());
  // The pointer goes far to the right without a mouse message to the calendar; the pop-up notices
  // it as time passes.
  win::SetCursorPos(1500, 500);
  ui().advanceMs(400);
  EXPECT_FALSE(c.monthPopupOpen());

  // A left click on a month label while it is up only closes it.
  c.monthMouseUp(i, forms::vbRightButton);
  ASSERT_TRUE(c.monthPopupOpen());
  c.monthMouseUp(i, forms::vbLeftButton);
  EXPECT_FALSE(c.monthPopupOpen());
  // The release was used up by closing the pop-up, so it did not count as a click on the month.
  EXPECT_TRUE(clicks.empty());
  // And any scroll closes it.
  c.monthMouseUp(i, forms::vbRightButton);
  c.setSmallScroll(1);
  c.scrollButtonPress(true);
  EXPECT_FALSE(c.monthPopupOpen());
}

}  // namespace
}  // namespace dayloom::testing
