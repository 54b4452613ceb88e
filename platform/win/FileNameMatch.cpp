#include "platform/win/FileNameMatch.h"

#include "platform/vb/Strings.h"



namespace win {
namespace {

// Decodes UTF-8; a byte that starts no valid sequence stands for itself so that any name folds.
std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(b);
      ++i;
    } else {
      out.push_back(cp);
      i += len;
    }
  }
  return out;
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u32string foldedCodePoints(std::string_view s) {
  std::u32string cps = decode(s);
  for (char32_t& c : cps) c = vb::foldCodePoint(c);
  return cps;
}

bool glob(std::u32string_view p, std::u32string_view n) {
  std::size_t pi = 0, ni = 0, starP = std::u32string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == U'*') {
      starP = pi++;
      starN = ni;
    } else if (starP != std::u32string_view::npos) {
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

}  // namespace

std::string foldFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char32_t c : foldedCodePoints(name)) encode(c, out);
  return out;
}

bool sameFileName(std::string_view a, std::string_view b) {
  return a == b || foldedCodePoints(a) == foldedCodePoints(b);
}

bool hasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  const std::u32string p = foldedCodePoints(pattern);
  const std::u32string n = foldedCodePoints(name);
  const std::u32string_view pv = p;
  if (pv.size() >= 2 && pv.ends_with(U".*") && glob(pv.substr(0, pv.size() - 2), n)) return true;
  if (pv.size() >= 2 && pv.back() == U'.' && pv != U"..")
    return n.find(U'.') == std::u32string::npos && glob(pv.substr(0, pv.size() - 1), n);
  return glob(pv, n);
}

}  // namespace win
