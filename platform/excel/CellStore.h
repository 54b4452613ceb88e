#pragma once
// Sparse storage of one sheet's cells: rows of columns, each cell with its value, an optional
// formula and its number format. Cells move as rows and columns are inserted and deleted.
#include <cstdint>
#include <functional>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/excel/Address.h"
#include "platform/excel/CellValue.h"
#include "platform/excel/FormulaAst.h"
#include "platform/excel/FormulaReferences.h"
#include "platform/excel/FormulaSource.h"
#include "platform/excel/NumberFormat.h"

namespace excel {

// A formula held by a cell. Its address follows the cell when it moves, so the calculation can
// keep pointers to it.
struct FormulaCell {
  FormulaTree tree;
  FormulaDependencies dependencies;
  CellAddress at;
  bool dirty = false;
  std::uint32_t mark = 0;  // scratch for graph walks
  // Read from a file: its text as written there, and the array range of an array formula.
  FormulaSource source;
  std::string arrayRef;
  // A formula this engine cannot evaluate as its writer did (unknown functions, syntax it cannot
  // read, array formulas): the cell keeps the value the file cached until one of its precedents
  // changes, and recalculating everything leaves it alone.
  bool foreign = false;

  void setTree(FormulaTree t) {
    FormulaDependencies reads = dependenciesOf(t);
    setTree(std::move(t), std::move(reads));
  }
  // reads: what dependenciesOf(t) gives, known without walking the tree again.
  void setTree(FormulaTree t, FormulaDependencies reads) {
    tree = std::move(t);
    dependencies = std::move(reads);
    source.clear();
    arrayRef.clear();
    foreign = false;
  }
  // The formula with its "=" as Range.Formula and files show it.
  std::string text() const { return source.current(tree); }
  // Still an array formula of the file: its text stands unchanged.
  bool isFileArray() const { return !arrayRef.empty() && text() == "=" + source.text; }
};

struct Cell {
  CellValue value;  // a formula cell's computed value
  std::unique_ptr<FormulaCell> formula;
  std::shared_ptr<const NumberFormat> format;  // nullptr: General
  std::uint32_t styleId = 0;                   // room for styles

  bool isBlank() const { return value.isEmpty() && !formula && !format && styleId == 0; }
};

// One row's cells, kept sorted by column in one block: rows hold few cells, mostly written left
// to right, so lookups and walks stay in contiguous memory and a cell costs no node of its own.
// A cell moves when another is added or dropped in its row: hold no reference to one across that.
class CellRow {
 public:
  using Entry = std::pair<int, Cell>;  // column, cell
  using iterator = std::vector<Entry>::iterator;
  using const_iterator = std::vector<Entry>::const_iterator;

  iterator begin() { return cells_.begin(); }
  iterator end() { return cells_.end(); }
  const_iterator begin() const { return cells_.begin(); }
  const_iterator end() const { return cells_.end(); }
  bool empty() const { return cells_.empty(); }
  std::size_t size() const { return cells_.size(); }
  int firstColumn() const { return cells_.front().first; }
  int lastColumn() const { return cells_.back().first; }

  // The first cell at column or to its right.
  iterator lower_bound(int column) { return begin() + (std::as_const(*this).lower_bound(column) - cells_.cbegin()); }
  const_iterator lower_bound(int column) const {
    return std::lower_bound(cells_.begin(), cells_.end(), column,
                            [](const Entry& e, int c) { return e.first < c; });
  }
  // Where column is or would go. near: where the last search ended, tried first, as callers walk
  // a row left to right; any value is safe, and it is left at the answer.
  std::size_t position(int column, std::size_t& near) const {
    const std::size_t n = cells_.size();
    for (std::size_t p : {near, near + 1})
      if (p <= n && (p == 0 || cells_[p - 1].first < column) && (p == n || cells_[p].first >= column)) return near = p;
    return near = static_cast<std::size_t>(lower_bound(column) - cells_.begin());
  }
  Cell* find(int column, std::size_t& near) {
    const std::size_t p = position(column, near);
    return p < cells_.size() && cells_[p].first == column ? &cells_[p].second : nullptr;
  }
  Cell* find(int column) {
    std::size_t near = 0;
    return find(column, near);
  }
  const Cell* find(int column) const { return const_cast<CellRow*>(this)->find(column); }
  // The cell at column, added blank when missing; added tells which.
  Cell& get(int column, bool& added, std::size_t& near) {
    const std::size_t p = position(column, near);
    added = p == cells_.size() || cells_[p].first != column;
    if (added) cells_.emplace(cells_.begin() + static_cast<std::ptrdiff_t>(p), column, Cell{});
    return cells_[p].second;
  }
  Cell& get(int column, bool& added) {
    std::size_t near = cells_.size();
    return get(column, added, near);
  }
  void reserve(std::size_t n) { cells_.reserve(n); }
  // A blank cell at column, which is meant to lie right of every cell of the row: one filling a row
  // in column order adds each without a search (any other column still goes in its place).
  Cell& append(int column) {
    if (!cells_.empty() && cells_.back().first >= column) {
      bool added = false;
      return get(column, added);
    }
    return cells_.emplace_back(column, Cell{}).second;
  }
  void erase(int column) {
    if (auto it = lower_bound(column); it != end() && it->first == column) cells_.erase(it);
  }
  // Drops the cells of columns first to last.
  void erase(int first, int last) { cells_.erase(lower_bound(first), lower_bound(last + 1)); }
  // Moves the cells of columns from and beyond by delta (those of from + delta up to from, for a
  // deletion, must already be gone); cells pushed beyond limit are dropped.
  void shift(int from, int delta, int limit) {
    for (auto it = lower_bound(from); it != end(); ++it) it->first += delta;
    if (delta > 0) cells_.erase(lower_bound(limit + 1), end());
  }

