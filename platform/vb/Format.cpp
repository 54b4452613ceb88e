#include "platform/vb/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/vb/Codepage.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Strings.h"

namespace vb {
namespace {

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view s, std::size_t at, std::string_view prefix) {
  if (s.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lowerChar(s[at + i]) != prefix[i]) return false;
  return true;
}

// The literal that starts at i ("quoted" or \x), moving i past it; nullopt when none starts there.
std::optional<std::string> literalAt(std::string_view fmt, std::size_t& i) {
  if (fmt[i] == '"') {
    const std::size_t close = fmt.find('"', i + 1);
    const std::size_t end = close == std::string_view::npos ? fmt.size() : close;
    std::string text(fmt.substr(i + 1, end - i - 1));
    i = close == std::string_view::npos ? fmt.size() : close + 1;
    return text;
  }
  if (fmt[i] == '\\' && i + 1 < fmt.size()) {
    std::size_t pos = i + 1;
    nextCodePoint(fmt, pos);
    std::string text(fmt.substr(i + 1, pos - i - 1));
    i = pos;
    return text;
  }
  return std::nullopt;
}

// One character of fmt as it stands (a whole UTF-8 sequence), moving i past it.
std::string characterAt(std::string_view fmt, std::size_t& i) {
  const std::size_t begin = i;
  nextCodePoint(fmt, i);
  return std::string(fmt.substr(begin, i - begin));
}

std::vector<std::string_view> sections(std::string_view fmt) {
  std::vector<std::string_view> out;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < fmt.size();) {
    if (literalAt(fmt, i)) continue;
    if (fmt[i] == ';') {
      out.push_back(fmt.substr(begin, i - begin));
      begin = i + 1;
    }
    ++i;
  }
  out.push_back(fmt.substr(begin));
  return out;
}

enum class FormatKind { Date, Number, Text };

bool isAmPmAt(std::string_view fmt, std::size_t i) {
  return startsWithNoCase(fmt, i, "am/pm") || startsWithNoCase(fmt, i, "a/p") || startsWithNoCase(fmt, i, "ampm");
}

FormatKind kindOf(std::string_view fmt) {
  bool number = false, text = false;
  for (std::size_t i = 0; i < fmt.size();) {
    if (literalAt(fmt, i)) continue;
    if (isAmPmAt(fmt, i)) return FormatKind::Date;
    switch (lowerChar(fmt[i])) {
      case 'c':
      case 'd':
      case 'w':
      case 'm':
      case 'q':
      case 'y':
      case 'h':
      case 'n':
      case 's':
        return FormatKind::Date;
      case 't':
        if (startsWithNoCase(fmt, i, "ttttt")) return FormatKind::Date;
        break;
      case '0':
      case '#':
      case '.':
      case ',':
      case '%':
        number = true;
        break;
      case '@':
      case '&':
      case '<':
      case '>':
      case '!':
        text = true;
        break;
      default:
        break;
    }
    ++i;
  }
  return text && !number ? FormatKind::Text : FormatKind::Number;
}

// ---- Dates ----

