#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "tests/platform/excel/SheetTestSupport.h"

namespace {

using namespace excel;

class Calculation : public test::SheetTest {};

TEST_F(Calculation, ChainsRecalculateInDependencyOrder) {
  // Entered dependents-first, so only dependency order gives the right values.
  ws.Range("A4").setValue(vb::Variant("=A3+A2"));
  ws.Range("A3").setValue(vb::Variant("=A2*2"));
  ws.Range("A2").setValue(vb::Variant("=A1+1"));
  ws.Range("B1").setValue(vb::Variant("=SUM(A1:A4)"));
  ws.Range("A1").setValue(vb::Variant(1));
  EXPECT_EQ(num("A4"), 6);
  EXPECT_EQ(num("B1"), 13);
  ws.Range("A1").setValue(vb::Variant(10));
  EXPECT_EQ(num("A4"), 33);
  EXPECT_EQ(num("B1"), 76);
}

TEST_F(Calculation, ManualWaitsForCalculate) {
  ws.Range("A1").setValue(vb::Variant(1));
  ws.Range("B1").setValue(vb::Variant("=A1*3"));
  app.setCalculation(xlCalculationManual);
  ws.Range("A1").setValue(vb::Variant(2));
  EXPECT_EQ(num("B1"), 3);
  ws.Range("C1").setValue(vb::Variant("=A1"));  // a formula is computed as it is entered
  EXPECT_EQ(num("C1"), 2);
  app.Calculate();
  EXPECT_EQ(num("B1"), 6);
  ws.Range("A1").setValue(vb::Variant(5));
  app.setCalculation(xlCalculationAutomatic);  // switching back recalculates
  EXPECT_EQ(num("B1"), 15);
}

TEST_F(Calculation, NamesAndOtherSheetsCarryDependencies) {
  Worksheet other = wb.Worksheets().Add();
  wb.Names().Add("Rate", "=Sheet1!$A$1");
  ws.Range("A1").setValue(vb::Variant(2));
  other.Range("A1").setValue(vb::Variant("=Rate*Sheet1!B1"));
  ws.Range("B1").setValue(vb::Variant(5));
  EXPECT_EQ(other.Range("A1").Value().numberValue(), 10);
  ws.Range("A1").setValue(vb::Variant(3));
  EXPECT_EQ(other.Range("A1").Value().numberValue(), 15);
}

TEST_F(Calculation, DependentsListsTheSheetsFormulasOrRaises) {
  ws.Range("A1").setValue(vb::Variant(1));
  ws.Range("B1").setValue(vb::Variant("=A1"));
  ws.Range("B2").setValue(vb::Variant("=B1"));
  ws.Range("C5").setValue(vb::Variant("=SUM(A1:A3)"));
  EXPECT_EQ(ws.Range("A1").Dependents().Address(), "$B$1:$B$2,$C$5");
  EXPECT_EQ(ws.Range("B1").Dependents().Address(), "$B$2");
  try {
    ws.Range("B2").Dependents();
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 1004);
  }
}

TEST_F(Calculation, WorksheetFunctionForCode) {
  ws.Range("A1:C1").setValue(vb::Variant(vb::Array::of({vb::Variant(1), vb::Variant(2), vb::Variant(3)})));
  vb::Array column(1, 3, 1, 1);
  column(1, 1) = vb::Variant("Jan");
  column(2, 1) = vb::Variant("Feb");
  column(3, 1) = vb::Variant("Mar");
  ws.Range("E1:E3").setValue(vb::Variant(column));
  auto wf = app.WorksheetFunction();
  EXPECT_EQ(wf.Sum({ws.Range("A1:C1"), 4}), 10);
  EXPECT_EQ(wf.Max({ws.Range("A1:C1"), vb::Variant(-1)}), 3);
  EXPECT_EQ(wf.Min({ws.Range("A1:C1")}), 1);
  EXPECT_EQ(wf.Match(vb::Variant("feb"), ws.Range("E1:E3"), 0), 2);
  EXPECT_EQ(wf.Match(vb::Variant(2.5), ws.Range("A1:C1"), 1), 2);
  EXPECT_THROW(wf.Match(vb::Variant("Apr"), ws.Range("E1:E3"), 0), vb::Error);
  vb::Variant t = wf.Transpose(ws.Range("A1:C1"));
  EXPECT_EQ(vb::UBound(t, 1), 3);
  EXPECT_EQ(vb::UBound(t, 2), 1);
  EXPECT_EQ(t.array()(3, 1).numberValue(), 3);
  EXPECT_EQ(wf.Proper("hello o'neil-smith"), "Hello O'Neil-Smith");
}

}  // namespace

