/*
 * Converts cell values to and from numbers, text, booleans and date serials, and orders them for
 * comparison. Text is tried first as a number: numericText peels off parentheses, sign, currency
 * symbol and percent, then plainNumber reads the digits. Only if that fails is it parsed as a date
 * and shifted into the date system asked for. Conversions that can fail return an empty optional
 * or an error code beside the value. Number marks come from vb::currentLocale() on each call, so
 * the same text can read differently once the locale changes.
 */
#include "platform/excel/FormulaValues.h"

#include <charconv>
#include <cmath>

#include "platform/excel/TextCollation.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Strings.h"

namespace excel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool consume(std::string_view& s, std::string_view prefix) {
  // An empty prefix is no match, so a locale string left empty is not found in front of every
  // character.
  if (prefix.empty() || s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

bool consumeSuffix(std::string_view& s, std::string_view suffix) {
  if (suffix.empty() || s.size() < suffix.size() || s.substr(s.size() - suffix.size()) != suffix) return false;
  s.remove_suffix(suffix.size());
  return true;
}

// Digits with the locale's grouping and decimal mark and an optional exponent, nothing else.
// Grouping marks stand only in the whole part, every three digits ("3.4.2024" is no number in German).
std::optional<double> plainNumber(std::string_view s, const vb::Locale& loc) {
  // Rebuilt with "." and no grouping, since std::from_chars knows nothing of locales.
  std::string canonical;
  bool digits = false, decimal = false, grouped = false;
  int run = 0;  // digits since the last grouping mark, in the whole part
  while (!s.empty()) {
    if (isDigit(s.front())) {
      canonical += s.front();
      s.remove_prefix(1);
      digits = true;
      ++run;
    } else if (!decimal && consume(s, loc.decimal)) {
      if (grouped && run != 3) return std::nullopt;
      canonical += '.';
      decimal = true;
    } else if (!decimal && digits && consume(s, loc.thousands)) {
      // The first group may have one to three digits, later ones exactly three. With "," as the
      // mark, "1,234,567" passes, "1234,567" fails on a run of 4, and "1,23,456" on a run of 2.
      if (grouped ? run != 3 : run > 3) return std::nullopt;
      grouped = true;
      run = 0;
    } else {
      break;
    }
  }
  // Checks the last group when no decimal mark has done so: "1,23" is refused.
  if (!digits || (grouped && !decimal && run != 3)) return std::nullopt;
  if (!s.empty() && (s.front() == 'E' || s.front() == 'e')) {
    canonical += 'e';
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) canonical += s.front(), s.remove_prefix(1);
    if (s.empty() || !isDigit(s.front())) return std::nullopt;
    while (!s.empty() && isDigit(s.front())) canonical += s.front(), s.remove_prefix(1);
  }
  if (!s.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  // An out-of-range value such as 1E999 also ends here as no number.
  if (ec != std::errc() || end != canonical.data() + canonical.size()) return std::nullopt;
  return value;
}

std::optional<double> numericText(std::string_view s, const vb::Locale& loc) {
  bool negative = false;
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
    negative = true;
    s = trimBlanks(s.substr(1, s.size() - 2));
  }
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    // Parentheses already mean minus: "(5)" is -5, but "(-5)" is refused.
    if (negative) return std::nullopt;
    negative = s.front() == '-';
    s = trimBlanks(s.substr(1));
  }
  if (consume(s, loc.currencySymbol) || consumeSuffix(s, loc.currencySymbol)) s = trimBlanks(s);
  double scale = 1;
  if (consumeSuffix(s, "%")) {
    scale = 0.01;
    s = trimBlanks(s);
  }
  auto value = plainNumber(s, loc);
  if (!value) return std::nullopt;
  return (negative ? -*value : *value) * scale;
}

}  // namespace

// Drops the binary noise past 15 significant digits: 0.1 + 0.2, held as 0.30000000000000004,
// becomes 0.3.
double roundTo15Digits(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  // A whole number of at most 15 digits (a date, a count) is its own rounding.
  if (std::fabs(x) < 1e15 && std::trunc(x) == x) return x;
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
  double r = x;
  std::from_chars(buf, end, r);
  return r;
}

// Excel counts a 29 February 1900 that never existed as serial 60, so the two agree only from 1
// March 1900, day 61. The day before is 60 in VB and 59 in Excel. Negative values and day 1, 31
// December 1899, have no serial.
std::optional<double> excelSerialOfVbDate(double d) {
  if (d >= 61 || (d >= 0 && d < 1)) return d;
  if (d >= 2) return d - 1;  // VB's 1 January 1900 is 2, Excel's 1
  return std::nullopt;
}

