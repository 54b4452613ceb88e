// Where the picker starts: its first value, its owner window and its place on the screen.
#include <cmath>

#include "addin/entry/FormDatePicker2.h"
#include "addin/entry/PickerSettings.h"
#include "addin/shared/ClassGetWordHwnd.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Settings.h"
#include "platform/com/Dispatch.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/Range.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Clock.h"
#include "platform/win/Input.h"
#include "platform/win/Windows.h"

namespace dayloom {

namespace {

constexpr int kStartAtMouse = 1;  // StartUpPosition_ForceAtMouse

// Now carries the time as a fraction of a day; floor leaves the bare date.
vb::Date today() { return std::floor(vb::Now()); }

// The date Excel's active cell holds, if it holds one.
std::optional<vb::Date> excelSelectionDate() {
  excel::Application* app = excel::applicationOf(vb::Variant(Shared().HostApplication));
  if (!app) return std::nullopt;
  const vb::Variant v = app->ActiveCell().Value();
  if (!v.isDate()) return std::nullopt;
  return vb::CDate(v);
}

}  // namespace

// Rounded d above zero means a date was given, and zero or less means none. Without one, modes 1
// and 4 start at the active cell's date or today if the option allows it, else they leave the
// calendar's value alone and stop following the selection; modes 2 and 5 change nothing. Only the
// test uses the rounded number: the calendar receives d itself.
void FormDatePicker2::setValueDateIfPermitted(vb::Date d, bool noMouseMove) {
  const int mode = Shared().HostMode;
  const double whole = std::round(d);
  auto moveMouse = [&] {
    // The pointer can only be put on a day that is on the screen, so a call before the show, as
    // RunPickADate makes, leaves the mouse where it is.
    if (!noMouseMove && visible()) ScrollingCalendar1.positionMouseAtValueDate();
  };
  if (mode == 1 || mode == 4) {
    const bool follow = PickerIsOne("CheckUpdateCalendar", "1");
    if (whole > 0) {
      Shared().FollowExcelSelection = follow;
      ScrollingCalendar1.setValue(d);
      moveMouse();
    } else if (PickerFlag("OptionDefaultToSelected", true)) {
      std::optional<vb::Date> selected;
      // Excel can refuse the call, for instance while a cell is being edited; the picker then
      // starts at today.
      try {
        selected = excelSelectionDate();
      } catch (...) {
      }
      ScrollingCalendar1.setValue(selected.value_or(today()));
      // The mouse follows a date found in the cell, not the fallback to today.
      if (selected) moveMouse();
      Shared().FollowExcelSelection = follow;
    } else {
      Shared().FollowExcelSelection = false;
    }
  } else if ((mode == 2 || mode == 5) && whole > 0) {
    ScrollingCalendar1.setValue(d);
    moveMouse();
  }
}

// Despite the name, this sets the owner: for a top-level window GWL_HWNDPARENT names the window it
// stays above and is minimised with. It needs an existing window handle and returns quietly
// without one.
void FormDatePicker2::makeParentOfApplication(const std::string& caption) {
  try {
    const int mode = Shared().HostMode;
    if (!hWnd()) return;
    if (mode == 1) {
      std::string excelCaption;
      if (Shared().HostApplication) excelCaption = vb::CStr(Shared().HostApplication->get("Caption"));
      const win::HWND owner = win::FindWindow(std::string("XLMAIN"), excelCaption);
      win::SetWindowLong(hWnd(), win::GWL_HWNDPARENT, static_cast<std::int32_t>(owner));
    } else if (mode == 2) {
      const win::HWND owner = ClassGetWordHwnd().FindWordHwnd(caption);
      // When no Word window is found, the owner already set is kept.
      if (owner) win::SetWindowLong(hWnd(), win::GWL_HWNDPARENT, static_cast<std::int32_t>(owner));
    } else if (mode == 3) {
      // Only a shown window can take the focus; at load the activation gives it to the calendar.
      if (visible()) ScrollingCalendar1.setFocus();
    }
  } catch (const std::exception& e) {
    ReportError(e.what(), "makeParentOfApplication");
  }
}

// Places the window once; later calls return at once so that a window the user has moved stays
// put, unless force asks for a new placement. The flag is set before the work, so a failed attempt
// is not repeated by itself.
void FormDatePicker2::setScreenPosition(bool force) {
  if (force) positionDone_ = false;
  if (positionDone_) return;
  positionDone_ = true;
  try {
    // The options are tried in order and the first one set decides. With only the automatic one
    // on, mode 1 goes to the mouse when StartPosition is 1 and to the remembered place otherwise,
    // while modes 4 and 5 go to the mouse. With none set, the mouse decides.
    bool atMouse = true;
    if (PickerFlag("OptionRememberLast", false)) {
      atMouse = false;
    } else if (PickerFlag("OptionDefaultToMousePosition", false)) {
      atMouse = true;
    } else if (PickerFlag("OptionAutoPos", false)) {
      const int mode = Shared().HostMode;
      atMouse = Shared().StartPosition == kStartAtMouse || mode == 4 || mode == 5;
    }
    if (atMouse)
      placeAtMouse();
    else
      placeRemembered();
  } catch (const std::exception& e) {
    ReportError(e.what(), "setScreenPosition Error");
  }
}

void FormDatePicker2::placeAtMouse() {
  win::POINT p{};
  win::GetCursorPos(p);
  // The cursor comes in pixels and the form moves in twips: at 15 twips a pixel, the point 100,
  // 200 becomes 1500, 3000.
  move(p.x * PixelWidthTwips(), p.y * PixelHeightTwips(), width(), height());
  forceInScreenBounds();
}

// Here -1 stands for a coordinate that is missing or unreadable. Left and top are judged
// separately, so one can be restored while the other keeps its current value.
void FormDatePicker2::placeRemembered() {
  auto remembered = [](const char* key) {
    return SettingNumber(ReadSetting(kSettingsApp, kPickerSection, key, vb::Variant(-1))).value_or(-1);
  };
  const double savedLeft = remembered("Left");
  const double savedTop = remembered("Top");
  if (savedLeft != -1) setLeft(savedLeft);
  if (savedTop != -1) setTop(savedTop);
  forceInScreenBounds();
}

void FormDatePicker2::forceInScreenBounds() {
  const double screenW = forms::Screen::width();
  const double screenH = forms::Screen::height();
  // Keeps 1000 twips free below the window. On a screen 16200 high, a window of 6000 may start no
  // lower than 9200.
  const double highestTop = screenH - height() - 1000;
  if (top() > highestTop) {
    setTop(highestTop);
    WriteLog("-adjusting Me.top-");
    if (IsDeveloperRun())
      WriteLog("Me.top: " + IntText(vb::Variant(top())) + "  Height:" + IntText(vb::Variant(height())), "forceInScreenBounds");
  }
  // Must follow the test above, which can itself give a negative top: a height of 15500 on that
  // screen yields -300, and this turns it into 500 so the title bar can be reached.
  if (top() < 0) {
    WriteLog("Me.top <0 so adjusting" + IntText(vb::Variant(top())) + "  Height:" + IntText(vb::Variant(height())),
             "forceInScreenBounds");
    setTop(500);
  }
  const double highestLeft = screenW - width() - width() / 4;
  if (left() > highestLeft) {
    WriteLog("-adjusting Me.Left-");
    setLeft(highestLeft);
  }
  // A negative left is right on a monitor left of the primary one; off every monitor (one unplugged
  // since) the window would never be seen again.
  if (left() < 0 && !onSomeMonitor()) {
    WriteLog("-adjusting Me.Left-");
    setLeft(0);
  }
}

// Tests the two upper corners, and one on a monitor is enough. With left -1500, width 3000 and 15
// twips a pixel the corners are at -100 and 99; the 1 is taken off because the right edge lies
// just outside the window.
bool FormDatePicker2::onSomeMonitor() const {
  const int y = static_cast<int>(top() / PixelHeightTwips());
  const int leftX = static_cast<int>(left() / PixelWidthTwips());
  const int rightX = static_cast<int>((left() + width()) / PixelWidthTwips()) - 1;
  return win::MonitorFromPoint({leftX, y}, win::MONITOR_DEFAULTTONULL) != 0 ||
         win::MonitorFromPoint({rightX, y}, win::MONITOR_DEFAULTTONULL) != 0;
}

}  // namespace dayloom