std::string padded(int value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

std::string formatDate(Date d, std::string_view fmt, int firstDayOfWeek, int firstWeekOfYear) {
  const Locale& l = currentLocale();
  const DateFields f = dateFields(d);

  bool twelveHour = false;
  for (std::size_t i = 0; i < fmt.size();) {
    if (literalAt(fmt, i)) continue;
    twelveHour = twelveHour || isAmPmAt(fmt, i);
    ++i;
  }
  const int hour = twelveHour ? (f.hour % 12 == 0 ? 12 : f.hour % 12) : f.hour;

  std::string out;
  bool afterHour = false;  // m and mm right after an hour mean minutes
  for (std::size_t i = 0; i < fmt.size();) {
    if (auto text = literalAt(fmt, i)) {
      out += *text;
      continue;
    }
    const bool pm = f.hour >= 12;
    if (startsWithNoCase(fmt, i, "am/pm")) {
      out += fmt.substr(pm ? i + 3 : i, 2);
      i += 5;
      continue;
    }
    if (startsWithNoCase(fmt, i, "a/p")) {
      out += fmt[pm ? i + 2 : i];
      i += 3;
      continue;
    }
    if (startsWithNoCase(fmt, i, "ampm")) {
      out += pm ? l.pm : l.am;
      i += 4;
      continue;
    }
    const char c = lowerChar(fmt[i]);
    std::size_t run = 1;
    while (i + run < fmt.size() && lowerChar(fmt[i + run]) == c) ++run;
    std::size_t used = 1;
    bool hourToken = false;
    switch (c) {
      case 'c':
        out += GeneralDateText(d);
        break;
      case 'd':
        used = std::min<std::size_t>(run, 6);
        switch (used) {
          case 1:
            out += std::to_string(f.day);
            break;
          case 2:
            out += padded(f.day, 2);
            break;
          case 3:
            out += l.dayAbbreviations[f.weekday - 1];
            break;
          case 4:
            out += l.dayNames[f.weekday - 1];
            break;
          case 5:
            out += ShortDateText(d);
            break;
          default:
            out += LongDateText(d);
            break;
        }
        break;
      case 'w':
        used = std::min<std::size_t>(run, 2);
        out += std::to_string(DatePart(used == 2 ? "ww" : "w", d, firstDayOfWeek, firstWeekOfYear));
        break;
      case 'm':
        used = std::min<std::size_t>(run, 4);
        if (used >= 3)
          out += used == 4 ? l.monthNames[f.month - 1] : l.monthAbbreviations[f.month - 1];
        else
          out += padded(afterHour ? f.minute : f.month, static_cast<int>(used));
        break;
      case 'q':
        out += std::to_string((f.month - 1) / 3 + 1);
        break;
      case 'y':
        used = run >= 4 ? 4 : (run >= 2 ? 2 : 1);
        out += used == 4 ? std::to_string(f.year) : (used == 2 ? padded(f.year % 100, 2) : std::to_string(f.dayOfYear));
        break;
      case 'h':
        used = std::min<std::size_t>(run, 2);
        out += padded(hour, static_cast<int>(used));
        hourToken = true;
        break;
      case 'n':
        used = std::min<std::size_t>(run, 2);
        out += padded(f.minute, static_cast<int>(used));
        break;
      case 's':
        used = std::min<std::size_t>(run, 2);
        out += padded(f.second, static_cast<int>(used));
        break;
      case 't':
        if (run >= 5) {
          used = 5;
          out += LongTimeText(d);
        } else {
          used = run;
          out += fmt.substr(i, run);
          hourToken = afterHour;  // a literal keeps the hour in effect
        }
        break;
      case '/':
        out += l.dateSeparator;
        break;
      case ':':
        out += l.timeSeparator;
        hourToken = afterHour;
        break;
      default: {
        std::size_t pos = i;
        out += characterAt(fmt, pos);
        used = pos - i;
        hourToken = afterHour;
      }
    }
    afterHour = hourToken;
    i += used;
  }
  return out;
}

// ---- Numbers ----

// A positive number as decimal digits: value = 0.digits x 10^point.
struct Decimal {
  std::string digits;
  int point = 0;
};

// Fifteen significant digits, as VB shows a Double.
Decimal toDecimal(double v) {
  if (v == 0) return {"0", 1};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.14e", v);
  Decimal d;
  for (const char* p = buf; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits += *p;
  d.point = std::atoi(std::strchr(buf, 'e') + 1) + 1;
  return d;
}

// Keeps the first keep digits, rounding half away from zero.
Decimal roundedTo(Decimal d, int keep) {
  if (keep < 0) return {"", d.point};
  if (keep < static_cast<int>(d.digits.size())) {
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      int i = keep - 1;
      for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i) d.digits[static_cast<std::size_t>(i)] = '0';
      if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
      } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
      }
    }
  }
  return d;
}

