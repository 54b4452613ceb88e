#pragma once
// Reading and writing cell blocks for the builders: the distinct values of a column, a list written
// down a column, blank tests and the sheet font. Nothing here keeps the objects it is handed.
#include "platform/excel/Application.h"
#include "platform/vb/Collection.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// The distinct non-empty values, keyed by their text without regard to case, first occurrence
// first. A range gives its single cell, or its first column when it has several rows (a single row
// of several cells gives nothing); a table gives its first column, a list its elements. Never fails.
vb::Collection uniqueValuesToCollection(const excel::Range& source);
vb::Collection uniqueValuesToCollection(const vb::Variant& source);

// Writes the list down the range in one write, its texts as they stand (never a formula or a date).
// When that write fails, row by row, each failing row reported; then asText keeps every element as
// text (numbers too).
void populateArray_1_at_a_Time(const excel::Range& range, const vb::Variant& list, bool asText);

// Whether the first row of the block from the first cell's merge area to the last cell's holds only
// blanks. A failure is reported and counts as not blank.
bool isblankRow(const excel::Range& range);
// isblankRow of every area; false on any failure.
bool IsBlankRange(const excel::Range& range);

// Every cell of the sheet in Calibri, from Excel 12 on.
void UseCalibriFont(const excel::Worksheet& sheet);

// The names other parts know them by.
inline void writeArrayToColumn(const excel::Range& range, const vb::Variant& list, bool asText) {
  populateArray_1_at_a_Time(range, list, asText);
}
inline bool IsBlankCellArea(const excel::Range& range) { return isblankRow(range); }

}  // namespace dayloom
