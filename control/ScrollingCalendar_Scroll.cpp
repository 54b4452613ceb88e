// The scroll engine, the scroll and year buttons and auto-scroll.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "control/MiscFunctions.h"
#include "control/ScrollingCalendar.h"
#include "control/dateFunctions.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Math.h"

namespace dayloom {
namespace {

// Six moves carry the canvas over one week row, so a three-week scroll takes 18 moves.
constexpr int kStepsPerWeek = 6;
// A click within this time of the last scroll leaves the pointer on the button without auto-scroll.
constexpr double kAutoScrollGuardSeconds = 0.25;
// The longest interval a Timer takes; larger delays stay stored but run at this one.
constexpr int kMaxTimerInterval = 65535;

// The clamp comes before the cast, so a huge stored delay cannot overflow int, and a negative one
// becomes 0.
int timerInterval(double ms) {
  return static_cast<int>(std::clamp(vb::roundHalfEven(ms), 0.0, static_cast<double>(kMaxTimerInterval)));
}

}  // namespace

// The whole weeks from the view to the next month boundary, read from dates rather than cells, so
// that it holds however few rows are laid out below the view.
int ScrollingCalendar::monthJumpWeeks(bool goingDown, int* testedOffset) const {
  const vb::Date first = wholeDay(firstVisibleDate_);
  int offset = 0, count = 1;
  if (goingDown) {
    // Looks one row beyond the landing row. From Sunday 7 January 2024 it tests the 21st, the 28th
    // and 4 February, then returns 3: the view lands on 28 January, the week holding the 1st. If
    // the tested day is itself the 1st, one more week puts it at the top.
    offset = 14;
    int day = vb::Day(first + offset);
    while (day > 8) {
      offset += 7;
      ++count;
      day = vb::Day(first + offset);
    }
    if (testedOffset) *testedOffset = offset;
    return day == 1 ? count + 1 : count;
  }
  int m = vb::Day(first) == 1 ? 20 : vb::Day(first);
  while (m > 8) {
    offset += 7;
    ++count;
    m = vb::Day(first - offset);
  }
  return count;
}

// Starts over with the same dates in view: canvas at its home position and both row counts zero
// before any row is positioned. The top row ends up one week before the view.
void ScrollingCalendar::freshLayoutAroundView() {
  PictureInner.setTop(kCanvasTop);
  clearCalendar();
  computeTopRowDate();
  track().weeksPositionedAbove = 0;
  track().weeksPositionedBelow = 0;
  track().setShowWeeks(shownRows());
  topRowDate_ = firstVisibleDate_ - 7;
  positionRows(0);
  drawCalendar_LinesAndText(0);
  // The cells were handed out anew: the hover box belongs to no cell until it is placed again.
  hoverCellIndex_ = cellIndexOfDate(value_);
  refresh();
}

// The sign of n gives the direction, positive for rows below. Only the shortfall is laid out: with
// 2 rows ready and 5 wanted, 3 are added.
void ScrollingCalendar::layOutRowsFor(int n) {
  TrackDoneWeeks& t = track();
  const int positioned = n > 0 ? t.weeksPositionedBelow : t.weeksPositionedAbove;
  const int amount = std::abs(n);
  if (positioned >= amount) return;
  int need = amount - positioned;
  const double rowStep = cellH_ + twipsPerPixelY();
  // Asks for two row steps more than needed, measured from the top of the outermost used row,
  // before extending the canvas in place.
  const bool room = n > 0 ? rowStep * (need + 2) + Label1(dayCellRing_->lastUsed()).top() <= PictureInner.height()
                          : Label1(dayCellRing_->firstUsed()).top() - rowStep * (need + 2) >= 0;
  if (!room) {
    freshLayoutAroundView();
    // The fresh layout zeroed both counts, so the full amount is needed again, not just the
    // shortfall.
    need = amount;
  }
  if (n > 0) {
    positionRows(need);
    drawCalendar_LinesAndText(need);
    t.scrollDownGoingUpAdded(need);
  } else {
    positionRows(-need);
    drawCalendar_LinesAndText(-need);
    t.scrollUpGoingDownAdded(need);
  }
}

void ScrollingCalendar::scrollWeeks(int n) {
  if (n == 0 || !dayCellRing_) return;
  // Must come before the date and ring index move, because a fresh layout is built around the
  // current firstVisibleDate_.
  layOutRowsFor(n);
  TrackDoneWeeks& t = track();
  if (n > 0)
    t.scrollDownGoingUpOnly(n);
  else
    t.scrollUpGoingDownOnly(-n);
  dayCellRing_->advanceIndexOfFirstTopLeftVisible(n);
  firstVisibleDate_ += 7.0 * n;
  PictureInner.setTop(PictureInner.top() - n * (cellH_ + twipsPerPixelY()));
}

void ScrollingCalendar::scrollCalendar(bool goingDown, double speedFactor) {
  if (!dayCellRing_) return;
  closeMonthPopup();
  int amount = 0;
  // The amount comes from the auto-scroll tick if it forces one, otherwise from smallScroll_, and
  // a smallScroll_ of 0 means a jump to the month boundary.
  if (forcedScrollWeeks_ != 0) {
    amount = forcedScrollWeeks_;
  } else {
    // An unforced scroll while the timer runs ends auto-scroll; the flag makes the next
    // startAutoScroll cancel instead of arming the timer again.
    if (Timer1.enabled()) {
      Timer1.setEnabled(false);
      autoScrollSuppressed_ = true;
    }
    amount = smallScroll_;
  }
  int offset = 0;
  if (amount == 0) amount = monthJumpWeeks(goingDown, &offset);
  const vb::Date first = wholeDay(firstVisibleDate_);
  // offset is nonzero only for a downward month jump; upward, the day before the view is tested.
  if (goingDown ? first + offset > maxScrollDate_ : first - 1 < minScrollDate_) return;

  const int n = goingDown ? amount : -amount;
  layOutRowsFor(n);
  if (autoScrollSuppressed_) Timer1.setEnabled(false);

  const double rowStep = cellH_ + twipsPerPixelY();
  // Taken after layOutRowsFor, which may have moved the canvas back to its home position.
  const double finalTop = PictureInner.top() - rowStep * n;
  dayCellRing_->advanceIndexOfFirstTopLeftVisible(n);

  // More visible rows shorten the pause. With 6 rows and a font size of 8.25 the factor is 1.75 *
  // 1.6 = 2.8, so a scrollDelay_ of 60 at speedFactor 0.5 pauses 14 ms per step.
  double factor = 21.0 / (2.0 * shownRows());
  const double fontSize = Label1(0).font().size();
  factor *= fontSize < 9 ? 1.6 : fontSize < 11 ? 1.4 : 0.8;
  const int steps = amount * kStepsPerWeek;
  const double step = rowStep / kStepsPerWeek;
  for (int i = 0; i < steps; ++i) {
    PictureInner.setTop(PictureInner.top() + (goingDown ? -step : step));
    PictureOuter.refresh();
    double pause = 0;
    if (forcedScrollWeeks_ == 0)
      pause = scrollDelay_ * speedFactor * factor / 6.0;
    else if (i + 1 < steps)
      pause = autoScrollDelay_ * speedFactor * factor / 7.2;
    const double ms = vb::roundHalfEven(pause);
    if (ms > 0) vb::Sleep(static_cast<std::uint32_t>(ms));
  }
  for (auto* line : Line1.all()) line->zOrder(0);
  // Sets the exact end position, so rounding in the small steps cannot add up over many scrolls.
  PictureInner.setTop(finalTop);

  if (goingDown)
    track().scrollDownGoingUpOnly(amount);
  else
    track().scrollUpGoingDownOnly(amount);
  firstVisibleDate_ += 7.0 * n;
  hoverValueAfterScroll(goingDown);
}

// Once value_ has left the view, hovers the same weekday in the nearest visible row: the top one
// after going down, the bottom one after going up. value_ itself is not changed here.
void ScrollingCalendar::hoverValueAfterScroll(bool goingDown) {
  const int w = vb::Weekday(value_);
  // Turns the weekday into a column from 0: Wednesday (4) is column 2 in Monday weeks and 3 in
  // Sunday weeks, and Sunday closes a Monday week as column 6.
  const int column = startWithMonday_ ? (w == vb::vbSunday ? 6 : w - 2) : w - 1;
  const int rows = shownRows();
  const int topLeft = dayCellRing_->indexOfFirstTopLeftVisible;
  int cell = -1;
  if (goingDown && wholeDay(firstVisibleDate_) > value_)
    cell = dayCellRing_->AddForward(topLeft, column);
  else if (!goingDown && wholeDay(firstVisibleDate_) + 7.0 * rows <= value_)
    cell = dayCellRing_->AddForward(topLeft, 7 * (rows - 1) + column);
  if (cell >= 0) forceHoverOn(cell);
}

void ScrollingCalendar::scrollButtonPress(bool down) {
  if (!ambientUserMode()) return;
  lastMouseTime_ = vb::Time();
  scrollCalendar(down, 0.5);
  try {
    PictureOuter.setFocus();
  } catch (...) {
  }
  // Started after the animation, so the guard in startAutoScroll counts from the end of the
  // scroll.
  startStopwatch();
}

void ScrollingCalendar::startAutoScroll(bool down) {
  if (!ambientUserMode() || monthPopupOpen()) return;
  // A cancelled start also clears the flag, so a later call past the guard time can arm the timer.
  if (stopwatchSeconds() < kAutoScrollGuardSeconds || autoScrollSuppressed_) {
    autoScrollSuppressed_ = false;
    Timer1.setEnabled(false);
    forcedScrollWeeks_ = 0;
    return;
  }
  if (!autoScroll_) return;
  Timer1.setInterval(timerInterval(delayBeforeAutoScroll_));
  // The tag carries the direction to autoScrollTick, which compares it with the same text.
  Timer1.setTag(down ? "True" : "False");
  Timer1.setEnabled(true);
}

void ScrollingCalendar::stopAutoScroll() {
  if (!ambientUserMode()) return;
  Timer1.setEnabled(false);
  forcedScrollWeeks_ = 0;
  autoScrollSuppressed_ = false;
}

void ScrollingCalendar::autoScrollTick() {
  try {
    // The first tick replaces the longer or shorter starting delay with the repeat interval.
    Timer1.setInterval(timerInterval(autoScrollDelay_ / 3.0));
    // Nonzero only during the press, so scrollCalendar moves one week and leaves the timer
    // running. The catch resets it too, or the next button click would count as forced.
    forcedScrollWeeks_ = 1;
    scrollButtonPress(Timer1.tag() == "True");
    forcedScrollWeeks_ = 0;
  } catch (const std::exception& e) {
    forcedScrollWeeks_ = 0;
    ReportError("Calendar Timer err:" + std::to_string(errorStep_) + "  : " + e.what());
  }
}

void ScrollingCalendar::yearButtonPress(bool up) {
  changeYear(up);
  lastMouseTime_ = vb::Time();
  try {
    setFocus();
  } catch (...) {
  }
}

void ScrollingCalendar::changeYear(bool up) {
  if (!ambientUserMode()) return;
  // The limits are tested against the year in the caption, while the new date is built from the
  // year of value_.
  const int shown = static_cast<int>(vb::Val(LabelYear.caption()));
  if (up ? vb::Year(maxScrollDate_) <= shown : vb::Year(minScrollDate_) >= shown) return;
  LabelYear.setCaption(std::to_string(shown + (up ? 1 : -1)));
  // DateSerial rolls 29 February over to 1 March; the new day stays inside the scroll range.
  vb::Date d = vb::DateSerial(vb::Year(value_) + (up ? 1 : -1), vb::Month(value_), vb::Day(value_));
  d = std::clamp(d, minScrollDate_, maxScrollDate_);
  value_ = d;
  redrawFromTop(true);
  YearChange();
}

}  // namespace dayloom
