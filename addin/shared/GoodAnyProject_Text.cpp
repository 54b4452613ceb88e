#include "addin/shared/GoodAnyProject_Text.h"

#include <string_view>

#include "platform/vb/Codepage.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Math.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The two texts step in parallel: a character of the first becomes the one at the same place in
// the second.
constexpr std::u32string_view kAccented = U"ŠŽšžŸÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖÙÚÛÜÝàáâãäåçèéêëìíîïðñòóôõöùúûüýÿ";
constexpr std::u32string_view kBare = U"SZszYAAAAAACEEEEIIIIDNOOOOOUUUUYaaaaaaceeeeiiiidnooooouuuuyy";
static_assert(kAccented.size() == 60 && kBare.size() == 60);

}  // namespace

std::string leadingDigits(const std::string& text) {
  constexpr std::size_t kMaxDigits = 255;
  std::size_t n = 0;
  while (n < text.size() && n < kMaxDigits && isDigit(text[n])) ++n;
  return text.substr(0, n);
}

std::string keepDigitsAndDots(const std::string& text) {
  std::string out;
  for (char c : text)
    if (isDigit(c) || c == '.') out += c;
  return out;
}

std::string getDecimalSeparator() { return vb::Mid(vb::Trim(vb::Format(vb::Variant(1.5))), 2, 1); }

float parseSingleAnyDecimal(const std::string& text) {
  const std::string mark = getDecimalSeparator();
  std::string number;
  for (char c : text) {
    if (isDigit(c))
      number += c;
    else if (c == '.' || c == ',')
      number += mark;
  }
  return vb::CSng(vb::Variant(number));
}

float toSingleSafe(const vb::Variant& value) {
  try {
    return vb::CSng(value);
  } catch (const vb::Error&) {
  }
  try {
    return parseSingleAnyDecimal(vb::CStr(value));
  } catch (const vb::Error&) {
  }
  return 0.0F;
}

std::string alphaNumericOnly(const std::string& text, bool keepSpaces) {
  std::string out;
  for (char c : text) {
    if (isAsciiLetter(c) || isDigit(c))
      out += c;
    else if (c == ' ' && keepSpaces && (out.empty() || out.back() != ' '))
      out += c;
  }
  return vb::Trim(out);
}

std::string boolTo01Text(const vb::Variant& value) {
  try {
    const std::string text = vb::CStr(value);
    const std::string upper = vb::UCase(text);
    if (upper == "TRUE") return "1";
    if (upper == "FALSE") return "0";
    return text;
  } catch (const vb::Error&) {
    return {};
  }
}

bool startsWithAny(const std::string& text, const std::string& prefix1, const std::string& prefix2,
                   const std::string& prefix3) {
  const std::string t = vb::UCase(vb::Trim(text));
  auto startsWith = [&t](const std::string& prefix) {
    return vb::Left(t, vb::Len(prefix)) == vb::UCase(prefix);
  };
  if (startsWith(prefix1)) return true;
  if (!prefix2.empty() && startsWith(prefix2)) return true;
  return !prefix3.empty() && startsWith(prefix3);
}

std::int32_t lastColonPos(const std::string& text) {
  return static_cast<std::int32_t>(vb::InStrRev(text, ":"));
}

std::string removeAccents(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t cp = vb::nextCodePoint(text, pos);
    const std::size_t at = kAccented.find(cp);
    if (at == std::u32string_view::npos)
      out.append(text, start, pos - start);  // the original bytes, even where they are not valid UTF-8
    else
      vb::appendUtf8(out, kBare[at]);
  }
  return out;
}

vb::Date toDateOrToday(const vb::Variant& value) {
  vb::Date d = 0;
  try {
    d = vb::CDate(value);
  } catch (const vb::Error&) {
    d = 0;
  }
  return d < 1 ? vb::Today() : d;
}

vb::Date parseDateValue(const vb::Variant& value) {
  try {
    // A serial written as a number: read it in full double precision, so that a time of day keeps
    // its seconds.
    if (vb::CStr(value).find('.') != std::string::npos) {
      try {
        return vb::CDate(vb::Variant(vb::CDbl(value)));
      } catch (const vb::Error&) {
      }
    }
    return vb::CDate(value);
  } catch (const vb::Error&) {
    return 0;
  }
}

vb::Date timePartOf(const vb::Variant& value) {
  const vb::Date d = parseDateValue(value);
  return d - vb::Int(d);
}

}  // namespace dayloom
