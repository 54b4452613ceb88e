#include "platform/vb/Strings.h"

#include <algorithm>
#include <cstdint>
#include <locale>

#include "platform/vb/Codepage.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace vb {
namespace {

constexpr int kInvalidPattern = 93;

[[noreturn]] void invalidArgument() { raise(err::InvalidProcedureCall); }

// Ranges where upper and lower case alternate; first is the first upper-case letter.
struct PairRange {
  char16_t first, last;
};
constexpr PairRange kPairRanges[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x0139, 0x0148}, {0x014A, 0x0177}, {0x0179, 0x017E}, {0x03D8, 0x03EF},
    {0x0460, 0x0481}, {0x048A, 0x04BF}, {0x04C1, 0x04CE}, {0x04D0, 0x052F}, {0x1E00, 0x1E95}, {0x1EA0, 0x1EFF},
};

// Ranges where a block of capitals sits at a fixed distance below its small letters.
struct ShiftRange {
  char16_t first, last;  // capitals
  char16_t distance;
};
constexpr ShiftRange kShiftRanges[] = {
    {u'A', u'Z', 0x20},     {0x00C0, 0x00D6, 0x20}, {0x00D8, 0x00DE, 0x20}, {0x0388, 0x038A, 0x25},
    {0x038E, 0x038F, 0x3F}, {0x0391, 0x03A1, 0x20}, {0x03A3, 0x03AB, 0x20}, {0x0400, 0x040F, 0x50},
    {0x0410, 0x042F, 0x20}, {0x0531, 0x0556, 0x30}, {0xFF21, 0xFF3A, 0x20},
};

// Capitals whose small letter stands apart.
struct Single {
  char16_t upper, lower;
};
constexpr Single kSingles[] = {
    {0x0178, 0x00FF},
    {0x0386, 0x03AC},
    {0x038C, 0x03CC},
    {0x04C0, 0x04CF},
};

char16_t lowerUnit(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
  for (const auto& r : kShiftRanges)
    if (c >= r.first && c <= r.last) return char16_t(c + r.distance);
  for (const auto& r : kPairRanges)
    if (c >= r.first && c <= r.last && (c - r.first) % 2 == 0) return char16_t(c + 1);
  for (const auto& s : kSingles)
    if (c == s.upper) return s.lower;
  if (c == 0x0130) return u'i';
  return c;
}

char16_t upperUnit(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
  for (const auto& r : kShiftRanges)
    if (c >= r.first + r.distance && c <= r.last + r.distance) return char16_t(c - r.distance);
  for (const auto& r : kPairRanges)
    if (c > r.first && c <= r.last && (c - r.first) % 2 == 1) return char16_t(c - 1);
  for (const auto& s : kSingles)
    if (c == s.lower) return s.upper;
  if (c == 0x0131) return u'I';
  if (c == 0x03C2) return 0x03A3;  // final sigma
  return c;
}

std::u16string lowered(std::u16string s) {
  for (auto& c : s) c = lowerUnit(c);
  return s;
}

std::u16string folded(std::u16string s, Compare compare) {
  return compare == Compare::Text ? lowered(std::move(s)) : s;
}

long length(const std::u16string& s) { return static_cast<long>(s.size()); }

std::vector<std::string> splitPieces(std::string_view expression, std::string_view delimiter, long limit,
                                     Compare compare) {
  if (limit < -1) invalidArgument();
  std::vector<std::string> out;
  if (expression.empty() || limit == 0) return out;
  if (delimiter.empty() || limit == 1) {
    out.emplace_back(expression);
    return out;
  }
  const std::u16string text = toUtf16(expression);
  const std::u16string hay = folded(text, compare);
  const std::u16string needle = folded(toUtf16(delimiter), compare);
  std::size_t begin = 0;
  while (limit < 0 || static_cast<long>(out.size()) < limit - 1) {
    const std::size_t at = hay.find(needle, begin);
    if (at == std::u16string::npos) break;
    out.push_back(toUtf8(std::u16string_view(text).substr(begin, at - begin)));
    begin = at + needle.size();
  }
  out.push_back(toUtf8(std::u16string_view(text).substr(begin)));
  return out;
}

bool isWordBreak(char16_t c) { return c == u' ' || c == 0 || (c >= 9 && c <= 13); }

