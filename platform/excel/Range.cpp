#include "platform/excel/Range.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/excel/CellMove.h"
#include "platform/excel/Errors.h"
#include "platform/excel/Entry.h"
#include "platform/excel/Events.h"
#include "platform/excel/ExtrasModel.h"
#include "platform/excel/FormulaParser.h"
#include "platform/excel/FormulaValues.h"
#include "platform/excel/FormulaWriter.h"
#include "platform/excel/Names.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Sizes.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Error.h"

namespace excel {

using detail::SheetData;

namespace {

RangeRef checked(long r1, long c1, long r2, long c2) {
  if (r1 < 1 || c1 < 1 || r2 > kMaxRows || c2 > kMaxColumns || r1 > r2 || c1 > c2) raiseApplicationError();
  return {{static_cast<int>(r1), static_cast<int>(c1)}, {static_cast<int>(r2), static_cast<int>(c2)}};
}

vb::Variant variantOf(const Cell* c, bool datesAsDates, DateSystem system) {
  if (!c) return vb::Variant();
  const bool asDate = datesAsDates && detail::isDateFormat(c);
  if (asDate && c->value.isNumber()) return vb::Variant::date(vbDateOfSerial(c->value.number(), system));
  return c->value.toVariant(asDate);
}

// A format Excel puts on a General cell that is given a date.
std::string dateFormatFor(double serial) {
  if (serial >= 0 && serial < 1) return "h:mm:ss";
  return serial == std::floor(serial) ? "m/d/yyyy" : "m/d/yyyy h:mm";
}

// Rectangles covering cells given row by row: runs in each row, joined with the same run of the row above.
std::vector<RangeRef> rectanglesOf(const std::vector<CellAddress>& cells) {
  std::vector<RangeRef> runs;
  for (const auto& a : cells) {
    if (!runs.empty() && runs.back().last.row == a.row && runs.back().last.column + 1 == a.column) {
      runs.back().last.column = a.column;
    } else {
      runs.push_back(RangeRef::cell(a));
    }
  }
  std::vector<RangeRef> out;
  for (const auto& run : runs) {
    auto above = std::find_if(out.begin(), out.end(), [&](const RangeRef& r) {
      return r.last.row + 1 == run.first.row && r.first.column == run.first.column && r.last.column == run.last.column;
    });
    if (above != out.end()) {
      above->last.row = run.last.row;
    } else {
      out.push_back(run);
    }
  }
  return out;
}

}  // namespace

Range::Range(std::shared_ptr<SheetData> sheet, std::vector<RangeRef> areas)
    : sheet_(std::move(sheet)), areas_(std::move(areas)), seen_(sheet_ ? sheet_->history.size() : 0) {
  if (!sheet_ || areas_.empty()) vb::raise(91);
}

void Range::sync() const {
  if (sheet_->deleted) vb::raise(424, "Object required");
  while (seen_ < sheet_->history.size()) {
    const GridChange& change = sheet_->history[seen_++];
    std::vector<RangeRef> moved;
    for (const auto& a : areas_)
      if (auto m = adjustRange(a, change)) moved.push_back(*m);
    areas_ = std::move(moved);
  }
  if (areas_.empty()) vb::raise(424, "Object required");
}

bool Range::isAlive() const {
  try {
    sync();
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

const std::vector<RangeRef>& Range::areas() const {
  sync();
  return areas_;
}

SheetData& Range::sheet() const {
  sync();
  return *sheet_;
}

bool operator==(const Range& a, const Range& b) { return a.sheet_ == b.sheet_ && a.areas() == b.areas(); }

std::string Range::Address(bool rowAbsolute, bool columnAbsolute, bool external) const {
  std::string text;
  for (const auto& a : areas()) {
    if (!text.empty()) text += ",";
    text += a.address(rowAbsolute, columnAbsolute);
  }
  if (external) {
    const std::string book = sheet_->book ? "[" + sheet_->book->name + "]" : std::string();
    const bool quote = quoteSheetName(sheet_->name).front() == '\'' || book.find(' ') != std::string::npos;
    text = (quote ? "'" + book + sheet_->name + "'" : book + sheet_->name) + "!" + text;
  }
  return text;
}

int Range::Row() const { return area().first.row; }
int Range::Column() const { return area().first.column; }

long Range::Count() const {
  long n = 0;
  for (const auto& a : areas()) n += static_cast<long>(a.rowCount()) * a.columnCount();
  return n;
}

Range Range::Rows() const { return *this; }
Range Range::Columns() const { return *this; }
long Range::RowsCount() const { return area().rowCount(); }
long Range::ColumnsCount() const { return area().columnCount(); }

Range Range::Rows(long index) const {
  const RangeRef& a = area();
  const long row = a.first.row + index - 1;
  return Range(sheet_, {checked(row, a.first.column, row, a.last.column)});
}

Range Range::Columns(long index) const {
  const RangeRef& a = area();
  const long col = a.first.column + index - 1;
  return Range(sheet_, {checked(a.first.row, col, a.last.row, col)});
}

Range Range::Cells(long row, long column) const {
  const RangeRef& a = area();
  const long r = a.first.row + row - 1, c = a.first.column + column - 1;
  return Range(sheet_, {checked(r, c, r, c)});
}

Range Range::Cells(long index) const {
  const RangeRef& a = area();
  if (index < 1) raiseApplicationError();
  const long width = a.columnCount();
  return Cells((index - 1) / width + 1, (index - 1) % width + 1);
}

Range Range::Offset(long rows, long columns) const {
  const RangeRef& a = area();
  return Range(sheet_, {checked(a.first.row + rows, a.first.column + columns, a.last.row + rows, a.last.column + columns)});
}

Range Range::Resize(long rows, long columns) const {
  const RangeRef& a = area();
  if (rows < 1 || columns < 1) raiseApplicationError();
  return Range(sheet_, {checked(a.first.row, a.first.column, a.first.row + rows - 1, a.first.column + columns - 1)});
}

Range Range::EntireRow() const {
  std::vector<RangeRef> out;
  for (const auto& a : areas()) out.push_back(RangeRef::rows(a.first.row, a.last.row));
  return Range(sheet_, out);
}

Range Range::EntireColumn() const {
  std::vector<RangeRef> out;
  for (const auto& a : areas()) out.push_back(RangeRef::columns(a.first.column, a.last.column));
  return Range(sheet_, out);
}

std::vector<Range> Range::Areas() const {
  std::vector<Range> out;
  for (const auto& a : areas()) out.emplace_back(sheet_, std::vector<RangeRef>{a});
  return out;
}

Range Range::MergeArea() const {
  const RangeRef& a = area();
  if (const RangeRef* m = sheet().merges.containing(a.first)) return Range(sheet_, {*m});
  return Range(sheet_, {RangeRef::cell(a.first)});
}

Range Range::MergeBounds() const {
  const RangeRef& a = area();
  const SheetData& s = sheet();
  auto spanOf = [&](const CellAddress& at) {
    const RangeRef* m = s.merges.containing(at);
    return m ? *m : RangeRef::cell(at);
  };
  const RangeRef first = spanOf(a.first), last = spanOf(a.last);
  return Range(sheet_, {RangeRef::of({std::min(first.first.row, last.first.row), std::min(first.first.column, last.first.column)},
                                     {std::max(first.last.row, last.last.row), std::max(first.last.column, last.last.column)})});
}

bool Range::MergeCells() const {
  const RangeRef& a = area();
  const RangeRef* m = sheet().merges.containing(a.first);
  return m && m->contains(a.last);
}

Range Range::CurrentRegion() const {
  // Grows the area while any cell touching it (diagonals included) holds something.
  RangeRef r = area();
  const CellStore& cells = sheet().cells;
  for (bool grew = true; grew;) {
    grew = false;
    RangeRef around = RangeRef::of({std::max(1, r.first.row - 1), std::max(1, r.first.column - 1)},
                                   {std::min(kMaxRows, r.last.row + 1), std::min(kMaxColumns, r.last.column + 1)});
    cells.forEach(around, [&](const CellAddress& at, const Cell& c) {
      if (c.value.isEmpty() || r.contains(at)) return;
      r = RangeRef::of({std::min(r.first.row, at.row), std::min(r.first.column, at.column)},
                       {std::max(r.last.row, at.row), std::max(r.last.column, at.column)});
      grew = true;
    });
  }
  // A single empty cell with nothing around stays itself.
  return Range(sheet_, {r});
}

Range Range::End(int direction) const {
  const CellAddress start = area().first;
  const CellStore& cells = sheet().cells;
  int dr = 0, dc = 0;
  if (direction == xlDown) dr = 1;
  else if (direction == xlUp) dr = -1;
  else if (direction == xlToRight) dc = 1;
  else if (direction == xlToLeft) dc = -1;
  else raiseApplicationError();
  auto filled = [&](CellAddress a) {
    const Cell* c = cells.find(a);
    return c && !c->value.isEmpty();
  };
  auto inside = [](CellAddress a) { return isValid(a); };
  CellAddress at = start;
  CellAddress next{at.row + dr, at.column + dc};
  if (!inside(next)) return Range(sheet_, {RangeRef::cell(at)});
  if (filled(at) && filled(next)) {
    // To the last filled cell of this block.
    while (inside(next) && filled(next)) at = next, next = {at.row + dr, at.column + dc};
  } else {
    // To the first filled cell ahead, or the edge of the sheet.
    at = next;
    while (!filled(at)) {
      CellAddress n{at.row + dr, at.column + dc};
      if (!inside(n)) break;
      at = n;
    }
  }
  return Range(sheet_, {RangeRef::cell(at)});
}

Worksheet Range::Parent() const {
  sync();
  return Worksheet(sheet_);
}

namespace {

// The date system Value reads serials in: the workbook's, or 1900 for a sheet outside any.
DateSystem dateSystemOf(const SheetData& sheet) { return sheet.book ? sheet.book->dateSystem() : DateSystem::From1900; }

// The stored cells of a, row-major, each as Value (datesAsDates) or Value2 reads it.
template <typename Visit>
void walkValues(const CellStore& cells, const RangeRef& a, bool datesAsDates, DateSystem system, Visit&& visit) {
  cells.forEach(a, [&](const CellAddress& at, const Cell& c) {
    vb::Variant value = variantOf(&c, datesAsDates, system);
    visit(at.row - a.first.row + 1, at.column - a.first.column + 1, value);
  });
}

vb::Variant valuesOf(const CellStore& cells, const RangeRef& a, bool datesAsDates, DateSystem system) {
  if (a.isSingleCell()) return variantOf(cells.find(a.first), datesAsDates, system);
  vb::Array out(1, a.rowCount(), 1, a.columnCount());
  walkValues(cells, a, datesAsDates, system, [&](long row, long column, vb::Variant& value) { out(row, column) = std::move(value); });
  return vb::Variant(std::move(out));
}

}  // namespace

vb::Variant Range::Value() const { return valuesOf(sheet_->cells, area(), true, dateSystemOf(*sheet_)); }

vb::Variant Range::Value2() const { return valuesOf(sheet_->cells, area(), false, DateSystem::From1900); }

void Range::forEachValue(const std::function<void(long row, long column, vb::Variant& value)>& visit) const {
  walkValues(sheet_->cells, area(), true, dateSystemOf(*sheet_), visit);
}

void Range::forEachValue(const std::vector<Range>& ranges,
                         const std::function<void(std::size_t which, long row, long column, vb::Variant& value)>& visit) {
  if (ranges.empty()) return;
  std::vector<RangeRef> areas;
  for (const Range& r : ranges) areas.push_back(r.area());
  const std::shared_ptr<SheetData>& sheet = ranges.front().sheet_;
  const bool oneSheet = std::all_of(ranges.begin(), ranges.end(), [&](const Range& r) { return r.sheet_ == sheet; });
  if (!oneSheet) {
    for (std::size_t i = 0; i < ranges.size(); ++i)
      ranges[i].forEachValue([&](long row, long column, vb::Variant& value) { visit(i, row, column, value); });
    return;
  }
  const DateSystem system = dateSystemOf(*sheet);
  int top = areas.front().first.row, bottom = areas.front().last.row;
  for (const RangeRef& a : areas) top = std::min(top, a.first.row), bottom = std::max(bottom, a.last.row);
  const auto& rows = sheet->cells.rows();
  for (auto r = rows.lower_bound(top); r != rows.end() && r->first <= bottom; ++r) {
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const RangeRef& a = areas[i];
      if (r->first < a.first.row || r->first > a.last.row) continue;
      for (auto c = r->second.lower_bound(a.first.column); c != r->second.end() && c->first <= a.last.column; ++c) {
        vb::Variant value = variantOf(&c->second, true, system);
        visit(i, r->first - a.first.row + 1, c->first - a.first.column + 1, value);
      }
    }
  }
}

namespace {

// Number formats: what a cell not written yet takes from its row, else its column.
std::shared_ptr<const NumberFormat> bandNumberFormat(const SheetData& s, const CellAddress& at) {
  if (auto r = s.rowNumberFormats.find(at.row); r != s.rowNumberFormats.end()) return r->second;
  if (const auto* c = s.columnNumberFormats.find(at.column)) return *c;
  return nullptr;
}

}  // namespace

bool Range::writeCell(const CellAddress& at, const vb::Variant& value, bool typed) {
  SheetData& s = *sheet_;
  // Formatting: only locked cells are protected; a new value drops the runs of the old text.
  if (s.protectContents && effectiveFormat(s.book->formats[detail::formatIndexAt(s, at)], s.book->styles).protection.locked)
    raiseApplicationError("The cell or chart you're trying to change is on a protected sheet.");
  s.richText.erase({at.row, at.column});
  // Clearing where nothing is stored stores nothing (unless a row or column gives the cell a number
  // format). The cell is looked up once: a clear finds it, a value goes where it is or will be.
  Cell* stored = value.isEmpty() ? s.cells.find(at) : nullptr;
  std::shared_ptr<const excel::NumberFormat> band;
  if (value.isEmpty() && !stored && !(band = bandNumberFormat(s, at))) return false;
  bool isNew = false;
  Cell& cell = stored ? *stored : s.cells.at(at, isNew);
  if (isNew) cell.format = band ? std::move(band) : bandNumberFormat(s, at);  // Number formats of whole rows and columns
  const bool hadFormula = cell.formula != nullptr;
  if (value.isString() && typed) {
    Entry e = interpretTyping(value.stringValue(), cell.format && cell.format->isText(), s.book->dateSystem());
    if (e.isFormula) {
      Node tree;
      try {
        tree = parseFormula(e.formula, {false, at});
      } catch (const FormulaSyntaxError&) {
        raiseApplicationError();
      }
      if (cell.formula) s.book->calc.remove(*cell.formula);
      else cell.formula = std::make_unique<FormulaCell>();
      cell.formula->setTree(std::move(tree));
      cell.formula->at = at;
      cell.value = CellValue();
      s.book->calc.add(s, *cell.formula);
      return true;
    }
    cell.value = std::move(e.value);
    if (!e.format.empty() && (!cell.format || cell.format->isGeneral())) cell.format = NumberFormat::get(e.format);
  } else {
    cell.value = CellValue::fromVariant(value);
    if (value.isDate() && cell.value.isNumber() && s.book->date1904) {
      const double d = cell.value.number();
      cell.value = CellValue(excelSerialOfVbDate(d, DateSystem::From1904).value_or(d - k1904Offset));
    }
    if (value.isDate() && (!cell.format || cell.format->isGeneral()) && cell.value.isNumber())
      cell.format = NumberFormat::get(dateFormatFor(cell.value.number()));
  }
  if (hadFormula) {
    s.book->calc.remove(*cell.formula);
    cell.formula.reset();
  }
  if (cell.isBlank()) s.cells.erase(at);
  return false;
}

void Range::setValue(const vb::Variant& value) { assign(value, true); }
void Range::setLiteralValue(const vb::Variant& value) { assign(value, false); }

void Range::assign(const vb::Variant& value, bool typed) {
  const std::vector<RangeRef> targets = areas();
  SheetData& s = *sheet_;
  bool formulas = false;
  auto write = [&](const CellAddress& at, const vb::Variant& v) { formulas |= writeCell(at, v, typed); };
  if (value.isArray()) {
    const vb::Array& arr = value.array();
    const RangeRef& a = targets.front();
    const vb::Variant na = vb::Variant::error(static_cast<int>(ErrorCode::NA));
    const bool twoD = arr.dimensions() == 2;
    const long lb1 = arr.dimensions() ? arr.LBound(1) : 0, ub1 = arr.dimensions() ? arr.UBound(1) : -1;
    const long lb2 = twoD ? arr.LBound(2) : 0, ub2 = twoD ? arr.UBound(2) : -1;
    for (int r = 0; r < a.rowCount(); ++r)
      for (int c = 0; c < a.columnCount(); ++c) {
        const CellAddress at{a.first.row + r, a.first.column + c};
        if (twoD) {
          const bool in = lb1 + r <= ub1 && lb2 + c <= ub2;
          write(at, in ? arr(lb1 + r, lb2 + c) : na);
        } else {
          write(at, lb1 + c <= ub1 ? arr(lb1 + c) : na);
        }
      }
  } else {
    for (const auto& a : targets) {
      if (static_cast<long>(a.rowCount()) * a.columnCount() > 4'000'000) raiseApplicationError();
      for (int r = a.first.row; r <= a.last.row; ++r)
        for (int c = a.first.column; c <= a.last.column; ++c) write({r, c}, value);
    }
  }
  s.book->saved = false;
  for (const auto& a : targets) s.book->calc.changed(s, a, formulas);
  detail::notifyChange(s, targets);  // Events
}

void Range::setText(std::string_view text) {
  const std::vector<RangeRef> targets = areas();
  SheetData& s = *sheet_;
  for (const auto& a : targets)
    for (int r = a.first.row; r <= a.last.row; ++r)
      for (int c = a.first.column; c <= a.last.column; ++c) writeCell({r, c}, vb::Variant(std::string(text)), false);
  s.book->saved = false;
  for (const auto& a : targets) s.book->calc.changed(s, a);
  detail::notifyChange(s, targets);  // Events
}

namespace {

vb::Variant formulaOf(const Cell* c, const CellAddress& at, bool r1c1) {
  if (!c) return vb::Variant(std::string());
  if (c->formula) return vb::Variant(r1c1 ? writeFormulaR1C1(c->formula->tree, at) : c->formula->text());
  const CellValue& v = c->value;
  if (v.isEmpty()) return vb::Variant(std::string());
  if (v.isText()) return vb::Variant(v.text());
  if (v.isNumber()) return vb::Variant(formulaNumberText(v.number()));
  if (v.isBool()) return vb::Variant(std::string(v.boolean() ? "TRUE" : "FALSE"));
  return vb::Variant(std::string(errorText(v.error())));
}

// A single text, or a 2-D 1-based array for several cells.
vb::Variant formulasOf(const CellStore& cells, const RangeRef& a, bool r1c1) {
  if (a.isSingleCell()) return formulaOf(cells.find(a.first), a.first, r1c1);
  vb::Array out(1, a.rowCount(), 1, a.columnCount());
  for (int r = 0; r < a.rowCount(); ++r)
    for (int c = 0; c < a.columnCount(); ++c) {
      const CellAddress at{a.first.row + r, a.first.column + c};
      out(r + 1, c + 1) = formulaOf(cells.find(at), at, r1c1);
    }
  return vb::Variant(std::move(out));
}

}  // namespace

vb::Variant Range::Formula() const { return formulasOf(sheet_->cells, area(), false); }

vb::Variant Range::FormulaR1C1() const { return formulasOf(sheet_->cells, area(), true); }

void Range::setFormulaR1C1(std::string_view formula) {
  const std::vector<RangeRef> targets = areas();
  SheetData& s = *sheet_;
  if (formula.empty() || formula.front() != '=') {
    setValue(vb::Variant(std::string(formula)));
    return;
  }
  for (const auto& a : targets)
    for (int r = a.first.row; r <= a.last.row; ++r)
      for (int c = a.first.column; c <= a.last.column; ++c) {
        Node tree;
        try {
          tree = parseFormula(formula, {true, {r, c}});
        } catch (const FormulaSyntaxError&) {
          raiseApplicationError();
        }
        // Stored as A1 text, as any formula cell.
        writeCell({r, c}, vb::Variant(writeFormula(tree)), true);
      }
  s.book->saved = false;
  for (const auto& a : targets) s.book->calc.changed(s, a, true);
  detail::notifyChange(s, targets);  // Events
}

bool Range::HasFormula() const {
  for (const auto& a : areas()) {
    long found = 0;
    sheet_->cells.forEach(a, [&](const CellAddress&, const Cell& c) { found += c.formula ? 1 : 0; });
    if (found != static_cast<long>(a.rowCount()) * a.columnCount()) return false;
  }
  return true;
}

std::string Range::Text() const {
  const CellAddress at = area().first;
  const Cell* c = sheet_->cells.find(at);
  if (!c) return {};
  // A merged cell shows across the merge's width.
  int pixels = 0;
  const RangeRef span = MergeArea().area();
  for (int col = span.first.column; col <= span.last.column; ++col) pixels += detail::columnPixels(*sheet_, col);
  return detail::shownText(*sheet_, at, pixels);
}

vb::Variant Range::NumberFormat() const {
  std::optional<std::string> code;
  bool mixed = false;
  auto see = [&](const excel::NumberFormat* f) {
    std::string own = f ? f->code() : std::string("General");
    if (!code) code = own;
    else if (*code != own) mixed = true;
  };
  for (const auto& a : areas()) {
    const long total = static_cast<long>(a.rowCount()) * a.columnCount();
    long found = 0;
    sheet_->cells.forEach(a, [&](const CellAddress&, const Cell& c) {
      ++found;
      see(c.format.get());
    });
    if (found == total) continue;
    // Cells not written yet show their row's or column's format.
    if (total <= 65536) {
      for (int r = a.first.row; r <= a.last.row; ++r)
        for (int c = a.first.column; c <= a.last.column; ++c)
          if (!sheet_->cells.find({r, c})) see(bandNumberFormat(*sheet_, {r, c}).get());
    } else {
      see(bandNumberFormat(*sheet_, a.first).get());
      see(bandNumberFormat(*sheet_, a.last).get());
    }
  }
  return mixed ? vb::Variant::null() : vb::Variant(*code);
}

void Range::setNumberFormat(std::string_view code) {
  std::shared_ptr<const excel::NumberFormat> format;
  try {
    format = excel::NumberFormat::get(code);
  } catch (const FormatCodeError&) {
    raiseApplicationError("Unable to set the NumberFormat property of the Range class");
  }
  const bool general = format->isGeneral();
  SheetData& s = sheet();
  for (const auto& a : areas_) {
    // Whole rows and columns: the cells that exist, and the band for cells written later.
    if (a.isWholeColumns() || a.isWholeRows()) {
      s.cells.forEach(a, [&](const CellAddress&, Cell& c) { c.format = general ? nullptr : format; });
      if (a.isWholeColumns()) {
        if (general) s.columnNumberFormats.erase(a.first.column, a.last.column);
        else s.columnNumberFormats.set(a.first.column, a.last.column, format);
        continue;
      }
      for (int r = a.first.row; r <= a.last.row; ++r) {
        if (general) s.rowNumberFormats.erase(r);
        else s.rowNumberFormats[r] = format;
      }
      continue;
    }
    if (static_cast<long>(a.rowCount()) * a.columnCount() > 1'000'000) {
      s.cells.forEach(a, [&](const CellAddress&, Cell& c) { c.format = general ? nullptr : format; });
      continue;
    }
    for (int r = a.first.row; r <= a.last.row; ++r)
      for (int c = a.first.column; c <= a.last.column; ++c) {
        if (general) {
          if (Cell* cell = s.cells.find({r, c})) cell->format = nullptr;
          s.cells.compact({r, c});
        } else {
          s.cells.at({r, c}).format = format;
        }
      }
  }
  s.book->saved = false;
}

double Range::ColumnWidth() const {
  const RangeRef& a = area();
  const double w = sheet_->columnWidth(a.first.column);
  for (int c = a.first.column + 1; c <= a.last.column; ++c)
    if (sheet_->columnWidth(c) != w) return 0;
  return w;
}

void Range::setColumnWidth(double characters) {
  if (characters < 0 || characters > 255) raiseApplicationError("Unable to set the ColumnWidth property of the Range class");
  SheetData& s = sheet();
  for (const auto& a : areas_) s.columnWidths.set(a.first.column, a.last.column, characters);
}

namespace {

// A copy of cells taken before anything moves: their contents, the merges and notes among them and,
// for whole rows, the rows' heights, all as Excel's copy carries them.
struct CellCopy {
  int dr, dc;
  CellValue value;
  std::optional<Node> formula;
  std::shared_ptr<const NumberFormat> format;
  std::uint32_t styleId;
  std::vector<FontRun> runs;  // fonts inside the text, which travel with it
};

struct Snapshot {
  RangeRef from;
  std::vector<CellCopy> cells;
  std::vector<RangeRef> merges;  // wholly inside from
  std::vector<detail::NoteCopy> notes;
  std::vector<std::optional<double>> heights;  // whole rows: each row's own height, if it has one
};

Snapshot snapshot(SheetData& s, const RangeRef& area) {
  Snapshot out{area, {}, s.merges.inside(area), detail::copyNotes(s, area), {}};
  s.cells.forEach(area, [&](const CellAddress& at, const Cell& c) {
    const auto rich = s.richText.find({at.row, at.column});
    out.cells.push_back({at.row - area.first.row, at.column - area.first.column, c.value,
                         c.formula ? std::optional<Node>(c.formula->tree) : std::nullopt, c.format, c.styleId,
                         rich == s.richText.end() ? std::vector<FontRun>{} : rich->second});
  });
  if (area.isWholeRows())
    for (int r = area.first.row; r <= area.last.row; ++r) {
      const auto it = s.rowHeights.find(r);
      out.heights.push_back(it == s.rowHeights.end() ? std::nullopt : std::optional<double>(it->second));
    }
  return out;
}

// Pastes a copy with its top-left corner at `to`, formulas moved by the distance travelled. The cells
// the paste changed (those it wrote and those it emptied) widen `changed`, so that the calculation
// looks at them only.
void paste(SheetData& s, const Snapshot& copy, const CellAddress& to, std::optional<RangeRef>& changed) {
  const RangeRef& from = copy.from;
  const int dRows = to.row - from.first.row, dCols = to.column - from.first.column;
  const RangeRef target = RangeRef::of(to, {std::min(kMaxRows, to.row + from.rowCount() - 1),
                                            std::min(kMaxColumns, to.column + from.columnCount() - 1)});
  auto widen = [&](const CellAddress& at) {
    if (!changed) changed = RangeRef::cell(at);
    changed->first = {std::min(changed->first.row, at.row), std::min(changed->first.column, at.column)};
    changed->last = {std::max(changed->last.row, at.row), std::max(changed->last.column, at.column)};
  };
  // The calculation follows each formula that goes and each that comes, rather than indexing the
  // whole workbook again.
  s.cells.forEach(target, [&](const CellAddress& at, const Cell& c) {
    if (c.formula) s.book->calc.remove(*c.formula);
    widen(at);
  });
  s.cells.clear(target);
  std::erase_if(s.richText, [&](const auto& entry) { return target.contains({entry.first.first, entry.first.second}); });
  for (auto it = copy.cells.begin(); it != copy.cells.end(); ++it) {
    const CellCopy& c = *it;
    const CellAddress at{to.row + c.dr, to.column + c.dc};
    if (!isValid(at)) continue;
    // The copy comes row by row: each row grows once for all the cells it gets.
    std::size_t room = 0;
    if (it == copy.cells.begin() || std::prev(it)->dr != c.dr)
      room = static_cast<std::size_t>(std::find_if(it, copy.cells.end(), [&](const CellCopy& x) { return x.dr != c.dr; }) - it);
    widen(at);
    if (!c.runs.empty()) s.richText[{at.row, at.column}] = c.runs;
    Cell& cell = s.cells.at(at, room);
    cell.value = c.value;
    cell.format = c.format;
    cell.styleId = c.styleId;
    cell.formula.reset();
    if (c.formula) {
      Node tree = *c.formula;
      offsetReferences(tree, dRows, dCols);
      cell.formula = std::make_unique<FormulaCell>();
      cell.formula->setTree(std::move(tree));
      cell.formula->at = at;
      s.book->calc.add(s, *cell.formula);
    }
  }
  for (std::size_t i = 0; i < copy.heights.size(); ++i) {
    const int row = to.row + static_cast<int>(i);
    if (row > kMaxRows) break;
    if (copy.heights[i]) s.rowHeights[row] = *copy.heights[i];
    else s.rowHeights.erase(row);
  }
  detail::pasteNotes(s, copy.notes, target, to);
  // Each merge that comes replaces those it overlaps; a copy of thousands of merges looks each one
  // up by its rows.
  detail::MergeIndex arriving;
  for (const auto& m : copy.merges) {
    RangeRef moved = RangeRef::of({m.first.row + dRows, m.first.column + dCols}, {m.last.row + dRows, m.last.column + dCols});
    if (!isValid(moved.last)) continue;
    arriving.removeIntersecting(moved);
    arriving.add(moved);
  }
  for (const auto& m : arriving) s.merges.removeIntersecting(m);
  for (const auto& m : arriving) s.merges.add(m);
}

GridChange changeFor(const RangeRef& a, int shift, bool insert) {
  // Without a shift Excel moves cells up or down for a range at least as wide as it is tall.
  if (shift == 0) shift = a.rowCount() <= a.columnCount() ? xlShiftDown : xlShiftToRight;
  const bool vertical = shift == xlShiftDown || shift == xlShiftUp;
  GridChange g;
  g.kind = insert ? GridChange::Kind::Insert : GridChange::Kind::Delete;
  if (a.isWholeRows() || (vertical && !a.isWholeColumns())) {
    g.axis = GridChange::Axis::Rows;
    g.first = a.first.row;
    g.count = a.rowCount();
    g.bandFirst = a.first.column;
    g.bandLast = a.isWholeRows() ? 0 : a.last.column;
  } else {
    g.axis = GridChange::Axis::Columns;
    g.first = a.first.column;
    g.count = a.columnCount();
    g.bandFirst = a.first.row;
    g.bandLast = a.isWholeColumns() ? 0 : a.last.row;
  }
  return g;
}

}  // namespace

void Range::Insert(int shift) {
  const RangeRef a = area();
  SheetData& s = *sheet_;
  if (s.protectContents) raiseApplicationError();
  detail::Clipboard& clip = s.book->app->clipboard;
  auto source = clip.sheet.lock();
  if (!source || source->deleted) {
    s.book->applyChange(s, changeFor(a, shift, true));
    return;
  }
  // Copied cells: as many as the destination holds whole copies of, at least one copy.
  const RangeRef from = clip.area;
  const bool rows = from.isWholeRows() || (!from.isWholeColumns() && (shift == xlShiftDown || shift == 0));
  RangeRef target = a;
  if (rows) {
    const int n = a.rowCount() % from.rowCount() == 0 ? a.rowCount() : from.rowCount();
    target = from.isWholeRows() ? RangeRef::rows(a.first.row, a.first.row + n - 1)
                                : RangeRef::of(a.first, {a.first.row + n - 1, a.first.column + from.columnCount() - 1});
  } else {
    const int n = a.columnCount() % from.columnCount() == 0 ? a.columnCount() : from.columnCount();
    target = from.isWholeColumns() ? RangeRef::columns(a.first.column, a.first.column + n - 1)
                                   : RangeRef::of(a.first, {a.first.row + from.rowCount() - 1, a.first.column + n - 1});
  }
  if (clip.cut) return insertCut(*source, from, target, rows);
  const Snapshot copy = snapshot(*source, from);
  s.book->applyChange(s, changeFor(target, rows ? xlShiftDown : xlShiftToRight, true));
  const int copies = rows ? target.rowCount() / from.rowCount() : target.columnCount() / from.columnCount();
  std::optional<RangeRef> changed;
  for (int i = 0; i < copies; ++i) {
    const CellAddress to = rows ? CellAddress{target.first.row + i * from.rowCount(), target.first.column}
                                : CellAddress{target.first.row, target.first.column + i * from.columnCount()};
    paste(s, copy, to, changed);
  }
  // Nothing written or emptied still counts as an edit: volatile formulas are computed again.
  s.book->calc.changed(s, changed.value_or(RangeRef::cell(target.first)), true);
}

void Range::Delete(int shift) {
  SheetData& s = *sheet_;
  if (s.protectContents) raiseApplicationError();
  // Every area goes, the last one first, so that each is still where it was chosen.
  std::vector<RangeRef> parts = areas();
  std::sort(parts.begin(), parts.end(), [](const RangeRef& x, const RangeRef& y) {
    return std::pair(x.first.row, x.first.column) > std::pair(y.first.row, y.first.column);
  });
  for (const RangeRef& a : parts) s.book->applyChange(s, changeFor(a, shift == xlShiftUp ? xlShiftDown : shift, false));
}

void Range::Copy(const Range& destination) const {
  const RangeRef from = area();
  SheetData& src = *sheet_;
  Snapshot copy = snapshot(src, from);
  SheetData& dst = destination.sheet();
  // Formatting: formats index the source workbook's table; styles come along by name.
  detail::FormatImport import(*src.book, *dst.book);
  for (auto& c : copy.cells) c.styleId = import(c.styleId);
  const RangeRef to = destination.area();
  // A destination that holds several whole copies gets them all.
  const int down = to.rowCount() % from.rowCount() == 0 ? to.rowCount() / from.rowCount() : 1;
  const int across = to.columnCount() % from.columnCount() == 0 ? to.columnCount() / from.columnCount() : 1;
  std::optional<RangeRef> changed;
  for (int i = 0; i < down; ++i)
    for (int j = 0; j < across; ++j)
      paste(dst, copy, {to.first.row + i * from.rowCount(), to.first.column + j * from.columnCount()}, changed);
  dst.book->saved = false;
  dst.book->calc.changed(dst, changed.value_or(RangeRef::cell(to.first)), true);
}

void Range::Copy() const {
  sheet_->book->app->clipboard = {sheet_, area(), false};
}

void Range::Cut() const {
  sheet_->book->app->clipboard = {sheet_, area(), true};
}

void Range::Cut(const Range& destination) const {
  const RangeRef from = area();
  SheetData& target = destination.sheet();
  if (sheet_->protectContents || target.protectContents) raiseApplicationError();
  detail::moveCells(*sheet_, from, target, destination.area().first);
}

// Cut cells inserted at target (one copy's size): room is made, the cells move in, and when they
// came from the same rows (a shift down) or columns (a shift right) of this sheet, the gap they
// leave closes, so that the cells were in effect reordered.
void Range::insertCut(SheetData& source, RangeRef from, const RangeRef& target, bool rows) {
  SheetData& s = *sheet_;
  const RangeRef one = RangeRef::of(target.first, {target.first.row + from.rowCount() - 1,
                                                   target.first.column + from.columnCount() - 1});
  GridChange room = changeFor(one, rows ? xlShiftDown : xlShiftToRight, true);
  if (&source == &s) {
    const auto moved = adjustRange(from, room);
    // Inserting inside the cut cells themselves would split them.
    if (!moved || moved->rowCount() != from.rowCount() || moved->columnCount() != from.columnCount()) raiseApplicationError();
  }
  s.book->applyChange(s, room);
  if (&source == &s) from = *adjustRange(from, s.history.back());
  detail::moveCells(source, from, s, one.first);
  s.book->app->clipboard = {};
  const bool sameBand = rows ? from.first.column == one.first.column && from.last.column == one.last.column
                             : from.first.row == one.first.row && from.last.row == one.last.row;
  if (&source == &s && sameBand) s.book->applyChange(s, changeFor(from, rows ? xlShiftDown : xlShiftToRight, false));
}

void Range::ClearContents() {
  SheetData& s = sheet();
  for (const auto& a : areas_) {
    std::vector<CellAddress> touched;
    s.cells.forEach(a, [&](const CellAddress& at, Cell& c) {
      if (c.formula) s.book->calc.remove(*c.formula);
      c.value = CellValue();
      c.formula.reset();
      touched.push_back(at);
    });
    for (const auto& at : touched) s.cells.compact(at);
  }
  for (const auto& a : areas_) s.book->calc.changed(s, a);
  detail::notifyChange(s, areas_);  // Events
}

void Range::Clear() {
  SheetData& s = sheet();
  for (const auto& a : areas_) {
    s.cells.clear(a);
    s.merges.removeIntersecting(a);
  }
  s.book->calc.invalidate();
  for (const auto& a : areas_) s.book->calc.changed(s, a);
  detail::notifyChange(s, areas_);  // Events
}

void Range::Merge() {
  SheetData& s = sheet();
  for (const auto& a : areas_) {
    if (a.isSingleCell()) continue;
    s.merges.removeIntersecting(a);
    s.merges.add(a);
    // Only the top-left cell keeps its value.
    std::vector<CellAddress> others;
    s.cells.forEach(a, [&](const CellAddress& at, Cell& c) {
      if (at == a.first) return;
      if (c.formula) s.book->calc.remove(*c.formula);
      c.value = CellValue();
      c.formula.reset();
      others.push_back(at);
    });
    for (const auto& at : others) s.cells.compact(at);
  }
}

void Range::UnMerge() {
  SheetData& s = sheet();
  for (const auto& a : areas_) s.merges.removeIntersecting(a);
}

void Range::Select() const {
  sync();
  detail::ApplicationData& app = *sheet_->book->app;
  app.selection = *this;
  app.activeCell = Range(sheet_, {RangeRef::cell(area().first)});
  sheet_->book->activeSheet = sheet_;
  detail::notifySelectionChange(*this);  // Events
}

// Inside the selection only the active cell moves, as the Enter key steps through a selection.
void Range::Activate() const {
  detail::ApplicationData& app = *sheet_->book->app;
  const auto& selected = app.selection;
  auto covered = [&](const RangeRef& a) {
    return std::any_of(selected->areas().begin(), selected->areas().end(),
                       [&](const RangeRef& s) { return s.contains(a.first) && s.contains(a.last); });
  };
  if (!selected || selected->sheetData() != sheet_ || !selected->isAlive() || !std::all_of(areas().begin(), areas().end(), covered))
    return Select();
  app.activeCell = Range(sheet_, {RangeRef::cell(area().first)});
  sheet_->book->activeSheet = sheet_;
}

namespace {

// Special cells: the rectangles of the areas left when hidden rows and columns are taken out.
std::vector<RangeRef> visibleParts(const SheetData& s, const std::vector<RangeRef>& areas) {
  using Stretches = std::vector<std::pair<int, int>>;
  // What is left of first..last around the hidden stretches (ascending, apart).
  auto shown = [](int first, int last, const Stretches& hidden) {
    Stretches out;
    int start = first;
    for (auto [from, to] : hidden) {
      if (from > start) out.emplace_back(start, from - 1);
      start = to + 1;
    }
    if (start <= last) out.emplace_back(start, last);
    return out;
  };
  std::vector<RangeRef> out;
  for (const auto& a : areas) {
    Stretches rows, columns;
    for (auto it = s.hiddenRows.lower_bound(a.first.row); it != s.hiddenRows.end() && *it <= a.last.row; ++it) rows.emplace_back(*it, *it);
    s.hiddenColumns.forEachRun(a.first.column, a.last.column, [&](int from, int to, bool) { columns.emplace_back(from, to); });
    for (auto [top, bottom] : shown(a.first.row, a.last.row, rows))
      for (auto [left, right] : shown(a.first.column, a.last.column, columns))
        out.push_back(RangeRef::of({top, left}, {bottom, right}));
  }
  return out;
}

}  // namespace

Range Range::SpecialCells(int type) const {
  SheetData& s = sheet();
  std::vector<CellAddress> found;
  const auto used = s.cells.usedArea();
  if (type == xlCellTypeVisible) {
    std::vector<RangeRef> shown = visibleParts(s, areas_);
    if (shown.empty()) raiseApplicationError("No cells were found.");
    return Range(sheet_, std::move(shown));
  }
  for (const auto& a : areas_) {
    if (!used) break;
    const auto part = a.intersection(*used);
    if (!part) continue;
    if (type == xlCellTypeBlanks) {
      for (int r = part->first.row; r <= part->last.row; ++r)
        for (int c = part->first.column; c <= part->last.column; ++c) {
          const Cell* cell = s.cells.find({r, c});
          if (!cell || (cell->value.isEmpty() && !cell->formula)) found.push_back({r, c});
        }
      continue;
    }
    s.cells.forEach(*part, [&](const CellAddress& at, const Cell& c) {
      if (type == xlCellTypeConstants ? (!c.formula && !c.value.isEmpty()) : (type == xlCellTypeFormulas && c.formula))
        found.push_back(at);
    });
  }
  if (type != xlCellTypeConstants && type != xlCellTypeFormulas && type != xlCellTypeBlanks) raiseApplicationError();
  if (found.empty()) raiseApplicationError("No cells were found.");
  std::sort(found.begin(), found.end(), [](const CellAddress& x, const CellAddress& y) {
    return x.row != y.row ? x.row < y.row : x.column < y.column;
  });
  return Range(sheet_, rectanglesOf(found));
}

Range Range::Dependents() const { return dependents(true); }

Range Range::DirectDependents() const { return dependents(false); }

Range Range::dependents(bool indirect) const {
  SheetData& s = sheet();
  std::vector<CellAddress> found;
  for (const auto& a : areas_)
    for (FormulaCell* f : indirect ? s.book->calc.allDependents(s, a) : s.book->calc.directDependents(s, a))
      if (s.book->calc.sheetOf(f) == &s) found.push_back(f->at);
  if (found.empty()) raiseApplicationError("No cells were found.");
  std::sort(found.begin(), found.end(), [](const CellAddress& x, const CellAddress& y) {
    return x.row != y.row ? x.row < y.row : x.column < y.column;
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return Range(sheet_, rectanglesOf(found));
}

std::optional<Range> Intersect(const Range& a, const Range& b) {
  if (a.sheetData() != b.sheetData()) raiseApplicationError();
  std::vector<RangeRef> out;
  for (const auto& x : a.areas())
    for (const auto& y : b.areas())
      if (auto i = x.intersection(y)) out.push_back(*i);
  if (out.empty()) return std::nullopt;
  return Range(a.sheetData(), out);
}

Range Union(const Range& a, const Range& b) {
  if (a.sheetData() != b.sheetData()) raiseApplicationError();
  std::vector<RangeRef> out = a.areas();
  for (const auto& y : b.areas())
    if (std::find(out.begin(), out.end(), y) == out.end()) out.push_back(y);
  return Range(a.sheetData(), out);
}

// Names

excel::Name Range::Name() const {
  const SheetData& s = sheet();
  detail::WorkbookData& book = *s.book;
  const RangeRef& mine = area();
  auto refersHere = [&](const detail::NameData& d) {
    const Node* n = &d.definition.refersTo;
    while (n->kind == NodeKind::Paren && !n->args.empty()) n = &n->args.front();
    return n->kind == NodeKind::Ref && !n->ref.deleted && n->ref.range == mine && areas_.size() == 1 &&
           detail::sameText(n->ref.sheet, s.name);
  };
  std::shared_ptr<detail::NameData> found;
  for (const auto& d : book.names) {
    if (!refersHere(*d)) continue;
    const bool own = d->sheetScoped && d->scope.lock() == sheet_;
    if (own) return excel::Name(&book, d);
    if (!found && !d->sheetScoped) found = d;
  }
  if (!found) raiseApplicationError();
  return excel::Name(&book, found);
}

void Range::setName(std::string_view name) const {
  SheetData& s = sheet();
  std::shared_ptr<SheetData> scope;
  if (auto bang = name.rfind('!'); bang != std::string_view::npos) {
    std::string sheetName(name.substr(0, bang));
    if (sheetName.size() >= 2 && sheetName.front() == '\'' && sheetName.back() == '\'')
      sheetName = sheetName.substr(1, sheetName.size() - 2);
    SheetData* owner = s.book->findSheet(sheetName);
    if (!owner) raiseApplicationError();
    scope = s.book->sheetHandle(owner);
    name = name.substr(bang + 1);
  }
  Names(s.book, scope).Add(name, *this);
}

// Paste special

void Range::PasteSpecial(int paste, bool skipBlanks) const {
  const bool all = paste == xlPasteAll;
  const bool values = all || paste == xlPasteValues || paste == xlPasteFormulas;
  const bool formulas = all || paste == xlPasteFormulas;
  const bool formats = all || paste == xlPasteFormats;
  if (!values && !formats && paste != xlPasteColumnWidths) raiseApplicationError();
  SheetData& dst = sheet();
  const detail::Clipboard& clip = dst.book->app->clipboard;
  auto src = clip.sheet.lock();
  if (!src || src->deleted || clip.cut) raiseApplicationError("PasteSpecial method of Range class failed");
  if (dst.protectContents) raiseApplicationError();
  const RangeRef from = clip.area;
  const RangeRef to = area();
  const int down = to.rowCount() % from.rowCount() == 0 ? to.rowCount() / from.rowCount() : 1;
  const int across = to.columnCount() % from.columnCount() == 0 ? to.columnCount() / from.columnCount() : 1;
  const RangeRef whole = RangeRef::of(to.first, {std::min(kMaxRows, to.first.row + down * from.rowCount() - 1),
                                                 std::min(kMaxColumns, to.first.column + across * from.columnCount() - 1)});
  if (paste == xlPasteColumnWidths) {
    for (int c = whole.first.column; c <= whole.last.column; ++c) {
      const int source = from.first.column + (c - whole.first.column) % from.columnCount();
      const double* w = src->columnWidths.find(source);
      dst.columnWidths.set(c, c, w ? *w : src->standardWidth);
    }
    dst.book->saved = false;
    return;
  }
  Snapshot snap = snapshot(*src, from);
  std::vector<CellCopy>& copy = snap.cells;
  detail::FormatImport import(*src->book, *dst.book);
  for (auto& c : copy) c.styleId = import(c.styleId);
  const std::vector<RangeRef>& merges = snap.merges;
  // The cells under the copy lose what is pasted over them, blanks of the copy included.
  if (!skipBlanks) {
    dst.cells.forEach(whole, [&](const CellAddress&, Cell& c) {
      if (values) {
        if (c.formula) dst.book->calc.remove(*c.formula);
        c.formula.reset();
        c.value = CellValue();
      }
      if (formats) {
        c.format = nullptr;
        c.styleId = 0;
      }
    });
  }
  std::vector<CellAddress> touched;
  dst.cells.forEach(whole, [&](const CellAddress& at, Cell&) { touched.push_back(at); });
  for (int i = 0; i < down; ++i)
    for (int j = 0; j < across; ++j) {
      const int dRows = to.first.row + i * from.rowCount() - from.first.row;
      const int dCols = to.first.column + j * from.columnCount() - from.first.column;
      for (const auto& c : copy) {
        if (skipBlanks && c.value.isEmpty() && !c.formula) continue;
        const CellAddress at{from.first.row + c.dr + dRows, from.first.column + c.dc + dCols};
        if (!isValid(at)) continue;
        Cell& cell = dst.cells.at(at);
        touched.push_back(at);
        if (values) {
          if (cell.formula) dst.book->calc.remove(*cell.formula);
          cell.formula.reset();
          cell.value = c.value;
          if (formulas && c.formula) {
            Node tree = *c.formula;
            offsetReferences(tree, dRows, dCols);
            cell.formula = std::make_unique<FormulaCell>();
            cell.formula->setTree(std::move(tree));
            cell.formula->at = at;
          }
        }
        if (formats) {
          cell.format = c.format;
          cell.styleId = c.styleId;
        }
      }
      if (!formats) continue;
      if (all) {
        const CellAddress corner{from.first.row + dRows, from.first.column + dCols};
        detail::pasteNotes(dst, snap.notes,
                           RangeRef::of(corner, {std::min(kMaxRows, from.last.row + dRows), std::min(kMaxColumns, from.last.column + dCols)}),
                           corner);
      }
      for (const auto& m : merges) {
        const RangeRef moved = RangeRef::of({m.first.row + dRows, m.first.column + dCols}, {m.last.row + dRows, m.last.column + dCols});
        if (!isValid(moved.last)) continue;
        dst.merges.removeIntersecting(moved);
        dst.merges.add(moved);
      }
    }
  for (const auto& at : touched) dst.cells.compact(at);
  dst.book->saved = false;
  if (!values) return;
  dst.book->calc.invalidate();
  dst.book->calc.changed(dst, whole, true);
  detail::notifyChange(dst, {whole});  // Events
}

}  // namespace excel
