/*
 * Keeps the one picker in the shared state, creating it on demand, and runs the modal pick-a-date
 * call and the options dialog. RunPickADate discards any old picker, lets takeHost set up, loads a
 * new one, waits in the modal show and reads the day from it.
 */
#include "addin/entry/PickerHolder.h"

#include <memory>
#include <utility>

#include <cmath>

#include "addin/entry/FormCalOptions.h"
#include "addin/entry/PickerSettings.h"
#include "addin/shared/Globals_ModuleState.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "addin/shared/Settings.h"

namespace dayloom {

namespace {
OptionsDialogRunner& optionsRunner() {
  static OptionsDialogRunner runner;
  return runner;
}
}  // namespace

FormDatePicker2* CurrentPicker() { return dynamic_cast<FormDatePicker2*>(Shared().DatePicker.get()); }

FormDatePicker2& EnsurePicker() {
  if (FormDatePicker2* p = CurrentPicker()) return *p;
  auto picker = std::make_shared<FormDatePicker2>();
  // Registered before the load, so code running during it finds this picker and does not create a
  // second.
  Shared().DatePicker = picker;
  picker->load();
  return *picker;
}

void UnloadPicker() noexcept {
  // Emptied first, so CurrentPicker() is already null while the window unloads.
  std::shared_ptr<forms::Form> picker = std::exchange(Shared().DatePicker, nullptr);
  if (!picker) return;
  try {
    picker->unload();
  } catch (...) {
  }
  try {
    picker.reset();
  } catch (...) {
  }
}

void StartHiddenPicker(FormDatePicker2& picker, vb::Date startingDate, std::string_view todayOption) {
  picker.setValueDateIfPermitted(startingDate, true);
  // Start dates below 10 count as none given.
  if (startingDate < 10 && PickerFlag(todayOption, false)) {
    picker.PickedDate = std::floor(vb::Now());
    picker.ScrollingCalendar1.setValue(picker.PickedDate);
  }
  picker.setScreenPosition(true);
}

vb::Date RunPickADate(vb::Date startingDate, const std::function<void()>& takeHost) {
  vb::Date result = 0;
  TrapUnlessDeveloper([&] {
    UnloadPicker();
    // Must come before EnsurePicker, whose load reads the host mode.
    takeHost();
    FormDatePicker2& picker = EnsurePicker();
    picker.setValueDateIfPermitted(startingDate, false);
    picker.setScreenPosition(true);
    picker.show(forms::vbModal);
    result = picker.PickedDate;
  });
  // Runs after a trapped error too; the result is then still 0.
  UnloadPicker();
  return result;
}

void TrapUnlessDeveloper(const std::function<void()>& step) {
  if (IsDeveloperRun()) return step();
  try {
    step();
  } catch (...) {
  }
}

void SetOptionsDialogRunner(OptionsDialogRunner runner) { optionsRunner() = std::move(runner); }

bool RunOptionsDialog() {
  // A runner that has been set replaces the real dialog.
  if (optionsRunner()) return optionsRunner()();
  auto dialog = std::make_unique<FormCalOptions>();
  dialog->show(forms::vbModal);
  const bool ok = dialog->OKClicked;
  if (dialog->isLoaded()) dialog->unload();
  return ok;
}

}  // namespace dayloom
