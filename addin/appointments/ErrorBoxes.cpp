/*
 * Shows a message box unless one under the same key was stored within the interval. An unreadable
 * stored time counts as none, and a failure to show or store is logged, not raised.
 */
#include "addin/appointments/ErrorBoxes.h"

#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"

namespace dayloom {

bool showThrottledBox(const std::string& section, const std::string& key, double intervalMinutes,
                      const vb::Variant& prompt, int buttons, MacroHost* host) {
  const vb::Date now = vb::Now();
  vb::Date last = 0;
  try {
    const std::string stored = ReadSetting(kSettingsApp, section, key, vb::Variant(0));
    if (!stored.empty() && stored != "0") last = parseDateValue(vb::Variant(stored));
  } catch (const std::exception&) {
    last = 0;
  }
  // The stored text keeps whole seconds, rounded: a box shown this second may read as the next one.
  constexpr double kStoredRounding = 1.0 / 86400;
  // Times are in days, so one minute is 1/1440. A stored time more than a second ahead of the
  // clock does not hold the box back.
  if (last != 0 && now - last <= intervalMinutes / 1440.0 && now >= last - kStoredRounding) return false;
  CloseStatusForm(host);
  try {
    MsgBoxLang(prompt, buttons, vb::Variant(std::string("Dayloom")));
  } catch (const std::exception& e) {
    WriteLog(std::string("message box failed: ") + e.what(), section);
  }
  try {
    // Stores the time from before the box opened, so the interval includes the wait for an answer.
    WriteSetting(kSettingsApp, section, key, SettingText(vb::Variant::date(now)));
  } catch (const std::exception& e) {
    WriteLog(std::string("could not record the box time: ") + e.what(), section);
  }
  return true;
}

}  // namespace dayloom
