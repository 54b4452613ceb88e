#include <gtest/gtest.h>

#include <functional>

#include "platform/excel/Application.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Error.h"
#include "tests/platform/excel/SheetTestSupport.h"

namespace {

using namespace excel;

class FormattingTest : public test::SheetTest {};

TEST_F(FormattingTest, FontMembersAndNullOverCellsThatDiffer) {
  Range a = ws.Range("A1"), both = ws.Range("A1:A2");
  EXPECT_EQ(a.Font().Name().stringValue(), "Calibri");
  EXPECT_EQ(a.Font().Size().numberValue(), 11);
  EXPECT_EQ(a.Font().ColorIndex().numberValue(), xlAutomatic);
  EXPECT_EQ(a.Font().FontStyle().stringValue(), "Regular");

  a.Font().setBold(true);
  a.Font().setItalic(true);
  a.Font().setUnderline(xlUnderlineStyleDouble);
  a.Font().setStrikethrough(true);
  a.Font().setName("Arial");
  EXPECT_EQ(a.Font().FontStyle().stringValue(), "Bold Italic");
  EXPECT_EQ(a.Font().Underline().numberValue(), xlUnderlineStyleDouble);
  EXPECT_TRUE(a.Font().Strikethrough().boolValue());

  EXPECT_TRUE(both.Font().Bold().isNull());
  EXPECT_TRUE(both.Font().Name().isNull());
  EXPECT_FALSE(both.Font().Size().isNull());  // both still 11
  both.Font().setSize(14);
  EXPECT_EQ(both.Font().Size().numberValue(), 14);
  EXPECT_FALSE(ws.Range("A2").Font().Bold().boolValue());  // changing the size kept A2 regular

  a.Font().setFontStyle("Regular");
  EXPECT_FALSE(a.Font().Bold().boolValue());
  EXPECT_THROW(a.Font().setSize(0), vb::Error);
  EXPECT_THROW(a.Font().setColorIndex(57), vb::Error);
  EXPECT_THROW(a.Font().setUnderline(99), vb::Error);
}

TEST_F(FormattingTest, InteriorPatternAndColour) {
  Range r = ws.Range("B2:C3");
  EXPECT_EQ(r.Interior().ColorIndex().numberValue(), xlNone);
  EXPECT_EQ(r.Interior().Color().numberValue(), 0xFFFFFF);
  EXPECT_EQ(r.Interior().Pattern().numberValue(), xlNone);
  r.Interior().setColor(0xD9D9D9);
  EXPECT_EQ(r.Interior().Pattern().numberValue(), xlSolid);
  EXPECT_EQ(r.Interior().Color().numberValue(), 0xD9D9D9);
  EXPECT_EQ(r.Interior().PatternColorIndex().numberValue(), xlAutomatic);
  ws.Range("C3").Interior().setColorIndex(xlNone);
  EXPECT_TRUE(r.Interior().Color().isNull());
  EXPECT_EQ(ws.Range("C3").Interior().Pattern().numberValue(), xlNone);
}

TEST_F(FormattingTest, BordersFollowTheEdgesOfTheRange) {
  Range r = ws.Range("B2:C3");
  r.BorderAround(xlContinuous, xlMedium);
  EXPECT_EQ(ws.Range("B2").Borders(xlEdgeLeft).LineStyle().numberValue(), xlContinuous);
  EXPECT_EQ(ws.Range("B2").Borders(xlEdgeLeft).Weight().numberValue(), xlMedium);
  EXPECT_EQ(ws.Range("C2").Borders(xlEdgeLeft).LineStyle().numberValue(), xlNone);
  EXPECT_EQ(r.Borders(xlEdgeBottom).LineStyle().numberValue(), xlContinuous);
  EXPECT_EQ(r.Borders(xlInsideVertical).LineStyle().numberValue(), xlNone);
  EXPECT_TRUE(r.Borders().LineStyle().isNull());  // outer lines set, inner not
  // A line between two cells belongs to both: the neighbours outside read it too.
  EXPECT_EQ(ws.Range("A2:A3").Borders(xlEdgeRight).Weight().numberValue(), xlMedium);
  EXPECT_EQ(ws.Range("B4").Borders(xlEdgeTop).LineStyle().numberValue(), xlContinuous);
  EXPECT_EQ(ws.Range("A4").Borders(xlEdgeTop).LineStyle().numberValue(), xlNone);

  // 0 removes a line like xlNone.
  r.Borders(xlEdgeBottom).setLineStyle(0);
  EXPECT_EQ(ws.Range("B3:C3").Borders(xlEdgeBottom).LineStyle().numberValue(), xlNone);
  EXPECT_EQ(ws.Range("B4:C4").Borders(xlEdgeTop).LineStyle().numberValue(), xlNone);
  EXPECT_EQ(ws.Range("B3").Borders(xlEdgeLeft).LineStyle().numberValue(), xlContinuous);

  r.Borders(xlInsideHorizontal).setWeight(xlThin);
  EXPECT_EQ(ws.Range("B2").Borders(xlEdgeBottom).LineStyle().numberValue(), xlContinuous);
  EXPECT_EQ(ws.Range("C3").Borders(xlEdgeTop).LineStyle().numberValue(), xlContinuous);

  r.Borders().setLineStyle(xlContinuous);
  r.Borders().setColorIndex(3);
  EXPECT_EQ(r.Borders().ColorIndex().numberValue(), 3);
  EXPECT_EQ(r.Borders().Color().numberValue(), 255);
  EXPECT_THROW(r.Borders(4), vb::Error);
  EXPECT_THROW(r.Borders(xlEdgeTop).setWeight(3), vb::Error);
}

// xlTop, xlBottom, xlLeft and xlRight draw that side of every cell of the range, the lines between
// its cells included; xlEdge* draw the rim only.
TEST_F(FormattingTest, OldEdgeConstantsDrawThatSideOfEveryCell) {
  struct Case {
    int edge;         // the constant set on B2:D4
    int side;         // the side every cell of B2:D4 then has
    int opposite;     // the side of the rim facing away, which stays bare
    const char* rim;  // the cells on the far side of the range, which stay bare
    const char* out;  // the cells outside that share the drawn rim
    int facing;       // their side on that rim
  };
  const Case cases[] = {
      {xlTop, xlEdgeTop, xlEdgeBottom, "B4:D4", "B1:D1", xlEdgeBottom},
      {xlBottom, xlEdgeBottom, xlEdgeTop, "B2:D2", "B5:D5", xlEdgeTop},
      {xlLeft, xlEdgeLeft, xlEdgeRight, "D2:D4", "A2:A4", xlEdgeRight},
      {xlRight, xlEdgeRight, xlEdgeLeft, "B2:B4", "E2:E4", xlEdgeLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    Worksheet sheet = wb.Worksheets().Add();
    sheet.Range("B2:D4").Borders(c.edge).setWeight(xlMedium);
    for (const char* cell : {"B2", "C3", "D4", "B4", "D2"})
      EXPECT_EQ(sheet.Range(cell).Borders(c.side).Weight().numberValue(), xlMedium) << cell;
    EXPECT_EQ(sheet.Range(c.out).Borders(c.facing).Weight().numberValue(), xlMedium);
    EXPECT_EQ(sheet.Range(c.rim).Borders(c.opposite).LineStyle().numberValue(), xlNone);
    EXPECT_EQ(sheet.Range("B2:D4").Borders(c.edge).Weight().numberValue(), xlMedium);
    // The rim and inside constants keep to their own lines.
    Worksheet other = wb.Worksheets().Add();
    other.Range("B2:D4").Borders(c.side).setWeight(xlMedium);
    EXPECT_EQ(other.Range("C3").Borders(c.side).LineStyle().numberValue(), xlNone);
  }
  ws.Range("B2:D4").Borders(xlInsideHorizontal).setWeight(xlThick);
  EXPECT_EQ(ws.Range("C2").Borders(xlEdgeTop).LineStyle().numberValue(), xlNone);
  EXPECT_EQ(ws.Range("C3").Borders(xlEdgeTop).Weight().numberValue(), xlThick);
  EXPECT_EQ(ws.Range("C4").Borders(xlEdgeBottom).LineStyle().numberValue(), xlNone);
  // Removing every bottom line of rows leaves no line between them.
  ws.Range("B2:D4").Borders(xlBottom).setLineStyle(xlNone);
  EXPECT_EQ(ws.Range("B3:D4").Borders(xlEdgeTop).LineStyle().numberValue(), xlNone);
}

// One pass for style, weight and colour leaves every side of every cell, inside and around the
// range, as the three settings in turn do, whatever lines the cells had before; lines that differ
// only in one of the three never share a remembered outcome.
TEST_F(FormattingTest, ALineSetInOnePassMatchesItsThreeSettings) {
  struct Line {
    int edge, style, weight;
    long colour;
  };
  const Line lines[] = {{xlEdgeTop, xlContinuous, xlThin, 0xC0C0C0}, {xlEdgeTop, xlContinuous, xlThin, 0xC0C0C1},
                        {xlEdgeBottom, xlDash, xlMedium, 0xC0C0C0}, {xlBottom, xlContinuous, xlThick, 0x123456},
                        {xlInsideHorizontal, xlDot, xlHairline, 0xFF}, {xlLeft, xlDouble, xlThin, 0}};
  auto prepare = [&](Worksheet sheet) {
    sheet.Range("B2:C3").Borders(xlEdgeTop).setLineStyle(xlDashDot);
    sheet.Range("C3:D4").Borders().setColorIndex(3);
    sheet.Range("B4").Borders(xlEdgeBottom).setWeight(xlThick);
  };
  Worksheet onePass = wb.Worksheets().Add(), threeSettings = wb.Worksheets().Add();
  prepare(onePass);
  prepare(threeSettings);
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    const Line& l = lines[i];
    const std::string area = i % 2 ? "B2:D4" : "C3:C4";
    onePass.Range(area).Borders(l.edge).setLine(l.style, l.weight, l.colour);
    Border b = threeSettings.Range(area).Borders(l.edge);
    b.setLineStyle(l.style);
    b.setWeight(l.weight);
    b.setColor(l.colour);
    for (int r = 1; r <= 5; ++r)
      for (int c = 1; c <= 5; ++c)
        for (int side : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) {
          SCOPED_TRACE(testing::Message() << "line " << i << " cell " << r << "," << c << " side " << side);
          Border got = onePass.Cells(r, c).Borders(side), want = threeSettings.Cells(r, c).Borders(side);
          EXPECT_EQ(got.LineStyle(), want.LineStyle());
          EXPECT_EQ(got.Weight(), want.Weight());
          EXPECT_EQ(got.Color(), want.Color());
        }
  }
  // Untouched cells share one format: each line that differs in one member must still be its own.
  onePass.Range("G1").Borders(xlEdgeTop).setLine(xlContinuous, xlThin, 0x10);
  onePass.Range("G2").Borders(xlEdgeTop).setLine(xlContinuous, xlThin, 0x20);
  onePass.Range("G3").Borders(xlEdgeTop).setLine(xlDash, xlThin, 0x20);
  onePass.Range("G4").Borders(xlEdgeTop).setLine(xlDash, xlMedium, 0x20);
  EXPECT_EQ(onePass.Range("G1").Borders(xlEdgeTop).Color().numberValue(), 0x10);
  EXPECT_EQ(onePass.Range("G2").Borders(xlEdgeTop).Color().numberValue(), 0x20);
  EXPECT_EQ(onePass.Range("G3").Borders(xlEdgeTop).LineStyle().numberValue(), xlDash);
  EXPECT_EQ(onePass.Range("G4").Borders(xlEdgeTop).Weight().numberValue(), xlMedium);
  EXPECT_THROW(ws.Range("A1").Borders(xlEdgeTop).setLine(xlNone, xlThin, 0), vb::Error);
  EXPECT_THROW(ws.Range("A1").Borders(xlEdgeTop).setLine(xlContinuous, 3, 0), vb::Error);
}

// Cells of one format changed by the same setter with different values each keep their own value:
// remembered outcomes are told apart by setter and value.
TEST_F(FormattingTest, EachSetterAndValueHasItsOwnOutcome) {
  struct Case {
    const char* name;
    std::function<void(Range, int)> set;  // the n-th value of the setter
    std::function<double(Range)> get;
    double want[2];
  };
  const Case cases[] = {
      {"size", [](Range r, int n) { r.Font().setSize(n ? 10.5 : 10); }, [](Range r) { return r.Font().Size().numberValue(); }, {10, 10.5}},
      {"bold", [](Range r, int n) { r.Font().setBold(n); }, [](Range r) { return r.Font().Bold().boolValue() ? 1.0 : 0.0; }, {0, 1}},
      {"font colour", [](Range r, int n) { r.Font().setColor(n ? 0x0000FF : 0x00FF00); },
       [](Range r) { return r.Font().Color().numberValue(); }, {0x00FF00, 0x0000FF}},
      {"fill", [](Range r, int n) { r.Interior().setColor(n ? 0xFFFF00 : 0x00FFFF); },
       [](Range r) { return r.Interior().Color().numberValue(); }, {0x00FFFF, 0xFFFF00}},
      {"fill index", [](Range r, int n) { r.Interior().setColorIndex(n ? 4 : 3); },
       [](Range r) { return r.Interior().ColorIndex().numberValue(); }, {3, 4}},
      {"vertical", [](Range r, int n) { r.setVerticalAlignment(n ? xlTop : xlCenter); },
       [](Range r) { return r.VerticalAlignment().numberValue(); }, {xlCenter, xlTop}},
      {"wrap", [](Range r, int n) { r.setWrapText(n); }, [](Range r) { return r.WrapText().boolValue() ? 1.0 : 0.0; }, {0, 1}},
  };
  int row = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Range first = ws.Cells(row, 1), second = ws.Cells(row, 2);
    ++row;
    c.set(first, 0);
    c.set(second, 1);
    EXPECT_EQ(c.get(first), c.want[0]);
    EXPECT_EQ(c.get(second), c.want[1]);
  }
}

