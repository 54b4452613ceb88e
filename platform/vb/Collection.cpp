#include "platform/vb/Collection.h"

#include <cstdint>
#include <locale>

#include "platform/vb/Error.h"
#include "platform/vb/Math.h"

namespace vb {

namespace {

// Full Unicode simple lower-casing from the C library's UTF-8 tables; ASCII-only if they are absent.
const std::ctype<wchar_t>& caseTable() {
  static const std::locale loc = [] {
    try {
      return std::locale("C.UTF-8");
    } catch (const std::runtime_error&) {
      return std::locale::classic();
    }
  }();
  return std::use_facet<std::ctype<wchar_t>>(loc);
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when the bytes are not valid UTF-8.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& c) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  c = len == 1 ? b0 : b0 & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

// The form in which keys are stored and looked up: every character lower-cased. Bytes that are not
// UTF-8 are kept as they are, so two different broken keys never meet.
std::string foldKey(std::string_view key) {
  const std::ctype<wchar_t>& table = caseTable();
  std::string out;
  out.reserve(key.size());
  for (std::size_t i = 0; i < key.size();) {
    char32_t c = 0;
    const std::size_t len = decodeUtf8(key, i, c);
    if (len == 0) {
      out += key[i++];
      continue;
    }
    appendUtf8(out, static_cast<char32_t>(table.tolower(static_cast<wchar_t>(c))));
    i += len;
  }
  return out;
}

}  // namespace

std::size_t Collection::positionOf(const Variant& indexOrKey) const {
  if (indexOrKey.isString()) {
    const auto it = byKey_.find(foldKey(indexOrKey.stringValue()));
    if (it == byKey_.end()) raise(err::InvalidProcedureCall);
    return it->second;
  }
  if (indexOrKey.isNull()) raise(err::InvalidUseOfNull);
  double index = 0;
  switch (indexOrKey.type()) {
    case VarType::Empty: break;
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
    case VarType::Boolean:
    case VarType::Byte: index = roundHalfEven(indexOrKey.numberValue()); break;
    default: raise(err::TypeMismatch);
  }
  if (!(index >= 1 && index <= static_cast<double>(items_.size()))) raise(err::SubscriptOutOfRange);
  return static_cast<std::size_t>(index) - 1;
}

void Collection::reindexFrom(std::size_t from) {
  for (std::size_t p = from; p < keys_.size(); ++p)
    if (!keys_[p].empty()) byKey_[keys_[p]] = p;
}

void Collection::Add(Variant item, std::string_view key, const Variant& before, const Variant& after) {
  const bool hasBefore = !before.isMissing();
  const bool hasAfter = !after.isMissing();
  if (hasBefore && hasAfter) raise(err::InvalidProcedureCall);
  std::string folded = foldKey(key);
  if (!folded.empty() && byKey_.contains(folded)) raise(err::KeyAlreadyAssociated);

  std::size_t at = items_.size();
  if (hasBefore) at = positionOf(before);
  if (hasAfter) at = positionOf(after) + 1;

  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(at), std::move(folded));
  reindexFrom(at);
}

const Variant& Collection::Item(const Variant& indexOrKey) const { return items_[positionOf(indexOrKey)]; }

void Collection::Remove(const Variant& indexOrKey) {
  const std::size_t at = positionOf(indexOrKey);
  if (!keys_[at].empty()) byKey_.erase(keys_[at]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(at));
  reindexFrom(at);
}

bool Collection::Exists(std::string_view key) const { return byKey_.contains(foldKey(key)); }

}  // namespace vb
