#include "platform/win/RegistryApi.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>

namespace win {
namespace {

constexpr REGSAM kDelete = 0x10000;
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | kDelete;

struct OpenKey {
  std::shared_ptr<Registry> reg;
  KeyId id = 0;
  bool write = false;
  std::optional<Hive> hive;  // set for the predefined handles
};

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, OpenKey> keys;
  std::uintptr_t next = 0x1000;
};

HandleTable& handles() {
  static HandleTable table;
  return table;
}

std::optional<Hive> predefinedHive(HKEY key) {
  switch (static_cast<std::uintptr_t>(key)) {
    case 0x80000000u: return Hive::ClassesRoot;
    case 0x80000001u: return Hive::CurrentUser;
    case 0x80000002u: return Hive::LocalMachine;
    case 0x80000003u: return Hive::Users;
    case 0x80000005u: return Hive::CurrentConfig;
    case 0x80000006u: return Hive::DynData;
    default: return std::nullopt;
  }
}

// The open key behind a handle; RegistryError(ERROR_INVALID_HANDLE) for one we never gave out.
OpenKey resolve(HKEY key) {
  if (auto hive = predefinedHive(key)) {
    auto reg = Registry::current();
    const KeyId id = reg->root(*hive);
    return {reg, id, reg->isWritable(id), hive};
  }
  auto& t = handles();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.keys.find(static_cast<std::uintptr_t>(key));
  if (it == t.keys.end()) throw RegistryError(ERROR_INVALID_HANDLE, "invalid registry handle");
  return it->second;
}

HKEY addHandle(OpenKey key) {
  auto& t = handles();
  std::lock_guard<std::mutex> lock(t.mutex);
  const std::uintptr_t h = t.next;
  t.next += 4;
  key.hive.reset();
  t.keys.emplace(h, std::move(key));
  return HKEY{h};
}

template <class F>
LONG guarded(F&& f) noexcept {
  try {
    return f();
  } catch (const RegistryError& e) {
    return static_cast<LONG>(e.code());
  } catch (const std::bad_alloc&) {
    return 14;  // ERROR_OUTOFMEMORY
  } catch (...) {
    return static_cast<LONG>(ERROR_REGISTRY_IO_FAILED);
  }
}

std::optional<KeyId> openBelow(const OpenKey& parent, std::string_view path) {
  if (parent.hive) return parent.reg->openKey(*parent.hive, path);
  if (!parent.reg->exists(parent.id)) throw RegistryError(ERROR_KEY_DELETED, "the registry key was deleted");
  return parent.reg->openKey(parent.id, path);
}

// The access a new handle gets, or ERROR_ACCESS_DENIED when write access was asked where none is.
bool grantedWrite(Registry& reg, KeyId id, REGSAM desired) {
  const bool allowed = reg.isWritable(id);
  if (desired & MAXIMUM_ALLOWED) return allowed;
  const bool wanted = (desired & kWriteRights) != 0;
  if (wanted && !allowed) throw RegistryError(ERROR_ACCESS_DENIED, "access denied");
  return wanted;
}

OpenKey requireWrite(HKEY key) {
  OpenKey k = resolve(key);
  if (!k.write) throw RegistryError(ERROR_ACCESS_DENIED, "the key was not opened for writing");
  return k;
}

LONG copyName(const std::string& name, char* buffer, DWORD* size) {
  if (!buffer || !size) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  if (*size < name.size() + 1) return static_cast<LONG>(ERROR_MORE_DATA);
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return static_cast<LONG>(ERROR_SUCCESS);
}

}  // namespace

