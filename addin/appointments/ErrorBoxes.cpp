#include "addin/appointments/ErrorBoxes.h"

#include <map>
#include <mutex>

#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"

namespace dayloom {

namespace {

// The time text this process last recorded under each key. The stored time throttles only the
// boxes of the run that stored it: another run, earlier or at the same time, shows its own.
std::mutex recordedMutex;
std::map<std::string, std::string>& recorded() {
  static std::map<std::string, std::string> texts;
  return texts;
}

}  // namespace

bool showThrottledBox(const std::string& section, const std::string& key, double intervalMinutes,
                      const vb::Variant& prompt, int buttons, MacroHost* host) {
  const vb::Date now = vb::Now();
  const std::string slot = section + "\\" + key;
  vb::Date last = 0;
  try {
    const std::string stored = ReadSetting(kSettingsApp, section, key, vb::Variant(0));
    std::lock_guard lock(recordedMutex);
    const auto mine = recorded().find(slot);
    if (mine != recorded().end() && mine->second == stored && !stored.empty() && stored != "0")
      last = parseDateValue(vb::Variant(stored));
  } catch (const std::exception&) {
    last = 0;
  }
  // The stored text keeps whole seconds: a time a moment ago may read as a moment ahead.
  constexpr double kSecond = 1.0 / 86400;
  if (last != 0 && now - last <= intervalMinutes / 1440.0 && now + kSecond >= last) return false;
  CloseStatusForm(host);
  try {
    MsgBoxLang(prompt, buttons, vb::Variant(std::string("Dayloom")));
  } catch (const std::exception& e) {
    WriteLog(std::string("message box failed: ") + e.what(), section);
  }
  try {
    const std::string text = SettingText(vb::Variant::date(now));
    WriteSetting(kSettingsApp, section, key, text);
    std::lock_guard lock(recordedMutex);
    recorded()[slot] = text;
  } catch (const std::exception& e) {
    WriteLog(std::string("could not record the box time: ") + e.what(), section);
  }
  return true;
}

}  // namespace dayloom
