#include "platform/excel/CellFormat.h"

#include <bit>
#include <functional>

namespace excel {

namespace {
// Enough for every format and line a sheet uses; past it the outcomes are simply found again.
constexpr std::size_t kMaxRememberedBorderEdits = 4096;  // and as many style applications
}  // namespace

namespace {

// Small members packed into words, each word folded in with one multiply.
void mix(std::uint64_t& h, std::uint64_t v) {
  h = (h ^ v) * 0x9e3779b97f4a7c15ULL;
  h ^= h >> 29;
}

std::uint64_t bits(int v) { return static_cast<std::uint32_t>(v); }
std::uint64_t colorBits(const FormatColor& c) { return (static_cast<std::uint64_t>(c.kind) << 32) | c.value; }
std::uint64_t lineBits(const BorderLine& l) { return (bits(l.lineStyle) << 32) ^ (bits(l.weight) << 48) ^ colorBits(l.color); }

}  // namespace

std::size_t CellFormatHash::operator()(const CellFormat& f) const noexcept {
  std::uint64_t h = f.style;
  mix(h, (f.ownFont ? 1u : 0u) | (f.ownFill ? 2u : 0u) | (f.ownBorder ? 4u : 0u) | (f.ownAlignment ? 8u : 0u) | (f.ownProtection ? 16u : 0u) |
             (f.font.bold ? 32u : 0u) | (f.font.italic ? 64u : 0u) | (f.font.strikethrough ? 128u : 0u) | (f.font.superscript ? 256u : 0u) |
             (f.font.subscript ? 512u : 0u) | (f.alignment.wrapText ? 1024u : 0u) | (f.alignment.shrinkToFit ? 2048u : 0u) |
             (f.protection.locked ? 4096u : 0u) | (f.protection.formulaHidden ? 8192u : 0u) | (bits(f.font.underline) << 32));
  mix(h, std::hash<std::string>{}(f.font.name));
  mix(h, (f.font.size == 0 ? 0 : std::bit_cast<std::uint64_t>(f.font.size)) ^ colorBits(f.font.color));  // 0 and -0 alike
  mix(h, bits(f.fill.pattern) ^ (colorBits(f.fill.color) << 20));
  mix(h, colorBits(f.fill.patternColor));
  mix(h, lineBits(f.border.left) ^ (lineBits(f.border.right) << 7));
  mix(h, lineBits(f.border.top) ^ (lineBits(f.border.bottom) << 7));
  mix(h, lineBits(f.border.diagonalDown) ^ (lineBits(f.border.diagonalUp) << 7));
  mix(h, bits(f.alignment.horizontal) ^ (bits(f.alignment.vertical) << 32));
  mix(h, bits(f.alignment.orientation) ^ (bits(f.alignment.indentLevel) << 16) ^ (bits(f.alignment.readingOrder) << 32));
  return static_cast<std::size_t>(h);
}

FormatTable::FormatTable() : formats_{CellFormat{}}, index_{{CellFormat{}, 0}} {}

std::uint32_t FormatTable::intern(const CellFormat& given) {
  // Parts taken from the style carry no values, so equal formats meet in one record.
  CellFormat format = given;
  if (!format.ownFont) format.font = {};
  if (!format.ownFill) format.fill = {};
  if (!format.ownBorder) format.border = {};
  if (!format.ownAlignment) format.alignment = {};
  if (!format.ownProtection) format.protection = {};
  auto [it, added] = index_.try_emplace(format, static_cast<std::uint32_t>(formats_.size()));
  if (added) formats_.push_back(format);
  return it->second;
}

const FormatTable::BorderEdit* FormatTable::rememberedEdit(std::uint32_t index, std::uint64_t edit) const {
  auto it = edits_.find({edit, index});
  return it == edits_.end() ? nullptr : &it->second;
}

void FormatTable::rememberEdit(std::uint32_t index, std::uint64_t edit, const BorderEdit& outcome) {
  if (edits_.size() >= kMaxRememberedBorderEdits) edits_.clear();
  edits_[{edit, index}] = outcome;
}

const std::uint32_t* FormatTable::rememberedStyling(std::uint32_t index, std::uint64_t application) const {
  auto it = stylings_.find({application, index});
  return it == stylings_.end() ? nullptr : &it->second;
}

void FormatTable::rememberStyling(std::uint32_t index, std::uint64_t application, std::uint32_t to) {
  if (stylings_.size() >= kMaxRememberedBorderEdits) stylings_.clear();
  stylings_[{application, index}] = to;
}

const FormatTable::PartEdit* FormatTable::rememberedChange(std::uint32_t index, std::uint16_t setter, std::uint64_t value) const {
  auto it = changes_.find({value, index, setter});
  return it == changes_.end() ? nullptr : &it->second;
}

void FormatTable::rememberChange(std::uint32_t index, std::uint16_t setter, std::uint64_t value, PartEdit outcome) {
  if (changes_.size() >= kMaxRememberedBorderEdits) changes_.clear();
  changes_[{value, index, setter}] = std::move(outcome);
}

const CellFormat& FormatTable::operator[](std::uint32_t index) const {
  return index < formats_.size() ? formats_[index] : formats_.front();
}

CellFormat effectiveFormat(const CellFormat& format, const std::vector<StyleRecord>& styles) {
  CellFormat out = format;
  if (styles.empty()) return out;
  const StyleRecord& normal = styles.front();
  const StyleRecord& style = format.style < styles.size() ? styles[format.style] : normal;
  auto pick = [&](bool own, bool included, auto member, auto& target) {
    if (own) return;
    target = included ? style.*member : normal.*member;
  };
  pick(format.ownFont, style.includeFont, &StyleRecord::font, out.font);
  pick(format.ownFill, style.includePatterns, &StyleRecord::fill, out.fill);
  pick(format.ownBorder, style.includeBorder, &StyleRecord::border, out.border);
  pick(format.ownAlignment, style.includeAlignment, &StyleRecord::alignment, out.alignment);
  pick(format.ownProtection, style.includeProtection, &StyleRecord::protection, out.protection);
  return out;
}

BorderFormat effectiveBorder(const CellFormat& format, const std::vector<StyleRecord>& styles) {
  if (format.ownBorder || styles.empty()) return format.border;
  const StyleRecord& normal = styles.front();
  const StyleRecord& style = format.style < styles.size() ? styles[format.style] : normal;
  return style.includeBorder ? style.border : normal.border;
}

}  // namespace excel
