/*
 * Holds one calendar object and two hot-key switches for the tray program, and turns a hot key or
 * a request at the mouse into a ShowCalendar call. The object is fetched on first need, so showing
 * the calendar doesn't depend on an earlier ensureCalendarObject. The switches keep their starting
 * values until readHotKeySettings replaces them.
 */
#include "tray/GlobalsHotKey.h"

#include "addin/entry/EntryDispatch.h"
#include "addin/shared/Settings.h"
#include "common/ForegroundTitle.h"
#include "platform/com/Creation.h"
#include "platform/vb/Error.h"

namespace dayloom::GlobalsHotKey {

std::shared_ptr<com::Dispatch> calendarObject;
bool hotKeyCtrlShiftC = true;
bool hotKeyWindowsC = false;

namespace {

constexpr int kPerSetOptions = 0;
constexpr int kForceAtMouse = 1;

// Text that SettingBool gets no value from yields byDefault, so an unreadable entry acts like a
// missing one.
bool setting(const char* key, bool byDefault) {
  return SettingBool(ReadSetting(kSettingsApp, "FormCalOptions", key, byDefault ? "True" : "False")).value_or(byDefault);
}

void showCalendar(int position) {
  if (!calendarObject) ensureCalendarObject();
  // Still null when no object could be fetched or created; the request is then dropped silently.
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
  if (!foregroundIsOfficeOrDayloom()) showCalendar(kPerSetOptions);
}

}  // namespace dayloom::GlobalsHotKey