std::optional<double> excelSerialOfVbDate(double d, DateSystem system) {
  if (system == DateSystem::From1900) return excelSerialOfVbDate(d);
  if (d >= 0 && d < 1) return d;  // a time alone
  if (d < k1904Offset) return std::nullopt;
  return d - k1904Offset;
}

// A 1904 serial below 1 is taken as a time alone and gets no day offset.
double vbDateOfSerial(double serial, DateSystem system) {
  return serial >= 1 || system == DateSystem::From1900 ? serial + static_cast<double>(dateSystemOffset(system)) : serial;
}

std::optional<double> numberFromText(std::string_view text) { return numberFromText(text, DateSystem::From1900); }

std::optional<double> numberFromText(std::string_view text, DateSystem system) {
  std::string_view s = trimBlanks(text);
  if (s.empty()) return std::nullopt;
  const vb::Locale& loc = vb::currentLocale();
  if (auto n = numericText(s, loc)) return n;
  vb::Date d = 0;
  // A date that parses but has no serial in this system still yields nullopt.
  if (vb::TryParseDateText(s, d)) return excelSerialOfVbDate(d, system);
  return std::nullopt;
}

std::string textOfNumber(double value) {
  // Covers negative zero too, which std::to_chars would write as "-0".
  if (value == 0) return "0";
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string s(buf, end);
  // From 1e15 up, 15 digits no longer suffice for plain notation: 1e15 is written "1E+15".
  if (auto e = s.find('e'); e != std::string::npos) s[e] = 'E';
  const std::string& decimal = vb::currentLocale().decimal;
  if (auto dot = s.find('.'); dot != std::string::npos && decimal != ".") s.replace(dot, 1, decimal);
  return s;
}

std::string textOfValue(const CellValue& v) {
  if (v.isNumber()) return textOfNumber(v.number());
  if (v.isText()) return v.text();
  if (v.isBool()) return v.boolean() ? "TRUE" : "FALSE";
  if (v.isError()) return std::string(errorText(v.error()));
  return {};
}

NumberOrError toNumber(const CellValue& v) { return toNumber(v, DateSystem::From1900); }

// An empty cell is 0, but empty text is no number and gives the Value error.
NumberOrError toNumber(const CellValue& v, DateSystem system) {
  if (v.isNumber()) return {v.number(), std::nullopt};
  if (v.isEmpty()) return {0, std::nullopt};
  if (v.isBool()) return {v.boolean() ? 1.0 : 0.0, std::nullopt};
  if (v.isError()) return {0, v.error()};
  if (auto n = numberFromText(v.text(), system)) return {*n, std::nullopt};
  return {0, ErrorCode::Value};
}

BoolOrError toBool(const CellValue& v) {
  if (v.isBool()) return {v.boolean(), std::nullopt};
  if (v.isNumber()) return {v.number() != 0, std::nullopt};
  if (v.isEmpty()) return {false, std::nullopt};
  if (v.isError()) return {false, v.error()};
  // Text is neither trimmed nor read as a number: " TRUE" and "1" both give the Value error.
  std::string upper = vb::UCase(v.text());
  if (upper == "TRUE") return {true, std::nullopt};
  if (upper == "FALSE") return {false, std::nullopt};
  return {false, ErrorCode::Value};
}

namespace {

// Kinds never compare by content across ranks: 100 < "1" < FALSE.
int kindRank(const CellValue& v) {
  if (v.isNumber()) return 0;
  if (v.isText()) return 1;
  if (v.isBool()) return 2;
  return 3;  // errors, which callers normally pass on before comparing
}

}  // namespace

// Only the sign of the result has meaning, as the error branch returns a plain difference. A blank
// equals 0, "" and FALSE alike, and two blanks both become 0 and are equal.
int compareValues(const CellValue& a0, const CellValue& b0) {
  // An empty side takes the kind of the other.
  auto blankAs = [](const CellValue& other) -> CellValue {
    if (other.isText()) return CellValue(std::string());
    if (other.isBool()) return CellValue(false);
    return CellValue(0.0);
  };
  // Copied only when blank: text on either side stays where it is.
  const CellValue blankA = a0.isEmpty() ? blankAs(b0) : CellValue();
  const CellValue blankB = b0.isEmpty() ? blankAs(a0) : CellValue();
  const CellValue& a = a0.isEmpty() ? blankA : a0;
  const CellValue& b = b0.isEmpty() ? blankB : b0;
  int ra = kindRank(a), rb = kindRank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (a.isNumber()) {
    // Rounded first, so that 0.1 + 0.2 compares equal to 0.3.
    double x = roundTo15Digits(a.number()), y = roundTo15Digits(b.number());
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.isText()) return collateText(a.text(), b.text());
  if (a.isBool()) return static_cast<int>(a.boolean()) - static_cast<int>(b.boolean());
  return static_cast<int>(a.error()) - static_cast<int>(b.error());
}

}  // namespace excel
