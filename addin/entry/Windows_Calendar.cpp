/*
 * Runs the one shared picker for the stand-alone host. A show writes host mode 3 and the position
 * to the shared state, makes sure a picker exists, then either brings a visible one to the mouse
 * again or shows it modeless or modal. Loading and showing are two separate steps: a standard
 * exception in the first is reported, one in the second is swallowed.
 */
#include "addin/entry/Windows_Calendar.h"

#include <cmath>

#include "addin/entry/PickerHolder.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_Windows.h"
#include "addin/shared/Settings.h"
#include "addin/shared/UserInfo.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/win/Windows.h"

namespace dayloom {

Windows_Calendar::Windows_Calendar() {
  if (IsDeveloperRun()) WriteLog("Windows_calendar Initialize");
}

Windows_Calendar::~Windows_Calendar() {
  if (IsDeveloperRun()) WriteLog("Windows_calendar TERMINATE");
}

void Windows_Calendar::ShowCalendar(int position, bool asModeless) {
  try {
    Shared().HostMode = 3;
    Shared().StartPosition = position;
    EnsurePicker();
  } catch (const std::exception& e) {
    ReportError(e.what(), "ShowCalendar");
  }
  try {
    FormDatePicker2* picker = CurrentPicker();
    // After a reported loading failure there may be no picker to show.
    if (!picker) return;
    if (asModeless && picker->visible()) {
      picker->setScreenPosition(true);
      try {
        win::AppActivate(picker->caption());
      } catch (...) {
      }
      if (getWindowsVersionName() == "7")
        win::SetForegroundWindow(picker->hWnd());
      else
        PlaceWindowAtCursor(picker->hWnd());
      picker->ScrollingCalendar1.setFocus();
    } else if (asModeless) {
      picker->setScreenPosition(true);
      // The floor drops the time of day, so 45000.75 starts the picker on 45000.
      picker->setValue(std::floor(vb::Now()));
      picker->show(forms::vbModeless);
    } else {
      picker->setScreenPosition(true);
      picker->show(forms::vbModal);
      // A modal picker that only hid would stay loaded for nobody: end it here.
      UnloadPicker();
    }
  } catch (...) {
  }
}

void Windows_Calendar::LoadOnly() {
  if (IsDeveloperRun()) {
    EnsurePicker();
    return;
  }
  try {
    EnsurePicker();
  } catch (...) {
  }
}

void Windows_Calendar::Unload_me() { UnloadPicker(); }

std::shared_ptr<AboutManager> Windows_Calendar::Info() { return std::make_shared<AboutManager>(); }

bool Windows_Calendar::ShowOptions() {
  // The dialog opens with no picker loaded; ok stays false if the dialog throws and the error is
  // swallowed.
  UnloadPicker();
  bool ok = false;
  TrapUnlessDeveloper([&] { ok = RunOptionsDialog(); });
  return ok;
}

}  // namespace dayloom
