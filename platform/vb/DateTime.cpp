#include "platform/vb/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/vb/Codepage.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Math.h"
#include "platform/vb/Strings.h"

namespace vb {
namespace {

namespace chr = std::chrono;

constexpr std::int64_t kMinDay = -657434;  // 1 January 100
constexpr std::int64_t kMaxDay = 2958465;  // 31 December 9999
constexpr std::int64_t kDay = 86400;
constexpr chr::sys_days kEpoch = chr::sys_days{chr::year{1899} / 12 / 30};

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// The one place where calendar dates and day numbers meet.
std::int64_t dayNumber(int y, int m, int d) {
  return (chr::sys_days{chr::year{y} / chr::month{static_cast<unsigned>(m)} / chr::day{static_cast<unsigned>(d)}} -
          kEpoch)
      .count();
}

chr::year_month_day civil(std::int64_t day) { return chr::year_month_day{kEpoch + chr::days{day}}; }

int lastDayOfMonth(int y, int m) {
  return static_cast<int>(static_cast<unsigned>(
      chr::year_month_day_last{chr::year{y}, chr::month_day_last{chr::month{static_cast<unsigned>(m)}}}.day()));
}

int weekdayOf(std::int64_t day) { return static_cast<int>(chr::weekday{kEpoch + chr::days{day}}.c_encoding()) + 1; }

// A moment as whole seconds from the epoch, counted forward in time. VB takes dates apart only after
// rounding them to the second.
std::int64_t secondsOf(Date d) {
  if (!std::isfinite(d)) raise(err::Overflow);
  const double whole = std::trunc(d);
  if (whole < static_cast<double>(kMinDay) || whole > static_cast<double>(kMaxDay)) raise(err::Overflow);
  return static_cast<std::int64_t>(whole) * kDay + std::llround(std::fabs(d - whole) * kDay);
}

Date serialOf(std::int64_t seconds) {
  const std::int64_t day = floorDiv(seconds, kDay);
  if (day < kMinDay || day > kMaxDay) raise(err::InvalidProcedureCall);
  const double time = static_cast<double>(floorMod(seconds, kDay)) / kDay;
  return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

int firstDay(int firstDayOfWeek) {
  if (firstDayOfWeek < 0 || firstDayOfWeek > 7) raise(err::InvalidProcedureCall);
  return firstDayOfWeek == vbUseSystemDayOfWeek ? currentLocale().firstDayOfWeek : firstDayOfWeek;
}

int firstWeek(int firstWeekOfYear) {
  if (firstWeekOfYear < 0 || firstWeekOfYear > 3) raise(err::InvalidProcedureCall);
  return firstWeekOfYear == vbUseSystem ? currentLocale().firstWeekOfYear : firstWeekOfYear;
}

std::int64_t startOfWeek(std::int64_t day, int fdw) { return day - (weekdayOf(day) - fdw + 7) % 7; }

int weekOfYear(std::int64_t day, int year, int fdw, int fwy) {
  const auto week1 = [&](int y) {
    const std::int64_t jan1 = dayNumber(y, 1, 1);
    return startOfWeek(fwy == vbFirstFourDays ? jan1 + 3 : (fwy == vbFirstFullWeek ? jan1 + 6 : jan1), fdw);
  };
  std::int64_t start = week1(year);
  if (day < start)
    start = week1(year - 1);
  else if (fwy == vbFirstFourDays && day >= week1(year + 1))
    return 1;
  return static_cast<int>((startOfWeek(day, fdw) - start) / 7 + 1);
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalNamed(std::string_view name) {
  static const std::pair<const char*, Interval> kNames[] = {
      {"yyyy", Interval::Year}, {"q", Interval::Quarter}, {"m", Interval::Month}, {"y", Interval::DayOfYear},
      {"d", Interval::Day},     {"w", Interval::Weekday}, {"ww", Interval::Week}, {"h", Interval::Hour},
      {"n", Interval::Minute},  {"s", Interval::Second},
  };
  const std::string key = lowerAscii(name);
  for (const auto& [n, i] : kNames)
    if (key == n) return i;
  raise(err::InvalidProcedureCall);
}

std::int32_t checkedLong(std::int64_t v) {
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    raise(err::Overflow);
  return static_cast<std::int32_t>(v);
}

std::string padded(int value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

// Renders a Windows locale pattern (d M y h H m s t and '...' literals).
std::string renderPattern(const DateFields& f, std::string_view pattern, const Locale& l) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'') {
      const std::size_t close = pattern.find('\'', i + 1);
      if (close == i + 1) {
        out += '\'';
      } else {
        out += pattern.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
      }
      i = close == std::string_view::npos ? pattern.size() : close + 1;
      continue;
    }
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    const int n = static_cast<int>(run);
    const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    switch (c) {
      case 'd':
        out += n >= 4 ? l.dayNames[f.weekday - 1] : n == 3 ? l.dayAbbreviations[f.weekday - 1] : padded(f.day, n);
        break;
      case 'M':
        out += n >= 4 ? l.monthNames[f.month - 1] : n == 3 ? l.monthAbbreviations[f.month - 1] : padded(f.month, n);
        break;
      case 'y':
        out += n <= 2 ? padded(f.year % 100, n) : padded(f.year, 4);
        break;
      case 'h':
        out += padded(hour12, std::min(n, 2));
        break;
      case 'H':
        out += padded(f.hour, std::min(n, 2));
        break;
      case 'm':
        out += padded(f.minute, std::min(n, 2));
        break;
      case 's':
        out += padded(f.second, std::min(n, 2));
        break;
      case 't': {
        const std::string& mark = f.hour < 12 ? l.am : l.pm;
        out += n == 1 ? mark.substr(0, 1) : mark;
        break;
      }
      case 'g':
        break;  // era: none in the Gregorian calendar
      default:
        out.append(run, c);
    }
    i += run;
  }
  return out;
}

// ---- Reading date text ----

struct ParsedDate {
  bool hasDate = false;
  std::int64_t day = 0;
  bool hasTime = false;
  std::int64_t seconds = 0;
};

struct Token {
  enum Kind { Number, Word, Separator } kind;
  std::string text;        // a word, or the separator character
  std::int64_t value = 0;  // a number
  int digits = 0;
};

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

std::optional<std::vector<Token>> tokenize(std::string_view text, const Locale& l) {
  const auto isSeparator = [&](char32_t c, std::string_view bytes) {
    return c == U' ' || c == U'\t' || c == U',' || c == U'/' || c == U'-' || c == U'.' || c == U':' || c == 0xA0 ||
           c == 0x202F || bytes == l.dateSeparator || bytes == l.timeSeparator;
  };
  std::vector<Token> tokens;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t begin = pos;
    const char32_t c = nextCodePoint(text, pos);
    const std::string_view bytes = text.substr(begin, pos - begin);
    if (isDigit(c)) {
      Token t{Token::Number, {}};
      t.value = c - U'0';
      t.digits = 1;
      for (std::size_t next = pos; next < text.size() && isDigit(static_cast<unsigned char>(text[next])); ++next) {
        if (++t.digits > 9) return std::nullopt;
        t.value = t.value * 10 + (text[next] - '0');
        pos = next + 1;
      }
      tokens.push_back(t);
    } else if (isSeparator(c, bytes)) {
      const bool blank = c == U' ' || c == U'\t' || c == 0xA0 || c == 0x202F;
      if (blank && !tokens.empty() && tokens.back().kind == Token::Separator && tokens.back().text == " ") continue;
      tokens.push_back({Token::Separator, blank ? std::string(" ") : std::string(bytes)});
    } else {
      if (tokens.empty() || tokens.back().kind != Token::Word) tokens.push_back({Token::Word, {}});
      tokens.back().text += bytes;
    }
  }
  return tokens;
}

std::string withoutDot(std::string s) {
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// 1-12 for a month name of the locale or of English, full or abbreviated; 0 otherwise.
int monthOfWord(const std::string& word, const Locale& l) {
  for (const Locale* table : {&l, &localeNamed("en-US")})
    for (int m = 0; m < 12; ++m)
      if (word == LCase(table->monthNames[m]) || word == withoutDot(LCase(table->monthAbbreviations[m]))) return m + 1;
  return 0;
}

bool isWeekdayWord(const std::string& word, const Locale& l) {
  for (const Locale* table : {&l, &localeNamed("en-US")})
    for (int d = 0; d < 7; ++d)
      if (word == LCase(table->dayNames[d]) || word == withoutDot(LCase(table->dayAbbreviations[d]))) return true;
  return false;
}

bool yearLike(const Token& t) { return t.digits >= 3 || t.value > 31; }

int fullYear(const Token& t) {
  const int y = static_cast<int>(t.value);
  if (t.digits <= 2) return y < 30 ? 2000 + y : 1900 + y;
  return y;
}

std::optional<std::int64_t> validDay(int y, std::int64_t m, std::int64_t d) {
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > lastDayOfMonth(y, static_cast<int>(m)))
    return std::nullopt;
  return dayNumber(y, static_cast<int>(m), static_cast<int>(d));
}

std::optional<std::int64_t> resolveDate(const std::vector<Token>& nums, int namedMonth, const Locale& l) {
  const auto thisYear = [] { return dateFields(Today()).year; };
  if (namedMonth != 0) {
    if (nums.size() == 1)
      return yearLike(nums[0]) ? validDay(fullYear(nums[0]), namedMonth, 1)
                               : validDay(thisYear(), namedMonth, nums[0].value);
    if (nums.size() == 2) {
      const bool yearFirst = yearLike(nums[0]) && !yearLike(nums[1]);
      const Token& year = yearFirst ? nums[0] : nums[1];
      const Token& day = yearFirst ? nums[1] : nums[0];
      return validDay(fullYear(year), namedMonth, day.value);
    }
    return std::nullopt;
  }
  if (nums.size() == 3) {
    if (yearLike(nums[0]) || l.dateOrder == DateOrder::YMD)
      return validDay(fullYear(nums[0]), nums[1].value, nums[2].value);
    std::int64_t m = nums[0].value, d = nums[1].value;
    if (l.dateOrder == DateOrder::DMY) std::swap(m, d);
    if (m > 12) std::swap(m, d);  // VB reads 13/1 as 1/13 rather than fail
    return validDay(fullYear(nums[2]), m, d);
  }
  if (nums.size() == 2) {
    if (yearLike(nums[1])) return validDay(fullYear(nums[1]), nums[0].value, 1);
    if (yearLike(nums[0])) return validDay(fullYear(nums[0]), nums[1].value, 1);
    std::int64_t m = nums[0].value, d = nums[1].value;
    if (l.dateOrder == DateOrder::DMY) std::swap(m, d);
    if (m > 12) std::swap(m, d);
    return validDay(thisYear(), m, d);
  }
  return std::nullopt;
}

std::optional<std::int64_t> resolveTime(const std::vector<std::int64_t>& t, int meridiem) {
  std::int64_t h = t[0];
  const std::int64_t m = t.size() > 1 ? t[1] : 0, s = t.size() > 2 ? t[2] : 0;
  if (meridiem != 0) {
    if (h > 12) return std::nullopt;
    if (h == 12) h = 0;
    if (meridiem == 2) h += 12;
  }
  if (h > 23 || m > 59 || s > 59) return std::nullopt;
  return h * 3600 + m * 60 + s;
}

std::optional<ParsedDate> parseDateText(std::string_view text) {
  const Locale& l = currentLocale();
  std::string lowered = LCase(text);
  // Designators such as "a. m." would fall apart into words and separators: mark them first.
  for (const auto& [designator, mark] : {std::pair{l.am, " am "}, std::pair{l.pm, " pm "}}) {
    const std::string d = LCase(designator);
    if (d.empty() || d.find_first_of(" .") == std::string::npos) continue;
    for (std::size_t at = lowered.find(d); at != std::string::npos; at = lowered.find(d, at + 4))
      lowered.replace(at, d.size(), mark);
  }
  const auto tokens = tokenize(lowered, l);
  if (!tokens) return std::nullopt;
  const auto& tk = *tokens;
  const auto isTimeSep = [&](std::size_t i) {
    return i < tk.size() && tk[i].kind == Token::Separator && (tk[i].text == ":" || tk[i].text == l.timeSeparator);
  };
  const auto isNumber = [&](std::size_t i) { return i < tk.size() && tk[i].kind == Token::Number; };
  const auto isMeridiem = [&](std::size_t i) {
    if (i < tk.size() && tk[i].kind == Token::Separator && tk[i].text == " ") ++i;
    return i < tk.size() && tk[i].kind == Token::Word &&
           (tk[i].text == "am" || tk[i].text == "pm" || tk[i].text == "a" || tk[i].text == "p");
  };

  std::vector<Token> dateNumbers;
  std::vector<std::int64_t> time;
  int namedMonth = 0, meridiem = 0;
  for (std::size_t i = 0; i < tk.size(); ++i) {
    const Token& t = tk[i];
    if (t.kind == Token::Number) {
      if (isTimeSep(i + 1) && isNumber(i + 2)) {
        if (!time.empty()) return std::nullopt;
        time.push_back(t.value);
        while (time.size() < 3 && isTimeSep(i + 1) && isNumber(i + 2)) {
          time.push_back(tk[i + 2].value);
          i += 2;
        }
      } else if (isMeridiem(i + 1)) {
        if (!time.empty()) return std::nullopt;
        time.push_back(t.value);
      } else {
        dateNumbers.push_back(t);
      }
    } else if (t.kind == Token::Word) {
      if (t.text == "am" || t.text == "a" || t.text == "pm" || t.text == "p") {
        if (meridiem != 0 || time.empty()) return std::nullopt;
        meridiem = t.text[0] == 'a' ? 1 : 2;
      } else if (const int m = monthOfWord(t.text, l); m != 0) {
        if (namedMonth != 0) return std::nullopt;
        namedMonth = m;
      } else if (!isWeekdayWord(t.text, l)) {
        return std::nullopt;
      }
    } else if (t.text == ":" || t.text == l.timeSeparator) {
      return std::nullopt;  // a time separator outside a time
    }
  }

  ParsedDate r;
  if (!dateNumbers.empty() || namedMonth != 0) {
    const auto day = resolveDate(dateNumbers, namedMonth, l);
    if (!day) return std::nullopt;
    r.hasDate = true;
    r.day = *day;
  }
  if (!time.empty()) {
    const auto seconds = resolveTime(time, meridiem);
    if (!seconds) return std::nullopt;
    r.hasTime = true;
    r.seconds = *seconds;
  }
  if (!r.hasDate && !r.hasTime) return std::nullopt;
  return r;
}

ParsedDate parseOrRaise(std::string_view text) {
  const auto parsed = parseDateText(text);
  if (!parsed) raise(err::TypeMismatch);
  return *parsed;
}

}  // namespace

