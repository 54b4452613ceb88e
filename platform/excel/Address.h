#pragma once
// A1 addresses: column letters, cell and range addresses within one sheet's grid.
#include <optional>
#include <string>
#include <string_view>

namespace excel {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

// "A" for 1, "Z" for 26, "AA" for 27, "XFD" for 16384; empty outside 1..kMaxColumns.
std::string columnLetters(int column);
// The inverse, without regard to case; 0 for anything that is not a column of the grid.
int columnNumber(std::string_view letters);
// "C" for one column, "C:E" for a run of them.
std::string columnSpan(int first, int last);

// 1-based row and column.
struct CellAddress {
  int row = 1;
  int column = 1;
  friend bool operator==(const CellAddress&, const CellAddress&) = default;
};

bool isValid(const CellAddress& a);

// "B3", or "$B$3" with both parts absolute.
std::string toA1(const CellAddress& a, bool rowAbsolute = false, bool columnAbsolute = false);

// A rectangle of cells, first the top-left corner, last the bottom-right one.
struct RangeRef {
  CellAddress first;
  CellAddress last;

  static RangeRef cell(const CellAddress& a) { return {a, a}; }
  static RangeRef of(CellAddress a, CellAddress b);  // any two corners
  static RangeRef columns(int first, int last);      // A:C
  static RangeRef rows(int first, int last);         // 1:3

  int rowCount() const { return last.row - first.row + 1; }
  int columnCount() const { return last.column - first.column + 1; }
  bool isSingleCell() const { return first == last; }
  bool isWholeColumns() const { return first.row == 1 && last.row == kMaxRows; }
  bool isWholeRows() const { return first.column == 1 && last.column == kMaxColumns; }
  bool contains(const CellAddress& a) const;
  bool intersects(const RangeRef& other) const;
  std::optional<RangeRef> intersection(const RangeRef& other) const;

  // As Excel writes Range.Address: "$A$1", "$A$1:$B$2", "$A:$C" for whole columns, "$2:$5" for whole rows.
  std::string address(bool rowAbsolute = true, bool columnAbsolute = true) const;

  friend bool operator==(const RangeRef&, const RangeRef&) = default;
};

// "B3", "$b$3" (case does not matter); nullopt for anything else.
std::optional<CellAddress> parseCellAddress(std::string_view text);
// A cell, "A1:B2" (corners in any order), "A:C", "$2:$5"; nullopt for anything else.
std::optional<RangeRef> parseRangeAddress(std::string_view text);

}  // namespace excel
