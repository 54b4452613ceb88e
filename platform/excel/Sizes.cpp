#include "platform/excel/Sizes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "platform/excel/Formatting.h"
#include "platform/excel/Errors.h"
#include "platform/excel/NumberFormat.h"
#include "platform/excel/Range.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/forms/TextMetrics.h"
#include "platform/vb/Error.h"

namespace excel {

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr double kMaxRowPoints = 409;
// Fonts whose column metrics are kept; a workbook that uses more measures the rest again.
constexpr std::size_t kMaxMeasuredFonts = 256;

forms::FontSpec specOf(const FontFormat& font) {
  forms::FontSpec spec;
  spec.name = font.name;
  spec.size = font.size;
  spec.bold = font.bold;
  spec.italic = font.italic;
  return spec;
}

double snapToPixels(double points) { return std::round(points / kPointsPerPixel) * kPointsPerPixel; }

// What a cell shows when nothing limits its width.
std::string fullText(const detail::SheetData& sheet, const Cell& c) {
  const auto& format = c.format ? *c.format : *NumberFormat::general();
  return displayText(format, c.value, 255, sheet.book ? sheet.book->dateSystem() : DateSystem::From1900);
}

// Whether a cell's shown text may break into lines: only a line feed in its text or in its format's
// code makes one (a value shown through a format without one never holds one).
bool mayHoldLineFeed(const Cell& c) {
  return (c.value.isText() && c.value.text().find('\n') != std::string::npos) ||
         (c.format && c.format->code().find('\n') != std::string::npos);
}

bool inMerge(const detail::SheetData& sheet, const CellAddress& at) {
  const RangeRef* m = sheet.merges.containing(at);
  return m && !m->isSingleCell();
}

FontFormat cellFont(const detail::SheetData& sheet, const CellAddress& at) {
  return effectiveFormat(sheet.book->formats[detail::formatIndexAt(sheet, at)], sheet.book->styles).font;
}

}  // namespace

ColumnMetrics columnMetrics(const FontFormat& font) {
  // Every width and text shown asks for these, and a workbook uses few fonts: each is measured once.
  using Key = std::tuple<std::string, double, bool, bool>;
  static std::mutex lock;
  static std::map<Key, ColumnMetrics> known;
  Key key{font.name, font.size, font.bold, font.italic};
  {
    std::lock_guard<std::mutex> hold(lock);
    if (auto it = known.find(key); it != known.end()) return it->second;
  }
  auto& metrics = forms::TextMetrics::shared();
  const forms::FontSpec spec = specOf(font);
  double widest = 0;
  for (char digit = '0'; digit <= '9'; ++digit) widest = std::max(widest, metrics.width(spec, std::string(1, digit)));
  ColumnMetrics m;
  m.digitPixels = std::max(1, static_cast<int>(std::lround(widest * kPixelsPerPoint)));
  m.paddingPixels = 2 * ((m.digitPixels + 3) / 4) + 1;
  std::lock_guard<std::mutex> hold(lock);
  if (known.size() >= kMaxMeasuredFonts) known.clear();
  known.emplace(std::move(key), m);
  return m;
}

int pixelsForCharacters(double characters, const ColumnMetrics& m) {
  if (characters <= 0) return 0;
  if (characters < 1) return static_cast<int>(std::lround(characters * (m.digitPixels + m.paddingPixels)));
  return static_cast<int>(std::lround(characters * m.digitPixels)) + m.paddingPixels;
}

double charactersForPixels(int pixels, const ColumnMetrics& m) {
  if (pixels <= 0) return 0;
  const double exact = pixels >= m.digitPixels + m.paddingPixels
                           ? static_cast<double>(pixels - m.paddingPixels) / m.digitPixels
                           : static_cast<double>(pixels) / (m.digitPixels + m.paddingPixels);
  return std::round(exact * 100) / 100;
}

double fileColumnWidth(double characters, const ColumnMetrics& m) {
  const int pixels = pixelsForCharacters(characters, m);
  return std::trunc(static_cast<double>(pixels) / m.digitPixels * 256) / 256;
}

