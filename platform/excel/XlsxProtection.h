#pragma once
// Password verifiers of workbook and sheet protection as files keep them: the salted, iterated
// SHA-512 hash written today, and the 16-bit hash of older files, which is still read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace excel::xlsx {

struct PasswordHash {
  std::string algorithm;  // "SHA-512"; empty for the 16-bit hash
  std::string hashValue;  // base64, or four hex digits for the 16-bit hash
  std::string saltValue;  // base64
  std::uint32_t spinCount = 0;

  bool empty() const { return hashValue.empty(); }
  // Whether password produces this hash. Raises 1004 for an algorithm other than SHA-512.
  bool matches(std::string_view password) const;
};

// A new verifier for password with a fresh random salt (spinCount iterations, 100000 as Excel writes).
PasswordHash hashPassword(std::string_view password, std::uint32_t spinCount = 100000);
// The same with a given salt (tests compare with known values).
PasswordHash hashPassword(std::string_view password, const std::vector<std::uint8_t>& salt, std::uint32_t spinCount);
// The 16-bit hash as four upper-case hex digits ("83AF" for "password").
std::string legacyPasswordHash(std::string_view password);

std::vector<std::uint8_t> sha512(const std::uint8_t* data, std::size_t size);
std::string toBase64(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> fromBase64(std::string_view text);  // stops at the first character that is not base64

}  // namespace excel::xlsx
