// The scroll engine: buttons, wheel, auto-scroll, month jumps, bounds, pauses and the year buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/MiscFunctions.h"
#include "control/dateFunctions.h"
#include "platform/forms/Constants.h"
#include "tests/control/CalendarFixture.h"

namespace dayloom::testing {
namespace {

// What a person sees of the grid: the visible cells read through the ring, and where the top-left
// cell sits in the viewport.
struct View {
  vb::Date first = 0;
  std::vector<std::string> tags;
  double topLeftInViewport = 0;
  bool operator==(const View&) const = default;
};

View view(ScrollingCalendar& c) {
  View v;
  v.first = c.firstVisibleDate();
  const int topLeft = c.dayCellRing()->indexOfFirstTopLeftVisible;
  for (int i = 0; i < 7 * c.shownRows(); ++i) v.tags.push_back(c.Label1(c.dayCellRing()->AddForward(topLeft, i)).tag());
  v.topLeftInViewport = c.Label1(topLeft).top() + c.PictureInner.top();
  return v;
}

// The view starts at `first` and shows 7n consecutive days from it, its top row flush with the top.
void expectConsecutive(ScrollingCalendar& c, vb::Date first, const std::string& where) {
  const View v = view(c);
  ASSERT_EQ(v.first, first) << where;
  for (std::size_t i = 0; i < v.tags.size(); ++i) ASSERT_EQ(v.tags[i], dateKey(first + static_cast<double>(i))) << where << " cell " << i;
  ASSERT_EQ(v.topLeftInViewport, twipsPerPixelY()) << where;
}

class ScrollTest : public CalendarTest {
 protected:
  std::unique_ptr<HostForm> focusedHost() {
    auto host = newHost();
    host->cal.setFocus();
    return host;
  }
};

TEST_F(ScrollTest, WheelAndButtonsScrollTwentyFiveYearsAndBackWithoutDrift) {
  auto host = focusedHost();
  auto& c = host->cal;
  c.setSmallScroll(1);
  const View start = view(c);
  const int weeks = 25 * 52 + 6;
  struct Way {
    const char* name;
    std::function<void(bool down)> step;
  };
  const Way ways[] = {
      {"wheel", [&](bool down) { ASSERT_TRUE(ui().wheel(c.PictureOuter, down ? -120 : 120)); }},
      {"buttons", [&](bool down) { ASSERT_TRUE(ui().click(down ? c.CommandScrollDown : c.CommandScrollUp)); }},
  };
  for (const auto& way : ways) {
    int freshDown = 0, freshUp = 0;
    for (int k = 1; k <= weeks; ++k) {
      const double before = c.PictureInner.top();
      way.step(true);
      if (c.PictureInner.top() > before) ++freshDown;
      expectConsecutive(c, start.first + 7.0 * k, std::string(way.name) + " down " + std::to_string(k));
    }
    for (int k = weeks - 1; k >= 0; --k) {
      const double before = c.PictureInner.top();
      way.step(false);
      if (c.PictureInner.top() < before) ++freshUp;
      expectConsecutive(c, start.first + 7.0 * k, std::string(way.name) + " up " + std::to_string(k));
    }
    EXPECT_GT(freshDown, 0) << way.name << ": the canvas never ran out of room going down";
    EXPECT_GT(freshUp, 0) << way.name << ": the canvas never ran out of room going up";
    EXPECT_EQ(view(c).tags, start.tags) << way.name;
    EXPECT_EQ(view(c).topLeftInViewport, start.topLeftInViewport) << way.name;
  }
}

// With SmallScroll 0 each click brings the row that holds the next (or this, or the previous)
// month's 1st to the top, also with so few rows that the jump reaches past the laid-out ones.
TEST_F(ScrollTest, MonthJumpsBringTheRowOfTheFirstToTheTop) {
  for (int rows : {4, 5, 13}) {
    auto host = focusedHost();
    auto& c = host->cal;
    c.setDisplayWeeksCount(rows);
    ASSERT_EQ(c.shownRows(), rows);
    auto firstInTopRow = [&] {
      for (int k = 0; k < 7; ++k)
        if (vb::Day(c.firstVisibleDate() + k) == 1) return c.firstVisibleDate() + k;
      return vb::Date(0);
    };
    vb::Date month = firstInTopRow();
    if (month == 0) month = firstDayOfMonth(c.firstVisibleDate() + 7);
    for (int i = 0; i < 240; ++i) {
      ASSERT_TRUE(ui().click(c.CommandScrollDown));
      const vb::Date next = vb::DateSerial(vb::Year(month), vb::Month(month) + 1, 1);
      ASSERT_EQ(firstInTopRow(), next) << rows << " rows, click " << i;
      month = next;
      expectConsecutive(c, c.firstVisibleDate(), "down");
    }
    for (int i = 0; i < 240; ++i) {
      ASSERT_TRUE(ui().click(c.CommandScrollUp));
      const vb::Date previous = vb::DateSerial(vb::Year(month), vb::Month(month) - 1, 1);
      ASSERT_EQ(firstInTopRow(), previous) << rows << " rows, click up " << i;
      month = previous;
    }
  }
}

TEST_F(ScrollTest, BoundsStopTheScrollSilently) {
  auto host = focusedHost();
  auto& c = host->cal;
  c.setSmallScroll(1);
  const vb::Date first = c.firstVisibleDate();
  // The week three rows down is the last allowed: a scroll is refused once it is the top row's,
  // which the scroll tests before it moves.
  c.setMaxScrollDate(first + 7 * 3);
  c.setMinScrollDate(first - 7);
  for (int i = 0; i < 6; ++i) ui().click(c.CommandScrollDown);
  EXPECT_EQ(c.firstVisibleDate(), first + 28);
  for (int i = 0; i < 9; ++i) ui().click(c.CommandScrollUp);
  EXPECT_EQ(c.firstVisibleDate(), first - 7);
  EXPECT_TRUE(ui().messageBoxes().empty());
}

// Pauses by the speed formula: the manual clock moves by exactly the sum of them.
TEST_F(ScrollTest, PausesFollowTheDelaysTheRowsAndTheFont) {
  struct Case {
    const char* way;
    int rows;
    double fontSize;
    int smallScroll;
    std::uint32_t ms;
  };
  // Button: ScrollDelay 28 x 0.5 x 21/(2n) x font factor / 6 after each of 6 steps a week.
  // Wheel: AutoScrollDelay 100 x 0.2 x the same / 7.2 after all steps but the last.
  const Case cases[] = {
      {"button", 13, 8.25, 1, 6 * 3},   // 3.015 ms a step
      {"button", 13, 8.25, 2, 12 * 3},
      {"button", 7, 10, 1, 6 * 5},      // 28 x 0.5 x 1.5 x 1.4 / 6 = 4.9
      {"button", 13, 12, 1, 6 * 2},     // x 0.8: 1.507
      {"wheel", 13, 8.25, 3, 5 * 4},    // 3.59; the wheel moves one week whatever SmallScroll says
      {"wheel", 6, 8.25, 0, 5 * 8},     // 100 x 0.2 x 1.75 x 1.6 / 7.2 = 7.78
  };
  for (const auto& k : cases) {
    auto host = focusedHost();
    auto& c = host->cal;
    c.setDisplayWeeksCount(k.rows);
    for (auto* cell : c.Label1.all()) cell->font().setSize(k.fontSize);
    c.setSmallScroll(k.smallScroll);
    const vb::Date first = c.firstVisibleDate();
    const std::uint32_t before = vb::timeGetTime();
    if (std::string(k.way) == "wheel")
      ui().wheel(c.PictureOuter, -120);
    else
      ui().click(c.CommandScrollDown);
    EXPECT_EQ(vb::timeGetTime() - before, k.ms) << k.way << " " << k.rows << " rows " << k.fontSize << " pt";
    EXPECT_EQ(c.firstVisibleDate(), first + 7.0 * (std::string(k.way) == "wheel" ? 1 : k.smallScroll));
  }
}

TEST_F(ScrollTest, HoveringAScrollButtonScrollsAWeekAtATimeAfterTheDelay) {
  auto host = focusedHost();
  auto& c = host->cal;
  c.setScrollDelay(0);
  c.setAutoScrollDelay(300);       // a tick every 100 ms
  c.setDelayBeforeAutoScroll(500);
  ui().advanceMs(1000);            // well past the guard of the last scroll
  const vb::Date first = c.firstVisibleDate();
  ui().mouseMove(c.CommandScrollDown, 100, 100);
  EXPECT_TRUE(c.Timer1.enabled());
  EXPECT_EQ(c.Timer1.tag(), "True");
  ui().advanceMs(499);
  EXPECT_EQ(c.firstVisibleDate(), first);
  ui().advanceMs(1);
  EXPECT_EQ(c.firstVisibleDate(), first + 7);
  EXPECT_EQ(c.Timer1.interval(), 100);
  // Each tick's pauses outlast the tick's interval, so the ticks follow one another at once.
  ui().advanceMs(200);
  EXPECT_GE(c.firstVisibleDate(), first + 14);
  const vb::Date reached = c.firstVisibleDate();
  ui().leaveWindows();
  EXPECT_FALSE(c.Timer1.enabled());
  ui().advanceMs(1000);
  EXPECT_EQ(c.firstVisibleDate(), reached);
  EXPECT_EQ(c.forcedScrollWeeks(), 0);
}

TEST_F(ScrollTest, AutoScrollWaitsAfterAClickAndStaysOffWhenSwitchedOff) {
  auto host = focusedHost();
  auto& c = host->cal;
  c.setSmallScroll(1);
  // A click, then the pointer on the button within a quarter of a second: no auto-scroll.
  ui().click(c.CommandScrollUp);
  ui().leaveWindows();
  ui().advanceMs(100);
  ui().mouseMove(c.CommandScrollUp, 100, 100);
  EXPECT_FALSE(c.Timer1.enabled());
  ui().leaveWindows();

  c.setAutoScroll(false);
  ui().advanceMs(1000);
  ui().mouseMove(c.CommandScrollDown, 100, 100);
  EXPECT_FALSE(c.Timer1.enabled());
}

// Delays above what a timer takes run at the longest interval instead of failing on entry; the
// properties keep what was set.
TEST_F(ScrollTest, LongAutoScrollDelaysRunAtTheLongestTimerInterval) {
  auto host = focusedHost();
  auto& c = host->cal;
  c.setDelayBeforeAutoScroll(100000);
  c.setAutoScrollDelay(250000);
  ui().advanceMs(1000);
  ui().mouseMove(c.CommandScrollDown, 100, 100);
  EXPECT_TRUE(c.Timer1.enabled());
  EXPECT_EQ(c.Timer1.interval(), 65535);
  const vb::Date first = c.firstVisibleDate();
  ui().advanceMs(65535);
  EXPECT_EQ(c.firstVisibleDate(), first + 7);
  EXPECT_EQ(c.Timer1.interval(), 65535);  // 250000 / 3 is too long as well
  EXPECT_EQ(c.DelayBeforeAutoScroll(), 100000);
  EXPECT_EQ(c.AutoScrollDelay(), 250000);
}

TEST_F(ScrollTest, YearButtonsMoveAYearWithinTheScrollRange) {
  clock().set(vb::DateSerial(2024, 2, 29) + vb::TimeSerial(9, 0, 0));
  auto host = focusedHost();
  auto& c = host->cal;
  int yearChanges = 0;
  c.YearChange = [&] { ++yearChanges; };
  ASSERT_EQ(c.value(), vb::DateSerial(2024, 2, 29));
  ui().click(c.CommandSpinYearUp);
  EXPECT_EQ(c.value(), vb::DateSerial(2025, 3, 1));
  EXPECT_EQ(c.LabelYear.caption(), "2025");
  EXPECT_NE(c.cellIndexOfDate(c.value()), -1);
  EXPECT_EQ(yearChanges, 1);

  // The next year holds only the start of the range: the value stops at its end.
  c.setMaxScrollDate(vb::DateSerial(2026, 1, 7));
  ui().click(c.CommandSpinYearUp);
  EXPECT_EQ(c.value(), c.MaxScrollDate());
  EXPECT_EQ(yearChanges, 2);
  ui().click(c.CommandSpinYearUp);  // no year past the range's
  EXPECT_EQ(yearChanges, 2);

  c.setMinScrollDate(vb::DateSerial(2025, 12, 1));
  ui().click(c.CommandSpinYearDown);
  EXPECT_EQ(c.value(), c.MinScrollDate());
  EXPECT_EQ(yearChanges, 3);
}

TEST_F(ScrollTest, ScrollingKeepsTheValueInViewAndHovered) {
  auto host = focusedHost();
  auto& c = host->cal;
  c.setSmallScroll(1);
  std::vector<vb::Date> moves;
  c.DayMouseMove = [&](vb::Date d) { moves.push_back(d); };
  const vb::Date value = c.value();
  while (c.firstVisibleDate() <= value) ui().click(c.CommandScrollDown);
  // The value left the top: the hover moved to the same weekday in the top row.
  EXPECT_EQ(vb::Weekday(c.value()), vb::Weekday(value));
  EXPECT_EQ(c.value(), c.firstVisibleDate() + (vb::Weekday(value) - 1));
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), c.value());
  EXPECT_EQ(c.hoverCellIndex(), c.cellIndexOfDate(c.value()));
}

}  // namespace
}  // namespace dayloom::testing