bool allZero(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

struct NumberItem {
  enum Kind { Digit, Point, Comma, Percent, Exponent, Literal } kind;
  std::string text;   // a literal, the placeholder ('0' or '#'), the exponent letter
  bool plus = false;  // E+ rather than E-
};

std::vector<NumberItem> parseNumberSection(std::string_view fmt) {
  std::vector<NumberItem> items;
  bool seenPoint = false, seenExponent = false;
  for (std::size_t i = 0; i < fmt.size();) {
    if (auto text = literalAt(fmt, i)) {
      items.push_back({NumberItem::Literal, *text});
      continue;
    }
    const char c = fmt[i];
    if (c == '0' || c == '#') {
      items.push_back({NumberItem::Digit, std::string(1, c)});
    } else if (c == '.' && !seenPoint && !seenExponent) {
      seenPoint = true;
      items.push_back({NumberItem::Point, {}});
    } else if (c == ',') {
      items.push_back({NumberItem::Comma, {}});
    } else if (c == '%') {
      items.push_back({NumberItem::Percent, {}});
    } else if ((c == 'E' || c == 'e') && !seenExponent && i + 1 < fmt.size() &&
               (fmt[i + 1] == '+' || fmt[i + 1] == '-')) {
      seenExponent = true;
      items.push_back({NumberItem::Exponent, std::string(1, c), fmt[i + 1] == '+'});
      ++i;
    } else {
      std::size_t pos = i;
      items.push_back({NumberItem::Literal, characterAt(fmt, pos)});
      i = pos;
      continue;
    }
    ++i;
  }
  return items;
}

// Spreads digits over placeholders right to left; the leftmost placeholder takes any surplus.
std::vector<std::string> spreadRight(const std::string& digits, std::size_t slots) {
  std::vector<std::string> out(slots);
  if (slots == 0) return out;
  std::size_t d = digits.size();
  for (std::size_t s = slots; s-- > 0 && d > 0;) {
    if (s == 0) {
      out[0] = digits.substr(0, d);
      d = 0;
    } else {
      out[s] = digits.substr(--d, 1);
    }
  }
  return out;
}

// Placeholders from the leftmost "0" on must show a digit.
std::size_t requiredDigits(const std::vector<const NumberItem*>& placeholders) {
  for (std::size_t i = 0; i < placeholders.size(); ++i)
    if (placeholders[i]->text == "0") return placeholders.size() - i;
  return 0;
}

struct Rendered {
  std::string text;
  bool nonZero;
};

Rendered renderNumber(double value, std::string_view section) {
  const Locale& l = currentLocale();
  const auto items = parseNumberSection(section);

  std::vector<const NumberItem*> intSlots, fracSlots, expSlots;
  std::size_t pointAt = items.size(), exponentAt = items.size();
  int percents = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& it = items[i];
    if (it.kind == NumberItem::Point) pointAt = i;
    if (it.kind == NumberItem::Exponent) exponentAt = i;
    if (it.kind == NumberItem::Percent) ++percents;
    if (it.kind != NumberItem::Digit) continue;
    if (i > exponentAt)
      expSlots.push_back(&it);
    else if (i > pointAt)
      fracSlots.push_back(&it);
    else
      intSlots.push_back(&it);
  }
  if (intSlots.empty() && fracSlots.empty() && pointAt == items.size()) {
    std::string text;
    for (const auto& it : items) text += it.kind == NumberItem::Percent ? "%" : it.text;
    return {text, value != 0};
  }

  // Commas between integer placeholders group thousands; commas right after the last one scale by 1000.
  bool grouping = false;
  int scale = 0;
  {
    std::size_t firstInt = items.size(), lastInt = 0;
    for (std::size_t i = 0; i < std::min(pointAt, exponentAt); ++i)
      if (items[i].kind == NumberItem::Digit) firstInt = std::min(firstInt, i), lastInt = i;
    for (std::size_t i = 0; i < std::min(pointAt, exponentAt); ++i)
      if (items[i].kind == NumberItem::Comma && i > firstInt && i < lastInt) grouping = true;
    if (firstInt < items.size())
      for (std::size_t i = lastInt + 1; i < items.size() && items[i].kind == NumberItem::Comma; ++i) ++scale;
  }
  value *= std::pow(100.0, percents);
  value /= std::pow(1000.0, scale);

  const int fracCount = static_cast<int>(fracSlots.size());
  std::string intDigits, fracDigits;
  int exponent = 0;
  bool nonZero = false;
  const Decimal exact = toDecimal(value);
  if (exponentAt < items.size()) {
    const int intCount = std::max<int>(1, static_cast<int>(intSlots.size()));
    std::string digits(static_cast<std::size_t>(intCount + fracCount), '0');
    if (value != 0) {
      const Decimal r = roundedTo(exact, intCount + fracCount);
      exponent = r.point - intCount;
      digits = r.digits;
      digits.resize(static_cast<std::size_t>(intCount + fracCount), '0');
      nonZero = true;
    }
    intDigits = digits.substr(0, static_cast<std::size_t>(intCount));
    fracDigits = digits.substr(static_cast<std::size_t>(intCount));
    if (intSlots.empty() && allZero(intDigits)) intDigits.clear();
  } else {
    const Decimal r = roundedTo(exact, exact.point + fracCount);
    nonZero = !allZero(r.digits);
    // Place the kept digits around the decimal point.
    std::string all = r.digits;
    int point = r.point;
    if (point < 0) all.insert(0, static_cast<std::size_t>(-point), '0'), point = 0;
    all.resize(std::max(all.size(), static_cast<std::size_t>(point + fracCount)), '0');
    intDigits = all.substr(0, static_cast<std::size_t>(point));
    fracDigits = all.substr(static_cast<std::size_t>(point), static_cast<std::size_t>(fracCount));
    const auto firstNonZero = intDigits.find_first_not_of('0');
    intDigits = firstNonZero == std::string::npos ? std::string() : intDigits.substr(firstNonZero);
  }
  const std::size_t required = requiredDigits(intSlots);
  if (intDigits.size() < required) intDigits.insert(0, required - intDigits.size(), '0');

  // Trailing zeros under "#" fraction placeholders are dropped.
  std::size_t fracShown = fracDigits.size();
  while (fracShown > 0 && fracSlots[fracShown - 1]->text == "#" && fracDigits[fracShown - 1] == '0') --fracShown;

  std::string expDigits = std::to_string(std::abs(exponent));
  if (expDigits.size() < requiredDigits(expSlots))
    expDigits.insert(0, requiredDigits(expSlots) - expDigits.size(), '0');
  if (requiredDigits(expSlots) == 0 && exponent == 0) expDigits.clear();

  const auto intParts = spreadRight(intDigits, intSlots.size());
  const auto expParts = spreadRight(expDigits, expSlots.size());
  std::string out;
  std::size_t intSlot = 0, fracSlot = 0, expSlot = 0, emitted = 0;
  for (const auto& it : items) {
    switch (it.kind) {
      case NumberItem::Literal:
        out += it.text;
        break;
      case NumberItem::Point:
        out += l.decimal;
        break;
      case NumberItem::Percent:
        out += '%';
        break;
      case NumberItem::Comma:
        break;
      case NumberItem::Exponent:
        out += it.text;
        if (exponent < 0)
          out += '-';
        else if (it.plus)
          out += '+';
        break;
      case NumberItem::Digit:
        if (intSlot < intSlots.size() && &it == intSlots[intSlot]) {
          for (const char digit : intParts[intSlot]) {
            out += digit;
            const std::size_t left = intDigits.size() - ++emitted;
            if (grouping && left > 0 && left % 3 == 0) out += l.thousands;
          }
          ++intSlot;
        } else if (fracSlot < fracSlots.size() && &it == fracSlots[fracSlot]) {
          if (fracSlot < fracShown) out += fracDigits[fracSlot];
          ++fracSlot;
        } else if (expSlot < expSlots.size()) {
          out += expParts[expSlot++];
        }
        break;
    }
  }
  return {out, nonZero};
}

