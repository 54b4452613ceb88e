#include <gtest/gtest.h>


#include "platform/excel/Application.h"
#include "platform/excel/FormulaValues.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"

namespace {

using namespace excel;

class ModelGaps : public ::testing::Test {
 protected:
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet ws = wb.Worksheets()(1);

  void set(const char* a, vb::Variant v) { ws.Range(a).setValue(v); }
  double num(const char* a) { return ws.Range(a).Value().numberValue(); }
  std::string formula(const char* a) { return ws.Range(a).Formula().stringValue(); }
};

TEST_F(ModelGaps, CutRowsInsertedLowerDownAreReordered) {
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

TEST_F(ModelGaps, CutCellsInsertedInOtherColumnsLeaveTheSourceEmpty) {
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

TEST_F(ModelGaps, InsertingCutCellsInsideThemselvesIsRefused) {
  set("A1", vb::Variant(1));
  ws.Range("A1:A3").Cut();
  EXPECT_THROW(ws.Range("A2").Insert(xlShiftDown), vb::Error);
  EXPECT_EQ(num("A1"), 1);
}

TEST_F(ModelGaps, CutToADestinationOnAnotherSheet) {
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

TEST_F(ModelGaps, DeletingASheetTurnsWhatReadItIntoRefErrors) {
  Worksheet data = wb.Worksheets().Add();
  data.setName("Data");
  data.Range("A1").setValue(vb::Variant(5));
  set("A1", vb::Variant(2));
  set("B1", vb::Variant("=Data!A1+A1"));
  set("B2", vb::Variant("=A1*3"));
  wb.Names().Add("Source", "=Data!$A$1:$A$3");
  wb.Names().Add("Kept", "=Sheet1!$A$1");
  ASSERT_EQ(num("B1"), 7);

  data.Delete();

  EXPECT_EQ(formula("B1"), "=#REF!A1+A1");
  EXPECT_EQ(ws.Range("B1").Value().errorCode(), static_cast<int>(ErrorCode::Ref));
  set("C1", ws.Range("B1").Formula());  // the text reads back as it was written
  EXPECT_EQ(formula("C1"), "=#REF!A1+A1");
  EXPECT_EQ(ws.Range("C1").Value().errorCode(), static_cast<int>(ErrorCode::Ref));
  EXPECT_EQ(wb.Names()("Source").RefersTo(), "=#REF!$A$1:$A$3");
  EXPECT_EQ(wb.Names()("Kept").RefersTo(), "=Sheet1!$A$1");
  EXPECT_EQ(num("B2"), 6);
}

TEST_F(ModelGaps, FormulasEnteredReplacedAndClearedKeepTheGraphRight) {
  set("A1", vb::Variant(1));
  for (int r = 1; r <= 50; ++r) ws.Cells(r, 2).setValue(vb::Variant("=A1+" + std::to_string(r)));
  set("B10", vb::Variant("=A2"));  // replaced: no longer reads A1
  set("B20", vb::Variant(0));      // a value over a formula
  ws.Range("B30").ClearContents();
  set("C1", vb::Variant("=B10*2"));
  set("A1", vb::Variant(100));
  set("A2", vb::Variant(4));
  EXPECT_EQ(num("B1"), 101);
  EXPECT_EQ(num("B50"), 150);
  EXPECT_EQ(num("B10"), 4);
  EXPECT_EQ(num("C1"), 8);
  EXPECT_EQ(num("B20"), 0);
  EXPECT_TRUE(ws.Range("B30").Value().isEmpty());
  EXPECT_EQ(ws.Range("A1").DirectDependents().Address(), "$B$1:$B$9,$B$11:$B$19,$B$21:$B$29,$B$31:$B$50");
}

TEST_F(ModelGaps, RowInsertsRecalculateWhatTheyChange) {
  for (int r = 1; r <= 4; ++r) ws.Cells(r, 1).setValue(vb::Variant(r));
  wb.Names().Add("Block", "=Sheet1!$A$1:$A$4");
  set("C1", vb::Variant("=INDEX(Block,3)"));
  set("C5", vb::Variant("=ROW()"));
  set("D1", vb::Variant("=C1*10"));
  ASSERT_EQ(num("C1"), 3);

  ws.Range("A2:E2").Insert(xlShiftDown);  // inside Block, above C5

  EXPECT_EQ(wb.Names()("Block").RefersTo(), "=Sheet1!$A$1:$A$5");
  EXPECT_EQ(num("C1"), 2);  // the name widened; the third cell is now the old A2
  EXPECT_EQ(num("D1"), 20);
  EXPECT_EQ(num("C6"), 6);
  set("A3", vb::Variant(9));  // the widened name is read from its new cells
  EXPECT_EQ(num("C1"), 9);
  EXPECT_EQ(num("D1"), 90);

  ws.Rows(3).Delete();  // a formula's cell deleted with its row is forgotten
  set("A2", vb::Variant(1));
  EXPECT_EQ(num("C1"), 3);
}

TEST_F(ModelGaps, DependentsReachFurtherThanDirectDependents) {
  set("A1", vb::Variant(1));
  set("B1", vb::Variant("=A1"));
  set("B2", vb::Variant("=B1"));
  set("C5", vb::Variant("=SUM(A1:A3)"));
  EXPECT_EQ(ws.Range("A1").Dependents().Address(), "$B$1:$B$2,$C$5");
  EXPECT_EQ(ws.Range("A1").DirectDependents().Address(), "$B$1,$C$5");
  EXPECT_EQ(ws.Range("B1").DirectDependents().Address(), "$B$2");
  EXPECT_THROW(ws.Range("B2").DirectDependents(), vb::Error);
}

TEST(NumberFromTextTest, GroupingMarksOnlyEveryThreeDigitsOfTheWholePart) {
  struct Case {
    const char* locale;
    const char* text;
    std::optional<double> number;
  };
  const Case cases[] = {
      {"en-US", "1,234", 1234},
      {"en-US", "12,345,678.5", 12345678.5},
      {"en-US", "-1,000%", -10},
      {"en-US", "12,34,567", std::nullopt},
      {"en-US", "1234,567", std::nullopt},
      {"en-US", "1,234.5,6", std::nullopt},
      {"de-DE", "1.234", 1234},
      {"de-DE", "1.234,5", 1234.5},
      {"de-DE", "12.3456,7", std::nullopt},
      {"de-DE", "1.23.456", std::nullopt},
      // Not numbers but dates: 3 April 2024 (not 342024) and 1 December 1934.
      {"de-DE", "3.4.2024", 45385},
      {"de-DE", "12.34", 12754},
  };
  for (const auto& c : cases) {
    vb::ScopedLocale locale(c.locale);
    EXPECT_EQ(numberFromText(c.text), c.number) << c.locale << " " << c.text;
  }
}

TEST_F(ModelGaps, TypedTextWithStrayGroupingIsADateOrText) {
  vb::ScopedLocale de("de-DE");
  set("A1", vb::Variant("3.4.2024"));
  EXPECT_EQ(ws.Range("A1").Value2().numberValue(), 45385);
  set("A2", vb::Variant("1.23.456"));
  EXPECT_EQ(ws.Range("A2").Value().stringValue(), "1.23.456");
  set("A3", vb::Variant("=\"1.23.456\"+1"));
  EXPECT_EQ(ws.Range("A3").Value().errorCode(), static_cast<int>(ErrorCode::Value));
}

}  // namespace

namespace {

// Names are indexed once and shared by the formulas that read them; each change of a name must
// still reach exactly the formulas that resolve it.
class NameGraph : public ModelGaps {
 protected:
  Worksheet two = wb.Worksheets().Add(std::nullopt, ws);
  void SetUp() override {
    for (int r = 1; r <= 3; ++r) ws.Cells(r, 1).setValue(vb::Variant(r));  // A1:A3 = 1, 2, 3
    two.Range("A1").setValue(vb::Variant(100));
    ws.Activate();
  }
  double at(Worksheet& sheet, const char* a) { return sheet.Range(a).Value().numberValue(); }
  bool isNameError(const char* a) { return ws.Range(a).Text() == "#NAME?"; }
};

TEST_F(NameGraph, AddingRedefiningAndDeletingANameReachItsFormulas) {
  set("B1", vb::Variant("=Rate*10"));
  EXPECT_TRUE(isNameError("B1"));
  Name rate = wb.Names().Add("RATE", "=Sheet1!$A$1");  // case does not matter
  EXPECT_EQ(num("B1"), 10);
  rate.setRefersTo("=Sheet1!$A$2");
  EXPECT_EQ(num("B1"), 20);
  set("A1", vb::Variant(7));  // the old cell no longer counts
  EXPECT_EQ(num("B1"), 20);
  set("A2", vb::Variant(5));
  EXPECT_EQ(num("B1"), 50);
  rate.Delete();
  EXPECT_TRUE(isNameError("B1"));
  set("A2", vb::Variant(6));
  EXPECT_TRUE(isNameError("B1"));
}

TEST_F(NameGraph, NamesDefinedThroughOtherNamesFollowEachLink) {
  wb.Names().Add("Base", "=Sheet1!$A$1");
  wb.Names().Add("Twice", "=Base*2");
  set("B1", vb::Variant("=Twice+1"));
  EXPECT_EQ(num("B1"), 3);
  set("A1", vb::Variant(4));
  EXPECT_EQ(num("B1"), 9);
  wb.Names()("Base").setRefersTo("=Sheet1!$A$3");  // the inner link moves
  EXPECT_EQ(num("B1"), 7);
  set("A3", vb::Variant(10));
  EXPECT_EQ(num("B1"), 21);
  ws.Rows(1).Insert();  // the inner name shifts; the outer formula reads its new cell
  EXPECT_EQ(wb.Names()("Base").RefersTo(), "=Sheet1!$A$4");
  set("A4", vb::Variant(1));
  EXPECT_EQ(num("B2"), 3);
  wb.Names()("Base").Delete();
  EXPECT_TRUE(isNameError("B2"));
}

TEST_F(NameGraph, ASheetsOwnNameAddedLaterTakesOverOnlyOnItsSheet) {
  wb.Names().Add("Start", "=Sheet1!$A$1");
  set("B1", vb::Variant("=Start"));
  two.Range("B1").setValue(vb::Variant("=Start"));
  two.getNames().Add("Start", "=Sheet2!$A$1");
  EXPECT_EQ(num("B1"), 1);
  EXPECT_EQ(at(two, "B1"), 100);
  two.Range("A1").setValue(vb::Variant(200));
  EXPECT_EQ(at(two, "B1"), 200);
  set("A1", vb::Variant(9));
  EXPECT_EQ(num("B1"), 9);
  EXPECT_EQ(at(two, "B1"), 200);
  two.getNames()("Start").Delete();  // the workbook's name shows through again
  EXPECT_EQ(at(two, "B1"), 9);
}

TEST_F(NameGraph, ManyFormulasShareANameThroughInsertsAndDeletes) {
  wb.Names().Add("Block", "=Sheet1!$A$1:$A$3");
  for (int r = 1; r <= 20; ++r) ws.Cells(r, 3).setValue(vb::Variant("=SUM(Block)+" + std::to_string(r)));
  ws.Rows(2).Insert();  // widens the name; every reader follows once
  set("A2", vb::Variant(100));
  for (int r : {1, 3, 21}) EXPECT_EQ(ws.Cells(r, 3).Value().numberValue(), 106 + (r > 2 ? r - 1 : r)) << r;
  ws.Range("1:4").Delete();  // the whole name is gone
  EXPECT_EQ(wb.Names()("Block").RefersTo(), "=Sheet1!#REF!");
  EXPECT_EQ(ws.Range("C1").Text(), "#REF!");
}

TEST_F(NameGraph, AFormulaMovedByRowsReadsAreasInItsNewRow) {
  for (int r = 4; r <= 6; ++r) two.Cells(r, 2).setValue(vb::Variant(r * 10));
  wb.Names().Add("Column", "=Sheet2!$B$4:$B$6");
  set("C7", vb::Variant("=Column+1"));  // one value of an area: the cell in the formula's row
  set("D7", vb::Variant("=Sheet2!$B$4:$B$6*2"));
  EXPECT_EQ(ws.Range("C7").Text(), "#VALUE!");
  ws.Rows(2).Delete();  // nothing they read moved, but they did
  EXPECT_EQ(num("C6"), 61);
  EXPECT_EQ(num("D6"), 120);
}

TEST_F(NameGraph, NewNamesKeepTheListInOrder) {
  for (const char* n : {"delta", "Alpha", "charlie", "Bravo"}) wb.Names().Add(n, "=1");
  two.getNames().Add("Local", "=2");
  std::vector<std::string> shown;
  for (const auto& n : wb.Names().items()) shown.push_back(n.getName());
  EXPECT_EQ(shown, (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta", "Sheet2!Local"}));
  wb.Names()("charlie").Delete();
  EXPECT_EQ(wb.Names().Count(), 4);
  EXPECT_EQ(wb.Names()(3).getName(), "delta");
  EXPECT_THROW(wb.Names()("charlie"), vb::Error);
}

}  // namespace

namespace {

TEST_F(ModelGaps, RangeNameFindsAndAddsNames) {
  EXPECT_THROW(ws.Range("A1:B2").Name(), vb::Error);
  ws.Range("A1:B2").setName("Block");
  EXPECT_EQ(wb.Names()("Block").RefersTo(), "=Sheet1!$A$1:$B$2");
  wb.Names().Add("Other", "=Sheet1!$A$1");
  EXPECT_EQ(ws.Range("A1:B2").Name().getName(), "Block");
  EXPECT_EQ(ws.Range("A1").Name().getName(), "Other");
  EXPECT_THROW(ws.Range("A1:B3").Name(), vb::Error);  // only an exact match counts
  ws.Range("A1:B2").setName("Sheet1!Local");  // a sheet's own name wins on its sheet
  EXPECT_EQ(ws.Range("A1:B2").Name().getName(), "Sheet1!Local");
  EXPECT_EQ(ws.getNames().Count(), 1);
  EXPECT_THROW(ws.Range("C3").setName("Nowhere!X"), vb::Error);
}

TEST_F(ModelGaps, FormulaR1C1OfSeveralCellsIsAnArray) {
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

TEST_F(ModelGaps, VisibleCellsLeaveHiddenRowsAndColumnsOut) {
  ws.Range("3:4").setHidden(true);
  ws.Range("B:B").setHidden(true);
  EXPECT_EQ(ws.Range("A1:C6").SpecialCells(xlCellTypeVisible).Address(), "$A$1:$A$2,$C$1:$C$2,$A$5:$A$6,$C$5:$C$6");
  EXPECT_EQ(ws.Range("A1:A6").SpecialCells(xlCellTypeVisible).Address(), "$A$1:$A$2,$A$5:$A$6");
  EXPECT_EQ(ws.Range("A1:C2").SpecialCells(xlCellTypeVisible).Count(), 4);
  EXPECT_THROW(ws.Range("B3:B4").SpecialCells(xlCellTypeVisible), vb::Error);
}

TEST_F(ModelGaps, WholeColumnNumberFormatsReachCellsWrittenLater) {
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

namespace {

TEST_F(ModelGaps, LiveRangesFollowCutCells) {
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
