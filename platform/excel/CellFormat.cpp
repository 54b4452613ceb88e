#include "platform/excel/CellFormat.h"

namespace excel {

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