namespace {

using CalculationGraph = test::SheetTest;

TEST_F(CalculationGraph, FormulasEnteredReplacedAndClearedKeepTheGraphRight) {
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

// Writes to a column are followed while any formula reads a cell or an area of it, and again once
// a formula reads it after the last reader went.
TEST_F(CalculationGraph, AColumnIsWatchedWhileAnyFormulaReadsIt) {
  set("B1", vb::Variant("=A5"));
  set("C1", vb::Variant("=SUM(A1:A3)"));
  set("B1", vb::Variant(0));  // the cell reader of column A goes; the area reader stays
  set("A2", vb::Variant(7));
  EXPECT_EQ(num("C1"), 7);
  set("C1", vb::Variant(0));  // no formula reads column A now
  set("A2", vb::Variant(8));
  set("D1", vb::Variant("=A7*2"));
  ws.Range("A7:Z7").setValue(vb::Variant(4));  // a write across columns read and not read
  EXPECT_EQ(num("D1"), 8);
  set("E1", vb::Variant("=SUM(AB1:AB100)"));  // an area over several blocks of rows
  set("AB90", vb::Variant(3));
  EXPECT_EQ(num("E1"), 3);
}

TEST_F(CalculationGraph, RowInsertsRecalculateWhatTheyChange) {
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

TEST_F(CalculationGraph, DependentsReachFurtherThanDirectDependents) {
  set("A1", vb::Variant(1));
  set("B1", vb::Variant("=A1"));
  set("B2", vb::Variant("=B1"));
  set("C5", vb::Variant("=SUM(A1:A3)"));
  EXPECT_EQ(ws.Range("A1").Dependents().Address(), "$B$1:$B$2,$C$5");
  EXPECT_EQ(ws.Range("A1").DirectDependents().Address(), "$B$1,$C$5");
  EXPECT_EQ(ws.Range("B1").DirectDependents().Address(), "$B$2");
  EXPECT_THROW(ws.Range("B2").DirectDependents(), vb::Error);
}

}  // namespace

namespace {

// Every cell's value of every sheet, as text, for comparing two workbooks.
std::vector<std::string> shownValues(Workbook& book) {
  std::vector<std::string> out;
  for (const Worksheet& sheet : book.Worksheets().items()) {
    out.push_back("[" + sheet.Name() + "]");
    const Range used = sheet.UsedRange();
    const long rows = used.Rows().Count(), columns = used.Columns().Count();
    for (long r = 1; r <= rows; ++r)
      for (long c = 1; c <= columns; ++c) {
        const vb::Variant v = used.Cells(r, c).Value2();
        if (v.isEmpty()) continue;
        const std::string shown = v.isError() ? "#error" : v.isString() ? v.stringValue() : std::to_string(v.numberValue());
        out.push_back(used.Cells(r, c).Address(false, false) + "=" + shown);
      }
  }
  return out;
}

class CalculationIndex : public ::testing::Test {
 protected:
  // The values of the book against those of its saved copy opened anew and calculated from scratch:
  // a formula the kept-up graph lost, or a freed one it still holds, shows as a difference (or a crash).
  void expectSameAsFresh(Workbook& book) {
    // A name of its own: two open workbooks never share one.
    const std::string file = win::hostToWindows(prefix.root() / ("book" + std::to_string(++saves) + ".xlsx"));
    book.SaveAs(file);
    Application fresh;
    Workbook& again = fresh.Workbooks().Open(file);
    fresh.Calculate();
    EXPECT_EQ(shownValues(book), shownValues(again));
  }

  // A new book of a sheet "Tpl" and, after it, "Other" whose A1 holds otherA1.
  static Workbook& templateBook(Application& host, int otherA1) {
    Workbook& book = host.Workbooks().Add();
    Worksheet tpl = book.Worksheets()(1);
    tpl.setName("Tpl");
    Worksheet other = book.Worksheets().Add(std::nullopt, tpl);
    other.setName("Other");
    other.Range("A1").setValue(vb::Variant(otherA1));
    return book;
  }

  win::ScopedPrefix prefix;
  Application app;
  Workbook& wb = app.Workbooks().Add();
  int saves = 0;
};

// Formulas through a name and other sheets, then rows inserted and deleted, cells merged over
// formulas, blocks of formulas pasted over others and the sheet copied, many times over; new inputs
// then reach every formula that reads them, and only those.
TEST_F(CalculationIndex, EditsKeepTheGraphAsABuildFromScratchWould) {
  Worksheet data = wb.Worksheets()(1);
  data.setName("Data");
  data.getNames().Add("Base", "=Data!$A$1");
  for (int r = 1; r <= 30; ++r) {
    const std::string n = std::to_string(r);
    data.Cells(r, 1).setValue(vb::Variant(r));
    data.Cells(r, 2).setValue(vb::Variant("=A" + n + "*2+Base"));
    data.Cells(r, 3).setValue(vb::Variant("=SUM($A$1:A" + n + ")"));
  }
  Worksheet other = wb.Worksheets().Add(std::nullopt, data);
  other.setName("Other");
  other.Range("A1").setValue(vb::Variant("=Data!B5+Data!C7"));
  std::mt19937 random(21);
  for (int step = 0; step < 120; ++step) {
    const int row = 2 + static_cast<int>(random() % 26);
    const std::string r = std::to_string(row), below = std::to_string(row + 2);
    switch (step % 6) {
      case 0: data.Rows(row).Insert(); break;
      case 1: data.Rows(row).Delete(); break;
      case 2: data.Range("B" + r + ":C" + r).Merge(); break;
      case 3: data.Range("B" + r + ":C" + below).Copy(data.Range("C" + std::to_string(2 + random() % 26))); break;
      case 4: data.Cells(row, 1).setValue(vb::Variant(step)); break;
      case 5:
        if (step % 30 == 5) data.Copy(std::nullopt, data);
        else data.Range("B" + r).setValue(vb::Variant("=B" + std::to_string(row - 1) + "+A" + r));
        break;
    }
  }
  // New inputs on every sheet: what depends on them must follow.
  for (const Worksheet& sheet : wb.Worksheets().items())
    for (int r = 1; r <= 40; ++r) {
      Range input = sheet.Cells(r, 1);
      if (!input.HasFormula() && !input.Value().isEmpty()) input.setValue(vb::Variant(100 + r));
    }
  ASSERT_GE(wb.Worksheets().Count(), 5);
  expectSameAsFresh(wb);
}

// A formula may name a sheet before it exists; a copy that takes that name is what it then reads.
TEST_F(CalculationIndex, ACopyTakingANameAFormulaReadsIsFollowed) {
  Worksheet data = wb.Worksheets()(1);
  data.setName("Data");
  data.Range("A1").setValue(vb::Variant(1));
  Worksheet other = wb.Worksheets().Add(std::nullopt, data);
  other.Range("A1").setValue(vb::Variant("='Data (2)'!A1*10"));
  data.Copy(std::nullopt, data);
  wb.Worksheets()("Data (2)").Range("A1").setValue(vb::Variant(7));
  EXPECT_EQ(other.Range("A1").Value().numberValue(), 70);
  expectSameAsFresh(wb);
}

// A sheet copied into another workbook brings a workbook-wide name that the target's own formulas
// already use by that name: they read the copy's cells from then on.
TEST_F(CalculationIndex, ANameCopiedIntoAnotherWorkbookReachesItsFormulas) {
  Worksheet data = wb.Worksheets()(1);
  data.setName("Data");
  data.Range("A1").setValue(vb::Variant(3));
  wb.Names().Add("Rate", "=Data!$A$1");
  Workbook& target = app.Workbooks().Add();
  Worksheet reader = target.Worksheets()(1);
  reader.Range("A1").setValue(vb::Variant("=IFERROR(Rate*2,-1)"));
  data.Copy(std::nullopt, reader);
  Worksheet copy = target.Worksheets()(2);
  copy.Range("A1").setValue(vb::Variant(5));
  EXPECT_EQ(reader.Range("A1").Value().numberValue(), 10);
}

// A template sheet as the builder copies it: formulas that read a name of its own many times over,
// and cells beside them. Each copy is edited on its own; the template must not move with it, nor
// the copies with the template, and every value must be what a fresh calculation gives.
TEST_F(CalculationIndex, CopiesOfATemplateAreEditedApartFromIt) {
  Worksheet tpl = wb.Worksheets()(1);
  tpl.setName("Tpl");
  tpl.getNames().Add("CalStart", "=Tpl!$A$1");
  wb.Names().Add("Shift", "=Tpl!$B$1");
  tpl.Range("A1").setValue(vb::Variant(46054));
  tpl.Range("B1").setValue(vb::Variant(1));
  for (int d = 0; d < 14; ++d) {
    const std::string day = "CalStart-WEEKDAY(CalStart)+1+" + std::to_string(d);
    tpl.Cells(3, 1 + d).setValue(vb::Variant("=IF(MONTH(" + day + ")=MONTH(CalStart)," + day + ",\"\")"));
    tpl.Cells(4, 1 + d).setValue(vb::Variant("=IFERROR(DAY(" + tpl.Cells(3, 1 + d).Address(false, false) + ")*Shift,0)"));
  }
  tpl.Range("A5").setValue(vb::Variant("=Tpl!A3+'Tpl'!B3+TPL!C3"));
  Workbook& target = app.Workbooks().Add();
  for (int month = 1; month <= 3; ++month) {
    tpl.Copy(std::nullopt, target.Worksheets()(target.Worksheets().Count()));
    Worksheet copy = target.Worksheets()(target.Worksheets().Count());
    copy.Range("A1").setValue(vb::Variant(46054 + 31 * month));
  }
  tpl.Copy(std::nullopt, tpl);
  Worksheet sibling = wb.Worksheets()(2);
  const vb::Variant before = tpl.Range("C3").Value2();
  // The copy's formula rewritten: the template's stays as it was.
  sibling.Range("C3").setValue(vb::Variant("=CalStart*2"));
  EXPECT_EQ(tpl.Range("C3").Formula().stringValue(), "=IF(MONTH(CalStart-WEEKDAY(CalStart)+1+2)=MONTH(CalStart),CalStart-WEEKDAY(CalStart)+1+2,\"\")");
  EXPECT_EQ(tpl.Range("C3").Value2(), before);
  EXPECT_EQ(sibling.Range("C3").Value2().numberValue(), 2 * 46054);
  EXPECT_EQ(sibling.Range("A5").Formula().stringValue(), "='Tpl (2)'!A3+'Tpl (2)'!B3+'Tpl (2)'!C3");
  // The template's input moves the template only; the copies' inputs move the copies only.
  tpl.Range("A1").setValue(vb::Variant(46100));
  sibling.Range("B1").setValue(vb::Variant(3));
  EXPECT_EQ(target.Worksheets()(2).Range("A1").Value2().numberValue(), 46054 + 31);
  expectSameAsFresh(wb);
  expectSameAsFresh(target);
}

// A copied sheet shares its template's formulas until one side changes them in place: inserted
// rows, a cut, a renamed or deleted sheet they read. Each edit reaches only the side it was made on.
TEST_F(CalculationIndex, EditsInPlaceReachOnlyTheSheetTheyWereMadeOn) {
  struct Case {
    const char* edit;
    std::function<void(Worksheet& tpl, Worksheet& copy, Workbook& target)> apply;
    const char* tplCell;
    const char* tplFormula;
    const char* copyCell;
    const char* copyFormula;
  };
  const std::vector<Case> cases = {
      {"rows inserted in the copy", [](Worksheet&, Worksheet& copy, Workbook&) { copy.Rows(1).Insert(); },
       "C3", "=A1*2+Other!A1", "C4", "=A2*2+Other!A1"},
      {"rows inserted in the template", [](Worksheet& tpl, Worksheet&, Workbook&) { tpl.Rows(1).Insert(); },
       "C4", "=A2*2+Other!A1", "C3", "=A1*2+Other!A1"},
      {"a cut in the copy", [](Worksheet&, Worksheet& copy, Workbook&) { copy.Range("A1").Cut(copy.Range("D1")); },
       "C3", "=A1*2+Other!A1", "C3", "=D1*2+Other!A1"},
      {"the copy's workbook renames the sheet read",
       [](Worksheet&, Worksheet&, Workbook& target) { target.Worksheets()("Other").setName("Else"); },
       "C3", "=A1*2+Other!A1", "C3", "=A1*2+Else!A1"},
      {"the copy's workbook deletes the sheet read",
       [](Worksheet&, Worksheet&, Workbook& target) {
         target.getApplication().setDisplayAlerts(false);
         target.Worksheets()("Other").Delete();
       },
       "C3", "=A1*2+Other!A1", "C3", "=A1*2+#REF!A1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    Application app;
    Workbook& source = templateBook(app, 100);
    Worksheet tpl = source.Worksheets()("Tpl");
    tpl.Range("A1").setValue(vb::Variant(3));
    tpl.Range("C3").setValue(vb::Variant("=A1*2+Other!A1"));
    Workbook& target = app.Workbooks().Add();
    Worksheet targetOther = target.Worksheets()(1);
    targetOther.setName("Other");
    targetOther.Range("A1").setValue(vb::Variant(1000));
    tpl.Copy(std::nullopt, targetOther);
    Worksheet copy = target.Worksheets()(2);
    ASSERT_EQ(copy.Range("C3").Value2().numberValue(), 1006);
    c.apply(tpl, copy, target);
    EXPECT_EQ(tpl.Range(c.tplCell).Formula().stringValue(), c.tplFormula);
    EXPECT_EQ(copy.Range(c.copyCell).Formula().stringValue(), c.copyFormula);
    // The template computes as before; both books give what a fresh calculation gives.
    EXPECT_EQ(tpl.Range(c.tplCell).Value2().numberValue(), 106);
    expectSameAsFresh(source);
    expectSameAsFresh(target);
  }
}

// A copied sheet keeps the values that came with it only where computing them again in the
// destination could not change them. Each case's formula gives something else there than in the
// template, so the copy must show the destination's value.
TEST_F(CalculationIndex, ACopyComputesWhatItsDestinationMayChange) {
  struct Case {
    const char* reads;
    const char* formula;
    std::function<void(Workbook& source, Workbook& target)> setUp;
    double inTemplate, inCopy;
  };
  const std::vector<Case> cases = {
      {"a cell of another sheet", "=Other!A1*2", [](Workbook&, Workbook&) {}, 2, 10},
      {"a name of the workbook", "=Rate*2",
       [](Workbook& source, Workbook& target) {
         source.Names().Add("Rate", "=1");
         target.Names().Add("Rate", "=3");
       },
       2, 6},
      {"a name the template lacks", "=IFERROR(Missing*2,-1)",
       [](Workbook&, Workbook& target) { target.Names().Add("Missing", "=4"); }, -1, 8},
      {"its own name defined through one of the workbook", "=Base*2",
       [](Workbook& source, Workbook& target) {
         source.Worksheets()("Tpl").getNames().Add("Base", "=Rate+A1");
         source.Names().Add("Rate", "=1");
         target.Names().Add("Rate", "=3");
       },
       6, 10},
      {"a date under the other date system", "=YEAR(A2)",
       [](Workbook&, Workbook& target) { target.data().date1904 = true; }, 2009, 2013},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reads);
    Application app;
    Workbook& source = templateBook(app, 1);
    Worksheet tpl = source.Worksheets()("Tpl");
    Workbook& target = app.Workbooks().Add();
    Worksheet anchor = target.Worksheets()(1);
    anchor.setName("Other");
    anchor.Range("A1").setValue(vb::Variant(5));
    c.setUp(source, target);
    tpl.Range("A1").setValue(vb::Variant(2));
    tpl.Range("A2").setValue(vb::Variant(40000));
    tpl.Range("B1").setValue(vb::Variant(c.formula));
    ASSERT_EQ(tpl.Range("B1").Value2().numberValue(), c.inTemplate);
    tpl.Copy(std::nullopt, anchor);
    EXPECT_EQ(target.Worksheets()(2).Range("B1").Value2().numberValue(), c.inCopy);
  }
}

// Where nothing can differ the copy shows what its template shows, without computing it again:
// a template read from a file keeps the values the file holds, and so does its copy.
TEST_F(CalculationIndex, ACopyReadingOnlyItsOwnCellsAndNamesKeepsItsTemplatesValues) {
  const std::string file = win::hostToWindows(prefix.root() / "template.xlsx");
  {
    Worksheet tpl = wb.Worksheets()(1);
    tpl.setName("Tpl");
    tpl.getNames().Add("CalStart", "=Tpl!$A$1");
    tpl.Range("A1").setValue(vb::Variant(1));
    tpl.Range("B1").setValue(vb::Variant("=CalStart*2+A1+Tpl!A1"));
    app.setCalculation(xlCalculationManual);
    tpl.Range("A1").setValue(vb::Variant(10));  // B1 keeps 4 in the file
    wb.SaveAs(file);
  }
  Application fresh;
  Workbook& source = fresh.Workbooks().Open(file);
  Worksheet tpl = source.Worksheets()("Tpl");
  ASSERT_EQ(tpl.Range("B1").Value2().numberValue(), 4);
  Workbook& target = fresh.Workbooks().Add();
  tpl.Copy(std::nullopt, target.Worksheets()(1));
  Worksheet copy = target.Worksheets()(2);
  EXPECT_EQ(copy.Range("B1").Value2().numberValue(), 4);
  // The copy follows its own input from then on, through its own name.
  copy.Range("A1").setValue(vb::Variant(3));
  EXPECT_EQ(copy.Range("B1").Value2().numberValue(), 12);
  EXPECT_EQ(tpl.Range("B1").Value2().numberValue(), 4);
}

// One formula reading names of the same text through different sheets: each resolves on its own.
TEST_F(CalculationIndex, NamesOfOneTextOnSeveralSheetsResolveApart) {
  Worksheet a = wb.Worksheets()(1);
  a.setName("A");
  Worksheet b = wb.Worksheets().Add(std::nullopt, a);
  b.setName("B");
  a.getNames().Add("Total", "=A!$A$1");
  b.getNames().Add("Total", "=B!$A$1");
  wb.Names().Add("Rate", "=Total*2");  // resolved from the sheet of the formula that reads it
  a.Range("A1").setValue(vb::Variant(1));
  b.Range("A1").setValue(vb::Variant(10));
  a.Range("B1").setValue(vb::Variant("=Total+B!Total+A!Total+Total*100+Rate"));
  b.Range("B1").setValue(vb::Variant("=Total+A!Total+Rate+B!Total"));
  EXPECT_EQ(a.Range("B1").Value2().numberValue(), 1 + 10 + 1 + 100 + 2);
  EXPECT_EQ(b.Range("B1").Value2().numberValue(), 10 + 1 + 20 + 10);
  expectSameAsFresh(wb);
}

}  // namespace