TEST_F(FormattingTest, AlignmentAndProtection) {
  Range r = ws.Range("A1:B1");
  EXPECT_EQ(r.HorizontalAlignment().numberValue(), xlGeneral);
  EXPECT_EQ(r.VerticalAlignment().numberValue(), xlBottom);
  EXPECT_EQ(r.Orientation().numberValue(), xlHorizontal);
  EXPECT_EQ(r.ReadingOrder().numberValue(), xlContext);
  EXPECT_TRUE(r.Locked().boolValue());
  r.setHorizontalAlignment(xlLeft);
  r.setVerticalAlignment(xlTop);
  ws.Range("A1").setWrapText(true);
  ws.Range("A1").setOrientation(xlUpward);
  r.setIndentLevel(2);
  r.setLocked(false);
  EXPECT_EQ(r.HorizontalAlignment().numberValue(), xlLeft);
  EXPECT_EQ(r.VerticalAlignment().numberValue(), xlTop);
  EXPECT_TRUE(r.WrapText().isNull());
  EXPECT_EQ(ws.Range("A1").Orientation().numberValue(), 90);
  EXPECT_EQ(r.IndentLevel().numberValue(), 2);
  EXPECT_FALSE(r.Locked().boolValue());
  EXPECT_THROW(r.setHorizontalAlignment(xlTop), vb::Error);
  EXPECT_THROW(r.setVerticalAlignment(xlLeft), vb::Error);
  EXPECT_THROW(r.setOrientation(91), vb::Error);

  // Protection stops writes to locked cells only.
  ws.Protect();
  ws.Range("B1").setValue(vb::Variant(1));
  EXPECT_EQ(ws.Range("B1").Value().numberValue(), 1);
  EXPECT_THROW(ws.Range("C1").setValue(vb::Variant(1)), vb::Error);
}

