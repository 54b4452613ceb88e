// The pointer on the days, the day menu and its commands, focus, the wheel, the keys and go-to-date.
#include <algorithm>
#include <cmath>

#include "common/ScrollingDayloV3_Translation.h"
#include "control/MiscFunctions.h"
#include "control/ModCatchWheelScroll.h"
#include "control/ScrollingCalendar.h"
#include "control/dateFunctions.h"
#include "platform/com/Dispatch.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Math.h"
#include "platform/vb/Strings.h"
#include "platform/win/Input.h"
#include "platform/win/Windows.h"

namespace dayloom {
namespace {

// Turns mouse, wheel, keyboard and menu input into a new value, a moved hover or a scroll. A left
// press selects the day and the release raises the click, while a right release opens the menu,
// whose chosen command comes back in the menu's tag and goes to runMenuCommand. The keyboard works
// from the hovered cell and replays the same press and release handlers. Jumps to a date all end
// in gotoDate, which redraws if needed and puts the pointer on the day.
constexpr const char* kTitle = "Korvel Works Dayloom";
constexpr int kKeyEnter = 13, kKeySpace = 32, kKeyPageUp = 33, kKeyPageDown = 34;
constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
constexpr int kFirstHolidayCalendarYear = 2009, kLastHolidayCalendarYear = 2050;

}  // namespace

// Selects on the left button only, so a right press leaves the value as it was. The old cell must
// lose its bold before boldCellIndex_ is overwritten; the range test covers the index being
// negative when no cell is bold.
void ScrollingCalendar::dayMouseDown(int index, int button) {
  if (button != forms::vbLeftButton) return;
  const auto d = cellDate(index);
  if (!d) return;
  if (boldCellIndex_ >= 0 && boldCellIndex_ < Label1.count()) Label1(boldCellIndex_).font().setBold(false);
  Label1(index).font().setBold(true);
  value_ = currentValue_ = *d;
  boldCellIndex_ = index;
}

// The popup is closed before the event, so a host's handler runs with it already gone.
void ScrollingCalendar::raiseDayClick(vb::Date d) {
  closeMonthPopup();
  DayClick(d);
}

// Every button but the right one counts as a click. Outside user mode, and on cells without a
// date, nothing happens.
void ScrollingCalendar::dayMouseUp(int index, int button) {
  if (!ambientUserMode()) return;
  const auto clicked = cellDate(index);
  if (!clicked) return;
  if (button != forms::vbRightButton) {
    raiseDayClick(*clicked);
    return;
  }
  makeMenu();
  std::string note;
  const bool noted = hasNote(value_, &note);
  forms::Menu& menu = *rightClickDay_;
  menu.findItem("Addnonworkingday")
      ->setCaption(noted ? PickLanguageText("Edit &Note", "Editar &Nota", "Editar &Nota") + "\tN"
                         : PickLanguageText("Add &Note", "Agregar &Nota", "Adicionar &Nota") + "\tN");
  menu.findItem("DeleteNoteX")->setVisible(noted);
  menu.findItem("GotoCurrentValueX")->setVisible(valueSetByHost_);
  menu.findItem("ShowHolInfo")->setVisible(isHoliday(value_));
  const int year = vb::Year(value_);
  menu.findItem("ShowInHolidayCalendar")->setVisible(year >= kFirstHolidayCalendarYear && year <= kLastHolidayCalendarYear);
  // Emptied before the menu opens, so closing it without a choice leaves an empty command, which
  // matches no branch in runMenuCommand.
  menu.setTag("");
  menu.setVisible(true);
  popupMenu(menu);
  // Copied out before the tag is cleared, so the command can run after the menu is hidden and
  // ready for its next use.
  const std::string command = menu.tag();
  menu.setTag("");
  menu.setVisible(false);
  runMenuCommand(command, *clicked);
}

void ScrollingCalendar::runMenuCommand(const std::string& command, vb::Date clickedDate) {
  if (command == "GotoCurrentValueX") {
    GotoCurrentValue();
  } else if (command == "CustomizeCalendar") {
    userRequestCustomize();
  } else if (command == "GotoTodayX") {
    GotoToday();
  } else if (command == "ShowInHolidayCalendar") {
    ShowInHolidayCal();
  } else if (command == "ShowHolInfo") {
    ShowHolInf();
  } else if (command == "ShowAbout") {
    showHostAbout();
  } else if (command == "GotoAdate") {
    // A zero date makes gotoDate ask the user. It needs a variable because it writes the entered
    // date back; that result is not used here.
    vb::Date none = 0;
    gotoDate(none);
  } else if (command == "DeleteNoteX") {
    removeNote(clickedDate);
  }
}

void ScrollingCalendar::dayDoubleClick(int index) {
  closeMonthPopup();
  if (const auto d = cellDate(index)) DayDoubleClick(*d);
}

void ScrollingCalendar::showHostAbout() {
  try {
    // The call goes to the host by name; an exception from it is dropped, and so is the case of no
    // parent.
    if (auto host = extenderParent()) host->call("ShowAbout");
  } catch (...) {
  }
}

// Wheel messages are caught only while the control has focus, is visible and runs in user mode.
// Focus is set in its own try block, so a failed wheel install does not prevent it.
void ScrollingCalendar::focusEnter() {
  try {
    if (visible() && ambientUserMode()) {
      wheelWindow_ = hWnd();
      wheel::install(wheelWindow_);
    }
  } catch (...) {
  }
  try {
    PictureOuter.setFocus();
  } catch (...) {
  }
}

// Ends what focusEnter installed. Visibility is not tested, so the catch is also removed when the
// control was hidden in the meantime.
void ScrollingCalendar::focusLeave() {
  if (ambientUserMode()) wheel::remove();
}

// Only the sign of zDelta counts: 120 and 240 both cause one scroll call with forcedScrollWeeks_
// at 1. Positive scrolls towards earlier dates. The field goes back to 0 afterwards so that the
// setting does not outlast this turn of the wheel.
void ScrollingCalendar::MouseWheel(int /*fwKeys*/, int zDelta, int /*xPos*/, int /*yPos*/) {
  if (!ambientUserMode()) return;
  forcedScrollWeeks_ = 1;
  if (zDelta > 0)
    scrollCalendar(false, 0.2);
  else if (zDelta < 0)
    scrollCalendar(true, 0.2);
  try {
    PictureOuter.setFocus();
  } catch (...) {
  }
  startStopwatch();
  forcedScrollWeeks_ = 0;
}

void ScrollingCalendar::keyDown(int keyCode, int shift) {
  if (!ambientUserMode() || !dayCellRing_) return;
  try {
    const int hovered = hoverCellIndex_;
    const auto hoveredDate = cellDate(hovered);
    const int w = hoveredDate ? vb::Weekday(*hoveredDate) : 0;
    const int firstColumnDay = startWithMonday_ ? vb::vbMonday : vb::vbSunday;
    const int lastColumnDay = startWithMonday_ ? vb::vbSunday : vb::vbSaturday;
    switch (keyCode) {
      case kKeyEnter:
      case kKeySpace:
        if (!hoveredDate) return;
        // Enter and Space run a full left click on the hovered day, so the value is selected
        // before DayClick is raised.
        dayMouseDown(hovered, forms::vbLeftButton);
        dayMouseUp(hovered, forms::vbLeftButton);
        break;
      case kKeyPageUp:
        if (shift != 0)
          yearButtonPress(true);
        else
          scrollButtonPress(false);
        break;
      case kKeyPageDown:
        if (shift != 0)
          yearButtonPress(false);
        else
          scrollButtonPress(true);
        break;
      case kKeyLeft:
        // Left and Right stay within the row: with weeks starting on Monday, Right on a Sunday
        // does nothing.
        if (hoveredDate && w != firstColumnDay) forceHoverOn(dayCellRing_->AddBackward(hovered, 1));
        break;
      case kKeyRight:
        if (hoveredDate && w != lastColumnDay) forceHoverOn(dayCellRing_->AddForward(hovered, 1));
        break;
      case kKeyUp:
      case kKeyDown: {
        if (!hoveredDate) return;
        const bool down = keyCode == kKeyDown;
        const int next = down ? dayCellRing_->AddForward(hovered, 7) : dayCellRing_->AddBackward(hovered, 7);
        const vb::Date target = *hoveredDate + (down ? 7 : -7);
        const vb::Date first = wholeDay(firstVisibleDate_);
        // With six rows the last visible day is first + 41. Down from first + 38 aims at first +
        // 45, so one week is scrolled in before the hover moves.
        if (down ? target > first + 7.0 * shownRows() - 1 : target < first) {
          forcedScrollWeeks_ = 1;
          scrollCalendar(down, 0.5);
          forcedScrollWeeks_ = 0;
        }
        // A refused scroll leaves the target out of view; the hover stays.
        if (cellDate(next) == target && cellIndexOfDate(target) == next) forceHoverOn(next);
        break;
      }
      default:
        break;
    }
  } catch (...) {
    // An exception during the scroll skips the reset above, so it is repeated here.
    forcedScrollWeeks_ = 0;
  }
}

// Zero means ask; the date entered is stored in the caller's variable. A date outside the scroll
// limits returns before value_ changes.
void ScrollingCalendar::gotoDate(vb::Date& targetDate) {
  try {
    if (targetDate == 0) {
      for (;;) {
        const std::string answer =
            forms::InputBox(PickLanguageText("Enter goto date in any date format:",
                                             "Introduzca fecha de destino en cualquier formato de fecha:",
                                             "Insira a data-alvo em qualquer formato de data:"),
                            kTitle, vb::CStr(vb::Variant::date(vb::Today())));
        // An empty answer or the word FALSE cancels; any other entry that is not a date brings the
        // question back.
        if (answer.empty() || vb::UCase(answer) == "FALSE") return;
        if (vb::IsDate(vb::Variant(answer))) {
          targetDate = wholeDay(vb::CDate(vb::Variant(answer)));
          break;
        }
        MsgBoxInLanguage(LanguageVariants{"That entry was not recognized as a valid date.",
                                          "Este valor no fue reconocido como una fecha válida."},
                         64, LanguageVariants{kTitle});
      }
    }
    if (targetDate > maxScrollDate_ || targetDate < minScrollDate_) return;
    value_ = targetDate;
    int cell = -1;
    if (dayCellRing_) {
      // Looks through the visible cells first, in ring order from the top left, so a day already
      // in view needs no redraw.
      for (int i = 0; i < 7 * shownRows() && cell < 0; ++i) {
        const int index = dayCellRing_->AddForward(dayCellRing_->indexOfFirstTopLeftVisible, i);
        if (cellDate(index) == targetDate) cell = index;
      }
    }
    if (cell < 0) {
      Redraw();
      cell = cellIndexOfDate(value_);
    }
    if (cell < 0) return;
    win::RECT r{};
    if (!win::GetWindowRect(PictureOuter.hWnd(), r)) return;
    const forms::Label& c = Label1(cell);
    // Cell centre in pixels: at 15 twips per pixel, a left of 600 and a width of 300 give 750 / 15
    // = 50. The vertical sum adds PictureInner's top because the cells sit on that inner canvas,
    // while the window rectangle is PictureOuter's.
    const double x = vb::roundHalfEven((c.left() + c.width() / 2) / twipsPerPixelX());
    const double y = vb::roundHalfEven((PictureInner.top() + c.top() + c.height() / 2) / twipsPerPixelY());
    win::SetCursorPos(r.left + static_cast<int>(x), r.top + static_cast<int>(y));
  } catch (const std::exception& e) {
    ReportError("GotoDate err:" + std::to_string(errorStep_) + "  : " + e.what() + "\n ");
  }
}

void ScrollingCalendar::GotoToday() {
  vb::Date today = vb::Today();
  gotoDate(today);
}

// Passes a copy, since gotoDate may write to its argument. A current value of 0 makes it ask for a
// date.
void ScrollingCalendar::GotoCurrentValue() {
  vb::Date current = currentValue_;
  gotoDate(current);
}

}  // namespace dayloom