double charactersForFileWidth(double width, const ColumnMetrics& m) {
  if (width <= 0) return 0;
  const double pixels = (256 * width + std::trunc(128.0 / m.digitPixels)) / 256 * m.digitPixels;
  return charactersForPixels(static_cast<int>(std::trunc(pixels)), m);
}

int rowPixels(const FontFormat& font, int lines) {
  const double line = forms::TextMetrics::shared().line(specOf(font)).height * kPixelsPerPoint;
  // Every line of wrapped text takes a whole row's height: two lines of Calibri 11 are 30 pt.
  return std::max(1, lines) * (static_cast<int>(std::ceil(line - 1e-9)) + 2);
}

namespace {

// Each character of a text with its width in whole pixels, as the screen lays text out (a digit
// of Calibri 11 is 7 px).
struct Glyph {
  std::string_view text;
  double pixels;
};

std::vector<Glyph> glyphsOf(const FontFormat& font, std::string_view text) {
  auto& metrics = forms::TextMetrics::shared();
  const forms::FontSpec spec = specOf(font);
  std::vector<Glyph> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t next = i + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    const std::string_view glyph = text.substr(i, next - i);
    const bool lineBreak = glyph == "\n" || glyph == "\r";
    out.push_back({glyph, lineBreak ? 0 : std::round(metrics.width(spec, glyph) * kPixelsPerPoint)});
    i = next;
  }
  return out;
}

}  // namespace

double textPixels(const FontFormat& font, std::string_view text) {
  double widest = 0, line = 0;
  for (const auto& g : glyphsOf(font, text)) {
    if (g.text == "\n" || g.text == "\r") {
      widest = std::max(widest, line);
      line = 0;
    } else {
      line += g.pixels;
    }
  }
  return std::max(widest, line);
}

int wrappedLines(const FontFormat& font, std::string_view text, double width) {
  // Greedy at spaces; a word wider than the cell breaks between characters.
  int lines = 1;
  double line = 0, word = 0, space = 0;
  bool lineHasWord = false;
  auto endWord = [&] {
    if (word == 0) return;
    if (lineHasWord && line + space + word > width) {
      ++lines;
      line = 0;
      lineHasWord = false;
    }
    line += (lineHasWord ? space : 0) + word;
    lineHasWord = true;
    word = 0;
  };
  const std::vector<Glyph> glyphs = glyphsOf(font, text);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    if (g.text == "\r" && i + 1 < glyphs.size() && glyphs[i + 1].text == "\n") continue;
    if (g.text == "\n" || g.text == "\r") {
      endWord();
      ++lines;
      line = 0;
      lineHasWord = false;
    } else if (g.text == " ") {
      endWord();
      space = g.pixels;
    } else {
      if (word > 0 && word + g.pixels > width) {
        // A word wider than a line starts a line of its own and breaks at the edge.
        if (lineHasWord) ++lines;
        ++lines;
        line = 0;
        lineHasWord = false;
        word = 0;
      }
      word += g.pixels;
    }
  }
  endWord();
  return lines;
}

