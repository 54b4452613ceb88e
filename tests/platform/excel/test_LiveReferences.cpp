#include <gtest/gtest.h>

#include "platform/excel/Application.h"
#include "platform/excel/CellValue.h"
#include "platform/vb/Error.h"
#include "tests/platform/excel/SheetTestSupport.h"

namespace {

using namespace excel;

class LiveReferences : public test::SheetTest {};

TEST_F(LiveReferences, RangesNamesAndFormulasFollowInsertedRows) {
  Range block = ws.Range("B3:C5");
  ws.Range("B3").setValue(vb::Variant(1));
  ws.Range("B5").setValue(vb::Variant(2));
  ws.Range("E1").setValue(vb::Variant("=SUM(B3:B5)"));
  wb.Names().Add("Block", "=Sheet1!$B$3:$C$5");

  ws.Rows(3).Insert();  // at the first row: everything moves down
  EXPECT_EQ(block.Address(), "$B$4:$C$6");
  EXPECT_EQ(wb.Names()("Block").RefersTo(), "=Sheet1!$B$4:$C$6");
  EXPECT_EQ(ws.Range("E1").Formula().stringValue(), "=SUM(B4:B6)");

  ws.Range("A5:D6").EntireRow().Insert();  // strictly inside: widens
  EXPECT_EQ(block.Address(), "$B$4:$C$8");
  EXPECT_EQ(ws.Range("E1").Formula().stringValue(), "=SUM(B4:B8)");
  EXPECT_EQ(ws.Range("B8").Value().numberValue(), 2);
  EXPECT_EQ(ws.Range("E1").Value().numberValue(), 3);

  ws.Rows(20).Insert();  // after: nothing moves
  EXPECT_EQ(block.Address(), "$B$4:$C$8");
}

TEST_F(LiveReferences, DeletingReferencedCellsGivesRefErrors) {
  ws.Range("A1").setValue(vb::Variant(5));
  ws.Range("B1").setValue(vb::Variant("=A2*2"));
  ws.Range("A2").setValue(vb::Variant(4));
  wb.Names().Add("Gone", "=Sheet1!$A$2");
  Range gone = ws.Range("A2");
  EXPECT_EQ(ws.Range("B1").Value().numberValue(), 8);

  ws.Rows(2).Delete();
  EXPECT_EQ(ws.Range("B1").Formula().stringValue(), "=#REF!*2");
  EXPECT_TRUE(ws.Range("B1").Value().isError());
  EXPECT_EQ(wb.Names()("Gone").RefersTo(), "=Sheet1!#REF!");
  EXPECT_FALSE(gone.isAlive());
  EXPECT_THROW(gone.Value(), vb::Error);
}

TEST_F(LiveReferences, PartialDeleteShrinksAndShiftedCellsStayInTheirBand) {
  Range r = ws.Range("A2:A10");
  ws.Range("A3:A4").EntireRow().Delete();
  EXPECT_EQ(r.Address(), "$A$2:$A$8");
  // Cells shifted down only in columns B:C; a range in column A does not see it.
  ws.Range("B5").setValue(vb::Variant("b5"));
  ws.Range("D5").setValue(vb::Variant("d5"));
  Range b = ws.Range("B5");
  ws.Range("B2:C3").Insert(xlShiftDown);
  EXPECT_EQ(ws.Range("B7").Value().stringValue(), "b5");
  EXPECT_EQ(ws.Range("D5").Value().stringValue(), "d5");
  EXPECT_EQ(b.Address(), "$B$7");
  EXPECT_EQ(r.Address(), "$A$2:$A$8");
}

TEST_F(LiveReferences, ColumnsInsertAndDeleteMoveFormulasOnOtherSheets) {
  Worksheet other = wb.Worksheets().Add(std::nullopt, ws);
  ws.Range("C1").setValue(vb::Variant(9));
  other.Range("A1").setValue(vb::Variant("=Sheet1!C1+Sheet1!$D$1"));
  ws.Columns(2).Insert();
  EXPECT_EQ(other.Range("A1").Formula().stringValue(), "=Sheet1!D1+Sheet1!$E$1");
  EXPECT_EQ(other.Range("A1").Value().numberValue(), 9);
  ws.Range("A1").EntireColumn().Delete();
  EXPECT_EQ(other.Range("A1").Formula().stringValue(), "=Sheet1!C1+Sheet1!$D$1");
}

TEST_F(LiveReferences, MergesAndWidthsMoveWithTheirColumns) {
  ws.Range("B2:C3").Merge();
  ws.Range("C1").setColumnWidth(20);
  ws.Columns(1).Insert();
  EXPECT_EQ(ws.Range("D2").MergeArea().Address(), "$C$2:$D$3");
  EXPECT_EQ(ws.Range("D1").ColumnWidth(), 20);
  ws.Range("C2:D2").EntireColumn().Delete();
  EXPECT_FALSE(ws.Range("C2").MergeCells());
}

TEST_F(LiveReferences, WithoutAShiftExcelPicksOneFromTheShape) {
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) ws.Cells(r, c).setValue(vb::Variant(r * 10 + c));
  ws.Range("A1:B1").Delete();  // wider than tall: up
  EXPECT_EQ(ws.Range("A1").Value().numberValue(), 21);
  EXPECT_EQ(ws.Range("C1").Value().numberValue(), 13);
  ws.Range("A1:A2").Delete();  // taller than wide: left
  EXPECT_EQ(ws.Range("A1").Value().numberValue(), 22);
}

