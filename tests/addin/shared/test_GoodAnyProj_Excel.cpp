#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharedServicesFixture.h"
#include "addin/shared/GoodAnyProj_Excel_Cells.h"
#include "addin/shared/GoodAnyProj_Excel_Comments.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "platform/excel/Application.h"
#include "platform/excel/Comments.h"
#include "platform/excel/Shapes.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Collection.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {
namespace {

vb::Variant list(std::initializer_list<vb::Variant> items) {
  vb::Array a(1, static_cast<long>(items.size()));
  long i = 1;
  for (const auto& v : items) a(i++) = v;
  return vb::Variant(std::move(a));
}

std::vector<std::string> texts(const vb::Collection& c) {
  std::vector<std::string> out;
  for (const auto& v : c) out.push_back(v.isString() ? v.stringValue() : std::to_string(v.numberValue()));
  return out;
}

class ExcelHelpersTest : public testing::SharedServicesTest {
 protected:
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Add();
  excel::Worksheet sheet = book.Worksheets()(1);
};

// ---- names, sheets and workbooks ----

TEST_F(ExcelHelpersTest, SheetNamesHoldTextsWithQuotesAndRanges) {
  ASSERT_TRUE(addRangeNameLocal(sheet, "Title", std::nullopt, "say \"hi\""));
  EXPECT_EQ(sheet.getNames()("Title").RefersTo(), "=\"say \"\"hi\"\"\"");
  EXPECT_EQ(sheet.Range("A1").Parent().getApplication().Evaluate(sheet.Name() + "!Title").stringValue(), "say \"hi\"");

  ASSERT_TRUE(addRangeNameLocal(sheet, "Body", sheet.Range("B2:C3"), ""));
  EXPECT_EQ(sheet.getNames()("Body").RefersToRange().Address(), "$B$2:$C$3");
  EXPECT_EQ(book.Names().Count(), 2);
  EXPECT_NE(vb::errorNumberOf([&] { book.Names()("Title"); }), 0) << "a sheet's own name, not the workbook's";
}

TEST_F(ExcelHelpersTest, ANameExcelRefusesIsReportedAndFalse) {
  EXPECT_FALSE(addRangeNameLocal(sheet, "two words", std::nullopt, "x"));
  EXPECT_TRUE(logged("addRangeNameLocal Failed: x| True\taddRangeNameLocal"));
  EXPECT_FALSE(addRangeNameLocal(sheet, "A1", sheet.Range("B1"), "y"));
  EXPECT_TRUE(logged("addRangeNameLocal Failed: y| False"));
}

TEST_F(ExcelHelpersTest, UniqueSheetNames) {
  book.Worksheets().Add().setName("Agenda");
  book.Worksheets().Add().setName("Agenda (2)");
  setUniqueName(sheet, "agenda");
  EXPECT_EQ(sheet.Name(), "agenda (3)");

  const std::string before = sheet.Name();
  setUniqueName(sheet, "Plan:Week");  // a character Excel never takes
  EXPECT_EQ(sheet.Name(), before);

  // Too long: cut to 31 characters, and again before the number once that name is taken.
  excel::Worksheet other = book.Worksheets().Add();
  const std::string longName(40, 'W');
  setUniqueName(other, longName);
  EXPECT_EQ(other.Name(), std::string(31, 'W'));
  excel::Worksheet third = book.Worksheets().Add();
  setUniqueName(third, longName);
  EXPECT_EQ(third.Name(), std::string(27, 'W') + " (2)");
}

TEST_F(ExcelHelpersTest, RangeAddresses) {
  book.Worksheets().Add().setName("Data");
  struct Case {
    const char* address;
    bool onSheet;
    bool inBook;
  };
  for (const Case& c : {Case{"A1:B2", true, true}, Case{"$C$3", true, true}, Case{"Sheet9!A1", false, false},
                        Case{"not an address", false, false}, Case{"", false, false}}) {
    EXPECT_EQ(isRangeAddressValid(c.address, sheet), c.onSheet) << c.address;
    EXPECT_EQ(isRangeAddressValid(c.address, book), c.inBook) << c.address;
  }
}

TEST_F(ExcelHelpersTest, WorkbookQuestions) {
  for (const auto& [format, openXml] : std::vector<std::pair<int, bool>>{{51, true}, {52, true}, {50, false}, {56, false}}) {
    book.data().fileFormat = format;
    EXPECT_EQ(isOpenXmlWorkbook(book), openXml) << format;
    EXPECT_EQ(isOpenXmlWorkbook(sheet), openXml) << format;
  }
  EXPECT_TRUE(isWorkbookOpen(app, "C:\\Somewhere\\" + book.Name()));
  EXPECT_FALSE(isWorkbookOpen(app, "C:\\Somewhere\\Other.xlsx"));

  book.Styles().Add("Dayloom_Notes_3");
  EXPECT_TRUE(StyleExists(book, "dayloom_notes_3"));
  EXPECT_FALSE(StyleExists(book, "Dayloom_Notes_4"));

  book.Close();
  EXPECT_FALSE(isOpenXmlWorkbook(sheet));
  EXPECT_FALSE(isWorkbookOpen(app, "Book1"));
  EXPECT_FALSE(isRangeAddressValid("A1", sheet));
}

// ---- comments ----

TEST_F(ExcelHelpersTest, StyledCommentReplacesTheOldOneWithEveryProperty) {
  excel::Range cell = sheet.Range("B2");
  cell.AddComment("old");
  addStyledCellComment(cell, "Team meeting\nRoom 4");
  ASSERT_EQ(sheet.Comments().Count(), 1);
  const excel::Comment c = *cell.Comment();
  EXPECT_EQ(c.Text(), "Team meeting\nRoom 4");
  const excel::Shape s = c.Shape();
  EXPECT_EQ(s.AutoShapeType(), excel::msoShapeRoundedRectangle);
  EXPECT_DOUBLE_EQ(s.Adjustments(1), 0.18);
  EXPECT_EQ(s.Fill().ForeColor().RGB(), 0xCCFFFF);
  EXPECT_EQ(s.Line().Weight(), 1);
  EXPECT_EQ(s.Line().Style(), excel::msoLineSingle);
  EXPECT_EQ(s.Line().Visible(), excel::msoTrue);
  EXPECT_EQ(s.Line().ForeColor().RGB(), 0x003300);
  EXPECT_EQ(s.Shadow().Transparency(), 0.5);
  EXPECT_EQ(s.Shadow().ForeColor().RGB(), 0x969696);
  EXPECT_EQ(s.DrawingObject().Font().Color(), 0x926036);
  EXPECT_EQ(s.DrawingObject().Font().Size(), 9);
  EXPECT_TRUE(s.TextFrame().AutoSize());
}

TEST_F(ExcelHelpersTest, NoteUsesSchemeColours) {
  excel::Range cell = sheet.Range("C3");
  addCellNote("first", cell);
  formatNoteShape("second", cell);  // the alias, text first too
  ASSERT_EQ(sheet.Comments().Count(), 1);
  const excel::Shape s = cell.Comment()->Shape();
  EXPECT_EQ(cell.Comment()->Text(), "second");
  EXPECT_EQ(s.Line().ForeColor().SchemeColor(), 12);
  EXPECT_EQ(s.Line().ForeColor().RGB(), 0xFF0000);  // palette colour 5, blue
  EXPECT_EQ(s.Shadow().ForeColor().SchemeColor(), 44);
  EXPECT_EQ(s.Shadow().Visible(), excel::msoTrue);
  EXPECT_EQ(s.Shadow().Transparency(), 0.5);
  EXPECT_EQ(s.AutoShapeType(), excel::msoShapeRoundedRectangle);
}

TEST_F(ExcelHelpersTest, CommentsOnADeletedSheetFailQuietly) {
  excel::Worksheet gone = book.Worksheets().Add();
  const excel::Range cell = gone.Range("A1");
  gone.Delete();
  addStyledCellComment(cell, "x");
  addCellNote("x", cell);
  EXPECT_FALSE(logged("ERR"));
}

// ---- cells ----

TEST_F(ExcelHelpersTest, UniqueValuesOfListsTablesAndRanges) {
  EXPECT_EQ(texts(uniqueValuesToCollection(list({"a", "", "b", "A", "b"}))), (std::vector<std::string>{"a", "b"}));

  vb::Array table(1, 3, 1, 3);
  table(1, 1) = "x", table(2, 1) = "y", table(3, 1) = "X", table(1, 2) = "not read";
  EXPECT_EQ(texts(uniqueValuesToCollection(vb::Variant(table))), (std::vector<std::string>{"x", "y"}));

  sheet.Range("A1").setValue("one");
  EXPECT_EQ(texts(uniqueValuesToCollection(sheet.Range("A1"))), (std::vector<std::string>{"one"}));
  EXPECT_EQ(uniqueValuesToCollection(sheet.Range("Z1")).Count(), 0);
  sheet.Range("B1").setValue("two");
  EXPECT_EQ(uniqueValuesToCollection(sheet.Range("A1:B1")).Count(), 0) << "one row of several cells adds nothing";
  sheet.Range("A2").setValue("ONE");
  sheet.Range("A3").setValue("three");
  EXPECT_EQ(texts(uniqueValuesToCollection(sheet.Range("A1:B3"))), (std::vector<std::string>{"one", "three"}));
}

TEST_F(ExcelHelpersTest, OutsideTextIsWrittenLiterallyInOneWrite) {
  const vb::Variant values = list({"=1+1", "+49 30 1234", "@home", "3/4", "'quoted", 5.5});
  populateArray_1_at_a_Time(sheet.Range("A1:A6"), values, true);
  EXPECT_FALSE(sheet.Range("A1").HasFormula());
  const std::vector<std::string> want = {"=1+1", "+49 30 1234", "@home", "3/4", "'quoted"};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(sheet.Cells(static_cast<long>(i) + 1, 1).Value().stringValue(), want[i]);
  EXPECT_EQ(sheet.Range("A6").Value().numberValue(), 5.5) << "the one write keeps numbers";
}

TEST_F(ExcelHelpersTest, RowByRowOnlyWhenTheOneWriteFails) {
  // A protected sheet whose row 2 is locked: the one write fails, the rows around it are written.
  sheet.Range("A1:A4").setLocked(false);
  sheet.Range("A2").setLocked(true);
  sheet.Protect();
  writeArrayToColumn(sheet.Range("A1:A4"), list({"=SUM(1)", "x", "'kept", 7}), true);
  EXPECT_EQ(sheet.Range("A1").Value().stringValue(), "=SUM(1)");
  EXPECT_TRUE(sheet.Range("A2").Value().isEmpty());
  EXPECT_EQ(sheet.Range("A3").Value().stringValue(), "'kept") << "never a second quote";
  EXPECT_EQ(sheet.Range("A4").Value().stringValue(), "7") << "asText keeps numbers as text";
  EXPECT_TRUE(logged("populateArray_1_at_a_Time"));
}

TEST_F(ExcelHelpersTest, BlankRows) {
  sheet.Range("A1").setValue("   ");
  EXPECT_TRUE(isblankRow(sheet.Range("A1:D1")));
  sheet.Range("C2").setValue("x");
  EXPECT_FALSE(IsBlankCellArea(sheet.Range("A2:D2")));
  EXPECT_TRUE(isblankRow(sheet.Range("A3:D4"))) << "only the first row counts";

  // A merged block at the first cell is read whole, its first row only.
  sheet.Range("F1").setValue("text");
  sheet.Range("F1:G2").Merge();
  EXPECT_FALSE(isblankRow(sheet.Range("G2"))) << "G2 reads its block from F1";
  EXPECT_TRUE(isblankRow(sheet.Range("H2")));
  // A merge at the last cell reaching up makes the span start in its row.
  sheet.Range("K7").setValue("above");
  sheet.Range("K7:K8").Merge();
  EXPECT_FALSE(isblankRow(sheet.Range("J8:K8"))) << "K8 reads its block from K7";
  EXPECT_TRUE(isblankRow(sheet.Range("J9:K9")));

  EXPECT_TRUE(IsBlankRange(sheet.Range("A1:D1")));
  EXPECT_FALSE(IsBlankRange(excel::Union(sheet.Range("A1:D1"), sheet.Range("A2:D2"))));
  EXPECT_TRUE(IsBlankRange(excel::Union(sheet.Range("A1:D1"), sheet.Range("A3:D3"))));
  EXPECT_FALSE(IsBlankRange(excel::Union(sheet.Range("A3:D3"), sheet.Range("J8:K8")))) << "each area reads its merged block";

  // Only spaces count as blank: any other character, number, truth value or error is something.
  const struct {
    vb::Variant value;
    bool blank;
  } cases[] = {{vb::Variant(std::string()), true}, {vb::Variant("  "), true},  {vb::Variant("\t"), false},
               {vb::Variant(" x "), false},          {vb::Variant(0), false},     {vb::Variant(false), false},
               {vb::Variant::error(2042), false}};
  for (const auto& c : cases) {
    sheet.Range("M20").setLiteralValue(c.value);
    EXPECT_EQ(isblankRow(sheet.Range("L20:N20")), c.blank) << vb::CStr(c.value);
  }
}

TEST_F(ExcelHelpersTest, CalibriFromExcel12On) {
  sheet.Range("A1").setValue("x");
  sheet.Cells().Font().setName("Arial");
  app.setVersion("11.0");
  UseCalibriFont(sheet);
  EXPECT_EQ(sheet.Range("A1").Font().Name().stringValue(), "Arial");
  ResetSettingsCaches();
  app.setVersion("16.0");
  UseCalibriFont(sheet);
  EXPECT_EQ(sheet.Range("A1").Font().Name().stringValue(), "Calibri");
  EXPECT_EQ(sheet.Range("XFD1048576").Font().Name().stringValue(), "Calibri");
}

}  // namespace
}  // namespace dayloom
