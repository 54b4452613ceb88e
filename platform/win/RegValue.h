#pragma once
// A registry value: its type and its bytes, as the narrow (ANSI-style) registry calls see them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

enum class RegType : std::uint32_t {
  None = 0,
  Sz = 1,
  ExpandSz = 2,
  Binary = 3,
  Dword = 4,
  MultiSz = 7,
  Qword = 11,
};

// Text is UTF-8.
// The makers write text with its closing NUL, and REG_MULTI_SZ as each entry with its NUL plus one
// more NUL; bytes given raw (RegSetValueEx) are kept exactly as given.
struct RegValue {
  RegType type = RegType::Sz;
  std::string data;

  static RegValue sz(std::string_view text);
  static RegValue expandSz(std::string_view text);
  static RegValue multiSz(const std::vector<std::string>& entries);
  static RegValue dword(std::uint32_t n);
  static RegValue qword(std::uint64_t n);
  static RegValue binary(std::string_view bytes);

  std::string text() const;                 // the bytes up to the first NUL
  std::vector<std::string> strings() const;  // entries up to the empty one that ends the list
  std::uint32_t dword() const;              // little-endian; missing bytes read as 0
  std::uint64_t qword() const;

  friend bool operator==(const RegValue&, const RegValue&) = default;
};

}  // namespace win