// One element of a Like pattern.
struct LikeItem {
  enum Kind { Literal, AnyOne, AnyRun, Digit, Set };
  explicit LikeItem(Kind k, char16_t c = 0) : kind(k), ch(c) {}
  Kind kind;
  char16_t ch;
  bool negate = false;
  std::vector<std::pair<char16_t, char16_t>> ranges;  // a Set's ranges; single characters are a-a
};

std::vector<LikeItem> parseLike(const std::u16string& p) {
  std::vector<LikeItem> items;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char16_t c = p[i];
    if (c == u'?') {
      items.emplace_back(LikeItem::AnyOne);
    } else if (c == u'*') {
      if (items.empty() || items.back().kind != LikeItem::AnyRun) items.emplace_back(LikeItem::AnyRun);
    } else if (c == u'#') {
      items.emplace_back(LikeItem::Digit);
    } else if (c == u'[') {
      const std::size_t close = p.find(u']', i + 1);
      if (close == std::u16string::npos) raise(kInvalidPattern);
      LikeItem set(LikeItem::Set);
      std::size_t j = i + 1;
      if (j < close && p[j] == u'!') set.negate = true, ++j;
      if (j == close && !set.negate) {
        i = close;  // "[]" matches the empty string
        continue;
      }
      while (j < close) {
        const char16_t from = p[j];
        if (j + 2 < close && p[j + 1] == u'-') {
          const char16_t to = p[j + 2];
          if (to < from) raise(kInvalidPattern);
          set.ranges.emplace_back(from, to);
          j += 3;
        } else {
          set.ranges.emplace_back(from, from);
          ++j;
        }
      }
      items.push_back(std::move(set));
      i = close;
    } else {
      items.emplace_back(LikeItem::Literal, c);
    }
  }
  return items;
}

bool matchesOne(const LikeItem& item, char16_t c, Compare compare) {
  const auto fold = [&](char16_t x) { return compare == Compare::Text ? lowerUnit(x) : x; };
  switch (item.kind) {
    case LikeItem::Literal:
      return fold(item.ch) == fold(c);
    case LikeItem::AnyOne:
      return true;
    case LikeItem::Digit:
      return c >= u'0' && c <= u'9';
    case LikeItem::Set: {
      bool in = false;
      for (const auto& [from, to] : item.ranges) {
        if (compare == Compare::Text)
          in = in || (lowerUnit(c) >= lowerUnit(from) && lowerUnit(c) <= lowerUnit(to)) ||
               (upperUnit(c) >= upperUnit(from) && upperUnit(c) <= upperUnit(to));
        else
          in = in || (c >= from && c <= to);
      }
      return in != item.negate;
    }
    case LikeItem::AnyRun:
      break;
  }
  return false;
}

}  // namespace

long Len(std::string_view s) { return length(toUtf16(s)); }

std::string Left(std::string_view s, long n) {
  if (n < 0) invalidArgument();
  const auto u = toUtf16(s);
  return toUtf8(std::u16string_view(u).substr(0, static_cast<std::size_t>(n)));
}

std::string Right(std::string_view s, long n) {
  if (n < 0) invalidArgument();
  const auto u = toUtf16(s);
  const std::size_t keep = std::min(u.size(), static_cast<std::size_t>(n));
  return toUtf8(std::u16string_view(u).substr(u.size() - keep));
}

std::string Mid(std::string_view s, long start, long n) {
  if (start < 1 || n < -1) invalidArgument();
  const auto u = toUtf16(s);
  if (static_cast<std::size_t>(start) > u.size()) return {};
  const std::size_t count = n < 0 ? std::u16string::npos : static_cast<std::size_t>(n);
  return toUtf8(std::u16string_view(u).substr(static_cast<std::size_t>(start - 1), count));
}

void MidAssign(std::string& target, long start, std::string_view replacement, long n) {
  auto t = toUtf16(target);
  if (start < 1 || static_cast<std::size_t>(start) > t.size() || n < -1) invalidArgument();
  const auto r = toUtf16(replacement);
  std::size_t count = std::min(r.size(), t.size() - static_cast<std::size_t>(start - 1));
  if (n >= 0) count = std::min(count, static_cast<std::size_t>(n));
  t.replace(static_cast<std::size_t>(start - 1), count, r.substr(0, count));
  target = toUtf8(t);
}

long InStr(std::string_view s1, std::string_view s2, Compare compare) { return InStr(1, s1, s2, compare); }

