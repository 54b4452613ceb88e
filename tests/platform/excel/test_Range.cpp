#include <gtest/gtest.h>

#include <chrono>

#include "platform/excel/Application.h"
#include "platform/vb/Error.h"
#include "tests/platform/excel/SheetTestSupport.h"

namespace {

using namespace excel;

class RangeTest : public test::SheetTest {};

TEST_F(RangeTest, GeometryMembers) {
  Range r = ws.Range("B2:D5");
  EXPECT_EQ(r.Row(), 2);
  EXPECT_EQ(r.Column(), 2);
  EXPECT_EQ(r.Count(), 12);
  EXPECT_EQ(r.Cells(2, 3).Address(), "$D$3");
  EXPECT_EQ(r.Cells(5).Address(), "$C$3");  // row-wise
  EXPECT_EQ(r.Cells(6, 1).Address(), "$B$7");  // may reach outside
  EXPECT_EQ(r.Offset(1, -1).Address(false, false), "A3:C6");
  EXPECT_EQ(r.Resize(1, 2).Address(), "$B$2:$C$2");
  EXPECT_EQ(r.EntireRow().Address(), "$2:$5");
  EXPECT_EQ(r.EntireColumn().Address(), "$B:$D");
  EXPECT_EQ(r.Rows(2).Address(), "$B$3:$D$3");
  EXPECT_EQ(r.Columns(3).Address(), "$D$2:$D$5");
  EXPECT_EQ(r.Address(true, true, true), "[Book1]Sheet1!$B$2:$D$5");
  EXPECT_EQ(ws.Range(ws.Cells(5, 4), ws.Cells(2, 2)), r);
  EXPECT_THROW(r.Offset(-2, 0), vb::Error);
  EXPECT_THROW(ws.Range("NotAName"), vb::Error);
}

TEST_F(RangeTest, IntersectAndUnion) {
  Range a = ws.Range("A1:C3"), b = ws.Range("B2:D4");
  EXPECT_EQ(Intersect(a, b)->Address(), "$B$2:$C$3");
  EXPECT_FALSE(Intersect(a, ws.Range("E5")).has_value());
  Range u = Union(a, ws.Range("E5"));
  EXPECT_EQ(u.Address(), "$A$1:$C$3,$E$5");
  EXPECT_EQ(u.Areas().size(), 2u);
  EXPECT_EQ(u.Count(), 10);
  Worksheet other = wb.Worksheets().Add();
  EXPECT_THROW(Intersect(a, other.Range("A1")), vb::Error);
}

TEST_F(RangeTest, ArrayValuesRoundTripAndShortArraysFillNA) {
  vb::Array in(1, 2, 1, 3);
  for (long r = 1; r <= 2; ++r)
    for (long c = 1; c <= 3; ++c) in(r, c) = vb::Variant(static_cast<int>(r * 10 + c));
  ws.Range("B2:D3").setValue(vb::Variant(in));
  vb::Variant out = ws.Range("B2:D3").Value();
  EXPECT_EQ(out, vb::Variant(in));
  ws.Range("A10:C10").setValue(vb::Variant(vb::Array::of({vb::Variant(1), vb::Variant("a")})));
  EXPECT_EQ(ws.Range("B10").Value().stringValue(), "a");
  EXPECT_TRUE(ws.Range("C10").Value().isError());
  ws.Range("A20:B21").setValue(vb::Variant(7));
  EXPECT_EQ(ws.Range("B21").Value().numberValue(), 7);
}

// Reading several ranges in one walk gives each range what its own Value gives, in row order, both
// for ranges of one sheet that start and end on different rows and when another sheet joins them.
TEST_F(RangeTest, SeveralRangesReadTogetherGiveEachItsOwnValues) {
  for (long r = 1; r <= 8; ++r)
    for (long c = 1; c <= 4; ++c)
      if ((r + c) % 3 != 0) ws.Cells(r, c).setValue(vb::Variant(static_cast<int>(r * 10 + c)));
  ws.Range("B5").setValue(vb::Variant::date(45355));
  ws.Range("C2").setValue(vb::Variant("text"));
  Worksheet other = wb.Worksheets().Add();
  other.Range("A2").setValue(vb::Variant("elsewhere"));
  other.Range("A3").setValue(vb::Variant(3));
  const auto check = [](const std::vector<Range>& ranges) {
    std::vector<vb::Array> seen;
    for (const Range& r : ranges) seen.emplace_back(1, r.RowsCount(), 1, r.ColumnsCount());
    std::vector<long> lastRow(ranges.size(), 0);
    Range::forEachValue(ranges, [&](std::size_t which, long row, long column, vb::Variant& value) {
      EXPECT_GE(row, lastRow[which]) << "range " << which;
      lastRow[which] = row;
      seen[which](row, column) = std::move(value);
    });
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      vb::Variant expected = ranges[i].Value();
      if (!expected.isArray()) {
        vb::Array one(1, 1, 1, 1);
        one(1, 1) = expected;
        expected = vb::Variant(std::move(one));
      }
      EXPECT_EQ(vb::Variant(seen[i]), expected) << "range " << i;
      EXPECT_EQ(vb::TypeName(seen[i].elements()[0]), vb::TypeName(expected.array().elements()[0])) << "range " << i;
    }
  };
  std::vector<Range> oneSheet = {ws.Range("A2:A6"), ws.Range("B1:C4"), ws.Range("D3:D8"), ws.Range("B5"), ws.Range("A2:A6")};
  check(oneSheet);
  EXPECT_TRUE(oneSheet[3].Value().isDate());
  oneSheet.push_back(other.Range("A1:A4"));
  check(oneSheet);
}

