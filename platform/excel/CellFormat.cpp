#include "platform/excel/CellFormat.h"

namespace excel {

namespace {

void mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

std::size_t colorHash(const FormatColor& c) { return (static_cast<std::size_t>(c.kind) << 32) ^ c.value; }

std::size_t lineHash(const BorderLine& l) {
  std::size_t h = static_cast<std::size_t>(static_cast<std::uint32_t>(l.lineStyle));
  mix(h, static_cast<std::size_t>(static_cast<std::uint32_t>(l.weight)));
  mix(h, colorHash(l.color));
  return h;
}

}  // namespace

std::size_t CellFormatHash::operator()(const CellFormat& f) const noexcept {
  std::size_t h = f.style;
  mix(h, (f.ownFont ? 1u : 0u) | (f.ownFill ? 2u : 0u) | (f.ownBorder ? 4u : 0u) | (f.ownAlignment ? 8u : 0u) | (f.ownProtection ? 16u : 0u));
  mix(h, std::hash<std::string>{}(f.font.name));
  mix(h, std::hash<double>{}(f.font.size));
  mix(h, (f.font.bold ? 1u : 0u) | (f.font.italic ? 2u : 0u) | (f.font.strikethrough ? 4u : 0u) | (f.font.superscript ? 8u : 0u) |
             (f.font.subscript ? 16u : 0u));
  mix(h, static_cast<std::size_t>(static_cast<std::uint32_t>(f.font.underline)));
  mix(h, colorHash(f.font.color));
  mix(h, static_cast<std::size_t>(static_cast<std::uint32_t>(f.fill.pattern)));
  mix(h, colorHash(f.fill.color));
  mix(h, colorHash(f.fill.patternColor));
  for (const BorderLine* l : {&f.border.left, &f.border.top, &f.border.bottom, &f.border.right, &f.border.diagonalDown, &f.border.diagonalUp})
    mix(h, lineHash(*l));
  mix(h, static_cast<std::size_t>(static_cast<std::uint32_t>(f.alignment.horizontal)));
  mix(h, static_cast<std::size_t>(static_cast<std::uint32_t>(f.alignment.vertical)));
  mix(h, (f.alignment.wrapText ? 1u : 0u) | (f.alignment.shrinkToFit ? 2u : 0u) | (f.protection.locked ? 4u : 0u) |
             (f.protection.formulaHidden ? 8u : 0u));
  mix(h, static_cast<std::size_t>(static_cast<std::uint32_t>(f.alignment.orientation)));
  mix(h, static_cast<std::size_t>(static_cast<std::uint32_t>(f.alignment.indentLevel)));
  mix(h, static_cast<std::size_t>(static_cast<std::uint32_t>(f.alignment.readingOrder)));
  return h;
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

}  // namespace excel
