#pragma once
// The styles part of a workbook file: number formats, fonts, fills, borders, the xf records of
// named styles (cellStyleXfs, cellStyles) and of cells (cellXfs), and the palette when it was changed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "platform/excel/CellFormat.h"
#include "platform/excel/NumberFormat.h"

namespace excel::detail {
struct WorkbookData;
}

namespace excel::xlsx {

// Collects the xf records the cells of a workbook use while its sheets are written.
class StylesWriter {
 public:
  explicit StylesWriter(const detail::WorkbookData& book);
  // The cellXfs index of a format of the workbook's table with a number format (nullptr: General).
  // Every cell asks this: a format seen before is found by its objects alone.
  std::uint32_t xfIndex(std::uint32_t formatIndex, const NumberFormat* numberFormat);
  std::string xml() const;

 private:
  std::uint32_t xfIndexByCode(std::uint32_t formatIndex, const std::string& code);
  std::uint32_t numFmtId(std::string_view code);
  std::uint32_t fontId(const FontFormat& font);
  std::uint32_t fillId(const FillFormat& fill);
  std::uint32_t borderId(const BorderFormat& border);
  std::string xfXml(const CellFormat& f, std::uint32_t numFmt, bool cellXf) const;

  const detail::WorkbookData& book_;
  std::map<std::string, std::uint32_t, std::less<>> numFmts_;
  std::vector<FontFormat> fonts_;
  std::vector<FillFormat> fills_;
  std::vector<BorderFormat> borders_;
  std::map<std::pair<std::uint32_t, std::string>, std::uint32_t> xfIndex_;
  struct ObjectKey {
    std::uint32_t formatIndex;
    const NumberFormat* numberFormat;
    bool operator==(const ObjectKey&) const = default;
  };
  struct ObjectKeyHash {
    std::size_t operator()(const ObjectKey& k) const {
      return std::hash<const void*>()(k.numberFormat) ^ (k.formatIndex * std::size_t{0x9E3779B97F4A7C15u});
    }
  };
  std::unordered_map<ObjectKey, std::uint32_t, ObjectKeyHash> byObject_;
  std::vector<std::string> cellXfs_, styleXfs_;
};

// One cellXfs record as a cell of a file refers to it.
struct ReadXf {
  std::uint32_t formatIndex = 0;                     // into the workbook's FormatTable
  std::shared_ptr<const NumberFormat> numberFormat;  // nullptr: General
};

// Reads the styles part into the workbook's styles, palette and format table. Unknown or damaged
// pieces fall back to the defaults rather than failing the file.
std::vector<ReadXf> readStyles(const pugi::xml_document& doc, detail::WorkbookData& book);

// A font as <font> (styles) or <rPr> (a run of rich text) writes it, and back.
std::string fontXml(const FontFormat& font, bool run);
FontFormat readFont(const pugi::xml_node& node);

// The format code of a built-in number format id, empty for ids without one.
std::string builtInNumberFormat(int id);

}  // namespace excel::xlsx