long InStr(long start, std::string_view s1, std::string_view s2, Compare compare) {
  if (start < 1) invalidArgument();
  const auto hay = folded(toUtf16(s1), compare);
  if (hay.empty()) return 0;
  if (s2.empty()) return start <= length(hay) ? start : 0;
  if (start > length(hay)) return 0;
  const std::size_t at = hay.find(folded(toUtf16(s2), compare), static_cast<std::size_t>(start - 1));
  return at == std::u16string::npos ? 0 : static_cast<long>(at) + 1;
}

long InStrRev(std::string_view s1, std::string_view s2, long start, Compare compare) {
  if (start == 0 || start < -1) invalidArgument();
  const auto hay = folded(toUtf16(s1), compare);
  if (start == -1) start = length(hay);
  if (hay.empty() || start > length(hay)) return 0;
  if (s2.empty()) return start;
  const auto needle = folded(toUtf16(s2), compare);
  if (needle.size() > static_cast<std::size_t>(start)) return 0;
  const std::size_t at = hay.rfind(needle, static_cast<std::size_t>(start) - needle.size());
  return at == std::u16string::npos ? 0 : static_cast<long>(at) + 1;
}

std::string Replace(std::string_view expression, std::string_view find, std::string_view replacement, long start,
                    long count, Compare compare) {
  if (start < 1 || count < -1) invalidArgument();
  const auto text = toUtf16(expression);
  if (static_cast<std::size_t>(start) > text.size()) return {};
  const std::u16string_view rest = std::u16string_view(text).substr(static_cast<std::size_t>(start - 1));
  if (find.empty() || count == 0) return toUtf8(rest);

  const std::u16string hay = folded(std::u16string(rest), compare);
  const std::u16string needle = folded(toUtf16(find), compare);
  const std::u16string with = toUtf16(replacement);
  std::u16string out;
  std::size_t begin = 0;
  for (long done = 0; count < 0 || done < count; ++done) {
    const std::size_t at = hay.find(needle, begin);
    if (at == std::u16string::npos) break;
    out.append(rest.substr(begin, at - begin));
    out += with;
    begin = at + needle.size();
  }
  out.append(rest.substr(begin));
  return toUtf8(out);
}

std::vector<std::string> SplitToVector(std::string_view expression, std::string_view delimiter, long limit,
                                       Compare compare) {
  return splitPieces(expression, delimiter, limit, compare);
}

Array Split(std::string_view expression, std::string_view delimiter, long limit, Compare compare) {
  const auto pieces = splitPieces(expression, delimiter, limit, compare);
  return pieces.empty() ? Array() : Array::of(pieces);
}

std::string Join(const Array& items, std::string_view delimiter) {
  if (items.dimensions() > 1) raise(err::TypeMismatch);
  std::string out;
  if (items.dimensions() == 0) return out;
  for (long i = items.LBound(); i <= items.UBound(); ++i) {
    if (i > items.LBound()) out += delimiter;
    out += CStr(items(i));
  }
  return out;
}

std::string Join(const std::vector<std::string>& items, std::string_view delimiter) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += delimiter;
    out += items[i];
  }
  return out;
}

std::string LTrim(std::string_view s) {
  const auto at = s.find_first_not_of(' ');
  return at == std::string_view::npos ? std::string() : std::string(s.substr(at));
}