TEST_F(RangeTest, DatesReadAsDatesOnlyThroughValue) {
  ws.Range("A1").setValue(vb::Variant::date(45355));
  EXPECT_TRUE(ws.Range("A1").Value().isDate());
  EXPECT_EQ(ws.Range("A1").Value2().numberValue(), 45355);
  EXPECT_EQ(ws.Range("A1").NumberFormat().stringValue(), "m/d/yyyy");
  EXPECT_EQ(ws.Range("A1").Text(), "3/4/2024");
}

TEST_F(RangeTest, TextRendersTheFormatAndOverflowsNarrowColumns) {
  Range c = ws.Range("A1");
  c.setValue(vb::Variant(1234.5));
  c.setNumberFormat("#,##0.00");
  EXPECT_EQ(c.Text(), "1,234.50");
  c.setColumnWidth(4);
  EXPECT_EQ(c.Text(), "####");
  EXPECT_THROW(c.setNumberFormat("0\"x"), vb::Error);
  EXPECT_TRUE(ws.Range("A1:A2").NumberFormat().isNull());
}

TEST_F(RangeTest, MergeKeepsTheTopLeftValue) {
  ws.Range("A1").setValue(vb::Variant("keep"));
  ws.Range("B1").setValue(vb::Variant("lose"));
  ws.Range("A1:B2").Merge();
  EXPECT_EQ(ws.Range("B2").MergeArea().Address(), "$A$1:$B$2");
  EXPECT_TRUE(ws.Range("A1:B2").MergeCells());
  EXPECT_TRUE(ws.Range("B1").Value().isEmpty());
  ws.Range("A1").UnMerge();
  EXPECT_EQ(ws.Range("B2").MergeArea().Address(), "$B$2");
}

// The block from the first cell's merge to the last cell's: merges at either corner widen it, one
// in the middle does not.
TEST_F(RangeTest, MergeBoundsSpanTheCornerMerges) {
  ws.Range("A1:B2").Merge();  // holds B2, a first cell below
  ws.Range("E3:F4").Merge();  // holds E3, a last cell below
  ws.Range("C5:D5").Merge();  // inside C5:D6 only
  const struct {
    const char* range;
    const char* bounds;
  } cases[] = {
      {"B2:E3", "$A$1:$F$4"},  // both corners merged
      {"B2:C2", "$A$1:$C$2"},  // first corner only
      {"C3:E3", "$C$3:$F$4"},  // last corner only
      {"C5:D6", "$C$5:$D$6"},  // a merge that is not at a corner
      {"H8", "$H$8"},          // nothing merged
  };
  for (const auto& c : cases) EXPECT_EQ(ws.Range(c.range).MergeBounds().Address(), c.bounds) << c.range;
}