TEST_F(LiveReferences, InsertingCopiedRowsRepeatsThem) {
  ws.Range("A1").setValue(vb::Variant("top"));
  ws.Range("A2").setValue(vb::Variant("x"));
  ws.Range("B2").setValue(vb::Variant("=A2&\"!\""));
  ws.Range("A3").setValue(vb::Variant("y"));
  ws.Range("A5").setValue(vb::Variant("end"));
  ws.Range("A2:A3").EntireRow().Copy();
  ws.Range("A4:A7").EntireRow().Insert();
  EXPECT_EQ(ws.Range("A4").Value().stringValue(), "x");
  EXPECT_EQ(ws.Range("A5").Value().stringValue(), "y");
  EXPECT_EQ(ws.Range("A6").Value().stringValue(), "x");
  EXPECT_EQ(ws.Range("B6").Formula().stringValue(), "=A6&\"!\"");
  EXPECT_EQ(ws.Range("B6").Value().stringValue(), "x!");
  EXPECT_EQ(ws.Range("A9").Value().stringValue(), "end");
}

}  // namespace

namespace {

using CutCells = test::SheetTest;

TEST_F(CutCells, CutRowsInsertedLowerDownAreReordered) {
  for (int r = 1; r <= 5; ++r) ws.Cells(r, 1).setValue(vb::Variant(r * 10));
  set("C7", vb::Variant("=A2*2"));
  set("C8", vb::Variant("=SUM(A1:A5)"));
  wb.Names().Add("Second", "=Sheet1!$A$2");

  ws.Rows(2).Cut();
  ws.Rows(5).Insert();

  const int order[] = {10, 30, 40, 20, 50};
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(ws.Cells(r, 1).Value().numberValue(), order[r - 1]) << r;
  EXPECT_EQ(formula("C7"), "=A4*2");
  EXPECT_EQ(num("C7"), 40);
  EXPECT_EQ(wb.Names()("Second").RefersTo(), "=Sheet1!$A$4");
  EXPECT_EQ(formula("C8"), "=SUM(A1:A5)");
  set("A4", vb::Variant(1));  // the moved reference is live
  EXPECT_EQ(num("C7"), 2);
  EXPECT_EQ(num("C8"), 131);

  // The cut is spent: the next Insert makes an empty row.
  ws.Rows(1).Insert();
  EXPECT_TRUE(ws.Range("A1").Value().isEmpty());
  EXPECT_EQ(num("A2"), 10);
}

TEST_F(CutCells, CutCellsInsertedInOtherColumnsLeaveTheSourceEmpty) {
  set("A1", vb::Variant(7));
  set("A2", vb::Variant("=A1+1"));
  set("C1", vb::Variant("x"));
  set("E1", vb::Variant("=A2*10"));

  ws.Range("A1:A2").Cut();
  ws.Range("C1").Insert(xlShiftDown);

  EXPECT_TRUE(ws.Range("A1").Value().isEmpty());
  EXPECT_TRUE(ws.Range("A2").Value().isEmpty());
  EXPECT_EQ(num("C1"), 7);
  EXPECT_EQ(formula("C2"), "=C1+1");  // read a moved cell: follows it
  EXPECT_EQ(ws.Range("C3").Value().stringValue(), "x");
  EXPECT_EQ(formula("E1"), "=C2*10");
  EXPECT_EQ(num("E1"), 80);
}

TEST_F(CutCells, InsertingCutCellsInsideThemselvesIsRefused) {
  set("A1", vb::Variant(1));
  ws.Range("A1:A3").Cut();
  EXPECT_THROW(ws.Range("A2").Insert(xlShiftDown), vb::Error);
  EXPECT_EQ(num("A1"), 1);
}

TEST_F(CutCells, CutToADestinationOnAnotherSheet) {
  Worksheet other = wb.Worksheets().Add();
  other.setName("Other");
  set("A1", vb::Variant(3));
  set("B1", vb::Variant("=A1+D1"));
  set("D1", vb::Variant(100));
  set("F1", vb::Variant("=B1"));
  other.Range("A5").setValue(vb::Variant(1));
  other.Range("H1").setValue(vb::Variant("=A5"));  // reads a cell that will be pasted over

  ws.Range("A1:B1").Cut(other.Range("A5"));

  EXPECT_TRUE(ws.Range("B1").Value().isEmpty());
  EXPECT_EQ(other.Range("A5").Value().numberValue(), 3);
  // The moved formula reads the moved cell where it is now, and D1 where it stayed.
  EXPECT_EQ(other.Range("B5").Formula().stringValue(), "=A5+Sheet1!D1");
  EXPECT_EQ(other.Range("B5").Value().numberValue(), 103);
  EXPECT_EQ(formula("F1"), "=Other!B5");
  EXPECT_EQ(num("F1"), 103);
  EXPECT_EQ(other.Range("H1").Formula().stringValue(), "=#REF!");
  EXPECT_EQ(other.Range("H1").Value().errorCode(), static_cast<int>(ErrorCode::Ref));
}

TEST_F(CutCells, LiveRangesFollowCutCells) {
  set("B2", vb::Variant(42));
  Range block = ws.Range("A1:B2"), inside = ws.Range("B2"), across = ws.Range("B2:C3"), under = ws.Range("E6");
  ws.Range("A1:B2").Cut(ws.Range("D5"));
  EXPECT_EQ(block.Address(), "$D$5:$E$6");
  EXPECT_EQ(inside.Address(), "$E$6");
  EXPECT_EQ(inside.Value().numberValue(), 42);
  EXPECT_EQ(across.Address(), "$B$2:$C$3");  // only partly cut: it stays
  EXPECT_EQ(under.Address(), "$E$6");        // pasted over: the cells are still there

  // Cut rows inserted lower down: the row's range goes with them, and the rows between move up.
  for (int r = 1; r <= 5; ++r) ws.Cells(r, 1).setValue(vb::Variant(r * 10));
  Range second = ws.Range("A2"), third = ws.Range("A3");
  ws.Rows(2).Cut();
  ws.Rows(5).Insert();
  EXPECT_EQ(second.Address(), "$A$4");
  EXPECT_EQ(second.Value().numberValue(), 20);
  EXPECT_EQ(third.Address(), "$A$2");
}

}  // namespace
