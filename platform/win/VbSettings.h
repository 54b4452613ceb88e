#pragma once
// VB's GetSetting, SaveSetting and DeleteSetting: text values under
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>, the tree the
// Office macros and every library of ours share. While a run holds the application's settings
// (RunSettings), reads come from the run and writes reach both.
#include <string>
#include <string_view>

namespace win {

// The value, or the default when the application, section or key is missing or the value is not
// text. Creates nothing. A damaged registry raises vb::Error 75 naming its file.
std::string GetSetting(std::string_view application, std::string_view section, std::string_view key,
                       std::string_view defaultValue = {});
// Creates the keys as needed. An empty application or section raises Invalid procedure call (5).
void SaveSetting(std::string_view application, std::string_view section, std::string_view key,
                 std::string_view value);
// Without a key the whole section goes, without a section the whole application. Raises 5 when
// what is named does not exist.
void DeleteSetting(std::string_view application, std::string_view section = {}, std::string_view key = {});

// The key of an application's section under HKEY_CURRENT_USER ("Software\VB and VBA Program
// Settings\Dayloom\FormCalOptions"); without a section, the application's key.
std::string settingsKeyPath(std::string_view application, std::string_view section);

}  // namespace win
