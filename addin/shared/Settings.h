#pragma once
// The settings store and the switches the whole library asks (part of the Globals module).
//
// Settings live in HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>,
// one REG_SZ value per key; the Office macros read and write the same tree, so the layout is fixed.
// Every value is text: writers convert with SettingText / CheckBoxText, readers with SettingBool,
// SettingLong and SettingNumber (numbers other than whole ones in the user's regional form).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vb/Variant.h"

namespace dayloom {

// The application name every deliverable uses.
inline constexpr std::string_view kSettingsApp = "Dayloom";

// The value, or the default as text (SettingText) when the key, its section or the application key
// is missing or not text. Never creates anything. A damaged registry raises vb::Error naming its file.
std::string ReadSetting(std::string_view application, std::string_view section, std::string_view key,
                        const vb::Variant& defaultValue);
// While one is alive, ReadSetting asks the store once per key and answers later reads from memory.
// A build holds one so that the settings it reads for every entry, cell or progress text cost one
// look-up each; writes and removals through this module are seen at once. Nests.
class ScopedSettingsCache {
 public:
  ScopedSettingsCache();
  ~ScopedSettingsCache();
  ScopedSettingsCache(const ScopedSettingsCache&) = delete;
  ScopedSettingsCache& operator=(const ScopedSettingsCache&) = delete;
};
// Creates the application and section keys as needed; one transaction.
void WriteSetting(std::string_view application, std::string_view section, std::string_view key, std::string_view value);
// Removes one value; raises Invalid procedure call (5) when it is not there (callers ignore that).
void RemoveSetting(std::string_view application, std::string_view section, std::string_view key);
// Removes a section with all its keys, or with no section the whole application; raises 5 when
// it is not there.
void DeleteSetting(std::string_view application, std::string_view section = {});

// Value forms.
std::string SettingText(const vb::Variant& value);  // "True"/"False", whole numbers as digits, others regional
std::string CheckBoxText(bool ticked);              // "1" or "0"
// "True"/"False" in any case, or any number (0 false); nullopt for anything else.
std::optional<bool> SettingBool(std::string_view text);
std::optional<std::int32_t> SettingLong(std::string_view text);
std::optional<double> SettingNumber(std::string_view text);

// Switches.
bool IsDeveloperRun();  // isTovRunning = 1, read on every call
bool IsSpeedTest();     // QV_SpeedTest = 1
// "DebugMode" of section "Dayloom" is exactly "1"; the store is read at most once every 2 seconds
// of the injectable clock.
bool IsDebugMode();
bool IsHtmlSamplesMode();           // "HTML_Samples_Mode", read as a boolean, false when unreadable
bool IsPrintFriendlySamplesMode();  // "PrintFriendly_Samples_Mode"
bool IsDatesAsStringMode();         // "Dates_As_String_Mode"
std::int32_t MaxCalendarFeeds();    // 10, 20 in developer mode

// Registry readers.
// A value by its full path ("HKEY_CURRENT_USER\Control Panel\International\LocaleName"): text, or
// the digits of a number; "" for anything else or any failure.
std::string RegReadShell(std::string_view fullValuePath);
// A value through the Win32 calls: the root by its full name (any case; anything else gives "" and
// touches nothing), the key created empty when it cannot be opened, at most 200 bytes of data,
// returned without its last character (for REG_MULTI_SZ the entries with a NUL after each). ""
// when the value is missing or longer.
std::string RegReadValue(std::string_view rootName, std::string_view keyPath, std::string_view valueName);

// Paths: the first non-empty of APPDATA, LOCALAPPDATA, ProgramData and SystemRoot, then "\Dayloom";
// the notes file "UserDates.txt" in it. Nothing is created.
std::string UserDataFolder();
std::string UserNotesFile();

// Anything that tells its version text ("16.0"), such as the Excel application.
struct OfficeApplication {
  virtual ~OfficeApplication() = default;
  virtual std::string version() = 0;
};

// The major version of Excel, 15 when it cannot be found out. Read once from the application
// (capped at 16, remembered for the process and stored as "ExcelVersion"); without an application,
// the stored "ExcelVersion" read as a whole number by the store's rule ("16.0" is 16) until one is
// seen.
std::int32_t GetExcelVersion(OfficeApplication* excel = nullptr);
// "WordVersion" of section "Dayloom", "" when missing.
std::string GetWordVersionText();

// The decimal text of the largest whole number not above the value, as a 32-bit integer; "0" for
// Empty; "" for a value that is not a number or out of range (raised in developer mode).
std::string IntText(const vb::Variant& value);

// Empties the process's Excel-version and debug-mode caches (tests).
void ResetSettingsCaches();

}  // namespace dayloom
