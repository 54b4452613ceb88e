/*
 * Opens the shared picker for Excel, modeless through ShowCalendar or for a single date through
 * ShowCalendarToPickDate, and moves an open picker to the active cell's date. Host mode and host
 * application live in Shared(), so the latest call decides them for every object that uses this
 * state. ShowCalendar subscribes to the caller's Excel events before it prepares the picker; the
 * pick-a-date call drops the subscription first.
 */
#include "addin/entry/Excel_Calendar.h"

#include <cmath>

#include "addin/entry/PickerHolder.h"
#include "addin/entry/PickerSettings.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/Range.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"

namespace dayloom {

namespace {
// A caller that is no object, or is Nothing, gives a null host instead of an error.
std::shared_ptr<com::Dispatch> dispatchOf(const vb::Variant& caller) {
  if (!caller.isObject() || caller.isNothing()) return nullptr;
  return caller.object();
}
}  // namespace

Excel_Calendar::~Excel_Calendar() {
  Shared().HostApplication.reset();
  // The selection handler holds this, so it has to be disconnected before the object is gone.
  unsubscribe();
  ReleaseSharedForms();
}

void Excel_Calendar::subscribe(const vb::Variant& caller) {
  // Ends the earlier subscription first, so repeated ShowCalendar calls don't leave two handlers
  // behind.
  unsubscribe();
  excel::Application* app = excel::applicationOf(caller);
  if (!app) return;
  selectionChange_ = app->Events().SheetSelectionChange.connect([this](excel::Worksheet, excel::Range) { selectionChanged(); });
  beforeClose_ = app->Events().WorkbookBeforeClose.connect([](excel::Workbook&, bool&) { UnloadPicker(); });
  subscribed_ = true;
}

void Excel_Calendar::unsubscribe() {
  selectionChange_.disconnect();
  beforeClose_.disconnect();
  subscribed_ = false;
}

void Excel_Calendar::selectionChanged() {
  // Selecting the cell again below raises the event again.
  if (followingSelection_) return;
  followingSelection_ = true;
  // Clears the flag on every way out; left set after an early return, it would end the following
  // for good.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{followingSelection_};
  try {
    FormDatePicker2* picker = CurrentPicker();
    if (!Shared().FollowExcelSelection || !picker || !picker->visible()) return;
    excel::Application* app = excel::applicationOf(vb::Variant(Shared().HostApplication));
    if (!app) return;
    const excel::Range cell = app->ActiveCell();
    const vb::Variant v = cell.Value();
    if (!v.isDate()) return;
    picker->setValue(vb::CDate(v));
    // The focus stays in Excel.
    cell.Select();
  } catch (...) {
  }
}

void Excel_Calendar::UnloadCalendar() { UnloadPicker(); }

bool Excel_Calendar::calendarVisible() {
  try {
    const FormDatePicker2* picker = CurrentPicker();
    return picker && picker->visible();
  } catch (...) {
    return false;
  }
}

void Excel_Calendar::ShowCalendar(const vb::Variant& caller, vb::Date startingDate, int position, bool) {
  TrapUnlessDeveloper([&] {
    ModuleState& s = Shared();
    s.HostMode = 1;
    s.HostApplication = dispatchOf(caller);
    subscribe(caller);
    s.StartPosition = position;
    FormDatePicker2& picker = EnsurePicker();
    if (picker.visible()) {
      picker.ScrollingCalendar1.setFocus();
      // An open picker is reused. A date moves it only if it rounds to more than 7: 0 or 7.4 leave
      // it alone, 7.6 rounds to 8 and is shown.
      if (std::round(startingDate) > 7) picker.GotoDate(startingDate);
      return;
    }
    StartHiddenPicker(picker, startingDate, "OptionDefaultToToday");
    picker.show(forms::vbModeless);
    if (startingDate > 0) picker.ScrollingCalendar1.positionMouseAtValueDate();
    picker.makeParentOfApplication(s.WordWindowCaption);
  });
}

vb::Date Excel_Calendar::ShowCalendarToPickDate(const vb::Variant& caller, vb::Date startingDate) {
  Shared().HostMode = 4;
  // Without this, a selection change could still move the picker through this object while the
  // user picks.
  unsubscribe();
  return RunPickADate(startingDate, [&] { Shared().HostApplication = dispatchOf(caller); });
}

vb::Variant Excel_Calendar::getHolidays(std::string& forCountry) {
  vb::Variant table;
  TrapUnlessDeveloper([&] {
    Holiday holiday;
    // The key is put in front in a copy, so this step leaves the caller's country text unchanged.
    std::string request = HolidayCallerKey() + forCountry;
    table = holiday.getHolidays(request, holidayNeededFor_CalendarMaker);
  });
  return table;
}

void Excel_Calendar::ShowOptions() {
  UnloadPicker();
  TrapUnlessDeveloper([] { RunOptionsDialog(); });
}

std::shared_ptr<AboutManager> Excel_Calendar::Info() { return std::make_shared<AboutManager>(); }

}  // namespace dayloom