DateFields dateFields(Date d) {
  const std::int64_t seconds = secondsOf(d);
  const std::int64_t day = floorDiv(seconds, kDay);
  const std::int64_t time = floorMod(seconds, kDay);
  const chr::year_month_day ymd = civil(day);
  DateFields f{};
  f.year = static_cast<int>(ymd.year());
  f.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  f.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  f.hour = static_cast<int>(time / 3600);
  f.minute = static_cast<int>(time / 60 % 60);
  f.second = static_cast<int>(time % 60);
  f.weekday = weekdayOf(day);
  f.dayOfYear = static_cast<int>(day - dayNumber(f.year, 1, 1) + 1);
  return f;
}

Date DateSerial(int year, int month, int day) {
  if (year >= 0 && year <= 99) year += year < 30 ? 2000 : 1900;
  const std::int64_t months = static_cast<std::int64_t>(year) * 12 + (month - 1);
  const std::int64_t y = floorDiv(months, 12);
  if (y < 0 || y > 20000) raise(err::InvalidProcedureCall);
  const std::int64_t first = dayNumber(static_cast<int>(y), static_cast<int>(floorMod(months, 12) + 1), 1);
  return serialOf((first + day - 1) * kDay);
}

Date TimeSerial(int hour, int minute, int second) {
  return serialOf(static_cast<std::int64_t>(hour) * 3600 + static_cast<std::int64_t>(minute) * 60 + second);
}