// Pasted merges replace the destination's merges they overlap, and only those: one inside the
// pasted area that no incoming merge touches stays, as do those around it.
TEST_F(RangeTest, CopiedMergesReplaceOnlyTheMergesTheyOverlap) {
  ws.Range("A1:B1").Merge();
  ws.Range("A3:A4").Merge();
  ws.Range("G1:H1").Merge();  // overlaps the incoming F1:G1
  ws.Range("F4:F5").Merge();  // overlaps the incoming F3:F4
  ws.Range("G3:H3").Merge();  // inside the pasted area, touched by no incoming merge
  ws.Range("J1:K1").Merge();  // outside it
  ws.Range("A1:C4").Copy(ws.Range("F1"));
  auto area = [&](const char* cell) { return ws.Range(cell).MergeArea().Address(false, false); };
  EXPECT_EQ(area("G1"), "F1:G1");
  EXPECT_EQ(area("H1"), "H1");
  EXPECT_EQ(area("F4"), "F3:F4");
  EXPECT_EQ(area("F5"), "F5");
  EXPECT_EQ(area("G3"), "G3:H3");
  EXPECT_EQ(area("J1"), "J1:K1");
  EXPECT_EQ(area("A3"), "A3:A4");
}

// A busy calendar copies rows and looks up merges thousands of times on sheets that hold thousands
// of formulas and merges: each costs what it touches, not what the workbook holds. The same work is
// timed beside 100 and beside 10,000 formulas and merges; it must not grow with them.
TEST_F(RangeTest, CopiesAndMergeLookupsCostWhatTheyTouch) {
  auto timed = [](int held) {
    Application app;
    Workbook& wb = app.Workbooks().Add();
    Worksheet ws = wb.Worksheets()(1);
    Worksheet other = wb.Worksheets().Add();
    // Formulas elsewhere reading cells of the sheet, and merges down it.
    for (int i = 1; i <= held; ++i) {
      other.Cells(i, 1).setValue(vb::Variant("=" + ws.Name() + "!C" + std::to_string(i)));
      ws.Range("E" + std::to_string(i) + ":F" + std::to_string(i)).Merge();
    }
    ws.Range("A20001").setValue(vb::Variant(std::string("entry")));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
      ws.Range("20001:20002").Copy(ws.Range(ws.Rows(20003 + i % 50), ws.Rows(20004 + i % 50)));
      for (int r = 1; r <= 10; ++r) (void)ws.Cells(r * 7, 5 + r % 3).MergeArea();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const double few = timed(100), many = timed(10000);
  EXPECT_LT(many, 4 * few + 0.05) << "100: " << few << " s, 10,000: " << many << " s";
}

// A block of a busy calendar carries thousands of merges: pasting them costs each merge its rows.
TEST_F(RangeTest, ACopyOfManyMergesCostsEachMergeItsRows) {
  auto timed = [](int merges) {
    Application app;
    Worksheet ws = app.Workbooks().Add().Worksheets()(1);
    for (int i = 1; i <= merges; ++i) ws.Range("B" + std::to_string(i) + ":C" + std::to_string(i)).Merge();
    const auto start = std::chrono::steady_clock::now();
    ws.Range("A1:D" + std::to_string(merges)).Copy(ws.Range("F1"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(ws.Range("G" + std::to_string(merges)).MergeArea().Address(),
              "$G$" + std::to_string(merges) + ":$H$" + std::to_string(merges));
    return seconds;
  };
  const double few = timed(2000), many = timed(40000);
  EXPECT_LT(many, 40 * few + 0.05) << "2,000: " << few << " s, 40,000: " << many << " s";
}

TEST_F(RangeTest, SpecialCellsFindsKindsOfCellsOrRaises) {
  ws.Range("A1").setValue(vb::Variant(1));
  ws.Range("A2").setValue(vb::Variant(2));
  ws.Range("B1").setValue(vb::Variant("=A1"));
  ws.Range("C3").setValue(vb::Variant("x"));
  EXPECT_EQ(ws.SpecialCells(xlCellTypeConstants).Address(), "$A$1:$A$2,$C$3");
  EXPECT_EQ(ws.SpecialCells(xlCellTypeFormulas).Address(), "$B$1");
  EXPECT_EQ(ws.SpecialCells(xlCellTypeBlanks).Address(), "$C$1,$B$2:$C$2,$A$3:$B$3");
  try {
    ws.Range("D1:D9").SpecialCells(xlCellTypeConstants);
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 1004);
  }
}

TEST_F(RangeTest, CurrentRegionUsedRangeAndEnd) {
  ws.Range("B2:C3").setValue(vb::Variant(1));
  ws.Range("D4").setValue(vb::Variant(1));  // touches diagonally
  ws.Range("F1").setValue(vb::Variant(1));
  EXPECT_EQ(ws.Range("B2").CurrentRegion().Address(), "$B$2:$D$4");
  EXPECT_EQ(ws.UsedRange().Address(), "$B$1:$F$4");
  EXPECT_EQ(ws.Range("B2").End(xlDown).Address(), "$B$3");
  EXPECT_EQ(ws.Range("B3").End(xlDown).Address(), "$B$1048576");
  EXPECT_EQ(ws.Range("A1").End(xlToRight).Address(), "$F$1");
}

TEST_F(RangeTest, CopyMovesRelativeReferences) {
  ws.Range("A1").setValue(vb::Variant(2));
  ws.Range("A2").setValue(vb::Variant(3));
  ws.Range("B1").setValue(vb::Variant("=A1*$A$1"));
  ws.Range("B1").Copy(ws.Range("B2"));
  EXPECT_EQ(ws.Range("B2").Formula().stringValue(), "=A2*$A$1");
  EXPECT_EQ(ws.Range("B2").Value().numberValue(), 6);
}

TEST_F(RangeTest, DeletingSeveralAreasDeletesEachOfThem) {
  for (int r = 1; r <= 6; ++r) ws.Cells(r, 1).setValue(vb::Variant(r));
  for (int c = 1; c <= 6; ++c) ws.Cells(8, c).setValue(vb::Variant(c));
  ws.Range("A2,A5").EntireRow().Delete();
  const int rowsLeft[] = {1, 3, 4, 6};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ws.Cells(i + 1, 1).Value2().numberValue(), rowsLeft[i]);
  ws.Range("F6,B6").EntireColumn().Delete();  // given in any order
  const int columnsLeft[] = {1, 3, 4, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ws.Cells(6, i + 1).Value2().numberValue(), columnsLeft[i]);
}

// Fonts inside a text go where the text goes, and a copy over a cell drops that cell's old ones.
TEST_F(RangeTest, CopyCarriesTheFontsInsideATextAndReplacesTheOld) {
  ws.Range("A1").setValue(vb::Variant("red / blue"));
  ws.Range("A1").Characters(1, 3).Font().setColor(0x0000FF);
  ws.Range("C1").setValue(vb::Variant("old"));
  ws.Range("C1").Characters(1, 1).Font().setBold(true);
  ws.Range("A1:B1").Copy(ws.Range("C3"));
  EXPECT_EQ(ws.Range("C3").Characters(1, 1).Font().Color().numberValue(), 0x0000FF);
  EXPECT_EQ(ws.Range("C3").Characters(7, 1).Font().Color().numberValue(), 0);
  ws.Range("E1").Copy(ws.Range("C1"));
  EXPECT_FALSE(ws.Range("C1").Characters(1, 1).Font().Bold().boolValue());
}

}  // namespace

