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

  EXPECT_EQ(formula("B1"), "=#REF!+A1");
  EXPECT_EQ(ws.Range("B1").Value().errorCode(), static_cast<int>(ErrorCode::Ref));
  EXPECT_EQ(wb.Names()("Source").RefersTo(), "=#REF!");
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