 private:
  std::vector<Entry> cells_;
};

class CellStore {
 public:
  using Row = CellRow;

  const Cell* find(const CellAddress& at) const;
  Cell* find(const CellAddress& at);
  Cell& at(const CellAddress& at);  // created when missing
  Cell& at(const CellAddress& at, bool& created);
  // The same, the row first given room for `room` cells more than it holds: a caller about to add
  // that many to the row has it grow once.
  Cell& at(const CellAddress& at, std::size_t room);
  // Makes this store hold a cell for each of other's: copy(at, from, to) fills each new blank
  // cell from other's. Whatever this store held before is dropped. Rows are built in order, each
  // sized once, so a copied sheet costs no search per cell.
  template <typename Copy>
  void copyFrom(const CellStore& other, Copy&& copy) {
    forgetRow();
    rows_.clear();
    for (const auto& [row, cells] : other.rows_) {
      Row& to = rows_.emplace_hint(rows_.end(), row, Row{})->second;
      to.reserve(cells.size());
      for (const auto& [column, cell] : cells) copy(CellAddress{row, column}, cell, to.append(column));
    }
  }
  void erase(const CellAddress& at);
  // Drops a cell that no longer holds anything.
  void compact(const CellAddress& at);

  // Cells of range in row-major order; the visitor may change a cell but not add or remove cells.
  // Templates, so that the visitor is called directly on these hot walks.
  template <typename Visit>
  void forEach(const RangeRef& range, Visit&& visit) {
    walk(rows_, range, visit);
  }
  template <typename Visit>
  void forEach(const RangeRef& range, Visit&& visit) const {
    walk(rows_, range, visit);
  }
  template <typename Visit>
  void forEachCell(Visit&& visit) {
    for (auto& [row, cells] : rows_)
      for (auto& [col, cell] : cells) visit(CellAddress{row, col}, cell);
  }
  template <typename Visit>
  void forEachCell(Visit&& visit) const {
    for (const auto& [row, cells] : rows_)
      for (const auto& [col, cell] : cells) visit(CellAddress{row, col}, cell);
  }
  void clear(const RangeRef& range);

  // Moves cells as the change says (its sheet is ignored); deleted cells are dropped, as are cells
  // pushed past the last row or column.
  void apply(const GridChange& change);

  // The smallest rectangle around every cell that is not blank; nullopt for an empty sheet.
  std::optional<RangeRef> usedArea() const;
  // The smallest rectangle around every stored cell, blank ones too, found from the first and last
  // entries of each row without visiting the cells; nullopt when none is stored.
  std::optional<RangeRef> storedArea() const;
  std::size_t size() const;

  // Rows in order, each its cells in column order, for writers that walk the whole sheet.
  const std::map<int, Row>& rows() const { return rows_; }

 private:
  using Rows = std::map<int, Row>;

  // The row last looked up: lookups come in runs along one row, which then skip the search of the
  // rows. A copied or moved store starts without one, as the row belongs to the other store.
  struct RowHint {
    int row = 0;
    Row* cells = nullptr;
    std::size_t column = 0;  // where the last search in the row ended
    RowHint() = default;
    RowHint(const RowHint&) {}
    RowHint& operator=(const RowHint&) {
      cells = nullptr;
      return *this;
    }
  };

  template <typename RowMap, typename Visit>
  static void walk(RowMap& rows, const RangeRef& range, Visit& visit) {
    for (auto r = rows.lower_bound(range.first.row); r != rows.end() && r->first <= range.last.row; ++r)
      for (auto c = r->second.lower_bound(range.first.column); c != r->second.end() && c->first <= range.last.column; ++c)
        visit(CellAddress{r->first, c->first}, c->second);
  }

  Row* findRow(int row) const;
  Row& rowAt(int row);  // made when missing
  // Call before a row leaves the map or changes its number.
  void forgetRow() { hint_.cells = nullptr; }

  Rows rows_;
  mutable RowHint hint_;
};

}  // namespace excel
