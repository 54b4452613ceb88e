#pragma once
// Range: one or more rectangles of one sheet. A small value type that follows rows and columns
// inserted and deleted on its sheet as Excel's Range objects do.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/Address.h"
#include "platform/excel/Styles.h"
#include "platform/vb/Variant.h"

namespace excel {

namespace detail {
struct SheetData;
}
class Worksheet;
class Validation;  // Cell extras
class Comment;  // Comments and pictures
class Name;  // Names

// Constants the members take, with Excel's numbers.
inline constexpr int xlShiftDown = -4121;
inline constexpr int xlShiftToRight = -4161;
inline constexpr int xlShiftUp = -4162;
inline constexpr int xlShiftToLeft = -4159;
inline constexpr int xlCellTypeConstants = 2;
inline constexpr int xlCellTypeFormulas = -4123;
inline constexpr int xlCellTypeBlanks = 4;
inline constexpr int xlCellTypeVisible = 12;
// Paste special
inline constexpr int xlPasteAll = -4104;
inline constexpr int xlPasteValues = -4163;
inline constexpr int xlPasteFormats = -4122;
inline constexpr int xlPasteFormulas = -4123;
inline constexpr int xlPasteColumnWidths = 8;
inline constexpr int xlDown = -4121;
inline constexpr int xlUp = -4162;
inline constexpr int xlToLeft = -4159;
inline constexpr int xlToRight = -4161;

class Range : public FormattingMembers<Range> {
 public:
  Range(std::shared_ptr<detail::SheetData> sheet, std::vector<RangeRef> areas);

  // Where it is now. Raises 424 (Object required) once all its cells were deleted.
  const std::vector<RangeRef>& areas() const;
  const RangeRef& area() const { return areas().front(); }
  bool isAlive() const;

  std::string Address(bool rowAbsolute = true, bool columnAbsolute = true, bool external = false) const;
  int Row() const;
  int Column() const;
  long Count() const;
  Range Rows() const;  // the same cells, counted by rows
  Range Columns() const;
  Range Rows(long index) const;
  Range Columns(long index) const;
  long RowsCount() const;
  long ColumnsCount() const;
  Range Cells(long row, long column) const;  // relative to the first area; may reach outside it
  Range Cells(long index) const;             // row-wise through the first area
  Range Item(long row, long column) const { return Cells(row, column); }
  Range Offset(long rows, long columns) const;
  Range Resize(long rows, long columns) const;
  Range EntireRow() const;
  Range EntireColumn() const;
  std::vector<Range> Areas() const;
  Range MergeArea() const;
  // The smallest block holding the merge areas of the first area's first and last cells (a cell
  // that is not merged stands for itself): what a line of merged cells really covers.
  Range MergeBounds() const;
  bool MergeCells() const;
  Range CurrentRegion() const;
  Range End(int direction) const;
  Worksheet Parent() const;

  // A single value, or a 2-D 1-based array for several cells. A date-formatted cell reads as a Date.
  vb::Variant Value() const;
  vb::Variant Value2() const;  // dates as numbers
  // Value's cells one by one, without building the array: visit(row, column, value) for each stored
  // cell of the first area in row-major order, row and column counted from 1 in the area; cells it
  // skips read Empty. value is the visitor's to keep (move from it).
  void forEachValue(const std::function<void(long row, long column, vb::Variant& value)>& visit) const;
  // The same for several ranges, visit(which, row, column, value) naming the range by its index: the
  // ranges of one sheet are read in one walk over its rows, so reading columns side by side costs
  // about what reading their block does. The rows of each range still come in order.
  static void forEachValue(const std::vector<Range>& ranges,
                           const std::function<void(std::size_t which, long row, long column, vb::Variant& value)>& visit);
  // As typing: "=..." a formula, "3/4" a date ...; an array fills the cells it covers, one value fills all.
  void setValue(const vb::Variant& value);
  void setValue2(const vb::Variant& value) { setValue(value); }
  // As setValue, but texts stand as written, never a formula, number or date (outside data).
  void setLiteralValue(const vb::Variant& value);
  // Text as it stands, never a formula, number or date.
  void setText(std::string_view text);
  void setLiteral(std::string_view text) { setText(text); }
  vb::Variant Formula() const;
  void setFormula(const vb::Variant& formula) { setValue(formula); }
  vb::Variant FormulaR1C1() const;
  void setFormulaR1C1(std::string_view formula);
  bool HasFormula() const;  // every cell holds a formula
  std::string Text() const;  // the first cell as shown
  // The format code; Null for cells of different formats.
  vb::Variant NumberFormat() const;
  void setNumberFormat(std::string_view code);
  double ColumnWidth() const;
  void setColumnWidth(double characters);

