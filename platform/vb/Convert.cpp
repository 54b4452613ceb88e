#include "platform/vb/Convert.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Math.h"

namespace vb {

namespace {

// ---- failures shared by every conversion -------------------------------------------------------

// What VB raises when a value of this kind cannot become a number or a text.
[[noreturn]] void raiseUnconvertible(const Variant& v) {
  if (v.isNull()) raise(err::InvalidUseOfNull);
  if (v.isNothing()) raise(err::ObjectVariableNotSet);
  // A live object would be asked for its default member, which the dispatch layer does not offer here.
  if (v.isObject()) raise(err::ObjectDoesntSupport);
  raise(err::TypeMismatch);
}

// ---- reading numbers ---------------------------------------------------------------------------

enum class Parse { Ok, NotNumber, Overflow };

struct Number {
  Parse status = Parse::NotNumber;
  double value = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// The digits of an &H or &O number, read from the front of s; `used` tells how many characters.
// VB gives a value that fits 16 bits the Integer reading (&HFFFF is -1) unless forced to Long, and
// otherwise the Long reading (&HFFFFFFFF is -1).
Number readRadix(std::string_view s, int base, bool forceLong, std::size_t& used) {
  std::uint64_t value = 0;
  used = 0;
  while (used < s.size()) {
    const int d = digitValue(s[used], base);
    if (d < 0) break;
    value = value * base + d;
    if (value > 0xFFFFFFFFull) return {Parse::Overflow, 0};
    ++used;
  }
  if (used == 0) return {Parse::NotNumber, 0};
  if (value <= 0xFFFF && !forceLong) return {Parse::Ok, static_cast<double>(static_cast<std::int16_t>(value))};
  return {Parse::Ok, static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)))};
}

// Radix prefix after "&": H or O (either case). Returns the base, or 0.
int radixOf(char c) {
  if (c == 'H' || c == 'h') return 16;
  if (c == 'O' || c == 'o') return 8;
  return 0;
}

// Converts plain "[-]digits[.digits][e[+-]digits]" text. Underflow reads as 0, as in VB.
Number toDouble(const std::string& plain) {
  double value = 0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec == std::errc() && end == plain.data() + plain.size()) return {Parse::Ok, value};
  if (ec != std::errc::result_out_of_range) return {Parse::NotNumber, 0};
  // Too large or too small: the mantissa's magnitude and the exponent tell which.
  const std::size_t e = plain.find('e');
  double mantissa = 0;
  std::from_chars(plain.data(), plain.data() + (e == std::string::npos ? plain.size() : e), mantissa);
  long exponent = 0;
  if (e != std::string::npos) {
    const char* p = plain.data() + e + 1;
    if (*p == '+') ++p;
    if (std::from_chars(p, plain.data() + plain.size(), exponent).ec != std::errc())
      exponent = plain[e + 1] == '-' ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
  }
  const bool huge = mantissa != 0 && (std::isinf(mantissa) || std::log10(std::fabs(mantissa)) + exponent > 0);
  return huge ? Number{Parse::Overflow, 0} : Number{Parse::Ok, 0.0};
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool startsWith(std::string_view s, std::size_t pos, std::string_view what) {
  return !what.empty() && s.substr(pos).starts_with(what);
}

// Number text as VB's conversions read it in the given locale.
Number parseNumberText(std::string_view s, std::string_view decimal, std::string_view thousands) {
  // Where grouping is a no-break space, people type an ordinary one.
  const bool spaceGroups = thousands == "\u00A0" || thousands == "\u202F";
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && isBlank(s[i])) ++i;

  bool negative = false, paren = false, leadingSign = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    leadingSign = true;
    ++i;
  } else if (i < n && s[i] == '(') {
    paren = negative = true;
    ++i;
  }

  Number result;
  if (!leadingSign && !paren && i + 1 < n && s[i] == '&' && radixOf(s[i + 1])) {
    std::size_t used = 0;
    result = readRadix(s.substr(i + 2), radixOf(s[i + 1]), false, used);
    if (result.status != Parse::Ok) return result;
    i += 2 + used;
  } else {
    std::string plain;
    bool digits = false, point = false;
    while (i < n) {
      if (isDigit(s[i])) {
        plain += s[i++];
        digits = true;
      } else if (!point && startsWith(s, i, decimal)) {
        plain += '.';
        point = true;
        i += decimal.size();
      } else if (digits && !point && startsWith(s, i, thousands)) {
        i += thousands.size();
      } else if (digits && !point && spaceGroups && s[i] == ' ' && i + 1 < n && isDigit(s[i + 1])) {
        ++i;
      } else {
        break;
      }
    }
    if (!digits) return {};
    if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
      std::size_t j = i + 1;
      std::string exponent = "e";
      if (j < n && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
      const std::size_t first = j;
      while (j < n && isDigit(s[j])) exponent += s[j++];
      if (j == first) return {};
      plain += exponent;
      i = j;
    }
    result = toDouble(plain);
    if (result.status != Parse::Ok) return result;
  }

  if (paren) {
    if (i >= n || s[i] != ')') return {};
    ++i;
  } else if (!leadingSign && i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  while (i < n && isBlank(s[i])) ++i;
  if (i != n) return {};
  if (negative) result.value = -result.value;
  return result;
}

Number parseInLocale(std::string_view s) {
  const Locale& loc = currentLocale();
  return parseNumberText(s, loc.decimal, loc.thousands);
}

