#pragma once
// Column widths and row heights as Excel computes them on a 96 dpi screen. A column width counts
// characters of the Normal style's font: the widest digit in whole pixels (mdw) plus a padding of
// 2 * ceil(mdw / 4) + 1 pixels, so Calibri 11 and Arial 10 (mdw 7) give 8.43 characters = 64 px
// = 48 pt. A row is one line of its font rounded up to whole pixels plus 2 (Calibri 11: 20 px = 15 pt).
// Text is measured with the forms layer's TextMetrics.
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/Address.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/FormulaReferences.h"

namespace forms {
struct FontSpec;
}

namespace excel {

namespace detail {
struct SheetData;
}

inline constexpr double kPointsPerPixel = 0.75;

struct ColumnMetrics {
  int digitPixels = 7;    // the widest digit
  int paddingPixels = 5;
};

ColumnMetrics columnMetrics(const FontFormat& font);
int pixelsForCharacters(double characters, const ColumnMetrics& m);
double charactersForPixels(int pixels, const ColumnMetrics& m);  // to 1/100 of a character
// The width a file stores for a column: its pixels in widest digits, truncated to 1/256 (8.43
// characters of Calibri 11, 64 px, are 9.140625); and back.
double fileColumnWidth(double characters, const ColumnMetrics& m);
double charactersForFileWidth(double width, const ColumnMetrics& m);
// One row of this many lines in the font, in whole pixels.
int rowPixels(const FontFormat& font, int lines = 1);
// A text's width in pixels (not rounded), line breaks starting new lines.
double textPixels(const FontFormat& font, std::string_view text);
// Lines the text takes when wrapped at words into width pixels.
int wrappedLines(const FontFormat& font, std::string_view text, double width);

namespace detail {
const FontFormat& normalFont(const SheetData& sheet);
int columnPixels(const SheetData& sheet, int column);  // 0 when hidden
// A row's height: its own when it has one (set, or read from a file), else what its cells need
// (Excel keeps such rows fitted as their contents change); 0 when hidden.
double rowPoints(const SheetData& sheet, int row);
int contentRowPixels(const SheetData& sheet, int row);
double defaultRowPoints(const SheetData& sheet);
// The text a number or date cell shows in its real width: '#' across when it does not fit.
std::string shownText(const SheetData& sheet, const CellAddress& at, int pixels);
void autoFitColumn(SheetData& sheet, int column, int firstRow, int lastRow);
void autoFitRow(SheetData& sheet, int row);  // drops the row's own height
// Where rows and columns lie, in points from the sheet's top left corner, while the sheet does not
// change. Rows at the standard height are counted, not visited: only rows with a height of their
// own, hidden or holding cells are measured, and only as far down as a question reaches, so a
// drawing a million rows down costs what the sheet holds above it, not a million steps.
class SizeIndex {
 public:
  explicit SizeIndex(const SheetData& sheet);
  struct Place {
    int index;      // 1-based row or column
    double offset;  // points into it
  };
  double columnLeft(int column);
  double rowTop(int row);
  // The column or row under a point; past the sheet's end, the last one.
  Place columnAt(double x);
  Place rowAt(double y);

 private:
  void measureRows(std::size_t count);
  const SheetData& sheet_;
  std::vector<double> lefts_;  // points left of each column and past the last, on first use
  double standardRow_;
  std::vector<int> rows_;  // the rows that may differ from the standard height, ascending
  std::vector<double> tops_, heights_;  // of the first rows_ measured so far
};

// Row and column formats, heights, hidden bands and rich text follow inserted and deleted rows and
// columns; inserted rows take the height and format of the row above.
void shiftFormatting(SheetData& sheet, const GridChange& change);
}  // namespace detail

}  // namespace excel