TEST_F(FormattingTest, WholeColumnsKeepOneFormatNotMillionsOfCells) {
  ws.Range("B3").setValue(vb::Variant(1));
  ws.Columns(2).Font().setBold(true);
  EXPECT_TRUE(ws.Range("B3").Font().Bold().boolValue());
  EXPECT_TRUE(ws.Range("B1048576").Font().Bold().boolValue());
  EXPECT_FALSE(ws.Range("A1").Font().Bold().boolValue());
  EXPECT_TRUE(ws.Columns(2).Font().Bold().boolValue());
  EXPECT_LT(ws.data()->cells.size(), 10u);
  // A cell written later in the column shows the column's format.
  ws.Range("B9").setValue(vb::Variant("x"));
  EXPECT_TRUE(ws.Range("B9").Font().Bold().boolValue());
}

// A line drawn on places without a cell shows through the format they had from their row, else
// their column, and each edge of a range of several areas is drawn on every area.
TEST_F(FormattingTest, LinesKeepTheBandFormatAndReachEveryArea) {
  ws.Rows(3).Font().setBold(true);
  ws.Columns(3).Font().setItalic(true);
  ws.Range("B3:D3,C5:D6").Borders(xlEdgeBottom).setLine(xlContinuous, xlThin, 0xC0C0C0);
  for (const char* cell : {"B3", "C3", "D3", "C6", "D6"}) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(ws.Range(cell).Borders(xlEdgeBottom).Color().numberValue(), 0xC0C0C0);
  }
  for (const char* cell : {"B4", "C4", "D4", "C7", "D7"}) {  // below each area, the same line
    SCOPED_TRACE(cell);
    EXPECT_EQ(ws.Range(cell).Borders(xlEdgeTop).Color().numberValue(), 0xC0C0C0);
  }
  EXPECT_EQ(ws.Range("C5:D5").Borders(xlEdgeBottom).LineStyle().numberValue(), xlNone);
  EXPECT_EQ(ws.Range("B3:D3,C5:D6").Borders(xlEdgeBottom).LineStyle().numberValue(), xlContinuous);
  EXPECT_TRUE(ws.Range("B3:D3,C5:D5").Borders(xlEdgeBottom).LineStyle().isNull());  // C5:D5 has none
  EXPECT_TRUE(ws.Range("B3:D3").Font().Bold().boolValue());
  EXPECT_FALSE(ws.Range("C3").Font().Italic().boolValue());  // the row's format comes first
  EXPECT_TRUE(ws.Range("C6").Font().Italic().boolValue());
  EXPECT_FALSE(ws.Range("D6").Font().Italic().boolValue());
  EXPECT_TRUE(ws.Range("C7").Font().Italic().boolValue());
}

