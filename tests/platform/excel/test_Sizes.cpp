#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/Sizes.h"
#include "platform/vb/Error.h"
#include "tests/platform/excel/SheetTestSupport.h"

namespace {

using namespace excel;

class SizesTest : public test::SheetTest {
 protected:

  void useNormalFont(const char* name, double size) {
    wb.Styles()("Normal").Font().setName(name);
    wb.Styles()("Normal").Font().setSize(size);
  }
};

TEST_F(SizesTest, ColumnWidthInCharactersAndPoints) {
  struct Case {
    const char* font;
    double size;
    double characters;
    double points;
  };
  // Both fonts have a 7 px widest digit and 5 px of padding.
  const Case cases[] = {
      {"Calibri", 11, 8.43, 48},  {"Calibri", 11, 10, 56.25}, {"Calibri", 11, 20, 108.75},
      {"Calibri", 11, 0.5, 4.5},  {"Arial", 10, 8.43, 48},    {"Arial", 10, 15, 82.5},
  };
  for (const auto& c : cases) {
    useNormalFont(c.font, c.size);
    ws.Range("B1").setColumnWidth(c.characters);
    EXPECT_DOUBLE_EQ(ws.Range("B1").Width(), c.points) << c.font << " " << c.characters;
  }
  useNormalFont("Calibri", 11);
  EXPECT_EQ(ws.Range("A1").Width(), 48);
  EXPECT_EQ(ws.Range("A1:C1").Width(), 48 + 82.5 + 48);  // B is 15 characters
  EXPECT_EQ(ws.Range("C1").Left(), 48 + 82.5);
  const ColumnMetrics calibri = columnMetrics(FontFormat{});
  EXPECT_EQ(calibri.digitPixels, 7);
  EXPECT_EQ(charactersForPixels(64, calibri), 8.43);
  // Files store whole pixels in digit widths, truncated to 1/256.
  EXPECT_EQ(fileColumnWidth(8.43, calibri), 9.140625);
  EXPECT_EQ(charactersForFileWidth(9.140625, calibri), 8.43);
  for (double characters : {1.0, 2.57, 12.0, 30.71, 100.0})  // whole pixels
    EXPECT_EQ(charactersForFileWidth(fileColumnWidth(characters, calibri), calibri), characters) << characters;
}

TEST_F(SizesTest, RowHeightsFromTheNormalFont) {
  EXPECT_EQ(ws.Range("A1").RowHeight().numberValue(), 15);
  EXPECT_EQ(ws.Range("A3").Top(), 30);
  useNormalFont("Arial", 10);
  EXPECT_EQ(ws.Range("A1").RowHeight().numberValue(), 12.75);
  useNormalFont("Calibri", 11);
  ws.Rows(2).setRowHeight(30);
  ws.Range("A4").setRowHeight(15.5);  // snapped to whole pixels
  EXPECT_EQ(ws.Range("A4").RowHeight().numberValue(), 15.75);
  EXPECT_TRUE(ws.Range("A1:A2").RowHeight().isNull());
  EXPECT_EQ(ws.Range("A1:A3").Height(), 60);
  EXPECT_EQ(ws.Range("A5").Top(), 15 + 30 + 15 + 15.75);
  EXPECT_THROW(ws.Range("A1").setRowHeight(410), vb::Error);
}

TEST_F(SizesTest, HiddenRowsAndColumns) {
  ws.Range("C1").setColumnWidth(0);
  EXPECT_TRUE(ws.Columns(3).Hidden());
  EXPECT_EQ(ws.Range("C1").Width(), 0);
  ws.Columns(3).setHidden(false);
  EXPECT_EQ(ws.Range("C1").Width(), 48);

  ws.Range("D1").setColumnWidth(12);
  ws.Columns(4).setHidden(true);
  EXPECT_EQ(ws.Range("D1").ColumnWidth(), 0);
  ws.Columns(4).setHidden(false);
  EXPECT_EQ(ws.Range("D1").ColumnWidth(), 12);  // the width before hiding

  ws.Rows(2).setHidden(true);
  EXPECT_TRUE(ws.Rows(2).Hidden());
  EXPECT_EQ(ws.Range("A2").Height(), 0);
  EXPECT_EQ(ws.Range("A3").Top(), 15);
  ws.Range("A5").setRowHeight(0);
  EXPECT_TRUE(ws.Rows(5).Hidden());
  EXPECT_THROW(ws.Range("A1").Hidden(), vb::Error);
}

TEST_F(SizesTest, HeightsAndHiddenBandsFollowInsertedAndDeletedRows) {
  ws.Rows(3).setRowHeight(30);
  ws.Rows(5).setHidden(true);
  ws.Columns(3).setHidden(true);
  ws.Rows(2).Insert();
  EXPECT_EQ(ws.Range("A4").RowHeight().numberValue(), 30);
  EXPECT_EQ(ws.Range("A3").RowHeight().numberValue(), 15);
  EXPECT_TRUE(ws.Rows(6).Hidden());
  ws.Rows(4).Insert();  // looks like row 3 above it
  EXPECT_EQ(ws.Range("A4").RowHeight().numberValue(), 15);
  EXPECT_EQ(ws.Range("A5").RowHeight().numberValue(), 30);
  ws.Rows(6).Insert();  // looks like row 5 above it, 30 pt
  EXPECT_EQ(ws.Range("A6").RowHeight().numberValue(), 30);
  ws.Range("A1:A3").EntireRow().Delete();
  EXPECT_EQ(ws.Range("A2").RowHeight().numberValue(), 30);
  EXPECT_TRUE(ws.Rows(5).Hidden());
  ws.Columns(1).Delete();
  EXPECT_TRUE(ws.Columns(2).Hidden());
  EXPECT_FALSE(ws.Columns(3).Hidden());
}

// Whole rows copied take their heights along, into rows inserted for them or over rows already
// there: a week band copied down repeats its heights, whatever the rows above it are.
TEST_F(SizesTest, CopiedWholeRowsTakeTheirHeights) {
  ws.Rows(2).setRowHeight(30);  // a date row
  ws.Rows(3).setRowHeight(12);  // an entry line
  ws.Rows(9).setRowHeight(24);  // the row above where the copies go
  ws.Rows(12).setRowHeight(33);  // a row the copy lands on
  ws.Range("2:4").Copy();
  ws.Range("10:12").Insert(xlShiftDown);
  EXPECT_EQ(ws.Range("A10").RowHeight().numberValue(), 30);
  EXPECT_EQ(ws.Range("A11").RowHeight().numberValue(), 12);
  EXPECT_EQ(ws.Range("A12").RowHeight().numberValue(), 15);  // row 4 has no height of its own
  EXPECT_EQ(ws.Range("A15").RowHeight().numberValue(), 33);  // moved down, untouched
  ws.Range("2:3").Copy(ws.Range("14:17"));                   // two whole copies
  for (auto [row, height] : std::vector<std::pair<const char*, double>>{{"A14", 30}, {"A15", 12}, {"A16", 30}, {"A17", 12}})
    EXPECT_EQ(ws.Range(row).RowHeight().numberValue(), height) << row;
  // Cells that are not whole rows leave heights alone.
  ws.Range("A2:B3").Copy(ws.Range("A20"));
  EXPECT_EQ(ws.Range("A20").RowHeight().numberValue(), 15);
}

TEST(WrappedLines, BreakAtSpacesAndInsideWordsTooLongForALine) {
  const FontFormat calibri;  // digits are 7 px
  struct Case {
    const char* text;
    double width;
    int lines;
  };
  const Case cases[] = {
      {"", 50, 1},
      {"1234567", 49, 1},           // exactly fits
      {"1234567", 48, 2},           // one digit too many: broken inside
      {"11 22 33", 200, 1},
      {"11 22 33", 14, 3},          // a word per line
      {"1111 2222", 30, 2},
      {"12345678901234", 28, 4},    // 4 digits a line
      {"1 12345678901234", 28, 5},  // the long word starts a line of its own
      {"11\n22", 200, 2},
      {"11\r\n22\n\n", 200, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(wrappedLines(calibri, c.text, c.width), c.lines) << c.text << " in " << c.width;
}

TEST_F(SizesTest, AutoFitOfWrappedTextCountsLines) {
  Range cell = ws.Range("B1");
  cell.setWrapText(true);
  cell.setValue(vb::Variant("Monday Friday Sunday"));  // one word per line in 8.43 characters
  // A row without a height of its own follows its cells, as Excel keeps it fitted.
  EXPECT_EQ(cell.RowHeight().numberValue(), 45);
  EXPECT_EQ(ws.Range("A2").Top(), 45);
  // A height set by hand stays until the row is fitted again.
  ws.Rows(1).setRowHeight(15);
  EXPECT_EQ(cell.RowHeight().numberValue(), 15);
  ws.Rows(1).AutoFit();
  EXPECT_EQ(cell.RowHeight().numberValue(), 45);
  // The same text with its own line breaks and no wrapping needs as many lines.
  ws.Range("B2").setValue(vb::Variant("Monday\nFriday\nSunday"));
  ws.Rows(2).AutoFit();
  EXPECT_EQ(ws.Range("B2").RowHeight().numberValue(), 45);
  // A wider column takes the words on fewer lines.
  ws.Range("B1").setColumnWidth(40);
  ws.Rows(1).AutoFit();
  EXPECT_EQ(cell.RowHeight().numberValue(), 15);
  // Merged cells are left out, as Excel leaves them.
  ws.Range("D3:E3").Merge();
  ws.Range("D3").setWrapText(true);
  ws.Range("D3").setValue(vb::Variant("Monday Friday Sunday Monday"));
  ws.Rows(3).AutoFit();
  EXPECT_EQ(ws.Range("D3").RowHeight().numberValue(), 15);
  // A bigger font makes the row taller even on one line.
  ws.Range("A4").setValue(vb::Variant("x"));
  ws.Range("A4").Font().setSize(20);
  ws.Rows(4).AutoFit();
  EXPECT_EQ(ws.Range("A4").RowHeight().numberValue(), 26.25);
}

// Without wrapping, a row is as tall as the most lines a cell shows: line feeds come from a text or
// from a number format that writes one, never from a value shown through a format without one.
TEST_F(SizesTest, UnwrappedRowsCountTheLineFeedsTheirCellsShow) {
  struct Case {
    vb::Variant value;
    const char* format;  // nullptr: General
    double points;
  };
  const Case cases[] = {
      {vb::Variant("Monday"), nullptr, 15},
      {vb::Variant("Monday\nFriday\nSunday"), nullptr, 45},
      {vb::Variant("Monday\nFriday"), "@", 30},
      {vb::Variant(46522.0), nullptr, 15},
      {vb::Variant(46522.0), "mmm yyyy", 15},
      {vb::Variant(46522.0), "mmm\nyyyy", 30},
      {vb::Variant(true), nullptr, 15},
  };
  int row = 1;
  for (const auto& c : cases) {
    Range cell = ws.Cells(row, 2);
    if (c.format) cell.setNumberFormat(c.format);
    cell.setLiteralValue(c.value);
    EXPECT_EQ(cell.RowHeight().numberValue(), c.points) << "row " << row;
    ++row;
  }
}

TEST_F(SizesTest, NumbersThatDoNotFitShowHashesUntilTheColumnIsFitted) {
  Range a = ws.Range("A1");
  a.setValue(vb::Variant(123456789.0));
  a.setNumberFormat("#,##0");
  const std::string shown = a.Text();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.find_first_not_of('#'), std::string::npos) << shown;
  ws.Columns(1).AutoFit();
  EXPECT_EQ(a.Text(), "123,456,789");
  EXPECT_GT(a.ColumnWidth(), 8.43);
  // Text never turns into hashes; it spills over.
  ws.Range("B1").setValue(vb::Variant("a long piece of text"));
  EXPECT_EQ(ws.Range("B1").Text(), "a long piece of text");
  // A bigger font in the same width no longer fits.
  ws.Range("C1").setValue(vb::Variant(12345678.0));
  EXPECT_EQ(ws.Range("C1").Text(), "12345678");
  ws.Range("C1").Font().setSize(16);
  EXPECT_EQ(ws.Range("C1").Text().find_first_not_of('#'), std::string::npos);
}

TEST_F(SizesTest, AutoFitOfColumnsFitsTheWidestText) {
  ws.Range("A1").setValue(vb::Variant("short"));
  ws.Range("A2").setValue(vb::Variant("a rather longer text"));
  const double before = ws.Range("A1").ColumnWidth();
  ws.Columns(1).AutoFit();
  const double wide = ws.Range("A1").ColumnWidth();
  EXPECT_GT(wide, before);
  const FontFormat calibri;
  EXPECT_GE(ws.Range("A1").Width() / kPointsPerPixel, textPixels(calibri, "a rather longer text"));
  ws.Range("A2").ClearContents();
  ws.Columns(1).AutoFit();
  EXPECT_LT(ws.Range("A1").ColumnWidth(), wide);
  // Columns fit the range's own cells; rows fit every cell of the row.
  ws.Range("A5").setValue(vb::Variant("far longer than anything above it"));
  const double fitted = ws.Range("A1").ColumnWidth();
  ws.Range("A1:A3").AutoFitColumns();
  EXPECT_EQ(ws.Range("A1").ColumnWidth(), fitted);  // A5 lies outside
  ws.Range("A1:A5").AutoFitColumns();
  EXPECT_GT(ws.Range("A1").ColumnWidth(), fitted);
  ws.Range("H1").setValue(vb::Variant("x"));
  ws.Range("H1").Font().setSize(20);
  ws.Range("A1:B1").AutoFitRows();
  EXPECT_EQ(ws.Range("A1").RowHeight().numberValue(), 26.25);
  // An empty column keeps its width.
  ws.Range("F1").setColumnWidth(3);
  ws.Columns(6).AutoFit();
  EXPECT_EQ(ws.Range("F1").ColumnWidth(), 3);
}

}  // namespace

namespace {

// The index answers what walking the rows and columns one by one answers, whatever lies between.
TEST_F(SizesTest, SizeIndexPlacesPointsAsAWalkOverRowsAndColumnsDoes) {
  ws.Rows(2).setHidden(true);
  ws.Range("A7:A8").EntireRow().setHidden(true);
  ws.Rows(3).setRowHeight(30);
  ws.Rows(9).setRowHeight(0.75);
  ws.Range("B12").setText("a text that wraps over several lines in its narrow column");
  ws.Range("B12").setWrapText(true);
  ws.Columns(3).setHidden(true);
  ws.Range("D1").setColumnWidth(20);
  ws.Range("E1:F1").setColumnWidth(0);
  ws.Range("G1").setColumnWidth(0.5);

  auto walk = [](double at, int count, const std::function<double(int)>& size) {
    double start = 0;
    for (int i = 1; i <= count; ++i) {
      if (at < start + size(i)) return std::pair{i, at - start};
      start += size(i);
    }
    return std::pair{0, 0.0};
  };
  auto rowHeight = [&](int r) { return ws.Range("A" + std::to_string(r)).Height(); };
  auto columnWidth = [&](int c) { return ws.Cells(1, c).Width(); };
  ASSERT_GT(rowHeight(12), 15);
  detail::SizeIndex sizes(*ws.data());
  for (double at = 0; at < 400; at += 3.75 / 4) {
    const auto row = sizes.rowAt(at);
    EXPECT_EQ(std::pair(row.index, row.offset), walk(at, 30, rowHeight)) << "row at " << at;
    const auto column = sizes.columnAt(at * 2);
    EXPECT_EQ(std::pair(column.index, column.offset), walk(at * 2, 30, columnWidth)) << "column at " << at * 2;
  }
  for (int i = 1; i <= 30; ++i) {
    EXPECT_EQ(sizes.rowTop(i), ws.Range("A" + std::to_string(i)).Top()) << i;
    EXPECT_EQ(sizes.columnLeft(i), ws.Cells(1, i).Left()) << i;
  }
  // Past the sheet's end: the last row and column.
  const double rows = sizes.rowTop(kMaxRows), columns = sizes.columnLeft(kMaxColumns);
  EXPECT_EQ(rows, 15 * (kMaxRows - 1) + (30 - 15) - 3 * 15 + (0.75 - 15) + (rowHeight(12) - 15));
  for (double beyond : {0.0, 7.5, 1e9}) {
    EXPECT_EQ(sizes.rowAt(rows + beyond).index, kMaxRows);
    EXPECT_EQ(sizes.rowAt(rows + beyond).offset, beyond);
    EXPECT_EQ(sizes.columnAt(columns + beyond).index, kMaxColumns);
    EXPECT_EQ(sizes.columnAt(columns + beyond).offset, beyond);
  }
}

}  // namespace
