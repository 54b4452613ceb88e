#pragma once
// The "WScript.Shell" automation object: its registry members.
//
// A path starts with a root: HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_USERS,
// HKEY_CURRENT_CONFIG (any letter case) or HKCU, HKLM, HKCR, HKU. Its last component names a value;
// a path that ends with "\" names the key itself (RegRead and RegWrite: its default value;
// RegDelete: the key).
//
// Failures raise vb::Error with the HRESULT as number. The texts tell a missing key from a missing
// value, as scripts rely on: a value (or default value) missing from a key that exists gives
// "Unable to open registry key "<path>" for reading."; a key that does not exist, or an unknown
// root, gives "Invalid root in registry key "<path>".".
#include <string_view>

#include "platform/vb/Variant.h"

namespace win {

class WScriptShell {
 public:
  // REG_SZ and REG_EXPAND_SZ (not expanded) give a String, REG_DWORD a Long, REG_QWORD a Double,
  // REG_MULTI_SZ an array of Strings, REG_BINARY and other types an array of Longs (the bytes).
  vb::Variant RegRead(std::string_view path) const;

  // Creates missing keys. Type "REG_SZ" (also when none is given: the value is written as its
  // text), "REG_EXPAND_SZ", "REG_DWORD" (a number) or "REG_BINARY" (a number, written as four
  // bytes, or an array of bytes); any other type raises Invalid procedure call (5).
  void RegWrite(std::string_view path, const vb::Variant& value, std::string_view type = {}) const;

  // A key may only be deleted when it has no subkeys.
  void RegDelete(std::string_view path) const;
};

}  // namespace win