// Formats that take turns along an edge, more of them than a walk keeps at hand: every cell gets
// the lines on top of the format it had, never a neighbour's, and a second row of the same formats
// (found again from the first row's outcomes) ends the same.
TEST_F(FormattingTest, LinesOverFormatsTakingTurnsKeepEachCellsOwn) {
  // Six formats, then some again among others: found at hand, dropped and found anew.
  constexpr double kSizes[] = {8, 9, 10, 11, 12, 13, 11, 12, 13, 11, 8, 12, 9};
  constexpr int kCells = static_cast<int>(std::size(kSizes));
  auto sizeOf = [&](int column) { return kSizes[column - 1]; };
  for (int row : {2, 4}) {
    for (int c = 1; c <= kCells; ++c) ws.Cells(row, c).Font().setSize(sizeOf(c));
    ws.Range(ws.Cells(row, 1), ws.Cells(row, kCells)).Font().setBold(true);
  }
  for (int row : {2, 4}) {
    Range line = ws.Range(ws.Cells(row, 1), ws.Cells(row, kCells));
    line.Borders(xlEdgeTop).setLine(xlDash, xlMedium, 0x654321);
    line.Borders(xlEdgeBottom).setLine(xlContinuous, xlThin, 0x123456);
  }
  for (int row : {2, 4})
    for (int c = 1; c <= kCells; ++c) {
      SCOPED_TRACE(testing::Message() << row << "," << c);
      EXPECT_EQ(ws.Cells(row, c).Font().Size().numberValue(), sizeOf(c));
      EXPECT_TRUE(ws.Cells(row, c).Font().Bold().boolValue());
      EXPECT_EQ(ws.Cells(row, c).Borders(xlEdgeTop).LineStyle().numberValue(), xlDash);
      EXPECT_EQ(ws.Cells(row, c).Borders(xlEdgeBottom).Color().numberValue(), 0x123456);
      EXPECT_EQ(ws.Cells(row + 1, c).Borders(xlEdgeTop).Color().numberValue(), 0x123456);
    }
}

