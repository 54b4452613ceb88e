#include <gtest/gtest.h>

#include "platform/excel/Application.h"
#include "platform/excel/SheetDump.h"
#include "platform/excel/Shapes.h"
#include "platform/vb/Error.h"

namespace {

using namespace excel;

std::vector<std::string> names(const Shapes& shapes) {
  std::vector<std::string> out;
  for (const auto& s : shapes.items()) out.push_back(s.Name());
  return out;
}

class ShapesTest : public ::testing::Test {
 protected:
  Application app;
  Worksheet sheet = app.Workbooks().Add().ActiveSheet();
  Shapes shapes = sheet.Shapes();
};

TEST_F(ShapesTest, ItemsByNameAndIndexAndDeletedHandlesRaise) {
  Shape a = shapes.AddShape(msoShapeRectangle, 10, 20, 100, 50);
  Shape b = shapes.AddTextbox(msoTextOrientationHorizontal, 0, 0, 50, 20);
  EXPECT_EQ(a.Name(), "Rectangle 1");
  EXPECT_EQ(b.Name(), "TextBox 2");
  EXPECT_EQ(b.Type(), msoTextBox);
  EXPECT_EQ(shapes.Count(), 2);
  EXPECT_EQ(shapes("textbox 2"), b);  // names compare without regard to case
  EXPECT_EQ(shapes(2), b);
  EXPECT_THROW(shapes(3), vb::Error);
  EXPECT_THROW(shapes("Nothing"), vb::Error);
  a.setName("Frame");
  EXPECT_EQ(shapes("Frame"), a);
  a.Delete();
  EXPECT_EQ(shapes.Count(), 1);
  EXPECT_THROW(a.Left(), vb::Error);
  // Ids keep counting, so a new shape never takes a deleted one's name.
  EXPECT_EQ(shapes.AddShape(msoShapeOval, 0, 0, 5, 5).Name(), "Oval 3");
}

TEST_F(ShapesTest, ZOrderMovesWithinTheSheet) {
  for (int i = 0; i < 3; ++i) shapes.AddShape(msoShapeRectangle, 0, 0, 10, 10);
  struct Case {
    int command;
    std::vector<std::string> order;
  };
  // Each case starts from the previous one's order, moving "Rectangle 2".
  const Case cases[] = {{msoBringToFront, {"Rectangle 1", "Rectangle 3", "Rectangle 2"}},
                        {msoSendBackward, {"Rectangle 1", "Rectangle 2", "Rectangle 3"}},
                        {msoSendToBack, {"Rectangle 2", "Rectangle 1", "Rectangle 3"}},
                        {msoSendBackward, {"Rectangle 2", "Rectangle 1", "Rectangle 3"}},
                        {msoBringForward, {"Rectangle 1", "Rectangle 2", "Rectangle 3"}}};
  for (const auto& c : cases) {
    shapes("Rectangle 2").ZOrder(c.command);
    EXPECT_EQ(names(shapes), c.order) << c.command;
  }
  EXPECT_EQ(shapes("Rectangle 2").ZOrderPosition(), 2);
}

TEST_F(ShapesTest, GroupMovesItsMembersAndUngroupGivesThemBack) {
  Shape back = shapes.AddShape(msoShapeRectangle, 10, 10, 100, 40);
  Shape text = shapes.AddTextbox(msoTextOrientationHorizontal, 30, 20, 20, 10);
  Shape other = shapes.AddShape(msoShapeOval, 0, 0, 5, 5);
  Shape group = shapes.Range({"Rectangle 1", "TextBox 2"}).Group();
  EXPECT_EQ(group.Type(), msoGroup);
  EXPECT_EQ(shapes.Count(), 2);
  EXPECT_EQ(names(shapes), (std::vector<std::string>{"Group 4", "Oval 3"}));
  EXPECT_EQ(shapes("TextBox 2"), text);  // members are still found by name
  EXPECT_DOUBLE_EQ(group.Width(), 100);
  group.setLeft(50);
  EXPECT_DOUBLE_EQ(back.Left(), 50);
  EXPECT_DOUBLE_EQ(text.Left(), 70);
  group.setWidth(200);  // scales about the group's corner
  EXPECT_DOUBLE_EQ(text.Left(), 90);
  EXPECT_DOUBLE_EQ(text.Width(), 40);
  EXPECT_THROW(other.GroupItems(), vb::Error);
  EXPECT_THROW(ShapeRange({other}).Group(), vb::Error);

  ShapeRange members = group.Ungroup();
  EXPECT_EQ(members.Count(), 2);
  EXPECT_EQ(names(shapes), (std::vector<std::string>{"Rectangle 1", "TextBox 2", "Oval 3"}));
  EXPECT_THROW(group.Name(), vb::Error);
  text.Delete();
  EXPECT_EQ(shapes.Count(), 2);
}

TEST_F(ShapesTest, AutoSizeFollowsTextAndFont) {
  Shape box = shapes.AddTextbox(msoTextOrientationHorizontal, 0, 0, 300, 100);
  box.TextFrame().Characters().setText("Hi");
  EXPECT_DOUBLE_EQ(box.Width(), 300);  // no AutoSize: the size stays
  box.TextFrame().setAutoSize(true);
  const double small = box.Width();
  EXPECT_LT(small, 300);
  box.TextFrame().Characters().setText("Hi there, a longer text");
  const double wide = box.Width();
  EXPECT_GT(wide, small);
  box.DrawingObject().Font().setSize(22);
  EXPECT_GT(box.Width(), wide);
  EXPECT_GT(box.Height(), 22);
  box.TextEffect().setText("Line 1\nLine 2");
  const double twoLines = box.Height();
  box.TextEffect().setText("Line 1");
  EXPECT_LT(box.Height(), twoLines);
}

TEST_F(ShapesTest, FormatsAndTopLeftCell) {
  Shape s = shapes.AddShape(msoShapeRoundedRectangle, 50, 16, 40, 30);
  s.Fill().ForeColor().setRGB(0xCCFFFF);
  s.Line().setWeight(2);
  s.Line().setVisible(msoFalse);
  s.Shadow().setVisible(msoTrue);
  s.setAdjustments(1, 0.18);
  EXPECT_EQ(s.Fill().ForeColor().RGB(), 0xCCFFFF);
  EXPECT_EQ(s.Line().Visible(), msoFalse);
  EXPECT_EQ(s.Shadow().Visible(), msoTrue);
  EXPECT_DOUBLE_EQ(s.Adjustments(1), 0.18);
  EXPECT_THROW(s.Fill().setTransparency(1.5), vb::Error);
  // Columns are 48 points and rows 15 wide by default: (50, 16) lies in B2.
  EXPECT_EQ(s.TopLeftCell().Address(false, false), "B2");
  s.setVisible(false);
  EXPECT_NE(dumpSheet(sheet).find("shape \"Rounded Rectangle 1\" autoshape 5 | 50,16 40x30 | hidden | fill #FFFFCC | line none\n"),
            std::string::npos)
      << dumpSheet(sheet);
}

}  // namespace