HKEY predefinedKey(Hive hive) {
  switch (hive) {
    case Hive::ClassesRoot: return HKEY_CLASSES_ROOT;
    case Hive::CurrentUser: return HKEY_CURRENT_USER;
    case Hive::LocalMachine: return HKEY_LOCAL_MACHINE;
    case Hive::Users: return HKEY_USERS;
    case Hive::CurrentConfig: return HKEY_CURRENT_CONFIG;
    case Hive::DynData: return HKEY_DYN_DATA;
  }
  return HKEY_LOCAL_MACHINE;
}

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM desired, HKEY* result) {
  return guarded([&] {
    if (!result) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    const OpenKey parent = resolve(key);
    const auto id = openBelow(parent, subKey ? subKey : "");
    if (!id) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    *result = addHandle({parent.reg, *id, grantedWrite(*parent.reg, *id, desired), std::nullopt});
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

LONG RegOpenKey(HKEY key, const char* subKey, HKEY* result) {
  if (result && (!subKey || !*subKey)) {
    *result = key;  // as Windows: the same handle comes back
    return guarded([&] { return resolve(key), static_cast<LONG>(ERROR_SUCCESS); });
  }
  return RegOpenKeyEx(key, subKey, 0, MAXIMUM_ALLOWED, result);
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD, const char*, DWORD, REGSAM desired, const void*, HKEY* result,
                    DWORD* disposition) {
  return guarded([&] {
    if (!result || !subKey) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    const OpenKey parent = resolve(key);
    bool created = false;
    KeyId id;
    if (auto existing = openBelow(parent, subKey)) {
      id = *existing;
    } else if (parent.hive) {
      id = parent.reg->createKey(*parent.hive, subKey, &created);
    } else if (parent.write) {
      id = parent.reg->createKey(parent.id, subKey, &created);
    } else {
      throw RegistryError(ERROR_ACCESS_DENIED, "the key was not opened for writing");
    }
    *result = addHandle({parent.reg, id, grantedWrite(*parent.reg, id, desired), std::nullopt});
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

LONG RegCreateKey(HKEY key, const char* subKey, HKEY* result) {
  if (result && (!subKey || !*subKey)) {
    *result = key;
    return guarded([&] { return resolve(key), static_cast<LONG>(ERROR_SUCCESS); });
  }
  return RegCreateKeyEx(key, subKey, 0, nullptr, 0, MAXIMUM_ALLOWED, nullptr, result, nullptr);
}

LONG RegCloseKey(HKEY key) {
  if (predefinedHive(key)) return static_cast<LONG>(ERROR_SUCCESS);
  auto& t = handles();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.keys.erase(static_cast<std::uintptr_t>(key)) ? static_cast<LONG>(ERROR_SUCCESS)
                                                          : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  return guarded([&] {
    const OpenKey k = resolve(key);
    const auto v = k.reg->value(k.id, valueName ? valueName : "");
    if (!v) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    if (type) *type = static_cast<DWORD>(v->type);
    const auto needed = static_cast<DWORD>(v->data.size());
    if (data) {
      if (!size) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
      if (*size < needed) {
        *size = needed;
        return static_cast<LONG>(ERROR_MORE_DATA);
      }
      std::memcpy(data, v->data.data(), needed);
    }
    if (size) *size = needed;
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  return guarded([&] {
    if (!data && size) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    const OpenKey k = requireWrite(key);
    const std::string bytes = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    k.reg->setValue(k.id, valueName ? valueName : "", RegValue{static_cast<RegType>(type), bytes});
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
  return guarded([&] {
    const OpenKey k = requireWrite(key);
    return k.reg->deleteValue(k.id, valueName ? valueName : "") ? static_cast<LONG>(ERROR_SUCCESS)
                                                                 : static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  });
}

namespace {
LONG deleteSubkey(HKEY key, const char* subKey, bool tree) {
  return guarded([&] {
    if (!subKey || !*subKey) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    const OpenKey k = resolve(key);
    KeyId parent = k.id;
    if (k.hive == Hive::ClassesRoot) {
      // The user's own classes shadow the machine's; the key deleted is the one a lookup finds.
      if (auto userClasses = k.reg->openKey(Hive::CurrentUser, "Software\\Classes"))
        if (k.reg->openKey(*userClasses, subKey)) parent = *userClasses;
    }
    k.reg->deleteKey(parent, subKey, tree);
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}
}  // namespace

LONG RegDeleteKey(HKEY key, const char* subKey) { return deleteSubkey(key, subKey, false); }
LONG RegDeleteTree(HKEY key, const char* subKey) { return deleteSubkey(key, subKey, true); }

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, char* keyClass, DWORD* classSize,
                  void* lastWriteTime) {
  return guarded([&] {
    const OpenKey k = resolve(key);
    const auto names = k.reg->subkeyNames(k.id);
    if (index >= names.size()) return static_cast<LONG>(ERROR_NO_MORE_ITEMS);
    const LONG rc = copyName(names[index], name, nameSize);
    if (rc != static_cast<LONG>(ERROR_SUCCESS)) return rc;
    if (keyClass && classSize && *classSize > 0) *keyClass = '\0';
    if (classSize) *classSize = 0;
    if (lastWriteTime) std::memset(lastWriteTime, 0, 8);  // a FILETIME; we keep no write times
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

LONG RegEnumKey(HKEY key, DWORD index, char* name, DWORD nameSize) {
  DWORD size = nameSize;
  return RegEnumKeyEx(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  return guarded([&] {
    const OpenKey k = resolve(key);
    const auto values = k.reg->values(k.id);
    if (index >= values.size()) return static_cast<LONG>(ERROR_NO_MORE_ITEMS);
    const auto& [valueName, v] = values[index];
    const auto needed = static_cast<DWORD>(v.data.size());
    if (data && size && *size < needed) {
      *size = needed;
      return static_cast<LONG>(ERROR_MORE_DATA);
    }
    const LONG rc = copyName(valueName, name, nameSize);
    if (rc != static_cast<LONG>(ERROR_SUCCESS)) return rc;
    if (type) *type = static_cast<DWORD>(v.type);
    if (data && size) std::memcpy(data, v.data.data(), needed);
    if (size) *size = needed;
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLength, DWORD* values, DWORD* maxValueNameLength,
                     DWORD* maxValueLength) {
  return guarded([&] {
    const OpenKey k = resolve(key);
    const auto names = k.reg->subkeyNames(k.id);
    const auto vals = k.reg->values(k.id);
    DWORD longestKey = 0, longestName = 0, longestData = 0;
    for (const auto& n : names) longestKey = std::max(longestKey, static_cast<DWORD>(n.size()));
    for (const auto& [n, v] : vals) {
      longestName = std::max(longestName, static_cast<DWORD>(n.size()));
      longestData = std::max(longestData, static_cast<DWORD>(v.data.size()));
    }
    if (subKeys) *subKeys = static_cast<DWORD>(names.size());
    if (maxSubKeyLength) *maxSubKeyLength = longestKey;
    if (values) *values = static_cast<DWORD>(vals.size());
    if (maxValueNameLength) *maxValueNameLength = longestName;
    if (maxValueLength) *maxValueLength = longestData;
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

}  // namespace win