// A single row has no lines inside it between rows, nor a single column between columns: setting
// them changes nothing, and reading them finds no cell to read.
TEST_F(FormattingTest, InsideLinesOfASingleRowOrColumnAreNone) {
  const auto before = wb.data().formats.size();
  ws.Range("B2:D2").Borders(xlInsideHorizontal).setWeight(xlThick);
  ws.Range("F2:F5").Borders(xlInsideVertical).setWeight(xlThick);
  EXPECT_EQ(wb.data().formats.size(), before);
  EXPECT_TRUE(ws.Range("B2:D2").Borders(xlInsideHorizontal).LineStyle().isNull());
  EXPECT_EQ(ws.Range("A1:G6").Borders(xlInsideHorizontal).LineStyle().numberValue(), xlNone);
  ws.Range("B2:D2").Borders(xlInsideVertical).setWeight(xlThick);
  EXPECT_EQ(ws.Range("B2").Borders(xlEdgeLeft).LineStyle().numberValue(), xlNone);
  EXPECT_EQ(ws.Range("B2").Borders(xlEdgeRight).Weight().numberValue(), xlThick);
  EXPECT_EQ(ws.Range("C2").Borders(xlEdgeLeft).Weight().numberValue(), xlThick);
  EXPECT_EQ(ws.Range("D2").Borders(xlEdgeRight).LineStyle().numberValue(), xlNone);
  EXPECT_EQ(ws.Range("B2:D2").Borders(xlInsideVertical).Weight().numberValue(), xlThick);
}

