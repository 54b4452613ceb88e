#pragma once
// The Win32 registry calls, narrow (ANSI-style) forms with UTF-8 text, over the prefix's registry.
// Results are Win32 error codes (ERROR_SUCCESS ... in Registry.h); nothing throws.
// Handles are per process; a handle whose key another process deleted answers ERROR_KEY_DELETED.
#include <cstdint>

#include "platform/win/Registry.h"

namespace win {

using LONG = std::int32_t;
using DWORD = std::uint32_t;
using REGSAM = std::uint32_t;
using BYTE = std::uint8_t;

enum class HKEY : std::uintptr_t {};

inline constexpr HKEY HKEY_CLASSES_ROOT{0x80000000u};
inline constexpr HKEY HKEY_CURRENT_USER{0x80000001u};
inline constexpr HKEY HKEY_LOCAL_MACHINE{0x80000002u};
inline constexpr HKEY HKEY_USERS{0x80000003u};
inline constexpr HKEY HKEY_CURRENT_CONFIG{0x80000005u};
inline constexpr HKEY HKEY_DYN_DATA{0x80000006u};

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// The predefined handle of a root (HKEY_CURRENT_USER ...).
HKEY predefinedKey(Hive hive);

// Opening. A key path may end with "\"; it may not start with one. RegOpenKey and RegCreateKey ask
// for the most access allowed (write access only where the caller may write); asking RegOpenKeyEx
// or RegCreateKeyEx for write access where none is allowed gives ERROR_ACCESS_DENIED.
LONG RegOpenKey(HKEY key, const char* subKey, HKEY* result);
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM desired, HKEY* result);
LONG RegCreateKey(HKEY key, const char* subKey, HKEY* result);
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, const char* keyClass, DWORD options, REGSAM desired,
                    const void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);

// Values. A null or empty name is the default value. With data null and size given, the size
// needed is returned; a buffer smaller than the data gives ERROR_MORE_DATA with the size needed.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValue(HKEY key, const char* valueName);

// Deletes a subkey without subkeys of its own (ERROR_ACCESS_DENIED otherwise); RegDeleteTree
// deletes the subkey with everything below it.
LONG RegDeleteKey(HKEY key, const char* subKey);
LONG RegDeleteTree(HKEY key, const char* subKey);

// Enumeration: subkeys in name order, values in the order they were first written; past the end
// ERROR_NO_MORE_ITEMS. Name sizes count characters of the buffer (the NUL included on the way in,
// excluded on the way out); a buffer too small gives ERROR_MORE_DATA.
LONG RegEnumKey(HKEY key, DWORD index, char* name, DWORD nameSize);
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* keyClass,
                  DWORD* classSize, void* lastWriteTime);
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, DWORD* type, BYTE* data,
                  DWORD* size);
// Counts and longest lengths; any pointer may be null.
LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLength, DWORD* values, DWORD* maxValueNameLength,
                     DWORD* maxValueLength);

}  // namespace win
