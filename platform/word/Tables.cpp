/*
 * Gives handles on a document's tables, where a table is stored twice over: its rows and cell
 * properties in shared table data, and its text as tagged paragraphs in the document's one flat
 * list. Positions and ranges therefore come from scanning the paragraphs, while counts and shading
 * come from the table data. Adding a table writes both sides, which must agree on row and column
 * numbers. Handles keep their data alive by shared ownership and check for deletion when used.
 */
#include "platform/word/Tables.h"

#include "platform/vb/Error.h"

namespace word {

namespace {

[[noreturn]] void noMember() { vb::raise(5941, "The requested member of the collection does not exist."); }

detail::TableData& liveTable(const std::shared_ptr<detail::TableData>& t) {
  if (!t || t->deleted) vb::raise(5825, "Object has been deleted.");
  return *t;
}

// The tables in reading order, each once.
std::vector<std::shared_ptr<detail::TableData>> tablesOf(detail::DocumentData& d) {
  // Comparing with the last table found is enough because a table's paragraphs stand together:
  // paragraphs A A, plain, B B give A, B.
  std::vector<std::shared_ptr<detail::TableData>> out;
  for (const auto& p : d.paragraphs)
    if (p.table && (out.empty() || out.back() != p.table)) out.push_back(p.table);
  return out;
}

}  // namespace

Range Cell::Range() const {
  auto& d = detail::live(d_);
  // Called only for its checks: a cell outside the table raises before the scan.
  cell();
  long start = -1, end = -1;
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
    const auto& p = d.paragraphs[i];
    // A row-end paragraph belongs to no cell, and Add leaves its column unset, so it is ruled out
    // by kind.
    if (p.table != t_ || p.row != row_ || p.col != col_ || p.kind == detail::Paragraph::RowEnd) continue;
    if (start < 0) start = d.positions().startOf(i);
    // A cell may span several paragraphs; the one holding its end mark closes the range.
    // Paragraphs at 10 (length 4) and 14 (length 1, the mark) give 10 to 15.
    if (p.kind == detail::Paragraph::CellEnd) {
      end = d.positions().startOf(i) + p.length();
      break;
    }
  }
  if (start < 0 || end < 0) vb::raise(5825, "Object has been deleted.");
  return word::Range(d_, start, end);
}

detail::CellData& Cell::cell() const {
  detail::live(d_);
  auto& t = liveTable(t_);
  // The row test comes first, as the column test indexes that row.
  if (row_ < 0 || row_ >= static_cast<int>(t.rows.size()) || col_ < 0 ||
      col_ >= static_cast<int>(t.rows[static_cast<std::size_t>(row_)].cells.size()))
    noMember();
  return t.rows[static_cast<std::size_t>(row_)].cells[static_cast<std::size_t>(col_)];
}

Shading Cell::Shading() const {
  // The accessors hold a copy of the cell, so they outlast this handle and look the cell up again
  // at each use.
  Cell self = *this;
  return word::Shading([self] { return self.cell().shading.value_or(wdColorAutomatic); },
                       [self](std::int32_t bgr) {
                         auto& c = self.cell();
                         // Automatic is stored as no value and must be tested before the mask,
                         // which would turn it into 0, black.
                         if (bgr == wdColorAutomatic) c.shading.reset();
                         else c.shading = bgr & 0xFFFFFF;
                         self.d_->changed();
                       });
}

Cell Table::Cell(int row, int column) const {
  detail::live(d_);
  auto& t = liveTable(t_);
  // The column is checked against its own row, since rows may differ in length.
  if (row < 1 || row > static_cast<int>(t.rows.size()) || column < 1 ||
      column > static_cast<int>(t.rows[static_cast<std::size_t>(row - 1)].cells.size()))
    noMember();
  return word::Cell(d_, t_, row - 1, column - 1);
}

int Table::RowsCount() const { return static_cast<int>(liveTable(t_).rows.size()); }

int Table::ColumnsCount() const {
  // The first row stands for the whole table.
  const auto& t = liveTable(t_);
  return t.rows.empty() ? 0 : static_cast<int>(t.rows.front().cells.size());
}

Range Table::Range() const {
  auto& d = detail::live(d_);
  liveTable(t_);
  long start = -1, end = -1;
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
    if (d.paragraphs[i].table != t_) continue;
    if (start < 0) start = d.positions().startOf(i);
    end = d.positions().startOf(i) + d.paragraphs[i].length();
  }
  return word::Range(d_, start, end);
}

int Tables::Count() const { return static_cast<int>(tablesOf(detail::live(d_)).size()); }

Table Tables::Item(int index) const {
  const auto all = tablesOf(detail::live(d_));
  if (index < 1 || index > static_cast<int>(all.size())) noMember();
  return Table(d_, all[static_cast<std::size_t>(index - 1)]);
}

Table Tables::Add(const word::Range& range, int rows, int columns) {
  auto& d = detail::live(d_);
  if (rows < 1 || columns < 1 || rows > 32767 || columns > 63) vb::raise(4608, "Value out of range");
  const long at = range.Start();
  std::size_t i = d.positions().paragraphAt(at);
  if (i >= d.paragraphs.size()) i = d.paragraphs.size() - 1;
  // Inserting here would split the other table's run of paragraphs.
  if (d.paragraphs[i].table) vb::raise(4605, "This method or property is not available in a table cell.");
  auto t = std::make_shared<detail::TableData>();
  t->tblPr = "<w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>";
  t->tblGrid = "<w:tblGrid>";
  // Whole-number division: 7 columns get 1337 each, 9359 together.
  for (int c = 0; c < columns; ++c) t->tblGrid += "<w:gridCol w:w=\"" + std::to_string(9360 / columns) + "\"/>";
  t->tblGrid += "</w:tblGrid>";
  std::vector<detail::Paragraph> cells;
  for (int r = 0; r < rows; ++r) {
    t->rows.push_back({});
    for (int c = 0; c < columns; ++c) {
      t->rows.back().cells.push_back({});
      // An empty cell is just its end mark, so a table of 2 rows and 3 columns makes 8 paragraphs,
      // row ends included.
      detail::Paragraph p;
      p.kind = detail::Paragraph::CellEnd;
      p.table = t;
      p.row = r;
      p.col = c;
      cells.push_back(std::move(p));
    }
    detail::Paragraph end;
    end.kind = detail::Paragraph::RowEnd;
    end.table = t;
    end.row = r;
    cells.push_back(std::move(end));
  }
  d.paragraphs.insert(d.paragraphs.begin() + static_cast<std::ptrdiff_t>(i), std::make_move_iterator(cells.begin()),
                      std::make_move_iterator(cells.end()));
  // The paragraphs after the table have moved, so positions worked out earlier no longer hold.
  d.indexStale = true;
  d.changed();
  return Table(d_, t);
}

}  // namespace word
