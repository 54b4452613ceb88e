// Dates, colours, tips, month labels and month lines of the cells that positionRows placed; the
// today mark; the row the value lands in.
#include <algorithm>
#include <cmath>

#include "control/MiscFunctions.h"
#include "control/ScrollingCalendar.h"
#include "control/dateFunctions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Math.h"

namespace dayloom {
namespace {

// Gives placed cells their days. drawCalendar_LinesAndText writes each cell's date into its tag
// first, because markTodayCell, restyleCell and the rest of the control read the date back from
// there through cellDate. Styling is layered: plain colours, then the today mark, then the current
// value, then holidays and notes, each able to override the one before. A full draw needs
// computeTopRowDate to have set the start, and both full and partial draws rely on positionRows
// having just taken the cells and left its ring marks.
const vb::Date kGenericTipFrom = 40179;  // 1 January 2010
const vb::Date kUnsetBefore = 3;         // 2 January 1900

std::string monthCaption(vb::Date d) { return formatDateSafe(d, "MMM") + "\n" + formatDateSafe(d, "YYYY"); }

}  // namespace

forms::OleColor ScrollingCalendar::plainBackColor(vb::Date d) const { return isWeekend(d) ? weekendBackColor_ : dayBackColor_; }

// With the flag set, dates from kGenericTipFrom on get one general text instead of the holiday's
// own; earlier dates keep theirs.
std::string ScrollingCalendar::holidayTip(vb::Date d, const std::string& text) const {
  return noHolidayInToolTip_ && d >= kGenericTipFrom ? holidayTipText() : text;
}

// Notes come after holidays, so a day with both shows the note's colour and tip. A holiday with
// empty text is passed over, but a note with empty text still colours the cell.
void ScrollingCalendar::applyStoreMarks(int i, vb::Date d) {
  forms::Label& cell = Label1(i);
  const std::string key = dateKey(d);
  if (holidays_) {
    if (auto it = holidays_->find(key); it != holidays_->end() && !it->second.empty()) {
      cell.setForeColor(holidayForeColor_);
      cell.setToolTipText(holidayTip(d, it->second));
    }
  }
  if (notes_) {
    if (auto it = notes_->find(key); it != notes_->end()) {
      cell.setForeColor(noteForeColor_);
      cell.setToolTipText(it->second);
    }
  }
}

// Rebuilds a cell from the date now in its tag, so it also works for a cell the ring has since
// given another date. Bold is left alone.
void ScrollingCalendar::restyleCell(int i) {
  const auto d = cellDate(i);
  if (!d) return;
  forms::Label& cell = Label1(i);
  cell.setBackColor(plainBackColor(*d));
  cell.setForeColor(dayForeColor_);
  cell.setToolTipText(*d == currentValue_ ? "Current Value" : "");
  applyStoreMarks(i, *d);
}

void ScrollingCalendar::markTodayCell(int i) {
  // The cell that carried the mark before goes back to what drawing gave it.
  if (todayCellIndex_ >= 0 && todayCellIndex_ != i) restyleCell(todayCellIndex_);
  // Recorded before the date check, so the index is kept even when the cell has no date yet.
  todayCellIndex_ = i;
  const auto d = cellDate(i);
  if (!d) return;
  forms::Label& cell = Label1(i);
  cell.setBackColor(plainBackColor(*d));
  cell.setForeColor(dayForeColor_);
  // Hidden first, so a switch from the circle to another kind of mark leaves no circle behind.
  ShapeToday.setVisible(false);
  if (markToday_ == pzCal_Circle) {
    ShapeToday.move(cell.left(), cell.top(), cell.width(), cell.height() - twipsPerPixelY());
    ShapeToday.zOrder(0);
    ShapeToday.setVisible(true);
  } else if (markToday_ == pzCal_Inverse) {
    cell.setBackColor(dayForeColor_);
    cell.setForeColor(dayBackColor_);
  }
  cell.setToolTipText("Today");
  // What outranks "Today" is put back on top of the mark.
  if (*d == currentValue_) cell.setToolTipText("Current Value");
  // The colour reset above wiped these marks. With the inverse mark, a holiday or note keeps the
  // swapped background but takes its own text colour.
  applyStoreMarks(i, *d);
}

// topRowDate_ is the hidden row above the first visible one, hence the extra week in each case. It
// is worked out only when unset or marked invalid; otherwise the stored date stands.
void ScrollingCalendar::computeTopRowDate() {
  if (topRowDate_ < kUnsetBefore || !topRowDateValid_) {
    const int n = shownRows();
    if (valueInRow_ == 0) {
      topRowDate_ = weekStart(firstDayOfMonth(value_), startWithMonday_) - 7;
    } else if (valueInRow_ < 0) {
      const int c = static_cast<int>(vb::roundHalfEven(n / 2.0)) + (n % 2 == 1 ? 1 : 0);
      topRowDate_ = weekStart(value_, startWithMonday_) - 7.0 * c;
    } else {
      // Row k counts visible rows from 1, as the middle-row setting does.
      topRowDate_ = weekStart(value_, startWithMonday_) - 7.0 * std::min(valueInRow_, n);
    }
  }
  topRowDateValid_ = true;
}

// Clamps to -1 up to the configured week count and returns what was stored. While busy_ is set,
// the value is kept but neither the top row nor the property notice follows.
std::int32_t ScrollingCalendar::setValueInRow(std::int32_t k) {
  k = std::max(-1, std::min(k, displayWeeksCount_));
  valueInRow_ = k;
  if (busy_) return k;
  computeTopRowDate();
  propertyChanged("ValueInRow");
  return k;
}

// Centres a label on the month strip. LabelMonth(0) can stand for them all because layoutCalendar
// gives every month label the same size.
double ScrollingCalendar::monthLabelLeft() const {
  return LineLeftEdge.x1() + LabelMonthBack.width() * 0.5 - LabelMonth(0).width() * 0.5 + twipsPerPixelX();
}

// The label still carries its old tag, so the caller must set a new one, or isMonthLabelShown goes
// on finding the old month.
forms::Label& ScrollingCalendar::takeMonthLabel(bool backward) {
  forms::Label& label = LabelMonth(backward ? monthLabelRing_->nextFreeNeg() : monthLabelRing_->nextFreePos());
  label.setVisible(false);  // a reused label never shows at its old place
  return label;
}

forms::Line& ScrollingCalendar::takeLine(bool backward) {
  forms::Line& line = Line1(backward ? lineRing_->nextFreeNeg() : lineRing_->nextFreePos());
  line.setVisible(false);
  return line;
}

void ScrollingCalendar::monthStart(int index, vb::Date d, bool backward) {
  const int tppx = twipsPerPixelX(), tppy = twipsPerPixelY();
  const forms::Label& c = Label1(index);
  const int firstWeekday = startWithMonday_ ? vb::vbMonday : vb::vbSunday;
  const std::string caption = monthCaption(d);
  const double labelH = LabelMonth(0).height();
  const bool rowStart = vb::Weekday(d) == firstWeekday;
  double labelTop = 0;
  if (rowStart) {
    // A month starting in the first column fills four rows with 28 days and five otherwise, so its
    // middle lies 2 or 2.5 cell heights down.
    labelTop = c.top() + c.height() * (daysInMonth(d) == 28 ? 2.0 : 2.5) - labelH * 0.5;
  } else {
    bool sixRows = false;
    if (startWithMonday_) {
      sixRows = displayWeeksInMonth(d) == 6;
    } else {
      // Days left after the first partial row: 31 days from a Friday leave 29, more than four full
      // rows, so six rows; from a Thursday they leave 28, so five.
      sixRows = daysInMonth(d) - (8 - vb::Weekday(d)) > 28;
    }
    // Centres on the rows below the partial first one: rows 2 to 5 have their middle at 3 heights,
    // rows 2 to 6 at 3.5.
    labelTop = c.top() + c.height() * (sixRows ? 3.5 : 3.0) - labelH * 0.5;
  }
  if (!isMonthLabelShown(caption)) {
    forms::Label& label = takeMonthLabel(backward);
    label.setCaption(caption);
    label.setTag(caption);
    label.move(monthLabelLeft(), labelTop, label.width(), label.height());
    label.setVisible(true);
  }
  const double leftX = LineLeftEdge.x1(), rightX = LineRightEdge.x1();
  const auto place = [&](double x1, double y1, double x2, double y2) {
    forms::Line& line = takeLine(backward);
    line.setPoints(x1, y1, x2, y2);
    line.zOrder(0);
    line.setVisible(true);
  };
  if (rowStart) {
    place(leftX, c.top() - tppy, rightX, c.top() - tppy);
  } else {
    // A month starting mid-row gets a stepped border: above its first days to the right edge, down
    // the left of day 1, then under the previous month's last days.
    place(c.left() - tppx, c.top() - tppy, rightX, c.top() - tppy);
    place(c.left() - tppx, c.top() - 2 * tppy, c.left() - tppx, c.top() + c.height());
    place(leftX, c.top() + c.height(), c.left() - tppx, c.top() + c.height());
  }
}

// Finds the label position from any one day of the month: steps back b - 1 rows to the month's
// first row, leaves that row out if it is partial, and centres on the rest.
double ScrollingCalendar::edgeMonthLabelTop(int index, vb::Date d) const {
  const forms::Label& cell = Label1(index);
  const double pitch = cell.height() + twipsPerPixelY();
  const int b = weekOfMonth(d, startWithMonday_);
  const int c = weekOfMonth(lastDayOfMonth(d), startWithMonday_);
  const double g = pitch * (b - 1);
  const int firstWeekday = startWithMonday_ ? vb::vbMonday : vb::vbSunday;
  double h = 0;
  int rows = 0;
  if (vb::Weekday(firstDayOfMonth(d)) == firstWeekday) {
    rows = c;
    h = cell.top() - g;
  } else {
    rows = c - 1;
    h = cell.top() - g + pitch;
  }
  return pitch * rows / 2 + h - LabelMonth(0).height() / 2 - twipsPerPixelY();
}

void ScrollingCalendar::drawCalendar_LinesAndText(int rows) {
  try {
    if (!dayCellRing_) return;
    int start = 0, count = 0;
    vb::Date d = 0;
    const bool backward = rows < 0;
    if (rows == 0) {
      start = dayCellRing_->firstUsed();
      // One extra row above and one below the visible ones, matching the shownRows() + 2 rows that
      // positionRows lays out for 0.
      count = 7 * shownRows() + 14;
      d = topRowDate_;
      firstVisibleDate_ = topRowDate_ + 7;
    } else if (rows > 0) {
      // The mark is the last cell used before the new rows were taken; its tag still holds a date,
      // and the new cells carry on from the next day.
      start = dayCellRing_->AddForward(dayCellRing_->markSaturdayBelow(), 1);
      count = 7 * rows;
      d = *cellDate(dayCellRing_->markSaturdayBelow()) + 1;
    } else {
      start = dayCellRing_->AddBackward(dayCellRing_->markSundayAbove, 1);
      count = -7 * rows;
      d = *cellDate(dayCellRing_->markSundayAbove) - 1;
    }
    const vb::Date today = vb::Today();
    for (int i = 0; i < count; ++i) {
      const int index = backward ? dayCellRing_->AddBackward(start, i) : dayCellRing_->AddForward(start, i);
      forms::Label& cell = Label1(index);
      const bool edge = i == 0 || i == count - 1;
      cell.setTag(dateKey(d));
      // Last before first means an empty range, the state clearCalendar leaves; the first date
      // drawn then becomes both ends.
      if (keyedLast_ < keyedFirst_) keyedFirst_ = keyedLast_ = d;
      keyedFirst_ = std::min(keyedFirst_, d);
      keyedLast_ = std::max(keyedLast_, d);
      cell.setBackColor(plainBackColor(d));
      cell.setForeColor(dayForeColor_);
      cell.setToolTipText("");
      if (d == today) markTodayCell(index);
      if (d != currentValue_) {
        cell.font().setBold(false);
      } else {
        cell.font().setBold(true);
        // Remembered so that dayMouseDown can take the bold off this cell when another day is
        // picked.
        boldCellIndex_ = index;
        cell.setToolTipText("Current Value");
      }
      cell.setCaption(std::to_string(vb::Day(d)));
      applyStoreMarks(index, d);
      if (vb::Day(d) == 1) {
        monthStart(index, d, backward);
      } else if (edge) {
        const std::string caption = monthCaption(d);
        if (!isMonthLabelShown(caption)) {
          forms::Label& label = takeMonthLabel(backward);
          label.setCaption(caption);
          label.setTag(caption);
          label.move(monthLabelLeft(), edgeMonthLabelTop(index, d), label.width(), label.height());
          label.setVisible(true);
        }
      }
      if (d == value_) placeHoverBox(d, index);
      d += backward ? -1 : 1;
    }
    LineRightEdge.zOrder(0);
  } catch (...) {
  }
}

}  // namespace dayloom