  void Insert(int shift = 0);
  void Delete(int shift = 0);
  void Copy(const Range& destination) const;
  void Copy() const;  // to the clipboard, for Insert
  void Cut() const;
  void ClearContents();
  void Clear();
  void Merge();
  void UnMerge();
  void Select() const;
  void Activate() const;
  Range SpecialCells(int type) const;
  Range Dependents() const;
  // Moves and dependents
  void Cut(const Range& destination) const;  // moves the cells; what referred to them follows
  Range DirectDependents() const;             // only formulas that read the cells themselves

  // Paste special: the cells copied to the clipboard (Copy without a destination), only the part
  // asked for, as many whole copies as the range holds. skipBlanks: empty copied cells leave the
  // cells under them alone. Raises 1004 with nothing copied, or after Cut.
  void PasteSpecial(int paste = xlPasteAll, bool skipBlanks = false) const;

  // Names: the name that refers to exactly this range, this sheet's own first; raises 1004 when
  // there is none. Setting adds a workbook name, or a sheet's name written "Sheet1!Local".
  excel::Name Name() const;
  void setName(std::string_view name) const;

  // Comments and pictures
  excel::Comment AddComment(std::string_view text = {}) const;  // on the first cell; raises 1004 when it has one
  std::optional<excel::Comment> Comment() const;                // the first cell's
  void ClearComments() const;
  // The cells as they show, as a bitmap on the clipboard.
  void CopyPicture(int appearance = 1, int format = -4147) const;

  // Cell extras
  excel::Validation Validation() const;
  // Without a field: turns the sheet's AutoFilter on over the range (its region for one cell) or off.
  void AutoFilter(int field = 0, const vb::Variant& criteria1 = {}, int op = 0, const vb::Variant& criteria2 = {}) const;

  // Formatting: Font, Interior, Borders and alignment come from FormattingMembers.
  std::shared_ptr<FormatTarget> formatTarget() const;
  excel::Style Style() const;  // the first cell's
  void setStyle(std::string_view name);  // raises 1004 for a style the workbook lacks
  void setStyle(const excel::Style& style);
  excel::Characters Characters(long start = 1, long length = -1) const;  // -1: to the end
  void BorderAround(int lineStyle = xlContinuous, int weight = xlThin, int colorIndex = xlAutomatic);

  // Sizes, in points; RowHeight and ColumnWidth read Null/0 over rows or columns that differ.
  vb::Variant RowHeight() const;
  void setRowHeight(double points);  // 0..409; 0 hides
  double Height() const;
  double Width() const;
  double Left() const;
  double Top() const;
  bool Hidden() const;  // of whole rows or columns; raises 1004 for other ranges
  void setHidden(bool hidden);
  void AutoFit();  // whole rows fit their heights; any other range fits its columns to its cells
  void AutoFitRows();     // Rows.AutoFit: the rows' heights, by every cell of the rows
  void AutoFitColumns();  // Columns.AutoFit: the columns' widths, by the range's cells

  const std::shared_ptr<detail::SheetData>& sheetData() const { return sheet_; }
  friend bool operator==(const Range& a, const Range& b);

 private:
  void sync() const;
  detail::SheetData& sheet() const;
  // Returns whether the cell now holds a formula.
  bool writeCell(const CellAddress& at, const vb::Variant& value, bool typed);
  void assign(const vb::Variant& value, bool typed);
  // Moves and dependents
  Range dependents(bool indirect) const;
  void insertCut(detail::SheetData& source, RangeRef from, const RangeRef& target, bool rows);

  std::shared_ptr<detail::SheetData> sheet_;
  mutable std::vector<RangeRef> areas_;
  mutable std::size_t seen_ = 0;  // structural changes of the sheet already applied
};

// nullopt when the ranges do not meet; raises 1004 for ranges on different sheets.
std::optional<Range> Intersect(const Range& a, const Range& b);
Range Union(const Range& a, const Range& b);

}  // namespace excel