Date DateAdd(std::string_view interval, double number, Date d) {
  const Interval what = intervalNamed(interval);
  const std::int64_t n = toLong(number);
  std::int64_t seconds = secondsOf(d);
  switch (what) {
    case Interval::Year:
    case Interval::Quarter:
    case Interval::Month: {
      const std::int64_t step = what == Interval::Year ? 12 : (what == Interval::Quarter ? 3 : 1);
      const DateFields f = dateFields(d);
      const std::int64_t months = static_cast<std::int64_t>(f.year) * 12 + (f.month - 1) + n * step;
      const std::int64_t y = floorDiv(months, 12);
      const int m = static_cast<int>(floorMod(months, 12) + 1);
      if (y < 100 || y > 9999) raise(err::InvalidProcedureCall);
      const int day = std::min(f.day, lastDayOfMonth(static_cast<int>(y), m));
      seconds = dayNumber(static_cast<int>(y), m, day) * kDay + floorMod(seconds, kDay);
      break;
    }
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday:
      seconds += n * kDay;
      break;
    case Interval::Week:
      seconds += n * 7 * kDay;
      break;
    case Interval::Hour:
      seconds += n * 3600;
      break;
    case Interval::Minute:
      seconds += n * 60;
      break;
    case Interval::Second:
      seconds += n;
      break;
  }
  return serialOf(seconds);
}