std::string formatNumber(double value, std::string_view fmt) {
  const auto parts = sections(fmt);
  if (value < 0 && parts.size() >= 2 && !parts[1].empty()) return renderNumber(-value, parts[1]).text;
  if (value == 0 && parts.size() >= 3 && !parts[2].empty()) return renderNumber(0, parts[2]).text;
  const Rendered r = renderNumber(std::fabs(value), parts[0]);
  return value < 0 && r.nonZero ? "-" + r.text : r.text;
}

std::string formatCurrency(double value) {
  static const char* const kNegative[] = {"($n)", "-$n",  "$-n",  "$n-",  "(n$)", "-n$",  "n-$",   "n$-",
                                          "-n $", "-$ n", "n $-", "$ n-", "$ -n", "n- $", "($ n)", "(n $)"};
  static const char* const kPositive[] = {"$n", "n$", "$ n", "n $"};
  const Locale& l = currentLocale();
  std::string pattern = "#,##0";
  if (l.currencyDigits > 0) pattern += "." + std::string(static_cast<std::size_t>(l.currencyDigits), '0');
  const Rendered number = renderNumber(std::fabs(value), pattern);
  const bool negative = value < 0 && number.nonZero;
  const int index = negative ? l.currencyNegativePattern : l.currencyPositivePattern;
  const std::string_view shape = negative ? kNegative[index & 15] : kPositive[index & 3];
  std::string out;
  for (const char c : shape) {
    if (c == '$')
      out += l.currencySymbol;
    else if (c == 'n')
      out += number.text;
    else
      out += c;
  }
  return out;
}