std::string RTrim(std::string_view s) {
  const auto at = s.find_last_not_of(' ');
  return at == std::string_view::npos ? std::string() : std::string(s.substr(0, at + 1));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string LCase(std::string_view s) { return toUtf8(lowered(toUtf16(s))); }

std::string UCase(std::string_view s) {
  auto u = toUtf16(s);
  for (auto& c : u) c = upperUnit(c);
  return toUtf8(u);
}

int StrComp(std::string_view s1, std::string_view s2, Compare compare) {
  // Over a common ASCII start the bytes are the UTF-16 units, and an ASCII letter folds alone, so
  // that start is compared in place; only from the first other byte on are the texts converted
  // (a character beyond ASCII may fold into it: U+0130 is "i").
  const std::size_t common = std::min(s1.size(), s2.size());
  std::size_t i = 0;
  for (; i < common; ++i) {
    auto x = static_cast<unsigned char>(s1[i]), y = static_cast<unsigned char>(s2[i]);
    if (x >= 0x80 || y >= 0x80) break;
    if (compare == Compare::Text) {
      if (x >= 'A' && x <= 'Z') x += 0x20;
      if (y >= 'A' && y <= 'Z') y += 0x20;
    }
    if (x != y) return x < y ? -1 : 1;
  }
  if (i == common && s1.size() == s2.size()) return 0;
  if (i == common) return s1.size() < s2.size() ? -1 : 1;  // every byte left gives at least one unit
  s1.remove_prefix(i);
  s2.remove_prefix(i);
  const auto a = folded(toUtf16(s1), compare);
  const auto b = folded(toUtf16(s2), compare);
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string Chr(long code) {
  if (code < 0 || code > 255) invalidArgument();
  std::string out;
  appendUtf8(out, cp1252Char(static_cast<unsigned char>(code)));
  return out;
}

std::string ChrW(long code) {
  if (code < -32768 || code > 65535) invalidArgument();
  const char16_t unit = static_cast<char16_t>(code < 0 ? code + 65536 : code);
  return toUtf8(std::u16string_view(&unit, 1));
}

int Asc(std::string_view s) {
  if (s.empty()) invalidArgument();
  std::size_t pos = 0;
  const int b = cp1252Byte(nextCodePoint(s, pos));
  return b < 0 ? '?' : b;
}

int AscW(std::string_view s) {
  if (s.empty()) invalidArgument();
  const int unit = toUtf16(s).front();
  return unit >= 0x8000 ? unit - 65536 : unit;
}

std::string Space(long count) {
  if (count < 0) invalidArgument();
  return std::string(static_cast<std::size_t>(count), ' ');
}

std::string String(long count, std::string_view character) {
  if (count < 0 || character.empty()) invalidArgument();
  std::size_t end = 0;
  nextCodePoint(character, end);
  const std::string_view one = character.substr(0, end);
  std::string out;
  out.reserve(one.size() * static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) out += one;
  return out;
}

std::string String(long count, int characterCode) {
  if (characterCode < 0) invalidArgument();
  return String(count, Chr(characterCode % 256));
}

std::string StrReverse(std::string_view s) {
  std::vector<std::string_view> chars;
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t begin = pos;
    nextCodePoint(s, pos);
    chars.push_back(s.substr(begin, pos - begin));
  }
  std::string out;
  out.reserve(s.size());
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out += *it;
  return out;
}

bool Like(std::string_view s, std::string_view pattern, Compare compare) {
  const auto items = parseLike(toUtf16(pattern));
  const auto text = toUtf16(s);
  // Greedy matching with one back-track point for the most recent "*".
  std::size_t t = 0, p = 0;
  std::size_t starItem = std::string::npos, starText = 0;
  while (t < text.size()) {
    if (p < items.size() && items[p].kind == LikeItem::AnyRun) {
      starItem = p++;
      starText = t;
    } else if (p < items.size() && matchesOne(items[p], text[t], compare)) {
      ++p, ++t;
    } else if (starItem != std::string::npos) {
      p = starItem + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < items.size() && items[p].kind == LikeItem::AnyRun) ++p;
  return p == items.size();
}

std::string StrConv(std::string_view s, int conversion) {
  switch (conversion) {
    case vbUpperCase:
      return UCase(s);
    case vbLowerCase:
      return LCase(s);
    case vbProperCase: {
      auto u = toUtf16(s);
      bool wordStart = true;
      for (auto& c : u) {
        c = wordStart ? upperUnit(c) : lowerUnit(c);
        wordStart = isWordBreak(c);
      }
      return toUtf8(u);
    }
    default:
      invalidArgument();
  }
}

namespace {

const std::ctype<wchar_t>& unicodeCaseTable() {
  static const std::locale loc = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      try {
        return std::locale(name);
      } catch (const std::runtime_error&) {
      }
    }
    return std::locale::classic();
  }();
  return std::use_facet<std::ctype<wchar_t>>(loc);
}

}  // namespace

char32_t foldCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
  return static_cast<char32_t>(unicodeCaseTable().toupper(static_cast<wchar_t>(c)));
}

std::string foldCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(foldCodePoint(c));
      ++i;
      continue;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
    bool ok = len != 0 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    appendUtf8(out, foldCodePoint(cp));
    i += len;
  }
  return out;
}

}  // namespace vb
