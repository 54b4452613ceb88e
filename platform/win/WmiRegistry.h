#pragma once
// WMI's registry provider, StdRegProv ("winmgmts:...\root\default:StdRegProv"): the methods the
// product calls, with the provider's return codes. Roots are given by number (HKEY_LOCAL_MACHINE is
// 0x80000002); key paths have no root and may be "" for the root itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class StdRegProv {
 public:
  static constexpr std::uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
  static constexpr std::uint32_t HKEY_CURRENT_USER = 0x80000001u;
  static constexpr std::uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;
  static constexpr std::uint32_t HKEY_USERS = 0x80000003u;
  static constexpr std::uint32_t HKEY_CURRENT_CONFIG = 0x80000005u;

  // Return codes: 0 done; 1 a value to read does not exist (its key does); 2 the key does not
  // exist (or the root is unknown, or the value to delete); 5 access denied; TypeMismatch when the
  // value has another type.
  static constexpr std::uint32_t Success = 0;
  static constexpr std::uint32_t ValueNotFound = 1;
  static constexpr std::uint32_t KeyNotFound = 2;
  static constexpr std::uint32_t AccessDenied = 5;
  static constexpr std::uint32_t TypeMismatch = 0x80041005u;  // WBEM_E_TYPE_MISMATCH
  static constexpr std::uint32_t Failed = 0x80041001u;        // WBEM_E_FAILED

  // Subkeys in name order; values in the order they were written, with their REG_ types. A key
  // without any gives empty lists.
  std::uint32_t EnumKey(std::uint32_t root, std::string_view key, std::vector<std::string>& names) const;
  std::uint32_t EnumValues(std::uint32_t root, std::string_view key, std::vector<std::string>& names,
                           std::vector<std::int32_t>& types) const;

  // GetStringValue reads REG_SZ; GetExpandedStringValue reads REG_EXPAND_SZ with its %NAME%
  // references expanded in the product's environment. An empty name is the default value.
  std::uint32_t GetStringValue(std::uint32_t root, std::string_view key, std::string_view name, std::string& value) const;
  std::uint32_t GetExpandedStringValue(std::uint32_t root, std::string_view key, std::string_view name,
                                       std::string& value) const;

  // The key must exist (2 otherwise).
  std::uint32_t SetStringValue(std::uint32_t root, std::string_view key, std::string_view name,
                               std::string_view value) const;
  std::uint32_t DeleteValue(std::uint32_t root, std::string_view key, std::string_view name) const;
};

}  // namespace win