long DateDiff(std::string_view interval, Date d1, Date d2, int firstDayOfWeek, int firstWeekOfYear) {
  const Interval what = intervalNamed(interval);
  const int fdw = firstDay(firstDayOfWeek);
  firstWeek(firstWeekOfYear);
  const std::int64_t s1 = secondsOf(d1), s2 = secondsOf(d2);
  const std::int64_t day1 = floorDiv(s1, kDay), day2 = floorDiv(s2, kDay);
  const auto months = [](Date d) {
    const DateFields f = dateFields(d);
    return static_cast<std::int64_t>(f.year) * 12 + f.month - 1;
  };
  std::int64_t diff = 0;
  switch (what) {
    case Interval::Year:
      diff = dateFields(d2).year - dateFields(d1).year;
      break;
    case Interval::Quarter:
      diff = floorDiv(months(d2), 3) - floorDiv(months(d1), 3);
      break;
    case Interval::Month:
      diff = months(d2) - months(d1);
      break;
    case Interval::DayOfYear:
    case Interval::Day:
      diff = day2 - day1;
      break;
    case Interval::Weekday:
      diff = (day2 - day1) / 7;
      break;
    case Interval::Week:
      diff = (startOfWeek(day2, fdw) - startOfWeek(day1, fdw)) / 7;
      break;
    case Interval::Hour:
      diff = floorDiv(s2, 3600) - floorDiv(s1, 3600);
      break;
    case Interval::Minute:
      diff = floorDiv(s2, 60) - floorDiv(s1, 60);
      break;
    case Interval::Second:
      diff = s2 - s1;
      break;
  }
  return checkedLong(diff);
}

