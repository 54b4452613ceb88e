#include "platform/win/VbSettings.h"

#include "platform/vb/Error.h"
#include "platform/win/Registry.h"
#include "platform/win/RunSettings.h"

namespace win {
namespace {

constexpr std::string_view kRoot = "Software\\VB and VBA Program Settings\\";

[[noreturn]] void raiseStoreError(const RegistryError& e) { vb::raise(vb::err::PathFileAccessError, e.what()); }

}  // namespace

std::string GetSetting(std::string_view application, std::string_view section, std::string_view key,
                       std::string_view defaultValue) {
  if (application.empty() || section.empty()) return std::string(defaultValue);
  if (const auto held = RunSettings::find(application, section, key)) return held->value_or(std::string(defaultValue));
  try {
    const auto v = Registry::current()->read(Hive::CurrentUser, settingsKeyPath(application, section), key);
    if (v && (v->type == RegType::Sz || v->type == RegType::ExpandSz)) return v->text();
  } catch (const RegistryError& e) {
    // A missing key reads as the default; only a damaged store reaches the caller.
    if (e.code() != ERROR_BAD_PATHNAME && e.code() != ERROR_KEY_DELETED && e.code() != ERROR_FILE_NOT_FOUND)
      raiseStoreError(e);
  }
  return std::string(defaultValue);
}

void SaveSetting(std::string_view application, std::string_view section, std::string_view key,
                 std::string_view value) {
  if (application.empty() || section.empty()) vb::raise(vb::err::InvalidProcedureCall);
  try {
    Registry::current()->write(Hive::CurrentUser, settingsKeyPath(application, section), key, RegValue::sz(value));
  } catch (const RegistryError& e) {
    raiseStoreError(e);
  }
  RunSettings::stored(application, section, key, value);
}

void DeleteSetting(std::string_view application, std::string_view section, std::string_view key) {
  if (application.empty() || (section.empty() && !key.empty())) vb::raise(vb::err::InvalidProcedureCall);
  bool removed = false;
  try {
    auto reg = Registry::current();
    if (!key.empty()) {
      if (const auto k = reg->openKey(Hive::CurrentUser, settingsKeyPath(application, section)))
        removed = reg->deleteValue(*k, key);
    } else {
      reg->deleteKey(reg->root(Hive::CurrentUser), settingsKeyPath(application, section), true);
      removed = true;
    }
  } catch (const RegistryError& e) {
    if (e.code() != ERROR_FILE_NOT_FOUND && e.code() != ERROR_BAD_PATHNAME) raiseStoreError(e);
  }
  // What the run in progress held is gone for it too, whatever another process left in the store.
  if (RunSettings::removed(application, section, key)) removed = true;
  if (!removed) vb::raise(vb::err::InvalidProcedureCall);
}

std::string settingsKeyPath(std::string_view application, std::string_view section) {
  std::string path(kRoot);
  path += application;
  if (!section.empty()) {
    path += '\\';
    path += section;
  }
  return path;
}

}  // namespace win
