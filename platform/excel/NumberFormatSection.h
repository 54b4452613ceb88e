#pragma once
// The compiled form of a number format, shared by the code reader and the renderer. Not for use
// outside NumberFormat.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/NumberFormat.h"

namespace excel {
namespace numfmt {

enum class T {
  Literal,
  DateSeparator,  // "/" in a date: the locale's date separator
  TimeSeparator,  // ":" in a time: the locale's time separator
  Digit,          // 0 # ?
  Point,
  Comma,
  Percent,
  Exponent,
  Slash,  // fraction bar
  At,
  Fill,
  General,
  Year2,
  Year4,
  Month,
  Month2,
  MonthShort,
  MonthLong,
  MonthLetter,
  Minute,
  Minute2,
  Day,
  Day2,
  DayShort,
  DayLong,
  Hour,
  Hour2,
  Second,
  Second2,
  SecondFraction,  // n digits after "ss."
  AmPm,            // text: "AM/PM" or the letters of "A/P" as written
  ElapsedHours,    // [h], n = width
  ElapsedMinutes,
  ElapsedSeconds,
};

struct Tok {
  T t;
  std::string text;  // Literal, Fill, AmPm; Digit: "0" "#" "?"
  int n = 0;         // widths; Exponent: 1 when "+" was written
};

inline bool isDateToken(T t) { return t >= T::Year2; }

enum class CondOp { Lt, Le, Gt, Ge, Eq, Ne };
struct Condition {
  CondOp op;
  double value;
  bool test(double v) const {
    switch (op) {
      case CondOp::Lt: return v < value;
      case CondOp::Le: return v <= value;
      case CondOp::Gt: return v > value;
      case CondOp::Ge: return v >= value;
      case CondOp::Eq: return v == value;
      case CondOp::Ne: return v != value;
    }
    return false;
  }
};

inline std::string utf8First(std::string_view s) {
  if (s.empty()) return {};
  unsigned char c = static_cast<unsigned char>(s[0]);
  std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
  return std::string(s.substr(0, std::min(len, s.size())));
}

inline std::size_t utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

inline bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

inline bool startsWithNoCase(std::string_view s, std::size_t pos, std::string_view prefix) {
  return s.size() - pos >= prefix.size() && equalsNoCase(s.substr(pos, prefix.size()), prefix);
}

}  // namespace numfmt

struct NumberFormat::Section {
  std::vector<numfmt::Tok> tokens;
  std::optional<numfmt::Condition> condition;
  std::string color;
  unsigned lcid = 0;  // 0: the user's locale
  enum class System { None, LongDate, LongTime } system = System::None;
  bool isDate = false;
  bool isText = false;   // holds "@"
  bool hasNumber = false;  // digit placeholders or General: shows the value
  // Number layout.
  bool grouping = false;
  int scaleThousands = 0;
  int percents = 0;
  int intDigits = 0, fracDigits = 0;
  bool scientific = false;
  bool fraction = false;
  int fixedDenominator = 0;
  // Date layout.
  bool twelveHour = false;
  int secondDecimals = 0;
};

// Reads format codes into sections, once per code.
struct FormatCompiler {
  static std::shared_ptr<NumberFormat> compile(std::string code);
};

}  // namespace excel
