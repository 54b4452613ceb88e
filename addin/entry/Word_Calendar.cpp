/*
 * Connects Word to the one shared picker. A show records Word and its window caption in the module
 * state, attaches or creates the picker, then refocuses a visible one or starts a hidden one
 * modeless and topmost. The modal pick passes the same recording step to RunPickADate instead of
 * running it itself.
 */
#include "addin/entry/Word_Calendar.h"

#include <cmath>

#include "addin/entry/PickerHolder.h"
#include "addin/entry/PickerSettings.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_Windows.h"
#include "platform/com/Dispatch.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"

namespace dayloom {

namespace {

// Records the Word application and its active window's caption.
void takeWord(const vb::Variant& caller) {
  ModuleState& s = Shared();
  s.WordApplication = caller.isObject() && !caller.isNothing() ? caller.object() : nullptr;
  // The old caption goes first, so a null caller or a Word without an active window leaves it
  // empty.
  s.WordWindowCaption.clear();
  if (!s.WordApplication) return;
  const vb::Variant window = s.WordApplication->get("ActiveWindow");
  if (window.isObject() && !window.isNothing()) s.WordWindowCaption = vb::CStr(window.object()->get("Caption"));
}

}  // namespace

Word_Calendar::~Word_Calendar() {
  Shared().WordApplication.reset();
  ReleaseSharedForms();
}

void Word_Calendar::UnloadCalendar() { UnloadPicker(); }

void Word_Calendar::ShowCalendar(const vb::Variant& caller, vb::Date startingDate, int position) {
  TrapUnlessDeveloper([&] {
    ModuleState& s = Shared();
    s.HostMode = 2;
    s.StartPosition = position;
    takeWord(caller);
    // The caption must already be recorded here, since an existing picker is re-parented by it.
    if (CurrentPicker())
      CurrentPicker()->makeParentOfApplication(s.WordWindowCaption);
    else
      EnsurePicker();
    FormDatePicker2& picker = *CurrentPicker();
    if (picker.visible()) {
      picker.setScreenPosition(true);
      picker.ScrollingCalendar1.setFocus();
      // A date that rounds to 7 or less counts as none: the default 0 leaves the visible picker on
      // its date, while 45000 moves it.
      if (std::round(startingDate) > 7) picker.GotoDate(startingDate);
      return;
    }
    StartHiddenPicker(picker, startingDate, "OptionDefaultToTodayWord");
    if (std::round(startingDate) > 7) picker.GotoDate(startingDate);
    picker.show(forms::vbModeless);
    if (picker.hWnd()) SetTopMost(picker.hWnd(), true);
  });
}

vb::Date Word_Calendar::ShowCalendarToPickDate(const vb::Variant& caller, vb::Date startingDate) {
  Shared().HostMode = 5;
  return RunPickADate(startingDate, [&] { takeWord(caller); });
}

void Word_Calendar::ShowOptions() {
  TrapUnlessDeveloper([] { RunOptionsDialog(); });
}

std::shared_ptr<AboutManager> Word_Calendar::Info() { return std::make_shared<AboutManager>(); }

}  // namespace dayloom