// ---- Text ----

std::string formatText(const std::string& value, std::string_view fmt) {
  const auto parts = sections(fmt);
  const std::string_view section = value.empty() && parts.size() >= 2 ? parts[1] : parts[0];

  struct Item {
    bool slot;
    bool blank;  // "@" shows a blank when it has no character
    std::string text;
  };
  std::vector<Item> items;
  int letterCase = 0;
  bool leftToRight = false;
  for (std::size_t i = 0; i < section.size();) {
    if (auto text = literalAt(section, i)) {
      items.push_back({false, false, *text});
      continue;
    }
    const char c = section[i];
    if (c == '@' || c == '&') {
      items.push_back({true, c == '@', {}});
    } else if (c == '<' || c == '>') {
      letterCase = c == '<' ? -1 : 1;
    } else if (c == '!') {
      leftToRight = true;
    } else {
      std::size_t pos = i;
      items.push_back({false, false, characterAt(section, pos)});
      i = pos;
      continue;
    }
    ++i;
  }

  const std::string cased = letterCase < 0 ? LCase(value) : (letterCase > 0 ? UCase(value) : value);
  std::vector<std::size_t> slots;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].slot) slots.push_back(i);
  std::string out;
  if (slots.empty()) {
    for (const auto& it : items) out += it.text;
    return out + (value.empty() && parts.size() >= 2 ? std::string() : cased);
  }

  // Each slot receives one UTF-16 unit; the slot at the open end takes any surplus.
  const std::u16string units = toUtf16(cased);
  const std::size_t n = slots.size();
  std::vector<std::u16string> fill(n);
  if (n > 0) {
    if (leftToRight) {
      for (std::size_t s = 0; s < n && s < units.size(); ++s)
        fill[s] = units.substr(s, s == n - 1 ? std::u16string::npos : 1);
    } else {
      std::size_t u = units.size();
      for (std::size_t s = n; s-- > 0 && u > 0;) {
        if (s == 0) {
          fill[0] = units.substr(0, u);
          u = 0;
        } else {
          fill[s] = units.substr(--u, 1);
        }
      }
    }
  }
  std::size_t slot = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& it = items[i];
    if (!it.slot) {
      out += it.text;
    } else if (slot < n && slots[slot] == i) {
      out += fill[slot].empty() ? (it.blank ? " " : "") : toUtf8(fill[slot]);
      ++slot;
    }
  }
  return out;
}

// ---- Dispatch ----

