#pragma once
// Helpers for the two-dimensional tables in which the import carries rows (rows first, then columns;
// the library's tables start at 1 in both): fill a column from a list, cut out a block, drop empty
// rows at the end. A result that is not a table means failure.
#include <cstdint>
#include <string>

#include "platform/vb/Variant.h"

namespace dayloom {

// Writes the header (when not empty) into row 1 of the column, then the list's elements 1..UBound
// down the column below it (from row 1 without a header). A cell that cannot be stored (past the
// table's end) is skipped; only a failing header store is raised to the caller. Returns the table.
vb::Variant& fillArrayColumn(vb::Variant& table, std::int32_t column, const vb::Variant& source,
                             const std::string& header);

// The block of rowCount rows and columnCount columns from (firstRow, firstColumn), copied to a table
// that starts at the source's lower bounds (its cells from 1 are filled). A count of 0 is first set,
// for the caller too, to what reaches the source's end. On failure (a block reaching outside the
// source, a source that is no two-dimensional table) the result is the error's description as text,
// shown in a box first unless silent.
vb::Variant Array_SubSet(const vb::Variant& table, std::int32_t firstRow, std::int32_t firstColumn,
                         std::int32_t& rowCount, std::int32_t& columnCount, bool silent);

// The table without the rows at its end whose cells all have empty text (0 and False are not empty);
// a table with no text at all comes back whole. Empty when the argument is no two-dimensional table.
// A cell that has no text (Null) raises to the caller.
vb::Variant trimEmptyTrailingRows(const vb::Variant& table);

}  // namespace dayloom