namespace detail {

const FontFormat& normalFont(const SheetData& sheet) { return sheet.book->styles.front().font; }

int columnPixels(const SheetData& sheet, int column) {
  if (sheet.hiddenColumns.contains(column)) return 0;
  return pixelsForCharacters(sheet.columnWidth(column), columnMetrics(normalFont(sheet)));
}

double defaultRowPoints(const SheetData& sheet) { return rowPixels(normalFont(sheet)) * kPointsPerPixel; }

int contentRowPixels(const SheetData& sheet, int row) {
  int tallest = rowPixels(normalFont(sheet));
  const ColumnMetrics m = columnMetrics(normalFont(sheet));
  sheet.cells.forEach(RangeRef{{row, 1}, {row, kMaxColumns}}, [&](const CellAddress& at, const Cell& c) {
    if (c.value.isEmpty() || inMerge(sheet, at)) return;
    const CellFormat f = effectiveFormat(sheet.book->formats[formatIndexAt(sheet, at)], sheet.book->styles);
    // A line of text needs no text formatted to know it is one.
    int lines = 1;
    if (f.alignment.wrapText || mayHoldLineFeed(c)) {
      const std::string text = fullText(sheet, c);
      lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      if (f.alignment.wrapText) lines = wrappedLines(f.font, text, columnPixels(sheet, at.column) - m.paddingPixels);
    }
    tallest = std::max(tallest, rowPixels(f.font, lines));
  });
  return tallest;
}

double rowPoints(const SheetData& sheet, int row) {
  if (sheet.hiddenRows.count(row)) return 0;
  auto it = sheet.rowHeights.find(row);
  return it == sheet.rowHeights.end() ? contentRowPixels(sheet, row) * kPointsPerPixel : it->second;
}

std::string shownText(const SheetData& sheet, const CellAddress& at, int pixels) {
  const Cell* c = sheet.cells.find(at);
  if (!c) return {};
  const ColumnMetrics m = columnMetrics(normalFont(sheet));
  const int room = std::max(0, pixels - m.paddingPixels);
  const auto& format = c->format ? *c->format : *NumberFormat::general();
  // General shortens numbers to the digits that fit; other formats are measured as they are.
  std::string text = displayText(format, c->value, format.isGeneral() ? room / m.digitPixels : 255, sheet.book->dateSystem());
  // General's '#' already fill its width; a date out of range comes back as '#' of no width yet.
  if (!c->value.isNumber() || text.empty() || (format.isGeneral() && text.find_first_not_of('#') == std::string::npos))
    return text;
  const FontFormat font = cellFont(sheet, at);
  const double hash = std::max(1.0, textPixels(font, "#"));
  const std::string hashes(static_cast<std::size_t>(std::max(1.0, std::floor(room / hash))), '#');
  if (!format.isGeneral()) {
    // A fill ("* " of accounting formats) repeats to the column's pixels, not to a count of characters.
    FormattedValue f = format.format(c->value, sheet.book->dateSystem());
    if (!f.fill.empty() && !f.overflow) {
      const double bare = textPixels(font, f.text);
      if (bare > room) return hashes;
      const double step = std::max(1.0, textPixels(font, f.fill));
      std::string repeated;
      for (int n = static_cast<int>(std::floor((room - bare) / step)); n > 0; --n) repeated += f.fill;
      return f.text.insert(f.fillAt, repeated);
    }
  }
  if (textPixels(font, text) <= room) return text;
  return hashes;
}

void autoFitColumn(SheetData& sheet, int column, int firstRow, int lastRow) {
  double widest = 0;
  bool any = false;
  sheet.cells.forEach(RangeRef{{firstRow, column}, {lastRow, column}}, [&](const CellAddress& at, const Cell& c) {
    if (c.value.isEmpty() || inMerge(sheet, at)) return;
    any = true;
    widest = std::max(widest, textPixels(cellFont(sheet, at), fullText(sheet, c)));
  });
  if (!any) return;
  const ColumnMetrics m = columnMetrics(normalFont(sheet));
  const int pixels = static_cast<int>(std::ceil(widest - 1e-9)) + m.paddingPixels;
  sheet.columnWidths.set(column, column, std::min(255.0, charactersForPixels(pixels, m)));
  sheet.hiddenColumns.erase(column, column);
  sheet.book->saved = false;
}

void autoFitRow(SheetData& sheet, int row) {
  // Without a height of its own the row follows its cells from now on.
  sheet.rowHeights.erase(row);
  sheet.hiddenRows.erase(row);
  sheet.book->saved = false;
}

SizeIndex::SizeIndex(const SheetData& sheet) : sheet_(sheet), standardRow_(defaultRowPoints(sheet)) {
  std::set<int> rows(sheet.hiddenRows.begin(), sheet.hiddenRows.end());
  for (const auto& [row, points] : sheet.rowHeights) rows.insert(row);
  sheet.cells.forEach(RangeRef{{1, 1}, {kMaxRows, kMaxColumns}}, [&](const CellAddress& at, const Cell&) { rows.insert(at.row); });
  rows_.assign(rows.begin(), rows.end());
}

void SizeIndex::measureRows(std::size_t count) {
  for (std::size_t i = heights_.size(); i < std::min(count, rows_.size()); ++i) {
    tops_.push_back(i == 0 ? standardRow_ * (rows_[0] - 1) : tops_[i - 1] + heights_[i - 1] + standardRow_ * (rows_[i] - rows_[i - 1] - 1));
    heights_.push_back(rowPoints(sheet_, rows_[i]));
  }
}

double SizeIndex::rowTop(int row) {
  const std::size_t before = static_cast<std::size_t>(std::lower_bound(rows_.begin(), rows_.end(), row) - rows_.begin());
  if (before == 0) return standardRow_ * (row - 1);
  measureRows(before);
  const std::size_t j = before - 1;
  return tops_[j] + heights_[j] + standardRow_ * (row - rows_[j] - 1);
}

SizeIndex::Place SizeIndex::rowAt(double y) {
  // Measured rows until one ends below y (or none is left), then the first of them that does.
  while (heights_.size() < rows_.size() && (heights_.empty() || tops_.back() + heights_.back() <= y)) measureRows(heights_.size() + 1);
  std::size_t k = 0, past = heights_.size();  // ends only grow: a binary search
  while (k < past) {
    const std::size_t mid = (k + past) / 2;
    if (tops_[mid] + heights_[mid] <= y) k = mid + 1;
    else past = mid;
  }
  if (k < heights_.size() && y >= tops_[k]) return {rows_[k], y - tops_[k]};
  // Otherwise y lies among the standard rows between the measured row before k and row k.
  const int gapFirst = k == 0 ? 1 : rows_[k - 1] + 1;
  const int gapLast = k < rows_.size() ? rows_[k] - 1 : kMaxRows;
  const double gapTop = k == 0 ? 0 : tops_[k - 1] + heights_[k - 1];
  if (gapFirst > gapLast) return {kMaxRows, std::max(0.0, y - rowTop(kMaxRows))};
  int n = std::clamp(static_cast<int>(std::floor((y - gapTop) / standardRow_)), 0, gapLast - gapFirst);
  // The division may land a row off at a boundary.
  if (n > 0 && y < gapTop + standardRow_ * n) --n;
  else if (gapFirst + n < gapLast && y >= gapTop + standardRow_ * (n + 1)) ++n;
  const double offset = y - (gapTop + standardRow_ * n);
  return {gapFirst + n, gapFirst + n == kMaxRows ? std::max(0.0, offset) : offset};
}

double SizeIndex::columnLeft(int column) {
  columnAt(0);
  return lefts_[static_cast<std::size_t>(std::clamp(column, 1, kMaxColumns + 1) - 1)];
}

SizeIndex::Place SizeIndex::columnAt(double x) {
  if (lefts_.empty()) {
    // Sixteen thousand columns are few; measured once with the font's metrics taken once.
    const ColumnMetrics m = columnMetrics(normalFont(sheet_));
    lefts_.resize(kMaxColumns + 1);
    for (int c = 1; c <= kMaxColumns; ++c)
      lefts_[static_cast<std::size_t>(c)] = lefts_[static_cast<std::size_t>(c - 1)] + pixelsForCharacters(sheet_.columnWidth(c), m) * kPointsPerPixel;
  }
  // The first column whose right edge lies past x.
  const auto right = std::upper_bound(lefts_.begin() + 1, lefts_.begin() + kMaxColumns, x);
  const int column = static_cast<int>(right - lefts_.begin());
  const double offset = x - lefts_[static_cast<std::size_t>(column - 1)];
  return {column, column == kMaxColumns ? std::max(0.0, offset) : offset};
}

}  // namespace detail

