#pragma once
// Tables of a document and their cells.
#include <memory>

#include "platform/word/Model.h"
#include "platform/word/Range.h"

namespace word {

class Cell {
 public:
  Cell(std::shared_ptr<detail::DocumentData> d, std::shared_ptr<detail::TableData> t, int row, int col)
      : d_(std::move(d)), t_(std::move(t)), row_(row), col_(col) {}
  word::Range Range() const;  // the cell's text and its end-of-cell mark
  word::Shading Shading() const;
  int RowIndex() const { return row_ + 1; }
  int ColumnIndex() const { return col_ + 1; }

 private:
  detail::CellData& cell() const;
  std::shared_ptr<detail::DocumentData> d_;
  std::shared_ptr<detail::TableData> t_;
  int row_, col_;
};

class Table {
 public:
  Table(std::shared_ptr<detail::DocumentData> d, std::shared_ptr<detail::TableData> t) : d_(std::move(d)), t_(std::move(t)) {}
  // 1-based; raises 5941 ("The requested member of the collection does not exist.") outside the table.
  word::Cell Cell(int row, int column) const;
  int RowsCount() const;
  int ColumnsCount() const;
  word::Range Range() const;

 private:
  std::shared_ptr<detail::DocumentData> d_;
  std::shared_ptr<detail::TableData> t_;
};

class Tables {
 public:
  explicit Tables(std::shared_ptr<detail::DocumentData> d) : d_(std::move(d)) {}
  int Count() const;
  Table Item(int index) const;
  Table operator()(int index) const { return Item(index); }
  // A table of empty cells before the paragraph holding the range's start.
  Table Add(const word::Range& range, int rows, int columns);

 private:
  std::shared_ptr<detail::DocumentData> d_;
};

}  // namespace word