// The value of expr as a number, or nullopt for text that is not numeric.
std::optional<double> numberOf(const Variant& expr) {
  if (expr.isEmpty()) return 0.0;
  if (expr.isString()) {
    if (!IsNumeric(expr)) return std::nullopt;
    return CDbl(expr);
  }
  return expr.numberValue();
}

std::optional<Date> dateOf(const Variant& expr) {
  if (expr.isString()) {
    if (IsDate(expr)) return CDate(expr);
    if (IsNumeric(expr)) return CDbl(expr);
    return std::nullopt;
  }
  return numberOf(expr);
}

std::string textOf(const Variant& expr) { return expr.isNull() || expr.isEmpty() ? std::string() : CStr(expr); }

std::optional<std::string> namedFormat(const Variant& expr, std::string_view fmt) {
  const std::string name = lowerAscii(fmt);
  using DateText = std::string (*)(Date);
  static const std::pair<const char*, DateText> kDateNames[] = {
      {"general date", GeneralDateText},
      {"long date", LongDateText},
      {"short date", ShortDateText},
      {"long time", LongTimeText},
  };
  for (const auto& [n, render] : kDateNames) {
    if (name != n) continue;
    const auto d = dateOf(expr);
    return d ? render(*d) : textOf(expr);
  }
  static const std::pair<const char*, const char*> kDatePatterns[] = {
      {"medium date", "dd-mmm-yy"},
      {"medium time", "hh:mm AMPM"},
      {"short time", "hh:mm"},
  };
  for (const auto& [n, pattern] : kDatePatterns) {
    if (name != n) continue;
    const auto d = dateOf(expr);
    return d ? formatDate(*d, pattern, vbSunday, vbFirstJan1) : textOf(expr);
  }
  static const std::pair<const char*, const char*> kNumberPatterns[] = {
      {"fixed", "0.00"},
      {"standard", "#,##0.00"},
      {"percent", "0.00%"},
      {"scientific", "0.00E+00"},
  };
  for (const auto& [n, pattern] : kNumberPatterns) {
    if (name != n) continue;
    const auto v = numberOf(expr);
    return v ? formatNumber(*v, pattern) : textOf(expr);
  }
  static const std::tuple<const char*, const char*, const char*> kTruths[] = {
      {"yes/no", "Yes", "No"},
      {"true/false", "True", "False"},
      {"on/off", "On", "Off"},
  };
  for (const auto& [n, yes, no] : kTruths) {
    if (name != n) continue;
    const auto v = numberOf(expr);
    return v ? std::string(*v != 0 ? yes : no) : textOf(expr);
  }
  if (name == "general number") {
    const auto v = numberOf(expr);
    if (!v) return textOf(expr);
    return expr.isNumber() ? CStr(expr) : CStr(Variant(*v));
  }
  if (name == "currency") {
    const auto v = numberOf(expr);
    return v ? formatCurrency(*v) : textOf(expr);
  }
  return std::nullopt;
}

}  // namespace

std::string Format(const Variant& expr, std::string_view fmt, int firstDayOfWeek, int firstWeekOfYear) {
  if (expr.isArray() || expr.isObject() || expr.isError()) raise(err::TypeMismatch);
  if (fmt.empty()) return textOf(expr);
  if (expr.isNull()) {
    const auto kind = kindOf(fmt);
    const auto parts = sections(fmt);
    if (kind == FormatKind::Number && parts.size() >= 4) return renderNumber(0, parts[3]).text;
    if (kind == FormatKind::Text && parts.size() >= 2) return formatText({}, fmt);
    return {};
  }
  if (auto named = namedFormat(expr, fmt)) return *named;

  switch (kindOf(fmt)) {
    case FormatKind::Date: {
      const auto d = dateOf(expr);
      return d ? formatDate(*d, fmt, firstDayOfWeek, firstWeekOfYear) : textOf(expr);
    }
    case FormatKind::Number: {
      const auto v = numberOf(expr);
      return v ? formatNumber(*v, fmt) : textOf(expr);
    }
    case FormatKind::Text:
      break;
  }
  return formatText(textOf(expr), fmt);
}

}  // namespace vb