// ---- Range members

namespace {

// Points above a row: the default for every row, corrected where rows differ.
double pointsBefore(const detail::SheetData& s, int row) {
  if (row <= 1) return 0;
  // Every row at the standard height, corrected for the rows that differ from it.
  std::set<int> special(s.hiddenRows.begin(), s.hiddenRows.lower_bound(row));
  for (auto it = s.rowHeights.begin(); it != s.rowHeights.end() && it->first < row; ++it) special.insert(it->first);
  s.cells.forEach(RangeRef{{1, 1}, {row - 1, kMaxColumns}}, [&](const CellAddress& at, const Cell&) { special.insert(at.row); });
  const double standard = detail::defaultRowPoints(s);
  double total = standard * (row - 1);
  for (int r : special) total += detail::rowPoints(s, r) - standard;
  return total;
}

double columnPointsBefore(const detail::SheetData& s, int column) {
  double total = 0;
  for (int c = 1; c < column; ++c) total += detail::columnPixels(s, c) * kPointsPerPixel;
  return total;
}

}  // namespace

vb::Variant Range::RowHeight() const {
  const auto& s = *sheetData();
  const RangeRef& a = area();
  const double standard = detail::defaultRowPoints(s);
  std::set<int> withCells;
  s.cells.forEach(RangeRef{{a.first.row, 1}, {a.last.row, kMaxColumns}},
                  [&](const CellAddress& at, const Cell&) { withCells.insert(at.row); });
  auto height = [&](int r) {
    if (s.hiddenRows.count(r)) return 0.0;
    if (auto it = s.rowHeights.find(r); it != s.rowHeights.end()) return it->second;
    return withCells.count(r) ? detail::rowPoints(s, r) : standard;
  };
  const double first = height(a.first.row);
  for (int r = a.first.row + 1; r <= a.last.row; ++r)
    if (height(r) != first) return vb::Variant::null();
  return vb::Variant(first);
}

