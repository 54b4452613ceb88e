/*
 * Every read goes through PickerOption, which answers the caller's default text when the store
 * throws, so a failing store reaches the typed readers as their own default.
 */
#include "addin/entry/PickerSettings.h"

#include "addin/shared/Globals_OptionLists.h"
#include "addin/shared/Settings.h"

namespace dayloom {

std::string PickerOption(std::string_view key, std::string_view defaultText) {
  try {
    return ReadSetting(kSettingsApp, kOptionsSection, key, vb::Variant(std::string(defaultText)));
  } catch (...) {
    return std::string(defaultText);
  }
}

bool PickerFlag(std::string_view key, bool defaultValue) {
  return SettingBool(PickerOption(key, defaultValue ? "True" : "False")).value_or(defaultValue);
}

bool PickerIsOne(std::string_view key, std::string_view defaultText) {
  const auto n = SettingNumber(PickerOption(key, defaultText));
  return n && *n == 1.0;
}

std::string ChosenDateFormatName() {
  // The names load on first need; front() is called only once the list is known to hold something.
  if (DateFormatNames().empty()) LoadSharedLists();
  const std::string first = DateFormatNames().empty() ? "" : NormalizeDateFormatName(DateFormatNames().front());
  return NormalizeDateFormatName(PickerOption("ComboDateFormat", first));
}

}  // namespace dayloom
