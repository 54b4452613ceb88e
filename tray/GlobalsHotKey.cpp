#include "tray/GlobalsHotKey.h"

#include <string>

#include "addin/shared/Settings.h"
#include "platform/com/Creation.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Windows.h"

namespace dayloom::GlobalsHotKey {

std::shared_ptr<com::Dispatch> calendarObject;
bool hotKeyCtrlShiftC = true;
bool hotKeyWindowsC = false;

namespace {

constexpr int kPerSetOptions = 0;
constexpr int kForceAtMouse = 1;

bool setting(const char* key, bool byDefault) {
  return SettingBool(ReadSetting(kSettingsApp, "FormCalOptions", key, byDefault ? "True" : "False")).value_or(byDefault);
}

void showCalendar(int position) {
  if (!calendarObject) ensureCalendarObject();
  if (!calendarObject) return;
  try {
    calendarObject->call("ShowCalendar", {vb::Variant(position), vb::Variant(true)});
  } catch (const std::exception&) {
    // The library went away: the next check finds it again.
  }
}

}  // namespace

void readHotKeySettings() {
  hotKeyCtrlShiftC = setting("OptionCtrlShiftC", true);
  hotKeyWindowsC = setting("OptionWindowsC", false);
}

void ensureCalendarObject() {
  if (calendarObject) return;
  try {
    try {
      calendarObject = com::GetObject(std::nullopt, kWindowsCalendarProgId);
    } catch (const vb::Error&) {
      calendarObject = com::CreateObject(kWindowsCalendarProgId);
    }
    calendarObject->call("LoadOnly");
  } catch (const std::exception&) {
    // Not reachable now; kept if created, tried again otherwise.
  }
}

void showCalendarAtMouse() { showCalendar(kForceAtMouse); }

void onHotKey() {
  const std::string title = vb::Trim(vb::UCase(win::GetWindowText(win::GetForegroundWindow(), 261)));
  for (const char* word : {"MICROSOFT EXCEL", "MICROSOFT WORD", "DAYLOOM"})
    if (title.find(word) != std::string::npos) return;
  showCalendar(kPerSetOptions);
}

}  // namespace dayloom::GlobalsHotKey
