#include "addin/shared/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Registry.h"
#include "platform/win/RegistryApi.h"
#include "platform/win/RunSettings.h"
#include "platform/win/VbSettings.h"
#include "platform/win/WScriptShell.h"

namespace dayloom {
namespace {

constexpr double kSecondsPerDay = 86400.0;

// A damaged registry reaches the caller as a run-time error whose text names the file.
[[noreturn]] void raiseStoreError(const win::RegistryError& e) { vb::raise(vb::err::PathFileAccessError, e.what()); }

// The caches this module keeps for the process (the store is asked as little as the callers need).
struct Caches {
  std::int32_t excelVersion = 0;
  bool debugMode = false;
  std::optional<vb::Date> debugReadAt;  // none until the first read
};
Caches caches;

// Values read or written while a build holds a ScopedSettingsCache.
struct CachedSetting {
  std::optional<std::string> value;  // nullopt for a value that is missing or no text
  std::string writtenAs;              // "" or the exact names this module last wrote the value under
};
struct BuildCache {
  int depth = 0;
  std::unordered_map<std::string, CachedSetting> values;
};
BuildCache buildCache;

// Keys match without case, as the store matches them. Plain ASCII names, nearly all of them, fold
// as vb::foldCase folds them (to upper case) without its allocation.
void appendFolded(std::string& out, std::string_view name) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    for (const char c : name) out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  } else {
    out += vb::foldCase(name);
  }
}

std::string cacheKey(std::string_view application, std::string_view section, std::string_view key) {
  std::string k;
  k.reserve(application.size() + section.size() + key.size() + 2);
  appendFolded(k, application);
  k += '\0';
  appendFolded(k, section);
  k += '\0';
  appendFolded(k, key);
  return k;
}

std::optional<std::string> readStored(std::string_view application, std::string_view section, std::string_view key) {
  if (const auto held = win::RunSettings::find(application, section, key)) return *held;
  try {
    const auto v = win::Registry::current()->read(win::Hive::CurrentUser, win::settingsKeyPath(application, section), key);
    if (v && (v->type == win::RegType::Sz || v->type == win::RegType::ExpandSz)) return v->text();
  } catch (const win::RegistryError& e) {
    if (e.code() != win::ERROR_BAD_PATHNAME) raiseStoreError(e);  // an empty name finds nothing
  }
  return std::nullopt;
}

std::string exactNames(std::string_view application, std::string_view section, std::string_view key) {
  std::string names(application);
  names += '\0';
  names += section;
  names += '\0';
  names += key;
  return names;
}

void forgetCached(std::string_view application, std::string_view section, std::string_view key) {
  if (buildCache.depth > 0) buildCache.values.erase(cacheKey(application, section, key));
}

