// The month labels: hover, clicks, the month pop-up and the jump to a month.
#include <algorithm>
#include <cmath>

#include "control/MiscFunctions.h"
#include "control/ScrollingCalendar.h"
#include "control/dateFunctions.h"
#include "control/frmSelectMonth.h"
#include "platform/com/Dispatch.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Form.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Input.h"
#include "platform/win/Windows.h"

namespace dayloom {
namespace {

// A label's tag, "MMM<LF>YYYY", read back as the first day of its month; 0 when it is not one.
vb::Date monthDateOfTag(const std::string& tag) {
  // The line feed splits the tag: "Mar", LF, "2024" gives the name "Mar" and the year 2024. A tag
  // without one yields 0, which monthHover takes as "no month here".
  const auto lf = tag.find('\n');
  if (lf == std::string::npos) return 0;
  const std::string name = tag.substr(0, lf);
  const int year = static_cast<int>(vb::Val(tag.substr(lf + 1)));
  // The name is matched by formatting the first of each month with the same "MMM" pattern, so it
  // is found in whatever language formatDateSafe writes. The year 2004 only serves to build the
  // twelve names.
  for (int m = 1; m <= 12; ++m)
    if (formatDateSafe(vb::DateSerial(2004, m, 1), "MMM") == name) return vb::DateSerial(year, m, 1);
  return 0;
}

}  // namespace

// The pointer outlives a closed pop-up, so a non-null monthPopup_ alone does not mean that one is
// on screen.
bool ScrollingCalendar::monthPopupOpen() const { return monthPopup_ && monthPopup_->isLoaded() && monthPopup_->visible(); }

void ScrollingCalendar::closeMonthPopup() {
  if (monthPopupOpen()) monthPopup_->closePopup();
}

// With clearOnly set, the index is ignored and the label underlined last is cleared; otherwise the
// label at index is underlined and remembered.
void ScrollingCalendar::underlineMonthLabel(int index, bool clearOnly) {
  try {
    if (clearOnly) {
      forms::Label& last = LabelMonth(underlinedMonthIndex_);
      // A label the ring handed to another month keeps its look.
      if (last.tag() == underlinedMonthTag_) last.font().setUnderline(false);
      return;
    }
    forms::Label& label = LabelMonth(index);
    if (!label.font().underline()) label.font().setUnderline(true);
    // Index and tag are remembered together: the tag lets a later clear tell whether the label
    // still stands for the same month.
    underlinedMonthIndex_ = index;
    underlinedMonthTag_ = label.tag();
  } catch (...) {
  }
}

void ScrollingCalendar::monthHover(int index) {
  // Stamped before the early returns, so the mouse counts as active even while the pop-up is open.
  lastMouseTime_ = vb::Time();
  if (!ambientUserMode() || monthPopupOpen()) return;
  const vb::Date month = monthDateOfTag(LabelMonth(index).tag());
  if (month == 0) return;
  // The last day is the first of the next month less one. For December, month 13 rolls over to 1
  // January of the next year, and one day less is 31 December.
  const vb::Date target = lastDayOnMonthClick_ ? vb::DateSerial(vb::Year(month), vb::Month(month) + 1, 1) - 1 : month;
  int cell = cellIndexOfDate(target);
  if (cell < 0) {
    try {
      if (lastDayOnMonthClick_) {
        // The bracket is the last visible day. With 6 rows from day 100 that is day 141; a target
        // on day 150 is 9 days further, and 9 / 7 rounded up scrolls 2 weeks.
        const double days = target - (wholeDay(firstVisibleDate_) + 7.0 * shownRows() - 1);
        forcedScrollWeeks_ = static_cast<int>(std::ceil(days / 7));
        if (forcedScrollWeeks_ > 0) scrollButtonPress(true);
      } else {
        // Here the first of the month lies above the top row, so the difference is negative: 10
        // days before the first visible day gives 2 weeks back.
        const double days = target - wholeDay(firstVisibleDate_);
        forcedScrollWeeks_ = static_cast<int>(std::ceil(std::abs(days) / 7));
        if (forcedScrollWeeks_ > 0) scrollButtonPress(false);
      }
    } catch (...) {
    }
    // Reset even when the scroll threw, so the forced count does not leak into a later button
    // press. The cell is then looked up again, because scrolling changes which cell holds which
    // date.
    forcedScrollWeeks_ = 0;
    cell = cellIndexOfDate(target);
    if (cell < 0) return;
  }
  forceHoverOn(cell);
  try {
    std::string tip;
    if (webCalendarOnMonthClick_)
      tip = "Click for " + formatDateSafe(month, "MMM YYYY") + (lastDayOnMonthClick_ ? " Holidays" : " Holiday Info");
    else
      tip = "Click for: " + formatDateSafe(target, "MMM d, YYYY");
    if (LabelMonth(index).toolTipText() != tip) LabelMonth(index).setToolTipText(tip);
  } catch (...) {
  }
  underlineMonthLabel(index, false);
}

void ScrollingCalendar::monthMouseUp(int index, int button) {
  try {
    if (button != forms::vbRightButton) {
      // While the pop-up is open, a click does nothing but close it.
      if (monthPopupOpen()) {
        closeMonthPopup();
        return;
      }
      // The click works on value_, not on the label's month. If that day is out of view the cell
      // step is skipped, but the click or the holiday calendar still follows.
      const int cell = cellIndexOfDate(value_);
      if (cell >= 0) dayMouseDown(cell, forms::vbLeftButton);
      if (webCalendarOnMonthClick_)
        launchHolidayCalendar(monthDateOfTag(LabelMonth(index).tag()), "/U");
      else
        raiseDayClick(value_);
      return;
    }
    win::POINT p;
    win::GetCursorPos(p);
    // The old pop-up is closed, not destroyed, while one of its own handlers may still be running.
    closeMonthPopup();
    // The new pop-up is fully set up in a local pointer first. If any of this throws, monthPopup_
    // keeps the old object; the move below is what destroys it.
    auto popup = std::make_unique<frmSelectMonth>();
    popup->init(this, LabelMonth(0).font(), LabelMonth(0).backColor(), SelDateBox.borderColor(), LabelMonth(0).foreColor(),
                LineLeftEdge.borderColor());
    popup->SetTopMost(isHostTopmost());
    popup->setValue(monthDateOfTag(LabelMonth(index).tag()), p.x, p.y);
    monthPopup_ = std::move(popup);
    try {
      // This clears the label remembered from the last hover, which need not be the clicked one,
      // so the clicked label is cleared separately.
      underlineMonthLabel(index, true);
      LabelMonth(index).font().setUnderline(false);
      try {
        // A modeless form is refused while a modal one is up, so a failure here is answered by
        // showing the pop-up modally.
        monthPopup_->show(forms::vbModeless, &parentForm());
      } catch (...) {
        monthPopup_->show(forms::vbModal, &parentForm());
      }
    } catch (...) {
    }
  } catch (const std::exception& e) {
    ReportError(std::string("LabelMonth_MouseUp Err: ") + e.what());
  }
}

// Replays a press and a double click on the cell showing value_; when that day is not in view,
// nothing happens.
void ScrollingCalendar::monthDoubleClick(int /*index*/) {
  const int cell = cellIndexOfDate(value_);
  if (cell < 0) return;
  dayMouseDown(cell, forms::vbLeftButton);
  dayDoubleClick(cell);
}

bool ScrollingCalendar::isHostTopmost() const {
  try {
    auto host = extenderParent();
    if (!host) return false;
    // The host is reached late-bound, so a container without a usable hWnd ends in the catch and
    // counts as not topmost.
    const auto window = static_cast<win::HWND>(vb::CLng(host->get("hWnd")));
    return (win::GetWindowLong(window, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) != 0;
  } catch (...) {
    return false;
  }
}

void ScrollingCalendar::gotoMonth(vb::Date monthDate) {
  // The day of the month is kept where the new month has it: from the 31st, a jump to April lands
  // on the 30th.
  const int day = std::min(vb::Day(value_), daysInMonth(monthDate));
  // The jump stays inside the scroll range.
  value_ = std::clamp(vb::DateSerial(vb::Year(monthDate), vb::Month(monthDate), day), minScrollDate_, maxScrollDate_);
  Redraw();
}

}  // namespace dayloom