double textToDouble(const std::string& s) {
  const Number n = parseInLocale(s);
  if (n.status == Parse::Overflow) raise(err::Overflow);
  if (n.status != Parse::Ok) raise(err::TypeMismatch);
  return n.value;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// ---- writing numbers ---------------------------------------------------------------------------

// printf's %.<digits>G, which is how VB shows Doubles (15) and Singles (7): at most that many significant
// digits, trailing zeros dropped, exponent form below 1E-4 and from 10^digits on.
std::string generalNumber(double value, int digits) {
  if (value == 0) return "0";  // also for -0
  char buf[64];
  // A whole number of fewer digits than asked for is written as its digits: the common case, and
  // far cheaper than the general conversion.
  if (std::fabs(value) < 1e15 && digits >= 15 && value == std::trunc(value)) {
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    return std::string(buf, r.ptr);
  }
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  std::string text(buf, r.ptr);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

std::string withLocaleDecimal(std::string text) {
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) text.replace(dot, 1, currentLocale().decimal);
  return text;
}

// Exact from the scaled integer, so that a Currency never shows binary rounding noise.
std::string currencyText(std::int64_t scaled) {
  const bool negative = scaled < 0;
  // Unsigned arithmetic keeps the most negative value representable.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
  std::string fraction = std::to_string(10000 + magnitude % 10000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

}  // namespace

// ---- conversions -------------------------------------------------------------------------------

double CDbl(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return 0;
    case VarType::String: return textToDouble(v.stringValue());
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
    case VarType::Boolean:
    case VarType::Byte: return v.numberValue();
    default: raiseUnconvertible(v);
  }
}

bool CBool(const Variant& v) {
  if (v.isString()) {
    const std::string& s = v.stringValue();
    if (equalsNoCase(s, "True")) return true;
    if (equalsNoCase(s, "False")) return false;
  }
  return CDbl(v) != 0;
}

std::uint8_t CByte(const Variant& v) {
  const double r = roundHalfEven(CDbl(v));
  if (!(r >= 0 && r <= 255)) raise(err::Overflow);
  return static_cast<std::uint8_t>(r);
}

std::int16_t CInt(const Variant& v) {
  const double r = roundHalfEven(CDbl(v));
  if (!(r >= -32768 && r <= 32767)) raise(err::Overflow);
  return static_cast<std::int16_t>(r);
}

std::int32_t CLng(const Variant& v) { return toLong(CDbl(v)); }

float CSng(const Variant& v) {
  const double d = CDbl(v);
  if (std::fabs(d) > FLT_MAX) raise(err::Overflow);
  return static_cast<float>(d);
}

Variant CCur(const Variant& v) {
  if (v.type() == VarType::Currency) return v;
  return Variant::currency(CDbl(v));
}

std::string CStr(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return {};
    case VarType::String: return v.stringValue();
    case VarType::Boolean: return v.boolValue() ? "True" : "False";
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte: return std::to_string(static_cast<std::int32_t>(v.numberValue()));
    case VarType::Single: return withLocaleDecimal(generalNumber(v.numberValue(), 7));
    case VarType::Double: return withLocaleDecimal(generalNumber(v.numberValue(), 15));
    case VarType::Currency: return withLocaleDecimal(currencyText(v.currencyValue()));
    case VarType::Date: return GeneralDateText(v.dateValue());
    case VarType::Error: return "Error " + std::to_string(v.errorCode());
    default: raiseUnconvertible(v);
  }
}

Date CDate(const Variant& v) {
  switch (v.type()) {
    case VarType::Date: return v.dateValue();
    case VarType::String: {
      Date d = 0;
      if (!TryParseDateText(v.stringValue(), d)) raise(err::TypeMismatch);
      return d;
    }
    default: {
      // VB's dates run from 1 January 100 to 31 December 9999.
      const double d = CDbl(v);
      if (!(d >= -657434.0 && d < 2958466.0)) raise(err::Overflow);
      return d;
    }
  }
}

Variant CVar(const Variant& v) { return v; }

Variant CVErr(int code) { return Variant::error(code); }

bool IsDate(const Variant& v) {
  if (v.isDate()) return true;
  if (!v.isString()) return false;
  Date d = 0;
  return TryParseDateText(v.stringValue(), d);
}

bool IsNumeric(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Boolean:
    case VarType::Byte: return true;
    case VarType::String: return parseInLocale(v.stringValue()).status == Parse::Ok;
    default: return false;
  }
}

double Val(std::string_view text) {
  // Blanks, tabs and line feeds do not count anywhere in the text.
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') s += c;

  if (s.size() >= 2 && s[0] == '&' && radixOf(s[1])) {
    const std::string_view digits = std::string_view(s).substr(2);
    std::size_t end = 0;
    while (end < digits.size() && digitValue(digits[end], radixOf(s[1])) >= 0) ++end;
    // A trailing "&" (VB's Long type suffix) keeps &H8000 .. &HFFFF positive.
    const bool forceLong = end < digits.size() && digits[end] == '&';
    std::size_t used = 0;
    const Number n = readRadix(digits, radixOf(s[1]), forceLong, used);
    if (n.status == Parse::Overflow) raise(err::Overflow);
    return n.value;
  }

  std::string plain;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') plain += '-';
    ++i;
  }
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      digits = true;
      plain += s[i];
    } else if (s[i] == '.' && !point) {
      point = true;
      plain += '.';
    } else {
      break;
    }
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    const std::size_t first = j;
    while (j < s.size() && isDigit(s[j])) exponent += s[j++];
    if (j > first) plain += exponent;
  }
  const Number n = toDouble(plain);
  if (n.status == Parse::Overflow) raise(err::Overflow);
  return n.value;
}

}  // namespace vb