TEST_F(FormattingTest, EqualFormatsShareOneRecord) {
  const auto before = wb.data().formats.size();
  for (int row = 1; row <= 50; ++row) ws.Cells(row, 1).Font().setBold(true);
  ws.Range("C1:C50").Font().setBold(true);
  EXPECT_EQ(wb.data().formats.size(), before + 1);
}

TEST_F(FormattingTest, CharactersGiveRunsOfTheirOwnFont) {
  Range a = ws.Range("A1");
  a.setValue(vb::Variant("Hello world"));
  a.Characters(7, 5).Font().setBold(true);
  a.Characters(7, 1).Font().setColorIndex(3);
  EXPECT_FALSE(a.Characters(1, 5).Font().Bold().boolValue());
  EXPECT_TRUE(a.Characters(7, 5).Font().Bold().boolValue());
  EXPECT_TRUE(a.Characters(1, 11).Font().Bold().isNull());
  EXPECT_EQ(a.Characters(7, 1).Font().ColorIndex().numberValue(), 3);
  EXPECT_TRUE(a.Characters(7, 5).Font().ColorIndex().isNull());
  EXPECT_FALSE(a.Font().Bold().boolValue());  // the cell's own font is untouched
  // A font set on the whole cell reaches every run.
  a.Font().setSize(14);
  EXPECT_EQ(a.Characters(1, 11).Font().Size().numberValue(), 14);
  EXPECT_TRUE(a.Characters(7, 5).Font().Bold().boolValue());
  // Undoing the runs leaves no rich text behind.
  a.Characters().Font().setBold(false);
  a.Characters().Font().setColorIndex(xlAutomatic);
  EXPECT_TRUE(ws.data()->richText.empty());
  EXPECT_THROW(a.Characters(0, 1), vb::Error);
  // A new value drops the runs of the old text.
  a.Characters(1, 2).Font().setItalic(true);
  a.setValue(vb::Variant("Other"));
  EXPECT_FALSE(a.Characters(1, 2).Font().Italic().boolValue());
}