void Range::setRowHeight(double points) {
  if (!(points >= 0 && points <= kMaxRowPoints)) raiseUnableToSet("RowHeight", "Range");
  auto& s = *sheetData();
  for (const auto& a : areas())
    for (int r = a.first.row; r <= a.last.row; ++r) {
      if (points == 0) {
        s.hiddenRows.insert(r);
        continue;
      }
      s.rowHeights[r] = snapToPixels(points);
      s.hiddenRows.erase(r);
    }
  s.book->saved = false;
}

double Range::Height() const {
  const auto& s = *sheetData();
  return pointsBefore(s, area().last.row + 1) - pointsBefore(s, area().first.row);
}

double Range::Width() const {
  const auto& s = *sheetData();
  double total = 0;
  for (int c = area().first.column; c <= area().last.column; ++c) total += detail::columnPixels(s, c) * kPointsPerPixel;
  return total;
}

double Range::Left() const { return columnPointsBefore(*sheetData(), area().first.column); }
double Range::Top() const { return pointsBefore(*sheetData(), area().first.row); }

bool Range::Hidden() const {
  const auto& s = *sheetData();
  const RangeRef& a = area();
  if (a.isWholeRows()) {
    for (int r = a.first.row; r <= a.last.row; ++r)
      if (!s.hiddenRows.count(r)) return false;
    return true;
  }
  if (a.isWholeColumns()) {
    for (int c = a.first.column; c <= a.last.column; ++c)
      if (detail::columnPixels(s, c) != 0) return false;
    return true;
  }
  raiseApplicationError("Unable to get the Hidden property of the Range class");
}

void Range::setHidden(bool hidden) {
  auto& s = *sheetData();
  for (const auto& a : areas()) {
    if (a.isWholeRows()) {
      for (int r = a.first.row; r <= a.last.row; ++r) hidden ? void(s.hiddenRows.insert(r)) : void(s.hiddenRows.erase(r));
    } else if (a.isWholeColumns()) {
      if (hidden) {
        s.hiddenColumns.set(a.first.column, a.last.column, true);
        continue;
      }
      s.hiddenColumns.erase(a.first.column, a.last.column);
      // A column hidden by a width of 0 comes back at the standard width.
      std::vector<std::pair<int, int>> zero;
      s.columnWidths.forEachRun(a.first.column, a.last.column, [&](int first, int last, double width) {
        if (width == 0) zero.emplace_back(first, last);
      });
      for (auto [first, last] : zero) s.columnWidths.erase(first, last);
    } else {
      raiseUnableToSet("Hidden", "Range");
    }
  }
  s.book->saved = false;
}

