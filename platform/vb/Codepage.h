#pragma once
// The three encodings a string meets: UTF-8 (how we hold text), UTF-16 (what VB counts in) and
// Windows-1252 (the ANSI code page of Chr, Asc and the product's ANSI text files).
//
// Decoding is lenient: a byte that is not valid UTF-8 becomes U+FFFD. A lone surrogate (cut off by
// Left or Mid in the middle of a pair) is kept as its three-byte form, so that cutting a string and
// putting the pieces back together through these functions gives the original text.
#include <cstddef>
#include <string>
#include <string_view>

namespace vb {

namespace detail {
// nextCodePoint for any lead byte; the inline part below takes the common ones first.
char32_t nextCodePointAny(std::string_view s, std::size_t& pos);
}  // namespace detail

// Reads the code point that starts at pos and moves pos past it. pos must be < s.size().
// ASCII and two-byte characters (Latin, Greek, Cyrillic ...), most of any text, are read inline.
inline char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  if (lead >= 0xC2 && lead <= 0xDF && pos + 1 < s.size() && (static_cast<unsigned char>(s[pos + 1]) & 0xC0) == 0x80) {
    const char32_t cp = (char32_t(lead & 0x1F) << 6) | (static_cast<unsigned char>(s[pos + 1]) & 0x3F);
    pos += 2;
    return cp;
  }
  return detail::nextCodePointAny(s, pos);
}
void appendUtf8(std::string& out, char32_t cp);

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

// The byte that stands for a character in Windows-1252, or -1 when the code page has none.
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// controls of the same value, as Windows converts them, so every byte survives a round trip.
int cp1252Byte(char32_t cp) noexcept;
char32_t cp1252Char(unsigned char byte) noexcept;

// UTF-8 text to Windows-1252 bytes; a character the code page cannot hold becomes "?".
std::string encodeCp1252(std::string_view utf8);
// Windows-1252 bytes to UTF-8 text.
std::string decodeCp1252(std::string_view bytes);

}  // namespace vb
