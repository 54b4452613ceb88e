#include "platform/excel/NumberFormat.h"
#include "platform/excel/NumberFormatSection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/excel/CalendarNames.h"
#include "platform/excel/DateSystem.h"
#include "platform/vb/Locale.h"

namespace excel {

namespace {

using namespace numfmt;

// |x| to 15 significant digits, as Excel holds numbers for display: d.dddddddddddddd x 10^exponent.
struct Decimal {
  std::string digits;  // 15 digits, empty for 0
  int exponent = 0;
};

Decimal decimalOf(double x) {
  Decimal d;
  if (x == 0 || !std::isfinite(x)) return d;
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
  *end = '\0';
  d.digits.reserve(15);
  d.digits += buf[0];
  d.digits.append(buf + 2, 14);
  d.exponent = std::atoi(std::strchr(buf, 'e') + 1);
  return d;
}

// The digits of a decimal with `point` digits before the decimal mark, rounded half away from zero
// at `decimals` places. intPart has no leading zeros ("" for 0); fracPart has exactly `decimals` digits.
struct Digits {
  std::string intPart;
  std::string fracPart;
};

Digits roundAt(const Decimal& value, int point, int decimals) {
  Digits out;
  decimals = std::max(decimals, 0);
  std::string digits = value.digits;
  if (!digits.empty()) {
    int keep = point + decimals;
    if (keep < 0) {
      digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
      bool up = digits[static_cast<std::size_t>(keep)] >= '5';
      digits.resize(static_cast<std::size_t>(keep));
      if (up) {
        int i = keep - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
          digits.insert(digits.begin(), '1');
          ++point;
        } else {
          ++digits[static_cast<std::size_t>(i)];
        }
      }
    }
  } else {
    point = 0;
  }
  if (point > 0) {
    if (point > static_cast<int>(digits.size())) digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    out.intPart = digits.substr(0, static_cast<std::size_t>(point));
    out.fracPart = digits.substr(static_cast<std::size_t>(point));
  } else {
    out.fracPart = std::string(static_cast<std::size_t>(-point), '0') + digits;
  }
  out.fracPart.resize(static_cast<std::size_t>(decimals), '0');
  std::size_t nz = out.intPart.find_first_not_of('0');
  out.intPart = nz == std::string::npos ? std::string() : out.intPart.substr(nz);
  return out;
}

Digits roundToDecimals(double x, int decimals) {
  Decimal d = decimalOf(x);
  return roundAt(d, d.exponent + 1, decimals);
}

const vb::Locale& locale() { return vb::currentLocale(); }

const CalendarNames& namesFor(unsigned lcid) {
  if (lcid != 0)
    if (const CalendarNames* n = calendarNamesForLcid(lcid)) return *n;
  if (const CalendarNames* n = calendarNamesForLcid(lcidOfLocaleName(locale().name))) return *n;
  return englishCalendarNames();
}

// A Windows date or time pattern ("dddd, MMMM d, yyyy", "h:mm:ss tt") as a format code.
std::string codeOfWindowsPattern(std::string_view p) {
  std::string out;
  for (std::size_t i = 0; i < p.size();) {
    char c = p[i];
    std::size_t n = 1;
    while (i + n < p.size() && p[i + n] == c) ++n;
    switch (c) {
      case 'd': case 'M': case 'y': case 'h': case 'H': case 'm': case 's':
        out += std::string(n, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        break;
      case 't': out += n >= 2 ? "AM/PM" : "A/P"; break;
      case '\'': {
        std::size_t end = p.find('\'', i + 1);
        if (end == std::string_view::npos) end = p.size();
        if (end == i + 1) out += "\"'\"";
        else out += "\"" + std::string(p.substr(i + 1, end - i - 1)) + "\"";
        i = end + 1;
        continue;
      }
      default:
        out += "\"" + std::string(p.substr(i, n)) + "\"";
        break;
    }
    i += n;
  }
  return out;
}

std::string pad2(long v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

std::string padTo(long v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}


}  // namespace

// Chooses the section for a value and writes it.
struct FormatRenderer {
  using Section = NumberFormat::Section;

  FormattedValue& out;
  int generalBudget;
  DateSystem system;

  static FormattedValue render(const NumberFormat& f, const CellValue& v, int generalBudget, DateSystem system) {
    FormattedValue out;
    FormatRenderer r{out, generalBudget, system};
    if (v.isEmpty()) return out;
    if (v.isBool()) {
      out.text = v.boolean() ? "TRUE" : "FALSE";
      return out;
    }
    if (v.isError()) {
      out.text = std::string(errorText(v.error()));
      return out;
    }
    const auto& sections = f.sections_;
    // The text section: the fourth, or one that holds "@".
    const Section* textSection = sections.size() == 4 ? &sections[3] : nullptr;
    std::vector<const Section*> numeric;
    for (std::size_t i = 0; i < sections.size() && i < 3; ++i) {
      if (sections[i].isText && !textSection) textSection = &sections[i];
      else numeric.push_back(&sections[i]);
    }
    if (v.isText()) {
      if (textSection) r.textSection(*textSection, v.text());
      else out.text = v.text();
      return out;
    }
    double x = v.number();
    if (numeric.empty()) {
      out.text = generalNumberText(x, generalBudget);
      return out;
    }
    bool conditional = std::any_of(numeric.begin(), numeric.end(), [](const Section* s) { return s->condition.has_value(); });
    if (conditional) {
      for (std::size_t i = 0; i < numeric.size(); ++i) {
        const Section& s = *numeric[i];
        if (s.condition ? s.condition->test(x) : true) {
          // A second section without a condition is the usual negative section: no minus of its own.
          bool sign = x < 0 && !(i == 1 && !s.condition);
          r.section(s, x, sign);
          return out;
        }
      }
      out.overflow = true;
      return out;
    }
    if (numeric.size() == 1 || x > 0 || (x == 0 && numeric.size() == 2)) r.section(*numeric[0], x, x < 0);
    else if (x < 0) r.section(*numeric[1], x, false);
    else r.section(*numeric[2], x, false);
    return out;
  }

  void section(const Section& s, double x, bool negativeSign) {
    out.color = s.color;
    if (s.system != Section::System::None) {
      const vb::Locale& loc = locale();
      const std::string& pattern =
          s.system == Section::System::LongDate ? loc.longDatePattern : loc.longTimePattern;
      auto systemFormat = NumberFormat::get(codeOfWindowsPattern(pattern));
      std::string color = s.color;
      section(systemFormat->sections_.front(), x, false);
      out.color = color;
      return;
    }
    if (s.isDate) return dateSection(s, x);
    if (negativeSign && s.hasNumber) put("-");
    numberSection(s, std::fabs(x));
  }

  void put(std::string_view text) { out.text += text; }

  void fill(const Tok& t) {
    if (out.fill.empty()) {
      out.fill = t.text;
      out.fillAt = out.text.size();
    }
  }

  void textSection(const Section& s, const std::string& text) {
    out.color = s.color;
    for (const Tok& t : s.tokens) {
      if (t.t == T::At) put(text);
      else if (t.t == T::Literal) put(t.text);
      else if (t.t == T::Point) put(".");
      else if (t.t == T::Percent) put("%");
      else if (t.t == T::Fill) fill(t);
    }
  }

  void numberSection(const Section& s, double x) {
    for (int i = 0; i < s.percents; ++i) x *= 100;
    for (int i = 0; i < s.scaleThousands; ++i) x /= 1000;
    if (s.fraction) return fractionSection(s, x);
    Digits mantissa;
    int exponent = 0;
    if (s.scientific) exponent = scientific(s, x, mantissa);
    else mantissa = roundToDecimals(x, s.fracDigits);
    emitNumber(s, x, mantissa, exponent);
  }

  // One whole digit per placeholder; with "#" placeholders (##0.0E+0) the exponent is a multiple
  // of their count instead.
  static int scientific(const Section& s, double x, Digits& d) {
    int n = std::max(s.intDigits, 1);
    bool engineering = false;
    for (const Tok& t : s.tokens) {
      if (t.t == T::Exponent) break;
      if (t.t == T::Digit && t.text == "#") engineering = true;
    }
    if (x == 0) {
      d = roundToDecimals(0, s.fracDigits);
      return 0;
    }
    const Decimal value = decimalOf(x);
    int e = value.exponent;
    for (int attempt = 0; attempt < 3; ++attempt) {
      int exp = engineering ? static_cast<int>(std::floor(static_cast<double>(e) / n)) * n : e - (n - 1);
      d = roundAt(value, value.exponent - exp + 1, s.fracDigits);
      if (static_cast<int>(d.intPart.size()) <= n) return exp;
      ++e;  // rounding carried into a new digit: 9.99E+00 becomes 1.00E+01
    }
    return e;
  }

  void emitNumber(const Section& s, double x, const Digits& d, int exponent) {
    const vb::Locale& loc = locale();
    enum class Part { Whole, Fraction, Exponent } part = Part::Whole;
    const std::string& whole = d.intPart;
    const int wholeCount = static_cast<int>(whole.size());
    const int extra = std::max(0, wholeCount - s.intDigits);
    // Fraction digits are shown up to the last non-zero digit or the last "0" placeholder.
    int lastShown = -1;
    {
      int k = 0;
      bool after = false;
      for (const Tok& t : s.tokens) {
        if (t.t == T::Exponent) break;
        if (t.t == T::Point) after = true;
        if (after && t.t == T::Digit) {
          if (t.text == "0" || d.fracPart[static_cast<std::size_t>(k)] != '0') lastShown = k;
          ++k;
        }
      }
    }
    const std::string expText = std::to_string(std::abs(exponent));
    int expPlaces = 0;
    {
      bool seen = false;
      for (const Tok& t : s.tokens) {
        if (t.t == T::Exponent) seen = true;
        else if (seen && t.t == T::Digit) ++expPlaces;
      }
    }
    auto group = [&](int rankFromRight) {
      if (s.grouping && rankFromRight > 0 && rankFromRight % 3 == 0) put(loc.thousands);
    };
    int wholeIndex = 0, fracIndex = 0, expIndex = 0;
    for (const Tok& t : s.tokens) {
      switch (t.t) {
        case T::Literal: put(t.text); break;
        case T::Fill: fill(t); break;
        case T::Percent: put("%"); break;
        case T::General: put(generalNumberText(x, generalBudget)); break;
        case T::Point:
          if (part == Part::Whole) {
            put(loc.decimal);
            part = Part::Fraction;
          } else {
            put(".");
          }
          break;
        case T::Exponent:
          part = Part::Exponent;
          put("E");
          if (exponent < 0) put("-");
          else if (t.n == 1) put("+");
          break;
        case T::Digit:
          if (part == Part::Whole) {
            int rank = s.intDigits - 1 - wholeIndex;
            if (wholeIndex == 0)
              for (int i = 0; i < extra; ++i) {
                put(whole.substr(static_cast<std::size_t>(i), 1));
                group(wholeCount - 1 - i);
              }
            int idx = wholeCount - 1 - rank;
            if (idx >= 0) {
              put(whole.substr(static_cast<std::size_t>(idx), 1));
              group(rank);
            } else if (t.text == "0") {
              put("0");
              group(rank);
            } else if (t.text == "?") {
              put(" ");
            }
            ++wholeIndex;
          } else if (part == Part::Fraction) {
            if (fracIndex <= lastShown) put(d.fracPart.substr(static_cast<std::size_t>(fracIndex), 1));
            else if (t.text == "?") put(" ");
            ++fracIndex;
          } else {
            int rank = expPlaces - 1 - expIndex;
            int count = static_cast<int>(expText.size());
            if (expIndex == 0 && count > expPlaces) put(expText.substr(0, static_cast<std::size_t>(count - expPlaces)));
            int idx = count - 1 - rank;
            if (idx >= 0) put(expText.substr(static_cast<std::size_t>(idx), 1));
            else if (t.text == "0") put("0");
            else if (t.text == "?") put(" ");
            ++expIndex;
          }
          break;
        default: break;
      }
    }
  }

  // The closest fraction with a denominator of at most maxDen (continued fractions and the best
  // semiconvergent).
  static void approximate(double x, long maxDen, long& num, long& den) {
    long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double r = x;
    for (int i = 0; i < 64; ++i) {
      double a = std::floor(r);
      long ai = static_cast<long>(a);
      long q2 = q0 + ai * q1;
      if (q2 > maxDen) {
        long k = (maxDen - q0) / q1;
        long pk = p0 + k * p1, qk = q0 + k * q1;
        if (k > 0 && std::fabs(x - static_cast<double>(pk) / static_cast<double>(qk)) <
                         std::fabs(x - static_cast<double>(p1) / static_cast<double>(q1)))
          p1 = pk, q1 = qk;
        break;
      }
      long p2 = p0 + ai * p1;
      p0 = p1, q0 = q1, p1 = p2, q1 = q2;
      if (r - a < 1e-10) break;
      r = 1 / (r - a);
    }
    num = p1;
    den = q1;
  }

  void fractionSection(const Section& s, double x) {
    const auto& tk = s.tokens;
    std::size_t slash = 0;
    std::vector<std::size_t> runs;  // where each run of digit placeholders starts
    for (std::size_t i = 0; i < tk.size(); ++i) {
      if (tk[i].t == T::Slash) slash = i;
      if (tk[i].t == T::Digit && (i == 0 || tk[i - 1].t != T::Digit)) runs.push_back(i);
    }
    auto runLength = [&](std::size_t from) {
      std::size_t n = 0;
      while (from + n < tk.size() && tk[from + n].t == T::Digit) ++n;
      return n;
    };
    std::size_t numStart = 0;
    for (std::size_t r : runs)
      if (r < slash) numStart = r;
    const bool hasWhole = runs.front() < numStart;
    const std::size_t denWidth = s.fixedDenominator ? 0 : runLength(slash + 1);
    double whole = hasWhole ? std::floor(x) : 0;
    double rest = x - whole;
    long num = 0, den = 1;
    if (s.fixedDenominator) {
      den = s.fixedDenominator;
      num = std::lround(rest * static_cast<double>(den));
    } else {
      long maxDen = 1;
      for (std::size_t i = 0; i < denWidth; ++i) maxDen *= 10;
      approximate(rest, maxDen - 1, num, den);
    }
    if (hasWhole && num == den) whole += 1, num = 0;
    const bool blank = hasWhole && num == 0;  // a whole number: the fraction is left blank
    std::string numText = blank ? std::string() : std::to_string(num);
    std::string denText = blank ? std::string() : std::to_string(den);
    for (std::size_t i = 0; i < tk.size();) {
      const Tok& t = tk[i];
      if (t.t == T::Digit) {
        std::size_t n = runLength(i);
        if (hasWhole && i == runs.front()) {
          // Its digits as a decimal: a whole part beyond 64 bits still shows (1E+20 as 100000000000000000000).
          std::string w = whole == 0 ? std::string() : roundToDecimals(whole, 0).intPart;
          if (w.empty() && (tk[i + n - 1].text == "0" || blank)) w = "0";
          if (w.size() < n && t.text == "?") put(std::string(n - w.size(), ' '));
          put(w);
        } else if (i == numStart) {
          if (numText.size() < n) put(std::string(n - numText.size(), ' '));
          put(numText);
        } else {
          std::string text = denText;
          if (text.size() < n) text.append(n - text.size(), ' ');
          put(text);
        }
        i += n;
        continue;
      }
      if (t.t == T::Slash) {
        put(blank ? " " : "/");
        if (s.fixedDenominator) put(blank ? std::string(std::to_string(den).size(), ' ') : denText);
      } else if (t.t == T::Literal) {
        put(t.text);
      } else if (t.t == T::Fill) {
        fill(t);
      } else if (t.t == T::Percent) {
        put("%");
      }
      ++i;
    }
  }

  void dateSection(const Section& s, double v) {
    if (!(v >= 0) || v >= maxDateSerial(system) + 1.0) {
      out.overflow = true;
      return;
    }
    // Rounded to the shown precision first, so 23:59:59.6 shows as the next day's 0:00:00.
    long long scale = 1;
    for (int i = 0; i < s.secondDecimals; ++i) scale *= 10;
    const long long perDay = 86400LL * scale;
    const long long units = std::llround(v * static_cast<double>(perDay));
    const long days = static_cast<long>(units / perDay);
    const long long inDay = units % perDay;
    std::optional<YearMonthDay> ymd = dateOfSerial(static_cast<double>(days), system);
    if (!ymd) {
      out.overflow = true;
      return;
    }
    const long secondsOfDay = static_cast<long>(inDay / scale);
    const long long subSecond = inDay % scale;
    const int hour = static_cast<int>(secondsOfDay / 3600);
    const int minute = static_cast<int>(secondsOfDay / 60 % 60);
    const int second = static_cast<int>(secondsOfDay % 60);
    const int shownHour = s.twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    const CalendarNames& names = namesFor(s.lcid);
    const vb::Locale& loc = locale();
    const std::size_t m = static_cast<std::size_t>(ymd->month - 1);
    const std::size_t wd = static_cast<std::size_t>(weekdaySundayFirst(days, system) - 1);
    for (const Tok& t : s.tokens) {
      switch (t.t) {
        case T::Literal: put(t.text); break;
        case T::Fill: fill(t); break;
        case T::DateSeparator: put(loc.dateSeparator); break;
        case T::TimeSeparator: put(loc.timeSeparator); break;
        case T::Year2: put(pad2(ymd->year % 100)); break;
        case T::Year4: put(padTo(ymd->year, 4)); break;
        case T::Month: put(std::to_string(ymd->month)); break;
        case T::Month2: put(pad2(ymd->month)); break;
        case T::MonthShort: put(names.monthsShort[m]); break;
        case T::MonthLong: put(names.months[m]); break;
        case T::MonthLetter: put(utf8First(names.months[m])); break;
        case T::Day: put(std::to_string(ymd->day)); break;
        case T::Day2: put(pad2(ymd->day)); break;
        case T::DayShort: put(names.daysShort[wd]); break;
        case T::DayLong: put(names.days[wd]); break;
        case T::Hour: put(std::to_string(shownHour)); break;
        case T::Hour2: put(pad2(shownHour)); break;
        case T::Minute: put(std::to_string(minute)); break;
        case T::Minute2: put(pad2(minute)); break;
        case T::Second: put(std::to_string(second)); break;
        case T::Second2: put(pad2(second)); break;
        case T::SecondFraction:
          put(loc.decimal + padTo(static_cast<long>(subSecond), s.secondDecimals).substr(0, static_cast<std::size_t>(t.n)));
          break;
        case T::AmPm:
          // "A/P" keeps the letters as written; "AM/PM" is shown in capitals whatever its case.
          if (t.text.size() == 3) put(std::string(1, hour < 12 ? t.text[0] : t.text[2]));
          else put(hour < 12 ? "AM" : "PM");
          break;
        case T::ElapsedHours: put(padTo(static_cast<long>(units / (3600 * scale)), t.n)); break;
        case T::ElapsedMinutes: put(padTo(static_cast<long>(units / (60 * scale)), t.n)); break;
        case T::ElapsedSeconds: put(padTo(static_cast<long>(units / scale), t.n)); break;
        default: break;
      }
    }
  }
};

NumberFormat::NumberFormat(std::string code) : code_(std::move(code)) {}
NumberFormat::~NumberFormat() = default;

std::shared_ptr<const NumberFormat> NumberFormat::get(std::string_view code) {
  // Few distinct codes exist in a session; they are kept for its whole length.
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const NumberFormat>> cache;
  std::string key(code);
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  std::shared_ptr<const NumberFormat> compiled = FormatCompiler::compile(key);
  std::lock_guard lock(mutex);
  return cache.emplace(std::move(key), std::move(compiled)).first->second;
}

std::shared_ptr<const NumberFormat> NumberFormat::general() {
  static const std::shared_ptr<const NumberFormat> g = get("General");
  return g;
}

bool NumberFormat::isGeneral() const {
  return sections_.size() == 1 && sections_[0].tokens.size() == 1 && sections_[0].tokens[0].t == T::General;
}

bool NumberFormat::isDate() const { return !sections_.empty() && sections_[0].isDate; }

bool NumberFormat::isText() const { return sections_.size() == 1 && sections_[0].isText; }

FormattedValue NumberFormat::format(const CellValue& value) const { return format(value, DateSystem::From1900); }

FormattedValue NumberFormat::format(const CellValue& value, DateSystem system) const {
  return FormatRenderer::render(*this, value, 11, system);
}

std::string displayText(const NumberFormat& format, const CellValue& value, int widthChars) {
  return displayText(format, value, widthChars, DateSystem::From1900);
}

std::string displayText(const NumberFormat& format, const CellValue& value, int widthChars, DateSystem system) {
  int width = std::max(widthChars, 0);
  // General shortens a number to the column, its minus sign included.
  int signWidth = value.isNumber() && value.number() < 0 ? 1 : 0;
  FormattedValue f = FormatRenderer::render(format, value, std::min(width - signWidth, 11), system);
  if (f.overflow) return std::string(static_cast<std::size_t>(width), '#');
  std::size_t length = utf8Length(f.text);
  if (value.isNumber() && length > static_cast<std::size_t>(width)) return std::string(static_cast<std::size_t>(width), '#');
  if (!f.fill.empty() && length < static_cast<std::size_t>(width)) {
    std::string repeated;
    for (std::size_t i = length; i < static_cast<std::size_t>(width); ++i) repeated += f.fill;
    f.text.insert(f.fillAt, repeated);
  }
  return f.text;
}

std::string generalNumberText(double value, int maxChars) {
  if (value == 0 || !std::isfinite(value)) return "0";
  const int budget = std::max(maxChars, 1);
  const std::string& decimal = locale().decimal;
  const std::string sign = value < 0 ? "-" : "";
  const double a = std::fabs(value);
  const Decimal digits = decimalOf(a);
  const int e = digits.exponent;
  auto scientificText = [&]() {
    int exp = e;
    std::string expText;
    Digits d;
    for (int attempt = 0; attempt < 2; ++attempt) {
      expText = std::to_string(std::abs(exp));
      if (expText.size() < 2) expText.insert(0, "0");
      expText = (exp < 0 ? "E-" : "E+") + expText;
      int decimals = budget - 2 - static_cast<int>(expText.size());
      d = roundAt(digits, e - exp + 1, decimals);
      if (d.intPart.size() <= 1) break;
      ++exp;
    }
    std::string frac = d.fracPart;
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    return sign + (d.intPart.empty() ? "0" : d.intPart) + (frac.empty() ? "" : decimal + frac) + expText;
  };
  if (e < -4 || e >= budget) return scientificText();
  const int wholeDigits = std::max(e + 1, 1);
  const int decimals = budget - wholeDigits - 1;
  Digits d = roundAt(digits, e + 1, decimals);
  if (static_cast<int>(d.intPart.size()) > budget) return scientificText();
  std::string frac = d.fracPart;
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (d.intPart.empty() && frac.empty()) return scientificText();
  return sign + (d.intPart.empty() ? "0" : d.intPart) + (frac.empty() ? "" : decimal + frac);
}

}  // namespace excel