void Range::AutoFit() {
  if (area().isWholeRows() && !area().isWholeColumns()) AutoFitRows();
  else AutoFitColumns();
}

void Range::AutoFitRows() {
  auto& s = *sheetData();
  for (const auto& a : areas())
    for (int r = a.first.row; r <= a.last.row; ++r) detail::autoFitRow(s, r);
}

void Range::AutoFitColumns() {
  auto& s = *sheetData();
  for (const auto& a : areas())
    for (int c = a.first.column; c <= a.last.column; ++c) detail::autoFitColumn(s, c, a.first.row, a.last.row);
}

}  // namespace excel

namespace excel::detail {

namespace {

// Where an index along the changed axis goes; nullopt when it is deleted or pushed off the sheet.
std::optional<int> moved(int index, const GridChange& change, int limit) {
  if (index < change.first) return index;
  if (change.kind == GridChange::Kind::Insert) {
    if (index + change.count > limit) return std::nullopt;
    return index + change.count;
  }
  if (index < change.first + change.count) return std::nullopt;
  return index - change.count;
}

template <class Map>
void shiftKeys(Map& map, const GridChange& change, int limit) {
  Map next;
  for (auto& entry : map)
    if (auto to = moved(entry.first, change, limit)) next.emplace(*to, std::move(entry.second));
  map = std::move(next);
}

void shiftSet(std::set<int>& set, const GridChange& change, int limit) {
  std::set<int> next;
  for (int i : set)
    if (auto to = moved(i, change, limit)) next.insert(*to);
  set = std::move(next);
}

}  // namespace

void shiftFormatting(SheetData& sheet, const GridChange& change) {
  const bool rows = change.axis == GridChange::Axis::Rows;
  const int limit = rows ? kMaxRows : kMaxColumns;
  const int crossLimit = rows ? kMaxColumns : kMaxRows;
  const int bandLast = change.bandLast == 0 ? crossLimit : change.bandLast;
  if (change.bandFirst <= 1 && bandLast >= crossLimit) {
    if (rows) {
      const int above = change.first - 1;
      // Inserted rows look like the row above them, as Excel formats them.
      // Copied before the shift: shifting rebuilds both maps.
      const auto copyOf = [above](const auto& map) {
        const auto it = map.find(above);
        return it == map.end() ? std::nullopt : std::optional(it->second);
      };
      const auto height = copyOf(sheet.rowHeights);
      const auto format = copyOf(sheet.rowFormats);
      shiftKeys(sheet.rowHeights, change, limit);
      shiftKeys(sheet.rowFormats, change, limit);
      shiftSet(sheet.hiddenRows, change, limit);
      if (change.kind == GridChange::Kind::Insert && above >= 1)
        for (int r = change.first; r < change.first + change.count && r <= limit; ++r) {
          if (height) sheet.rowHeights[r] = *height;
          if (format) sheet.rowFormats[r] = *format;
        }
    } else if (change.kind == GridChange::Kind::Insert) {
      sheet.columnFormats.insert(change.first, change.count, limit);
      sheet.hiddenColumns.insert(change.first, change.count, limit);
    } else {
      sheet.columnFormats.remove(change.first, change.count);
      sheet.hiddenColumns.remove(change.first, change.count);
    }
  }
  std::map<std::pair<int, int>, std::vector<FontRun>> runs;
  for (auto& [at, fonts] : sheet.richText) {
    const int along = rows ? at.first : at.second, across = rows ? at.second : at.first;
    if (across < change.bandFirst || across > bandLast) {
      runs.emplace(at, std::move(fonts));
      continue;
    }
    if (auto to = moved(along, change, limit))
      runs.emplace(rows ? std::pair{*to, across} : std::pair{across, *to}, std::move(fonts));
  }
  sheet.richText = std::move(runs);
}

}  // namespace excel::detail