// A whole number written as digits, a trailing point ignored ("16", "9.").
std::optional<std::int32_t> wholeNumber(std::string_view text) {
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  std::int32_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

bool settingSwitch(std::string_view key) {
  try {
    return SettingBool(ReadSetting(kSettingsApp, kSettingsApp, key, false)).value_or(false);
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string ReadSetting(std::string_view application, std::string_view section, std::string_view key,
                        const vb::Variant& defaultValue) {
  std::optional<std::string> stored;
  if (buildCache.depth > 0) {
    std::string k = cacheKey(application, section, key);
    if (const auto hit = buildCache.values.find(k); hit != buildCache.values.end()) {
      stored = hit->second.value;
    } else {
      stored = readStored(application, section, key);
      buildCache.values.emplace(std::move(k), CachedSetting{stored, {}});
    }
  } else {
    stored = readStored(application, section, key);
  }
  return stored ? *std::move(stored) : SettingText(defaultValue);
}

ScopedSettingsCache::ScopedSettingsCache() { ++buildCache.depth; }

ScopedSettingsCache::~ScopedSettingsCache() {
  if (--buildCache.depth == 0) buildCache.values.clear();
}

void WriteSetting(std::string_view application, std::string_view section, std::string_view key, std::string_view value) {
  if (application.empty() || section.empty()) vb::raise(vb::err::InvalidProcedureCall);
  std::string names;
  if (buildCache.depth > 0) {
    // Within one build the store still holds what the build itself last wrote there under the same
    // names: writing it again (the language, a data file's header, once per progress text or month)
    // would leave the store as it is.
    names = exactNames(application, section, key);
    const auto hit = buildCache.values.find(cacheKey(application, section, key));
    if (hit != buildCache.values.end() && hit->second.writtenAs == names && hit->second.value == value) return;
  }
  forgetCached(application, section, key);
  try {
    win::Registry::current()->write(win::Hive::CurrentUser, win::settingsKeyPath(application, section), key, win::RegValue::sz(value));
  } catch (const win::RegistryError& e) {
    raiseStoreError(e);
  }
  win::RunSettings::stored(application, section, key, value);
  if (buildCache.depth > 0)
    buildCache.values[cacheKey(application, section, key)] = CachedSetting{std::string(value), std::move(names)};
}

void RemoveSetting(std::string_view application, std::string_view section, std::string_view key) {
  forgetCached(application, section, key);
  bool removed = false;
  try {
    auto reg = win::Registry::current();
    if (!application.empty() && !section.empty())
      if (const auto k = reg->openKey(win::Hive::CurrentUser, win::settingsKeyPath(application, section)))
        removed = reg->deleteValue(*k, key);
  } catch (const win::RegistryError& e) {
    raiseStoreError(e);
  }
  if (!application.empty() && !section.empty() && win::RunSettings::removed(application, section, key)) removed = true;
  if (!removed) vb::raise(vb::err::InvalidProcedureCall);
}

void DeleteSetting(std::string_view application, std::string_view section) {
  if (application.empty()) vb::raise(vb::err::InvalidProcedureCall);
  buildCache.values.clear();
  const bool held = win::RunSettings::removed(application, section);
  try {
    auto reg = win::Registry::current();
    reg->deleteKey(reg->root(win::Hive::CurrentUser), win::settingsKeyPath(application, section), true);
  } catch (const win::RegistryError& e) {
    if (e.code() != win::ERROR_FILE_NOT_FOUND && e.code() != win::ERROR_BAD_PATHNAME) raiseStoreError(e);
    if (!held) vb::raise(vb::err::InvalidProcedureCall);
  }
}

std::string SettingText(const vb::Variant& value) { return vb::CStr(value); }

std::string CheckBoxText(bool ticked) { return ticked ? "1" : "0"; }

std::optional<bool> SettingBool(std::string_view text) {
  try {
    return vb::CBool(vb::Variant(text));
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

std::optional<std::int32_t> SettingLong(std::string_view text) {
  try {
    return vb::CLng(vb::Variant(text));
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

std::optional<double> SettingNumber(std::string_view text) {
  try {
    return vb::CDbl(vb::Variant(text));
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

bool IsDeveloperRun() { return vb::isDeveloperRun(); }

bool IsSpeedTest() { return win::Environ("QV_SpeedTest") == "1"; }

bool IsDebugMode() {
  const vb::Date now = vb::Now();
  // A clock set back counts as time passed, so a changed setting is never hidden for long.
  // Whole milliseconds: a date serial near 45000 cannot hold 2 seconds exactly.
  if (caches.debugReadAt && now >= *caches.debugReadAt &&
      std::llround((now - *caches.debugReadAt) * kSecondsPerDay * 1000.0) < 2000)
    return caches.debugMode;
  try {
    caches.debugMode = ReadSetting(kSettingsApp, kSettingsApp, "DebugMode", "0") == "1";
  } catch (...) {
    caches.debugMode = false;
  }
  caches.debugReadAt = now;
  return caches.debugMode;
}

bool IsHtmlSamplesMode() { return settingSwitch("HTML_Samples_Mode"); }
bool IsPrintFriendlySamplesMode() { return settingSwitch("PrintFriendly_Samples_Mode"); }
bool IsDatesAsStringMode() { return settingSwitch("Dates_As_String_Mode"); }

std::int32_t MaxCalendarFeeds() { return IsDeveloperRun() ? 20 : 10; }

std::string RegReadShell(std::string_view fullValuePath) {
  try {
    const vb::Variant v = win::WScriptShell().RegRead(fullValuePath);
    if (v.isString()) return v.stringValue();
    if (v.type() == vb::VarType::Long) return std::to_string(static_cast<std::int32_t>(v.numberValue()));
    if (v.type() == vb::VarType::Double) {  // a REG_QWORD
      char digits[32];
      std::snprintf(digits, sizeof digits, "%.0f", v.numberValue());
      return digits;
    }
  } catch (...) {
  }
  return {};
}

std::string RegReadValue(std::string_view rootName, std::string_view keyPath, std::string_view valueName) {
  try {
    std::string upper(rootName);
    for (auto& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::optional<win::HKEY> root;
    for (auto hive : {win::Hive::ClassesRoot, win::Hive::CurrentUser, win::Hive::LocalMachine, win::Hive::Users,
                      win::Hive::CurrentConfig, win::Hive::DynData})
      if (upper == win::hiveName(hive)) root = win::predefinedKey(hive);
    if (!root) return {};

    const std::string path(keyPath);
    win::HKEY key{};
    if (win::RegOpenKey(*root, path.c_str(), &key) != win::ERROR_SUCCESS &&
        win::RegCreateKey(*root, path.c_str(), &key) != win::ERROR_SUCCESS)
      return {};
    char buffer[200];
    win::DWORD size = sizeof buffer;
    const std::string name(valueName);
    const auto rc = win::RegQueryValueEx(key, name.c_str(), nullptr, nullptr, reinterpret_cast<win::BYTE*>(buffer), &size);
    win::RegCloseKey(key);
    if (rc != win::ERROR_SUCCESS || size == 0) return {};
    return std::string(buffer, size - 1);
  } catch (...) {
    vb::absorbOrRethrow();
    return {};
  }
}

std::string UserDataFolder() {
  try {
    for (const char* name : {"APPDATA", "LOCALAPPDATA", "ProgramData", "SystemRoot"}) {
      const std::string folder = win::Environ(name);
      if (!folder.empty()) return folder + "\\Dayloom";
    }
    return "\\Dayloom";
  } catch (...) {
    return {};
  }
}

std::string UserNotesFile() {
  try {
    return UserDataFolder() + "\\UserDates.txt";
  } catch (...) {
    vb::absorbOrRethrow();
    return {};
  }
}

std::int32_t GetExcelVersion(OfficeApplication* excel) {
  if (caches.excelVersion >= 1) return caches.excelVersion;
  try {
    if (!excel) {
      const auto stored = SettingLong(ReadSetting(kSettingsApp, kSettingsApp, "ExcelVersion", "0"));
      return stored && *stored > 0 ? *stored : 15;
    }
    const auto version = wholeNumber(excel->version().substr(0, 2));
    if (!version || *version < 1) return 15;  // asked again next time
    caches.excelVersion = std::min(*version, 16);
    try {
      WriteSetting(kSettingsApp, kSettingsApp, "ExcelVersion", std::to_string(caches.excelVersion));
    } catch (...) {
    }
    return caches.excelVersion;
  } catch (...) {
    return 15;
  }
}

std::string GetWordVersionText() {
  try {
    return ReadSetting(kSettingsApp, kSettingsApp, "WordVersion", "");
  } catch (...) {
    return {};
  }
}

std::string IntText(const vb::Variant& value) {
  try {
    if (value.isEmpty()) return "0";
    const double whole = std::floor(vb::CDbl(value));
    if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max()))
      vb::raise(vb::err::Overflow);
    return std::to_string(static_cast<std::int32_t>(whole));
  } catch (...) {
    vb::absorbOrRethrow();
    return {};
  }
}

void ResetSettingsCaches() {
  caches = Caches{};
  buildCache.values.clear();
}

}  // namespace dayloom
