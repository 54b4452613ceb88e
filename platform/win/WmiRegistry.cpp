#include "platform/win/WmiRegistry.h"

#include <optional>

#include "platform/win/Environment.h"
#include "platform/win/Registry.h"

namespace win {
namespace {

std::optional<Hive> hiveOf(std::uint32_t root) {
  switch (root) {
    case StdRegProv::HKEY_CLASSES_ROOT: return Hive::ClassesRoot;
    case StdRegProv::HKEY_CURRENT_USER: return Hive::CurrentUser;
    case StdRegProv::HKEY_LOCAL_MACHINE: return Hive::LocalMachine;
    case StdRegProv::HKEY_USERS: return Hive::Users;
    case StdRegProv::HKEY_CURRENT_CONFIG: return Hive::CurrentConfig;
    default: return std::nullopt;
  }
}

// Runs a method on the key; store failures become the provider's codes.
template <class F>
std::uint32_t onKey(std::uint32_t root, std::string_view path, F&& f) {
  try {
    const auto hive = hiveOf(root);
    if (!hive) return StdRegProv::KeyNotFound;
    auto reg = Registry::current();
    const auto key = reg->openKey(*hive, path);
    if (!key) return StdRegProv::KeyNotFound;
    return f(*reg, *key);
  } catch (const RegistryError& e) {
    if (e.code() == ERROR_ACCESS_DENIED) return StdRegProv::AccessDenied;
    if (e.code() == ERROR_FILE_NOT_FOUND || e.code() == ERROR_KEY_DELETED) return StdRegProv::KeyNotFound;
    return StdRegProv::Failed;
  }
}

std::uint32_t readText(std::uint32_t root, std::string_view path, std::string_view name, RegType wanted,
                       std::string& out) {
  return onKey(root, path, [&](Registry& reg, KeyId key) {
    const auto v = reg.value(key, name);
    if (!v) return StdRegProv::ValueNotFound;
    if (v->type != wanted) return StdRegProv::TypeMismatch;
    out = v->text();
    return StdRegProv::Success;
  });
}

}  // namespace

std::uint32_t StdRegProv::EnumKey(std::uint32_t root, std::string_view key, std::vector<std::string>& names) const {
  return onKey(root, key, [&](Registry& reg, KeyId k) {
    names = reg.subkeyNames(k);
    return Success;
  });
}

std::uint32_t StdRegProv::EnumValues(std::uint32_t root, std::string_view key, std::vector<std::string>& names,
                                     std::vector<std::int32_t>& types) const {
  return onKey(root, key, [&](Registry& reg, KeyId k) {
    names.clear();
    types.clear();
    for (const auto& [name, v] : reg.values(k)) {
      names.push_back(name);
      types.push_back(static_cast<std::int32_t>(v.type));
    }
    return Success;
  });
}

std::uint32_t StdRegProv::GetStringValue(std::uint32_t root, std::string_view key, std::string_view name,
                                         std::string& value) const {
  return readText(root, key, name, RegType::Sz, value);
}

std::uint32_t StdRegProv::GetExpandedStringValue(std::uint32_t root, std::string_view key, std::string_view name,
                                                 std::string& value) const {
  std::string raw;
  const auto rc = readText(root, key, name, RegType::ExpandSz, raw);
  if (rc == Success) value = expandEnvironmentStrings(raw);
  return rc;
}

std::uint32_t StdRegProv::SetStringValue(std::uint32_t root, std::string_view key, std::string_view name,
                                         std::string_view value) const {
  return onKey(root, key, [&](Registry& reg, KeyId k) {
    reg.setValue(k, name, RegValue::sz(value));
    return Success;
  });
}

std::uint32_t StdRegProv::DeleteValue(std::uint32_t root, std::string_view key, std::string_view name) const {
  return onKey(root, key, [&](Registry& reg, KeyId k) { return reg.deleteValue(k, name) ? Success : KeyNotFound; });
}

}  // namespace win
