#pragma once
// What a formula refers to, and how its references follow cells that move: rows and columns
// inserted or deleted, sheets renamed, formulas copied to another cell.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/Address.h"
#include "platform/excel/FormulaAst.h"

namespace excel {

// Cells inserted or deleted on one sheet. Whole rows or columns have the full band; Range.Insert
// and Range.Delete with a shift move only the cells of their band (the columns of the range for a
// shift down or up, its rows for a shift right or left).
struct GridChange {
  enum class Axis { Rows, Columns };
  // Move: cells cut and pasted elsewhere on the sheet. It is only recorded in the sheet's history for
  // live ranges to follow; the cells themselves and formulas move through detail::moveCells.
  enum class Kind { Insert, Delete, Move };
  std::string sheet;
  Axis axis = Axis::Rows;
  Kind kind = Kind::Insert;
  int first = 1;  // first row or column inserted or deleted
  int count = 1;
  int bandFirst = 1;  // across the axis: the columns (Rows) or rows (Columns) whose cells move
  int bandLast = 0;   // 0: to the end of the sheet
  RangeRef block = {};  // Move: the cells that went `rows` down and `columns` right
  int rows = 0, columns = 0;

  static GridChange insertRows(std::string sheet, int first, int count);
  static GridChange deleteRows(std::string sheet, int first, int count);
  static GridChange insertColumns(std::string sheet, int first, int count);
  static GridChange deleteColumns(std::string sheet, int first, int count);
  static GridChange move(std::string sheet, const RangeRef& block, int rows, int columns);
};

// Where a range of the changed sheet goes, by Excel's rules: insertion at or before its first
// row moves it, insertion strictly inside widens it, insertion after it leaves it; deleting part
// of it shrinks it, deleting all of it gives nullopt (#REF!). A range that crosses the band's edge
// stays where it is, and so does one that spans the whole axis (A:A under row changes).
// Moved past the last row or column: a cell is lost (nullopt); a range is cut at the edge.
// A move takes a range wholly inside the moved block with it and leaves any other.
std::optional<RangeRef> adjustRange(const RangeRef& range, const GridChange& change);

// Applies a change to every reference of a formula whose cell is on hostSheet (references without
// a sheet are on hostSheet). Returns whether the formula changed.
bool adjustReferences(Node& formula, std::string_view hostSheet, const GridChange& change);
// The same for a cell's tree, copied first only when it is shared and the change reaches it.
bool adjustReferences(FormulaTree& formula, std::string_view hostSheet, const GridChange& change);

// A formula copied by rows and columns: relative parts move, absolute parts stay; a reference
// moved off the sheet becomes #REF!. Returns whether it changed.
bool offsetReferences(Node& formula, int rows, int columns);

// Sheet qualifiers of references and names follow a rename (case does not matter).
bool renameSheet(Node& formula, std::string_view oldName, std::string_view newName);
bool renameSheet(FormulaTree& formula, std::string_view oldName, std::string_view newName);
// Whether a reference or name of the formula is qualified with the sheet: what renameSheet would change.
bool mentionsSheet(const Node& formula, std::string_view sheet);

// Everything a formula reads, for the dependency graph.
struct FormulaDependencies {
  struct Area {
    std::string sheet;  // empty: the formula's own sheet
    RangeRef range;
  };
  std::vector<Area> areas;
  struct NameUse {
    std::string sheetQualifier;
    std::string name;
  };
  std::vector<NameUse> names;
  bool isVolatile = false;  // TODAY, NOW: recalculated on every calculation
};

FormulaDependencies dependenciesOf(const Node& formula);

// What dependenciesOf gives for a formula after renameSheet(formula, oldName, newName), found from
// what it gave before, without walking the tree.
FormulaDependencies renamedDependencies(const FormulaDependencies& before, std::string_view oldName,
                                        std::string_view newName);

}  // namespace excel
