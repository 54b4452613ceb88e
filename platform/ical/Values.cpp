/*
 * Turns the text of iCalendar values into dates, date-times, durations and UTC offsets. Property
 * values pass through eachDateTime, which splits the list, reduces a period to its start and hands
 * each item to parseDateTime; the two property functions differ only in whether they stop at the
 * first readable value or gather them all. The parsers share digits for fixed-width fields and
 * trim for blanks at the ends, and they keep no state between calls.
 */
#include "platform/ical/Values.h"

#include <cctype>

#include "platform/ical/Civil.h"
#include "platform/ical/Limits.h"

namespace ical {

namespace {

// ASCII tests, inline: every date-time of a feed passes here (the C library's are calls).
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads exactly n digits at pos and returns false if the text ends sooner, so callers need no
// length check of their own. On failure out keeps its value, which lets optional seconds stay at
// their initial 0. The callers read at most four digits, so the int cannot overflow.
bool digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (!isDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<DateTimeValue> parseDateTime(std::string_view text, std::string_view tzid) {
  text = trim(text);
  int y, mo, d;
  if (!digits(text, 0, 4, y) || !digits(text, 4, 2, mo) || !digits(text, 6, 2, d)) return std::nullopt;
  // The month is tested before daysInMonth is asked about it. 20230229 fails here, since that
  // February has 28 days.
  if (y < limits::kMinYear || y > limits::kMaxYear || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo))
    return std::nullopt;
  DateTimeValue v;
  if (text.size() == 8) {
    v.kind = DateTimeValue::Kind::Date;
    v.seconds = civilSeconds(y, mo, d);
    return v;
  }
  // Eight digits were read and the length is not 8, so index 8 exists.
  if (text[8] != 'T' && text[8] != 't') return std::nullopt;
  int h, mi, s = 0;
  if (!digits(text, 9, 2, h) || !digits(text, 11, 2, mi)) return std::nullopt;
  std::size_t pos = 13;
  // Seconds are optional: in 20240105T0930Z the read at 13 meets the Z, so s stays 0 and pos stays
  // on the Z.
  if (digits(text, 13, 2, s)) pos = 15;
  if (h > 23 || mi > 59 || s > 60) return std::nullopt;
  if (s == 60) s = 59;  // a leap second is the second before it
  const bool utc = pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z');
  // Nothing may follow the seconds or the Z, so a lone seconds digit is refused too.
  if (pos + (utc ? 1 : 0) != text.size()) return std::nullopt;
  v.seconds = civilSeconds(y, mo, d, h, mi, s);
  if (utc) {
    v.kind = DateTimeValue::Kind::Utc;
  } else if (!tzid.empty()) {
    v.kind = DateTimeValue::Kind::Zoned;
    v.tzid.assign(tzid);
  } else {
    v.kind = DateTimeValue::Kind::Floating;
  }
  return v;
}

namespace {

// Calls take(value) for each readable value of the property in order until it returns false; no list
// is built, since most properties hold one value.
template <class Take>
void eachDateTime(const Property& p, Take&& take) {
  const std::string* tz = p.parameter("TZID");
  const std::string* type = p.parameter("VALUE");
  const bool isDate = type && equalsAscii(*type, "DATE");
  forEachListItem(p.value, [&](std::string_view item) {
    item = trim(item);
    if (const auto slash = item.find('/'); slash != std::string_view::npos) item = item.substr(0, slash);
    auto v = parseDateTime(item, tz ? std::string_view(*tz) : std::string_view());
    // Returning true moves on to the next item, so one malformed entry does not lose the rest of
    // the list.
    if (!v) return true;
    // VALUE=DATE wins over a time in the text: 20240105T093000 becomes the start of that day,
    // without a zone.
    if (isDate && !v->isDate()) {
      v->kind = DateTimeValue::Kind::Date;
      v->seconds = dayOf(v->seconds) * kSecondsPerDay;
      v->tzid.clear();
    }
    return take(std::move(*v));
  });
}

}  // namespace

std::optional<DateTimeValue> parseDateTimeProperty(const Property& p) {
  std::optional<DateTimeValue> first;
  eachDateTime(p, [&](DateTimeValue&& v) {
    first = std::move(v);
    return false;
  });
  return first;
}

std::vector<DateTimeValue> parseDateTimeList(const Property& p) {
  std::vector<DateTimeValue> out;
  eachDateTime(p, [&](DateTimeValue&& v) {
    out.push_back(std::move(v));
    return true;
  });
  return out;
}

std::optional<Duration> parseDuration(std::string_view text) {
  text = trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || (text[0] != 'P' && text[0] != 'p')) return std::nullopt;
  text.remove_prefix(1);
  Duration d;
  bool inTime = false, any = false;
  constexpr std::int64_t kCap = 100'000'000;  // ~3000 years in days; keeps the sums far from overflow
  while (!text.empty()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (c == 'T') {
      if (inTime) return std::nullopt;
      inTime = true;
      text.remove_prefix(1);
      continue;
    }
    std::int64_t n = 0;
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i])) {
      n = n * 10 + (text[i] - '0');
      // Tested after every digit, so n is at most kCap before it is multiplied by ten.
      if (n > kCap) return std::nullopt;
      ++i;
    }
    if (i == 0 || i >= text.size()) return std::nullopt;
    const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    text.remove_prefix(i + 1);
    any = true;
    // The T decides which units are valid: PT1M is 60 seconds, while P1M, a month, is refused.
    // Parts add up, so P1W2D gives 9 days.
    if (!inTime && unit == 'W') d.days += n * 7;
    else if (!inTime && unit == 'D') d.days += n;
    else if (inTime && unit == 'H') d.seconds += n * 3600;
    else if (inTime && unit == 'M') d.seconds += n * 60;
    else if (inTime && unit == 'S') d.seconds += n;
    else return std::nullopt;
  }
  if (!any) return std::nullopt;
  if (negative) {
    d.days = -d.days;
    d.seconds = -d.seconds;
  }
  return d;
}

std::optional<int> parseUtcOffset(std::string_view text) {
  text = trim(text);
  if (text.size() != 5 && text.size() != 7) return std::nullopt;
  if (text[0] != '+' && text[0] != '-') return std::nullopt;
  int h, m, s = 0;
  if (!digits(text, 1, 2, h) || !digits(text, 3, 2, m)) return std::nullopt;
  if (text.size() == 7 && !digits(text, 5, 2, s)) return std::nullopt;
  if (h > 23 || m > 59 || s > 59) return std::nullopt;
  // For example, -0530 gives 5 * 3600 + 30 * 60 = 19800, returned as -19800.
  const int v = h * 3600 + m * 60 + s;
  return text[0] == '-' ? -v : v;
}

}  // namespace ical
