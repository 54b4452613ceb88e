#include <gtest/gtest.h>

#include <functional>

#include "platform/excel/Application.h"
#include "platform/excel/Comments.h"
#include "platform/excel/SheetDump.h"
#include "platform/vb/Error.h"

namespace {

using namespace excel;

class CommentsTest : public ::testing::Test {
 protected:
  Application app;
  Worksheet sheet = app.Workbooks().Add().ActiveSheet();
};

TEST_F(CommentsTest, OneCommentPerCellWithItsShape) {
  EXPECT_FALSE(sheet.Range("B2").Comment());
  Comment c = sheet.Range("B2:C3").AddComment("Holiday");  // on the first cell
  EXPECT_THROW(sheet.Range("B2").AddComment("again"), vb::Error);
  ASSERT_TRUE(sheet.Range("B2").Comment());
  EXPECT_EQ(sheet.Range("B2").Comment()->Text(), "Holiday");
  EXPECT_FALSE(sheet.Range("C3").Comment());
  EXPECT_EQ(c.Parent().Address(false, false), "B2");
  Shape shape = c.Shape();
  EXPECT_EQ(shape.Type(), msoComment);
  EXPECT_FALSE(shape.Visible());
  EXPECT_EQ(sheet.Shapes().Count(), 1);
  EXPECT_EQ(shape.TextFrame().Characters().Text(), "Holiday");
  EXPECT_NE(dumpSheet(sheet).find("comment B2 \"Comment 1\" \"Holiday\"\n"), std::string::npos) << dumpSheet(sheet);
  c.Delete();
  EXPECT_FALSE(sheet.Range("B2").Comment());
  EXPECT_EQ(sheet.Shapes().Count(), 0);
  EXPECT_THROW(c.Text(), vb::Error);
}

TEST_F(CommentsTest, CommentsFollowTheirCellsAndClearOverARange) {
  sheet.Range("A1").AddComment("a");
  sheet.Range("B5").AddComment("b");
  sheet.Range("D2").AddComment("d");
  sheet.Range("A1").EntireRow().Insert();
  ASSERT_TRUE(sheet.Range("A2").Comment());
  EXPECT_EQ(sheet.Comments().Count(), 3);
  EXPECT_EQ(sheet.Comments()(2).Text(), "d");  // by rows: A2, D3, B6
  sheet.Range("B6").EntireRow().Delete();
  EXPECT_EQ(sheet.Comments().Count(), 2);
  EXPECT_EQ(sheet.Shapes().Count(), 2);  // the deleted cell's comment shape went too
  sheet.Range("A1:B3").ClearComments();
  ASSERT_EQ(sheet.Comments().Count(), 1);
  EXPECT_EQ(sheet.Comments()(1).Parent().Address(false, false), "D3");
  // Deleting the shape removes its comment, as Excel does.
  sheet.Comments()(1).Shape().Delete();
  EXPECT_EQ(sheet.Comments().Count(), 0);
}

TEST_F(CommentsTest, ACopiedSheetTakesItsOwnShapesAndComments) {
  sheet.Range("B2").AddComment("note");
  sheet.Shapes().AddShape(msoShapeRectangle, 0, 0, 10, 10).setName("deleteme1");
  sheet.Copy(std::nullopt, sheet);
  Worksheet copy = sheet.Parent().Worksheets()(2);
  ASSERT_EQ(copy.Shapes().Count(), 2);
  copy.Shapes()("deleteme1").Delete();
  ASSERT_TRUE(copy.Range("B2").Comment());
  copy.Range("B2").Comment()->Text("changed");
  EXPECT_EQ(sheet.Shapes().Count(), 2);
  EXPECT_EQ(sheet.Range("B2").Comment()->Text(), "note");
}

// A copy of cells carries their notes, box and all, as it carries values and formats; the notes it
// lands on give way, those beside it stay.
TEST_F(CommentsTest, CopiedCellsCarryTheirNotes) {
  Comment holiday = sheet.Range("B2").AddComment("Memorial Day");
  holiday.Shape().Fill().ForeColor().setRGB(0xCCFFFF);
  sheet.Range("C3").AddComment("second");
  sheet.Range("F5").AddComment("overwritten");
  sheet.Range("H5").AddComment("beside");
  struct Case {
    const char* name;
    std::function<void()> copy;
    const char* landed;  // where B2's note is now
  };
  const Case cases[] = {
      {"Copy", [&] { sheet.Range("B2:C3").Copy(sheet.Range("F5")); }, "F5"},
      {"Insert of copied cells", [&] { sheet.Range("B2:C3").Copy(); sheet.Range("B10:C11").Insert(xlShiftDown); }, "B10"},
      {"PasteSpecial all", [&] { sheet.Range("B2:C3").Copy(); sheet.Range("K1").PasteSpecial(); }, "K1"},
      {"to another workbook", [&] { sheet.Range("B2:C3").Copy(app.Workbooks().Add().ActiveSheet().Range("B2")); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.copy();
    if (!c.landed) continue;
    const Range at = sheet.Range(c.landed);
    ASSERT_TRUE(at.Comment());
    EXPECT_EQ(at.Comment()->Text(), "Memorial Day");
    EXPECT_EQ(at.Comment()->Shape().Fill().ForeColor().RGB(), 0xCCFFFF);
    EXPECT_FALSE(at.Comment()->Shape().Visible());
    ASSERT_TRUE(at.Offset(1, 1).Comment());
    EXPECT_EQ(at.Offset(1, 1).Comment()->Text(), "second");
    EXPECT_FALSE(at.Offset(0, 1).Comment());
    EXPECT_GT(at.Comment()->Shape().Left(), at.Left());  // beside its own cell, not the source's
  }
  EXPECT_EQ(sheet.Range("B2").Comment()->Text(), "Memorial Day");  // the source keeps its own
  EXPECT_EQ(sheet.Range("H5").Comment()->Text(), "beside");
  EXPECT_EQ(sheet.Comments().Count(), 9);  // two of each copy, the source's and "beside"
  EXPECT_EQ(sheet.Shapes().Count(), 9);
  Worksheet other = app.Workbooks()(2).ActiveSheet();
  ASSERT_TRUE(other.Range("B2").Comment());
  EXPECT_EQ(other.Range("B2").Comment()->Text(), "Memorial Day");
  // Each copy is its own: changing one leaves the source as it was.
  sheet.Range("F5").Comment()->Text("changed");
  EXPECT_EQ(sheet.Range("B2").Comment()->Text(), "Memorial Day");
}

TEST_F(CommentsTest, TextReplacesInsertsOrOverwrites) {
  Comment c = sheet.Range("A1").AddComment("Holiday");
  struct Case {
    const char* text;
    long start;
    bool overwrite;
    const char* expected;
  };
  const Case cases[] = {{"Day", 0, false, "Day"},
                        {"Hol", 1, false, "HolDay"},
                        {"XY", 4, true, "HolXYy"},
                        {"!", 99, false, "HolXYy!"}};
  for (const auto& k : cases) EXPECT_EQ(c.Text(k.text, k.start, k.overwrite), k.expected);
  EXPECT_EQ(c.Text(), "HolXYy!");
}

TEST_F(CommentsTest, AStyledNoteSizesToItsText) {
  // The steps the builders take on a fresh note.
  sheet.Range("C3").ClearComments();
  Comment c = sheet.Range("C3").AddComment();
  Shape s = c.Shape();
  s.DrawingObject().setAutoSize(true);
  s.setAdjustments(1, 0.18);
  s.setAutoShapeType(msoShapeRoundedRectangle);
  s.Fill().ForeColor().setRGB(0xCCFFFF);
  s.Line().setWeight(1);
  s.Line().ForeColor().setRGB(0x003300);
  s.Shadow().setTransparency(0.5);
  s.Shadow().ForeColor().setRGB(0x969696);
  s.DrawingObject().Font().setSize(9);
  s.DrawingObject().Font().setColor(0x926036);
  c.Text("A holiday with a long name");
  const double longWidth = s.Width();
  c.Text("Day");
  EXPECT_LT(s.Width(), longWidth);
  EXPECT_GT(s.Width(), 14.4);
  EXPECT_EQ(s.AutoShapeType(), msoShapeRoundedRectangle);
  EXPECT_EQ(s.Line().ForeColor().RGB(), 0x003300);
  EXPECT_DOUBLE_EQ(s.Shadow().Transparency(), 0.5);
  EXPECT_DOUBLE_EQ(s.DrawingObject().Font().Size(), 9);
  EXPECT_EQ(s.Name(), "Comment 1");
}

}  // namespace
