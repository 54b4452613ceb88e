#pragma once
// The cells of a sheet as the <sheetData> element of its part, made row by row into the part's
// stream: texts gather in the workbook's shared strings, formats become xf indices of the styles.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/excel/CellFormat.h"

namespace excel::detail {
struct SheetData;
}

namespace ooxml {
class PackageWriter;
}

namespace excel::xlsx {

using PackageWriter = ooxml::PackageWriter;
class StylesWriter;

// The shared strings part. Texts are kept by reference into the cells: the workbook must not
// change until the part is written.
class SharedStrings {
 public:
  std::size_t plain(std::string_view text);
  std::size_t rich(std::string_view text, const std::vector<FontRun>& runs);
  bool empty() const { return items_.empty(); }
  // The part's text, into the part being written.
  void write(PackageWriter& out) const;

 private:
  struct Item {
    std::string_view text;
    std::string runs;  // rich text: its <r> elements, made when added
  };
  std::unordered_map<std::string_view, std::size_t> index_;
  std::vector<Item> items_;
  std::size_t count_ = 0;
};

// Whether a sheet holds a text cell, which the shared strings part carries.
bool usesSharedStrings(const detail::SheetData& sheet);

// rowStyles: the xf of each formatted row.
void writeSheetData(const detail::SheetData& sheet, const std::map<int, std::uint32_t>& rowStyles, StylesWriter& styles,
                    SharedStrings& strings, PackageWriter& out);

}  // namespace excel::xlsx
