// The helpers' workbook survives a save and an open: names, comments with their look, the palette.
#include <gtest/gtest.h>

#include "SharedServicesFixture.h"
#include "interop/SharedWorkbook.h"
#include "platform/excel/Comments.h"
#include "platform/excel/Shapes.h"
#include "platform/win/Environment.h"

namespace dayloom {
namespace {

using SharedWorkbookTest = testing::SharedServicesTest;

TEST_F(SharedWorkbookTest, SavedAndOpenedAgain) {
  const std::string path = win::Environ("TEMP") + "\\shared.xlsx";
  std::vector<testing::BookExpectation> expected;
  {
    excel::Application app;
    expected = testing::buildSharedServicesWorkbook(app, path);
  }
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Open(path);
  excel::Worksheet sheet = book.Worksheets()("Agenda (3)");
  for (const auto& e : expected) {
    if (e.kind == "name") {
      const std::string refersTo = sheet.getNames()(e.ref).RefersTo();
      EXPECT_EQ(refersTo, e.value[0] == '=' ? e.value : "=" + e.value) << e.ref;
    } else if (e.kind == "comment") {
      EXPECT_EQ(sheet.Range(e.ref).Comment()->Text(), e.value) << e.ref;
    } else if (e.kind == "fill") {
      EXPECT_EQ(testing::rgbHex(static_cast<long>(sheet.Range(e.ref).Interior().Color().numberValue())), e.value) << e.ref;
    }
  }
  EXPECT_EQ(app.Evaluate("'Agenda (3)'!Dayloom_Title").stringValue(), "Say \"hi\" & 'bye'");
  EXPECT_EQ(book.Colors(19), 0xE1F9F9);

  const excel::Shape styled = sheet.Range("A1").Comment()->Shape();
  EXPECT_EQ(styled.Line().Style(), excel::msoLineSingle);
  EXPECT_EQ(styled.Line().ForeColor().RGB(), 0x003300);
  EXPECT_EQ(styled.Line().Weight(), 1);
  EXPECT_EQ(styled.Fill().ForeColor().RGB(), 0xCCFFFF);
  EXPECT_EQ(styled.Shadow().ForeColor().RGB(), 0x969696);
  EXPECT_EQ(styled.Shadow().Transparency(), 0.5);
  const excel::Shape note = sheet.Range("B1").Comment()->Shape();
  EXPECT_EQ(note.Line().ForeColor().SchemeColor(), 12);
  EXPECT_EQ(note.Shadow().ForeColor().SchemeColor(), 44);
  EXPECT_EQ(note.Shadow().Visible(), excel::msoTrue);
}

TEST_F(SharedWorkbookTest, LineStylesAndSchemeColoursKeptInFiles) {
  const std::string path = win::Environ("TEMP") + "\\lines.xlsx";
  {
    excel::Application app;
    excel::Workbook& book = app.Workbooks().Add();
    excel::Worksheet sheet = book.Worksheets()(1);
    for (int style = excel::msoLineSingle; style <= excel::msoLineThickBetweenThin; ++style) {
      excel::Shape s = sheet.Cells(style, 1).AddComment("x").Shape();
      s.Line().setStyle(style);
      s.Fill().ForeColor().setSchemeColor(80);
      s.Line().setVisible(style == excel::msoLineSingle ? excel::msoFalse : excel::msoTrue);
    }
    book.SaveAs(path);
  }
  excel::Application app;
  excel::Worksheet sheet = app.Workbooks().Open(path).Worksheets()(1);
  for (int style = excel::msoLineSingle; style <= excel::msoLineThickBetweenThin; ++style) {
    const excel::Shape s = sheet.Cells(style, 1).Comment()->Shape();
    EXPECT_EQ(s.Line().Style(), style);
    EXPECT_EQ(s.Fill().ForeColor().SchemeColor(), 80);
    EXPECT_EQ(s.Fill().ForeColor().RGB(), 0xE1FFFF);
    EXPECT_EQ(s.Line().Visible(), style == excel::msoLineSingle ? excel::msoFalse : excel::msoTrue);
  }
  EXPECT_EQ(sheet.Range("A1").Comment()->Shape().Line().ForeColor().SchemeColor(), -1) << "set by value";
}

}  // namespace
}  // namespace dayloom