namespace {

using RangeCells = test::SheetTest;

TEST_F(RangeCells, FormulaR1C1OfSeveralCellsIsAnArray) {
  set("A1", vb::Variant(3));
  set("B1", vb::Variant("=A1*2"));
  set("A2", vb::Variant("=$A$1+B1"));
  const vb::Variant all = ws.Range("A1:B2").FormulaR1C1();
  ASSERT_TRUE(all.isArray());
  const vb::Array& a = all.array();
  EXPECT_EQ(a(1, 1).stringValue(), "3");
  EXPECT_EQ(a(1, 2).stringValue(), "=RC[-1]*2");
  EXPECT_EQ(a(2, 1).stringValue(), "=R1C1+R[-1]C[1]");
  EXPECT_EQ(a(2, 2).stringValue(), "");
}

TEST_F(RangeCells, VisibleCellsLeaveHiddenRowsAndColumnsOut) {
  ws.Range("3:4").setHidden(true);
  ws.Range("B:B").setHidden(true);
  EXPECT_EQ(ws.Range("A1:C6").SpecialCells(xlCellTypeVisible).Address(), "$A$1:$A$2,$C$1:$C$2,$A$5:$A$6,$C$5:$C$6");
  EXPECT_EQ(ws.Range("A1:A6").SpecialCells(xlCellTypeVisible).Address(), "$A$1:$A$2,$A$5:$A$6");
  EXPECT_EQ(ws.Range("A1:C2").SpecialCells(xlCellTypeVisible).Count(), 4);
  EXPECT_THROW(ws.Range("B3:B4").SpecialCells(xlCellTypeVisible), vb::Error);
}

}  // namespace
