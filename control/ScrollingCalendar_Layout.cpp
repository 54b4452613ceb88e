// The pool of day cells, month lines and month labels, the grid metrics and the placing of rows.
#include <algorithm>
#include <cmath>

#include "control/MiscFunctions.h"
#include "control/ScrollingCalendar.h"
#include "control/dateFunctions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Math.h"

namespace dayloom {
namespace {

// Keeps a fixed pool of labels and lines and hands them out through index rings, so scrolling
// reuses controls instead of creating them. layoutCalendar measures the fonts and sets the cell
// and header sizes; positionRows then places rows with those sizes, so it has to come later.
// positionRows also leaves the ring marks from which drawing continues. The lookups at the end
// translate between cells and dates using the ring's top-left index and the date in each cell's
// tag, and clearCalendar empties both tags and rings for a fresh start.
constexpr double kMinStripWidth = 440;

// A length snapped to whole pixels.
double snap(double twips, int tpp) { return vb::roundHalfEven(twips / tpp) * tpp; }

}  // namespace

// Heights, ring offsets and the visible date range all use this capped count, so they agree even
// when more weeks are configured than can be laid out.
int ScrollingCalendar::shownRows() const { return std::min(displayWeeksCount_, kMaxLaidOutRows); }

// Created on first use, so callers such as clearCalendar need no set-up step before it.
TrackDoneWeeks& ScrollingCalendar::track() {
  if (!track_) track_ = std::make_unique<TrackDoneWeeks>();
  return *track_;
}

const TrackDoneWeeks& ScrollingCalendar::trackDoneWeeks() { return track(); }

// Each ring takes its size from the number of controls at this moment, so the control arrays must
// be filled first. Until this has run, the methods that use dayCellRing_ return early or skip it.
void ScrollingCalendar::createRings() {
  dayCellRing_ = std::make_unique<IndexMgr>();
  dayCellRing_->init(Label1.count());
  lineRing_ = std::make_unique<IndexMgr>();
  lineRing_->init(Line1.count());
  monthLabelRing_ = std::make_unique<IndexMgr>();
  monthLabelRing_->init(LabelMonth.count());
}

void ScrollingCalendar::clearCalendar() {
  try {
    for (auto* cell : Label1.all()) {
      cell->setVisible(false);
      // An empty tag is what makes cellDate report no date, so a cleared cell cannot be clicked or
      // found as a day.
      cell->setTag("");
      cell->font().setBold(false);
      cell->setToolTipText("");
    }
    // First above last marks the range of dated cells as empty; the next draw starts it again from
    // its first date.
    keyedFirst_ = 1;
    keyedLast_ = 0;
    if (dayCellRing_) dayCellRing_->Reset();
    for (auto* line : Line1.all()) line->setVisible(false);
    if (lineRing_) lineRing_->Reset();
    for (auto* label : LabelMonth.all()) {
      label->setVisible(false);
      // isMonthLabelShown looks at tags and not at visibility, so a tag left on a hidden label
      // would stop that month from being labelled again.
      label->setTag("");
    }
    ShapeToday.setVisible(false);
    // Keeps markTodayCell from restyling a cell that carried the mark before the clearing.
    todayCellIndex_ = -1;
    if (monthLabelRing_) monthLabelRing_->Reset();
    track().weeksPositionedAbove = 0;
    track().weeksPositionedBelow = 0;
  } catch (...) {
  }
}

// The order matters: month label width gives the strip, the strip and cell width give the heading
// positions, and those place the year buttons and the outer width.
void ScrollingCalendar::layoutCalendar() {
  try {
    const int tppx = twipsPerPixelX(), tppy = twipsPerPixelY();
    // Month label size; the width measured first is kept while the font size stays.
    forms::Label& month0 = LabelMonth(0);
    month0.setWidth(220);
    month0.setCaption("FEB\n2003");
    month0.setAutoSize(false);
    month0.setAutoSize(true);
    double monthW = month0.width();
    if (!monthSizeRecorded_) {
      monthSizeRecorded_ = true;
      recordedMonthFontSize_ = month0.font().size();
      recordedMonthWidth_ = monthW;
    } else if (month0.font().size() == recordedMonthFontSize_) {
      monthW = recordedMonthWidth_;
    }
    month0.setAutoSize(false);
    const double monthH = snap(std::round(month0.height()), tppy);
    monthW = snap(std::round(monthW), tppx);
    for (auto* label : LabelMonth.all()) {
      label->setAutoSize(false);
      label->move(label->left(), label->top(), monthW, monthH);
    }
    // Month strip.
    double strip = snap(month0.width() * 1.4, tppx) + 2 * tppx;
    // Whole pixels that are never narrower than the minimum.
    if (strip < kMinStripWidth) strip = std::ceil(kMinStripWidth / tppx) * tppx;
    LabelMonthBack.move(0, 0, strip, LabelMonthBack.height());

    // Cell size: the widest of a two-digit day and the first two headings.
    forms::Label& cell0 = Label1(0);
    cell0.setCaption("28");
    cell0.setAutoSize(false);
    cell0.setWidth(100);
    cell0.font().setBold(false);
    cell0.setAutoSize(true);
    cell0.setAutoSize(false);
    // Room around the text, in whole pixels: a text height of 195 gives 253.5, which snaps to 17
    // pixels or 255 twips.
    cellH_ = snap(cell0.height() * 1.3, tppy);
    for (int i : {0, 1}) {
      LabelDayOfWeek(i).setAutoSize(true);
      LabelDayOfWeek(i).setAutoSize(false);
    }
    cellW_ = *maxOfArray({snap(cell0.width() * 1.63, tppx), snap(LabelDayOfWeek(0).width() * 1.63, tppx),
                          snap(LabelDayOfWeek(1).width() * 1.63, tppx)});
    // Only the size changes here; the cells keep their old places until positionRows moves them.
    for (auto* cell : Label1.all()) {
      cell->setAutoSize(false);
      cell->move(cell->left(), cell->top(), cellW_, cellH_);
    }

    // Header.
    LabelYear.setAutoSize(true);
    LabelDayOfWeek(0).setAutoSize(true);
    // The header is never lower than 300 twips, however small the fonts are.
    headerH_ = *maxOfArray({300.0, snap(LabelYear.height() * 1.15, tppy), snap(LabelDayOfWeek(0).height() * 1.15, tppy)});
    LabelYear.setAutoSize(false);
    LabelDayOfWeek(0).setAutoSize(false);
    LabelYearBk.setAutoSize(false);
    LabelYearBk.move(0, 0, strip - 2 * tppx, headerH_);
    CommandSpinYearDown.move(tppx, 0, CommandSpinYearDown.width(), headerH_ + tppy);
    CommandSpinYearDown.zOrder(0);
    double x = tppx;
    for (int i = 0; i < 7; ++i) {
      forms::Label& head = LabelDayOfWeek(i);
      head.setAutoSize(true);
      head.setAutoSize(false);
      // Starts at strip + tppx and advances by cell width plus one pixel, the same steps
      // positionRows uses, so each heading stands over its column.
      head.move(strip + x, headerH_ - head.height(), cellW_, head.height());
      head.zOrder(0);
      x = snap(x + head.width() + tppx, tppx);
    }
    CommandSpinYearUp.move(LabelDayOfWeek(0).left() - CommandSpinYearUp.width() + 3 * tppx, 0,
                           CommandSpinYearUp.width(), CommandSpinYearDown.height());
    CommandSpinYearUp.zOrder(0);
    LabelYear.setCaption(std::to_string(vb::Year(value_)));
    LabelYear.setAutoSize(true);
    LabelYear.setAutoSize(false);
    const double downRight = CommandSpinYearDown.left() + CommandSpinYearDown.width();
    // Centres the year in the space between the two year buttons, so both must already be in
    // place.
    LabelYear.move(downRight + (CommandSpinYearUp.left() - downRight - LabelYear.width()) / 2, headerH_ - LabelYear.height(),
                   LabelYear.width(), LabelYear.height());
    for (int i = 0; i < 7; ++i) LabelDayOfWeekBk(i).move(LabelDayOfWeek(i).left(), 0, cellW_, headerH_);
    CommandScrollUp.move(0, LabelYearBk.top() + LabelYearBk.height(), CommandScrollUp.width(), CommandScrollUp.height());
    SelDateBox.move(SelDateBox.left(), SelDateBox.top(), cellW_ - 2 * tppx, cellH_ - 2 * tppy);
    // The strip, seven columns with a one-pixel gap each, and two more pixels.
    const double outerW = strip + 2 * tppx + 7 * cellW_ + 7 * tppx;
    PictureOuter.move(0, CommandScrollUp.top() + CommandScrollUp.height(), outerW, PictureOuter.height());
    CommandScrollUp.setWidth(outerW);
    // Border style 1 moves the edge lines four pixels in instead of one.
    const double edge = borderStyle() == 1 ? 4 * tppx : tppx;
    LineLeftEdge.setPoints(edge, 0, edge, kCanvasHeight);
    LineRightEdge.setPoints(outerW - edge, 0, outerW - edge, kCanvasHeight);
    LineLeftEdge.zOrder(0);
    LineRightEdge.zOrder(0);
    LineTopRightVertical.setPoints(outerW - edge, 0, outerW - edge, headerH_);
    LineTopLeftVertical.setPoints(edge, 0, edge, headerH_);
    LineTopEdge.setPoints(0, tppy, outerW, tppy);
    CommandScrollDown.move(0, CommandScrollDown.top(), outerW, CommandScrollDown.height());
    // Comes last because it reads the outer width and the tops set above.
    fitControlToRows();
  } catch (...) {
  }
}

// One pixel gap above, between and below the rows: six rows of 255 at 15 twips per pixel give 1530
// + 7 * 15 = 1635.
int ScrollingCalendar::rowsHeight(int rows) const {
  return static_cast<int>(vb::roundHalfEven(cellH_ * rows + twipsPerPixelY() * (rows + 1)));
}

void ScrollingCalendar::fitControlToRows() {
  // Raised while the control changes its own size. Exceptions are caught before the reset below,
  // so the flag cannot stay set.
  sizingControl_ = true;
  try {
    PictureOuter.setHeight(rowsHeight(shownRows()));
    CommandScrollDown.setTop(PictureOuter.top() + PictureOuter.height());
    move(left(), top(), PictureOuter.width(), CommandScrollDown.top() + CommandScrollDown.height());
  } catch (...) {
  }
  sizingControl_ = false;
}

// 0 lays out the whole grid, a positive k adds rows below the last used cell and a negative one
// adds rows above the first. Only the full layout sets the top-left index; after adding rows,
// moving it is left to the caller.
void ScrollingCalendar::positionRows(int k) {
  try {
    if (!dayCellRing_) return;
    const int tppx = twipsPerPixelX(), tppy = twipsPerPixelY();
    const double strip = LabelMonthBack.width();
    const double pitchY = cellH_ + tppy;
    const double pitchX = cellW_ + tppx;
    if (k >= 0) {
      double top = 0;
      int rows = k;
      if (k == 0) {
        // Puts the first row one cell height above the visible area, where it waits as the hidden
        // row for scrolling.
        top = vb::roundHalfEven(-PictureInner.top() - cellH_);
        rows = shownRows() + 2;
        // The hidden row takes cells 0 to 6 of a freshly reset ring, so the first visible row
        // starts at 7.
        dayCellRing_->indexOfFirstTopLeftVisible = 7;
      } else {
        top = vb::roundHalfEven(Label1(dayCellRing_->lastUsed()).top() + cellH_ + tppy);
      }
      // Must come before nextFreePos moves the end of the ring on, since drawing starts with the
      // cell after this mark.
      dayCellRing_->setMarkSaturdayBelow(dayCellRing_->lastUsed());
      const double firstLeft = vb::roundHalfEven(strip + tppx);
      double left = firstLeft;
      for (int n = 0; n < rows * 7; ++n) {
        forms::Label& cell = Label1(dayCellRing_->nextFreePos());
        cell.setToolTipText("");
        cell.move(left, top, cellW_, cellH_);
        if (n % 7 == 6) {
          left = firstLeft;
          top += pitchY;
        } else {
          left += pitchX;
        }
        cell.setVisible(true);
      }
    } else {
      double top = vb::roundHalfEven(Label1(dayCellRing_->firstUsed()).top() - cellH_ - tppy);
      dayCellRing_->markSundayAbove = dayCellRing_->firstUsed();
      const double lastLeft = vb::roundHalfEven(6 * pitchX + strip + tppx);
      double left = lastLeft;
      // Fills from right to left and upwards, the order in which drawing counts the dates down.
      for (int n = 0; n < -k * 7; ++n) {
        forms::Label& cell = Label1(dayCellRing_->nextFreeNeg());
        cell.setVisible(false);
        cell.setToolTipText("");
        cell.move(left, top, cellW_, cellH_);
        if (n % 7 == 6) {
          left = lastLeft;
          top -= pitchY;
        } else {
          left -= pitchX;
        }
        cell.setVisible(true);
      }
    }
    LineRightEdge.zOrder(0);
  } catch (...) {
  }
}

// The tag is the only source of a cell's date. Out-of-range indexes give no date, so callers can
// pass -1 for no cell.
std::optional<vb::Date> ScrollingCalendar::cellDate(int index) const {
  if (index < 0 || index >= Label1.count()) return std::nullopt;
  const std::string& tag = Label1(index).tag();
  if (tag.empty()) return std::nullopt;
  return dateFromKey(tag);
}

int ScrollingCalendar::cellIndexOfDate(vb::Date d) const {
  try {
    if (!dayCellRing_) return -1;
    const vb::Date first = wholeDay(firstVisibleDate_);
    if (d < first || d > first + 7.0 * shownRows() - 1) return -1;
    const auto topLeft = cellDate(dayCellRing_->indexOfFirstTopLeftVisible);
    if (!topLeft) return -1;
    // Counts days from the top-left cell: a date 10 days after it is 10 ring steps on, which holds
    // wherever the ring has rotated to.
    const int offset = static_cast<int>(std::lround(wholeDay(d) - *topLeft));
    const int index = offset >= 0 ? dayCellRing_->AddForward(dayCellRing_->indexOfFirstTopLeftVisible, offset)
                                  : dayCellRing_->AddBackward(dayCellRing_->indexOfFirstTopLeftVisible, -offset);
    const auto shown = cellDate(index);
    // The cell must really carry the date; if tags and ring do not agree, for instance before
    // drawing, the answer is -1.
    return shown && *shown == d ? index : -1;
  } catch (...) {
    return -1;
  }
}

bool ScrollingCalendar::isMonthLabelShown(const std::string& tag) const {
  for (auto* label : LabelMonth.all())
    if (label->tag() == tag) return true;
  return false;
}

// Counts the week rows a month touches, with weekday 1 as Sunday. Thirty days need a sixth row
// only when the 1st falls in the last column (1 + 28 leaves one day), and 31 days when it falls in
// either of the last two.
int ScrollingCalendar::displayWeeksInMonth(vb::Date refDate) const {
  const int w = vb::Weekday(firstDayOfMonth(refDate));
  const int length = daysInMonth(refDate);
  const bool monday = startWithMonday_;
  switch (length) {
    case 28:
      return w == (monday ? 2 : 1) ? 4 : 5;
    case 29:
      return 5;
    case 30:
      return w == (monday ? 1 : 7) ? 6 : 5;
    default:
      return (monday ? (w == 7 || w == 1) : (w == 6 || w == 7)) ? 6 : 5;
  }
}

// Both read through the ring, so they stay right after scrolling has rotated it.
vb::Date ScrollingCalendar::firstVisibleDay() const {
  // 0 stands for no date, both before the rings exist and while the top-left cell is undated.
  if (!dayCellRing_) return 0;
  return cellDate(dayCellRing_->indexOfFirstTopLeftVisible).value_or(0);
}

vb::Date ScrollingCalendar::lastVisibleDay() const {
  if (!dayCellRing_) return 0;
  // The last cell is one step short of the full count: six rows put it 41 steps after the top
  // left.
  const int index = dayCellRing_->AddForward(dayCellRing_->indexOfFirstTopLeftVisible, shownRows() * 7 - 1);
  return cellDate(index).value_or(0);
}

}  // namespace dayloom
