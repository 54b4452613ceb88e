/*
 * Reads the whole-number markers kept in the sheet's column 1 beside a block's rows, or in its row
 * 1 above the columns, one per row or column.
 */
#include "addin/builder/BlockMarkers.h"

#include <cmath>

#include "platform/excel/Worksheet.h"

namespace dayloom::builder {
namespace {

// Anything but a whole number counts as 0: 2.5 does, and so does text.
int markerOf(const vb::Variant& v) {
  if (!v.isNumber()) return 0;
  const double d = v.numberValue();
  return d == std::floor(d) ? static_cast<int>(d) : 0;
}

std::vector<int> read(const excel::Range& cells, long count, bool down) {
  std::vector<int> out(static_cast<std::size_t>(count), 0);
  const vb::Variant values = cells.Value2();
  // Value2 of a single cell is a plain value, not an array.
  if (count == 1) {
    out[0] = markerOf(values);
    return out;
  }
  const vb::Array& a = values.array();
  // The array is 1-based with the row first, while out is 0-based.
  for (long i = 1; i <= count; ++i) out[static_cast<std::size_t>(i - 1)] = markerOf(down ? a(i, 1) : a(1, i));
  return out;
}

}  // namespace

std::vector<int> rowMarkers(const excel::Range& block) {
  const excel::Worksheet sheet = block.Parent();
  const long rows = block.RowsCount();
  return read(sheet.Range(sheet.Cells(block.Row(), 1), sheet.Cells(block.Row() + rows - 1, 1)), rows, true);
}

std::vector<int> columnMarkers(const excel::Range& block) {
  const excel::Worksheet sheet = block.Parent();
  const long columns = block.ColumnsCount();
  return read(sheet.Range(sheet.Cells(1, block.Column()), sheet.Cells(1, block.Column() + columns - 1)), columns, false);
}

}  // namespace dayloom::builder