int DatePart(std::string_view interval, Date d, int firstDayOfWeek, int firstWeekOfYear) {
  const Interval what = intervalNamed(interval);
  const int fdw = firstDay(firstDayOfWeek);
  const int fwy = firstWeek(firstWeekOfYear);
  const DateFields f = dateFields(d);
  switch (what) {
    case Interval::Year:
      return f.year;
    case Interval::Quarter:
      return (f.month - 1) / 3 + 1;
    case Interval::Month:
      return f.month;
    case Interval::DayOfYear:
      return f.dayOfYear;
    case Interval::Day:
      return f.day;
    case Interval::Weekday:
      return (f.weekday - fdw + 7) % 7 + 1;
    case Interval::Week:
      return weekOfYear(floorDiv(secondsOf(d), kDay), f.year, fdw, fwy);
    case Interval::Hour:
      return f.hour;
    case Interval::Minute:
      return f.minute;
    case Interval::Second:
      return f.second;
  }
  return 0;
}

int Weekday(Date d, int firstDayOfWeek) { return DatePart("w", d, firstDayOfWeek); }
int Year(Date d) { return dateFields(d).year; }
int Month(Date d) { return dateFields(d).month; }
int Day(Date d) { return dateFields(d).day; }
int Hour(Date d) { return dateFields(d).hour; }
int Minute(Date d) { return dateFields(d).minute; }
int Second(Date d) { return dateFields(d).second; }

Date DateValue(std::string_view text) {
  const ParsedDate p = parseOrRaise(text);
  return p.hasDate ? serialOf(p.day * kDay) : 0.0;
}

Date TimeValue(std::string_view text) {
  const ParsedDate p = parseOrRaise(text);
  return p.hasTime ? serialOf(p.seconds) : 0.0;
}

std::string MonthName(int month, bool abbreviate) {
  if (month < 1 || month > 12) raise(err::InvalidProcedureCall);
  const Locale& l = currentLocale();
  return abbreviate ? l.monthAbbreviations[month - 1] : l.monthNames[month - 1];
}

std::string WeekdayName(int weekday, bool abbreviate, int firstDayOfWeek) {
  if (weekday < 1 || weekday > 7) raise(err::InvalidProcedureCall);
  const int index = (weekday - 1 + firstDay(firstDayOfWeek) - 1) % 7;
  const Locale& l = currentLocale();
  return abbreviate ? l.dayAbbreviations[index] : l.dayNames[index];
}

bool TryParseDateText(std::string_view text, Date& out) {
  const auto p = parseDateText(text);
  if (!p) return false;
  out = serialOf(p->day * kDay + p->seconds);
  return true;
}

std::string ShortDateText(Date d) {
  return renderPattern(dateFields(d), currentLocale().shortDatePattern, currentLocale());
}
std::string LongDateText(Date d) {
  return renderPattern(dateFields(d), currentLocale().longDatePattern, currentLocale());
}
std::string LongTimeText(Date d) {
  return renderPattern(dateFields(d), currentLocale().longTimePattern, currentLocale());
}
std::string ShortTimeText(Date d) {
  return renderPattern(dateFields(d), currentLocale().shortTimePattern, currentLocale());
}

std::string GeneralDateText(Date d) {
  const DateFields f = dateFields(d);
  if (std::trunc(d) == 0) return LongTimeText(d);
  std::string text = ShortDateText(d);
  if (f.hour != 0 || f.minute != 0 || f.second != 0) text += " " + LongTimeText(d);
  return text;
}

}  // namespace vb