// A font set on cells reaches the runs of those cells only: not of a rich cell in the same rows
// beside them, nor of one in the same columns below.
TEST_F(FormattingTest, CellFontsReachOnlyTheRunsInsideTheRange) {
  for (const char* at : {"A1", "B2", "C1", "A3", "E7"}) {
    ws.Range(at).setValue(vb::Variant("Hello world"));
    ws.Range(at).Characters(7, 5).Font().setBold(true);
  }
  excel::Union(ws.Range("A1:B2"), ws.Range("B2:B9")).Font().setSize(14);
  const struct {
    const char* cell;
    double size;
  } cases[] = {{"A1", 14}, {"B2", 14}, {"C1", 11}, {"A3", 11}, {"E7", 11}};
  for (const auto& c : cases) {
    EXPECT_EQ(ws.Range(c.cell).Characters(7, 5).Font().Size().numberValue(), c.size) << c.cell;
    EXPECT_TRUE(ws.Range(c.cell).Characters(7, 5).Font().Bold().boolValue()) << c.cell;
  }
}

}  // namespace

namespace {

using FormatBands = test::SheetTest;

TEST_F(FormatBands, WholeColumnNumberFormatsReachCellsWrittenLater) {
  ws.Range("B:B").setNumberFormat("dd-mm");
  ws.Range("3:3").setNumberFormat("0.0");
  EXPECT_EQ(ws.Range("B100").NumberFormat().stringValue(), "dd-mm");
  EXPECT_EQ(ws.Range("B:B").NumberFormat().stringValue(), "dd-mm");
  EXPECT_TRUE(ws.Range("A1:B1").NumberFormat().isNull());
  set("B5", vb::Variant(45000));
  EXPECT_EQ(ws.Range("B5").Text(), "15-03");
  EXPECT_TRUE(ws.Range("B5").Value().isDate());
  set("B3", vb::Variant(2));  // the row's format comes first
  EXPECT_EQ(ws.Range("B3").Text(), "2.0");
  ws.Range("A:A").Insert();  // the band moves with its column
  set("C7", vb::Variant(45000));
  EXPECT_EQ(ws.Range("C7").Text(), "15-03");
  set("B7", vb::Variant(45000));
  EXPECT_EQ(ws.Range("B7").Text(), "45000");
  ws.Rows(3).Insert();  // an inserted row looks like the row above
  set("D4", vb::Variant(1));
  EXPECT_EQ(ws.Range("D4").Text(), "1.0");
  ws.Range("C:C").setNumberFormat("General");
  set("C9", vb::Variant(45000));
  EXPECT_EQ(ws.Range("C9").Text(), "45000");
}

}  // namespace
