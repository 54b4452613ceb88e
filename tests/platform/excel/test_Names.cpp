/*
 * Checks how defined names behave in a workbook: which scope a name is found in, what text or
 * range it gives back, and how formulas that use it follow its changes. The first fixture covers
 * adding, redefining, refusing and evaluating names on two sheets. The second changes names, cells
 * and rows under formulas already in place and reads the results right after. Each step builds on
 * the state left by the one before, so statements within a test cannot be reordered. The last test
 * goes the other way, from a range to its name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/vb/Error.h"
#include "tests/platform/excel/SheetTestSupport.h"

namespace {

using namespace excel;

class NamesTest : public ::testing::Test {
 protected:
  // Must stay the first member: wb is a reference obtained through it and the sheets come from wb,
  // so initialisation follows this order.
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet one = wb.Worksheets()(1);
  Worksheet two = wb.Worksheets().Add(std::nullopt, one);
};

TEST_F(NamesTest, SheetScopeWinsOnItsOwnSheet) {
  one.Range("A1").setValue(vb::Variant(1));
  two.Range("A1").setValue(vb::Variant(2));
  wb.Names().Add("Start", "=Sheet1!$A$1");
  two.getNames().Add("Start", "=Sheet2!$A$1");
  // The same formula text goes on both sheets, so only the formula's own sheet can decide the
  // scope: 1*10 on the first, 2*10 on the second.
  one.Range("B1").setValue(vb::Variant("=Start*10"));
  two.Range("B1").setValue(vb::Variant("=Start*10"));
  EXPECT_EQ(one.Range("B1").Value().numberValue(), 10);
  EXPECT_EQ(two.Range("B1").Value().numberValue(), 20);
  EXPECT_EQ(two.Range("Start").Address(), "$A$1");
  EXPECT_THROW(two.Range("Missing"), vb::Error);
  // The workbook lists both, the local one as "Sheet!Name".
  std::vector<std::string> shown;
  for (const auto& n : wb.Names().items()) shown.push_back(n.getName());
  EXPECT_EQ(shown, (std::vector<std::string>{"Sheet2!Start", "Start"}));
  EXPECT_EQ(wb.Names()("Sheet2!Start").RefersTo(), "=Sheet2!$A$1");
  EXPECT_EQ(two.getNames().Count(), 1);
}

TEST_F(NamesTest, ConstantsUnqualifiedReferencesAndRedefinition) {
  Name title = wb.Names().Add("Title", "=\"Plan\"");
  EXPECT_EQ(title.RefersTo(), "=\"Plan\"");
  // A name that holds a constant has no cells to return.
  EXPECT_THROW(title.RefersToRange(), vb::Error);
  one.Range("A1").setValue(vb::Variant("=Title&\"!\""));
  EXPECT_EQ(one.Range("A1").Value().stringValue(), "Plan!");
  title.setRefersTo("=\"Year\"");
  // A1 was not entered again; redefining the name alone must refresh it.
  EXPECT_EQ(one.Range("A1").Value().stringValue(), "Year!");
  two.Activate();
  // A reference without a sheet is bound to the active sheet when the name is added, and the
  // stored text carries that sheet.
  EXPECT_EQ(wb.Names().Add("Here", "=$B$2").RefersTo(), "=Sheet2!$B$2");
  EXPECT_EQ(wb.Names()("Here").RefersToRange().Parent(), two);
  EXPECT_EQ(wb.Names().Add("Area", one.Range("A1:B2")).RefersTo(), "=Sheet1!$A$1:$B$2");
}

TEST_F(NamesTest, RefusedNamesAndMissingOnes) {
  // In order: a cell address, the R1C1 letter for a row, a leading digit, a space, and an empty
  // name.
  for (const char* bad : {"A1", "R", "1abc", "a b", ""})
    EXPECT_THROW(wb.Names().Add(bad, "=1"), vb::Error) << bad;
  try {
    wb.Names()("Nope");
    FAIL();
  } catch (const vb::Error& e) {
    // Error 9 is Visual Basic's "Subscript out of range".
    EXPECT_EQ(e.number(), 9);
  }
  Name n = wb.Names().Add("Gone", "=1");
  n.Delete();
  // Zero also shows that the refused names above left no entry behind.
  EXPECT_EQ(wb.Names().Count(), 0);
  // An unknown name does not stop the formula from being entered; the error appears as the cell's
  // result.
  one.Range("A1").setValue(vb::Variant("=Gone"));
  EXPECT_EQ(one.Range("A1").Text(), "#NAME?");
}

TEST_F(NamesTest, ApplicationEvaluatesNamesAndReferences) {
  one.Range("C3").setValue(vb::Variant(42));
  wb.Names().Add("Answer", "=Sheet1!$C$3");
  one.Activate();
  EXPECT_EQ(app.EvaluateRange("Answer").Address(), "$C$3");
  EXPECT_EQ(app.Evaluate("Answer+1").numberValue(), 43);
  EXPECT_EQ(app.Evaluate("Sheet1!C3").numberValue(), 42);
  // The expression is valid but gives a number, and EvaluateRange accepts only a reference.
  EXPECT_THROW(app.EvaluateRange("1+1"), vb::Error);
}

}  // namespace

namespace {

// Names are indexed once and shared by the formulas that read them; each change of a name must
// still reach exactly the formulas that resolve it.
class NameGraph : public test::SheetTest {
 protected:
  // The base fixture is built first, so its wb and ws are ready for this initialiser.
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
  // The formula is entered before the name exists, so adding the name later has to find and
  // recalculate it.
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
  // A change to the cell the deleted name pointed at must not bring a value back.
  EXPECT_TRUE(isNameError("B1"));
}

TEST_F(NameGraph, NamesDefinedThroughOtherNamesFollowEachLink) {
  wb.Names().Add("Base", "=Sheet1!$A$1");
  wb.Names().Add("Twice", "=Base*2");
  set("B1", vb::Variant("=Twice+1"));
  // A1 is 1, so Twice is 2 and B1 is 3. B1 mentions only Twice, yet it must react to changes of
  // Base and of Base's cell.
  EXPECT_EQ(num("B1"), 3);
  set("A1", vb::Variant(4));
  EXPECT_EQ(num("B1"), 9);
  wb.Names()("Base").setRefersTo("=Sheet1!$A$3");  // the inner link moves
  EXPECT_EQ(num("B1"), 7);
  set("A3", vb::Variant(10));
  EXPECT_EQ(num("B1"), 21);
  // Row 1 moves down, so the formula in B1 is read from B2 and the 10 in A3 is now in A4.
  ws.Rows(1).Insert();  // the inner name shifts; the outer formula reads its new cell
  EXPECT_EQ(wb.Names()("Base").RefersTo(), "=Sheet1!$A$4");
  set("A4", vb::Variant(1));
  EXPECT_EQ(num("B2"), 3);
  wb.Names()("Base").Delete();
  // Twice still exists, but its definition now uses an unknown name and the error passes through
  // to the formula.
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
  // The 9 was written while the local name hid the workbook's, so a value kept from before would
  // be 1.
  EXPECT_EQ(at(two, "B1"), 9);
}

TEST_F(NameGraph, ManyFormulasShareANameThroughInsertsAndDeletes) {
  wb.Names().Add("Block", "=Sheet1!$A$1:$A$3");
  for (int r = 1; r <= 20; ++r) ws.Cells(r, 3).setValue(vb::Variant("=SUM(Block)+" + std::to_string(r)));
  ws.Rows(2).Insert();  // widens the name; every reader follows once
  set("A2", vb::Variant(100));
  // The sum is 1+100+2+3 = 106. Formulas from row 2 on moved down one row but keep their added
  // number, so row 21 holds the one made with 20: 126.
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
  // Row 7 lies outside rows 4 to 6, so there is no cell to pick.
  EXPECT_EQ(ws.Range("C7").Text(), "#VALUE!");
  ws.Rows(2).Delete();  // nothing they read moved, but they did
  // The formulas now stand in row 6, where the area holds 60: 60+1 and 60*2. Their own move has to
  // trigger the recalculation, as no cell on Sheet2 changed.
  EXPECT_EQ(num("C6"), 61);
  EXPECT_EQ(num("D6"), 120);
}

TEST_F(NameGraph, NewNamesKeepTheListInOrder) {
  for (const char* n : {"delta", "Alpha", "charlie", "Bravo"}) wb.Names().Add(n, "=1");
  two.getNames().Add("Local", "=2");
  std::vector<std::string> shown;
  for (const auto& n : wb.Names().items()) shown.push_back(n.getName());
  // Case is ignored in the order; comparing raw characters would put "charlie" after
  // "Sheet2!Local".
  EXPECT_EQ(shown, (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta", "Sheet2!Local"}));
  wb.Names()("charlie").Delete();
  EXPECT_EQ(wb.Names().Count(), 4);
  // Positions count from 1 and close up after a deletion.
  EXPECT_EQ(wb.Names()(3).getName(), "delta");
  EXPECT_THROW(wb.Names()("charlie"), vb::Error);
}

using RangeNames = test::SheetTest;

TEST_F(RangeNames, RangeNameFindsAndAddsNames) {
  // A range that no name refers to raises an error instead of giving an empty name.
  EXPECT_THROW(ws.Range("A1:B2").Name(), vb::Error);
  ws.Range("A1:B2").setName("Block");
  EXPECT_EQ(wb.Names()("Block").RefersTo(), "=Sheet1!$A$1:$B$2");
  wb.Names().Add("Other", "=Sheet1!$A$1");
  EXPECT_EQ(ws.Range("A1:B2").Name().getName(), "Block");
  EXPECT_EQ(ws.Range("A1").Name().getName(), "Other");
  EXPECT_THROW(ws.Range("A1:B3").Name(), vb::Error);  // only an exact match counts
  ws.Range("A1:B2").setName("Sheet1!Local");  // a sheet's own name wins on its sheet
  EXPECT_EQ(ws.Range("A1:B2").Name().getName(), "Sheet1!Local");
  // The "Sheet1!" prefix chose the scope, so the name is in the sheet's own collection; "Block"
  // and "Other" are not counted there.
  EXPECT_EQ(ws.getNames().Count(), 1);
  // The prefix has to be an existing sheet.
  EXPECT_THROW(ws.Range("C3").setName("Nowhere!X"), vb::Error);
}

}  // namespace
