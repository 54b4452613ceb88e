#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/SheetDump.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Error.h"
#include "tests/platform/excel/SheetTestSupport.h"

namespace {

using namespace excel;

class StylesTest : public test::SheetTest {
 protected:

  // A style as the calendar builders make theirs: text format, own font and alignment, a fill
  // that applying does not carry.
  Style blankDates(Workbook& book, const char* name = "Dayloom_BlankDates_1") {
    Style s = book.Styles().Add(name);
    s.setNumberFormat("@");
    s.Font().setName("Arial Narrow");
    s.Font().setSize(9);
    s.setHorizontalAlignment(xlLeft);
    s.setVerticalAlignment(xlTop);
    s.setWrapText(true);
    s.Interior().setColor(0xD9D9D9);
    s.setIncludePatterns(false);
    s.setIncludeBorder(false);
    s.setIncludeProtection(false);
    return s;
  }
};

TEST_F(StylesTest, CollectionHasNormalAndFindsByNameWithoutCase) {
  EXPECT_EQ(wb.Styles().Count(), 1);
  Style normal = wb.Styles()("normal");
  EXPECT_EQ(normal.Name(), "Normal");
  EXPECT_TRUE(normal.BuiltIn());
  EXPECT_EQ(normal.Font().Name().stringValue(), "Calibri");
  blankDates(wb);
  EXPECT_EQ(wb.Styles().Count(), 2);
  EXPECT_EQ(wb.Styles()(2).Name(), "Dayloom_BlankDates_1");
  EXPECT_FALSE(wb.Styles()("DAYLOOM_blankdates_1").BuiltIn());
  EXPECT_THROW(wb.Styles().Add("dayloom_BlankDates_1"), vb::Error);
  EXPECT_THROW(wb.Styles()("Missing"), vb::Error);
  EXPECT_THROW(ws.Range("A1").setStyle("Missing"), vb::Error);
  EXPECT_THROW(wb.Styles()(3), vb::Error);
}

TEST_F(StylesTest, LookUpByNameFollowsTheListAsItChanges) {
  detail::WorkbookData& book = wb.data();
  // Enough styles that the list's storage moves as it grows; each still found by its name in any case.
  for (int i = 1; i <= 40; ++i) wb.Styles().Add("Kind " + std::to_string(i));
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(detail::findStyle(book, "KIND " + std::to_string(i)), std::uint32_t(i)) << i;
  EXPECT_FALSE(detail::findStyle(book, "Kind 41"));

  // Case beyond ASCII, one character folding into ASCII, and a name that only differs by length.
  wb.Styles().Add("\xC3\x84rger");  // "Ärger"
  wb.Styles().Add("T\xC4\xB0tle");  // U+0130 folds to "i"
  EXPECT_EQ(detail::findStyle(book, "\xC3\xA4RGER"), std::uint32_t(41));
  EXPECT_EQ(detail::findStyle(book, "title"), std::uint32_t(42));
  EXPECT_THROW(wb.Styles().Add("TITLE"), vb::Error) << "a name in use under another case";
  EXPECT_FALSE(detail::findStyle(book, "Kind 4 "));

  // A name changed in place: the old name is gone, the new one found, and the rest unchanged.
  book.styles[3].name = "Renamed";
  EXPECT_FALSE(detail::findStyle(book, "Kind 3"));
  EXPECT_EQ(detail::findStyle(book, "renamed"), std::uint32_t(3));
  EXPECT_EQ(detail::findStyle(book, "kind 4"), std::uint32_t(4));

  // The list replaced as a whole (as reading a file does), shorter and then as long again.
  const std::vector<StyleRecord> before = book.styles;
  book.styles = {StyleRecord::normal()};
  EXPECT_FALSE(detail::findStyle(book, "Kind 4"));
  EXPECT_EQ(detail::findStyle(book, "NORMAL"), std::uint32_t(0));
  std::vector<StyleRecord> reordered(before.rbegin(), before.rend());
  book.styles = reordered;
  EXPECT_EQ(detail::findStyle(book, "Kind 4"), std::uint32_t(reordered.size() - 5));
  EXPECT_EQ(detail::findStyle(book, "normal"), std::uint32_t(reordered.size() - 1));
  ws.Range("A1").setStyle("kind 4");
  EXPECT_EQ(ws.Range("A1").Style().Name(), "Kind 4");
}

TEST_F(StylesTest, ApplyingReplacesOnlyWhatTheStyleIncludes) {
  Range a = ws.Range("A1:B2");
  a.Font().setBold(true);
  a.Interior().setColorIndex(6);
  a.setHorizontalAlignment(xlRight);
  Style s = blankDates(wb);
  a.setStyle("Dayloom_BlankDates_1");
  EXPECT_EQ(a.Style().Name(), "Dayloom_BlankDates_1");
  EXPECT_EQ(a.NumberFormat().stringValue(), "@");
  EXPECT_EQ(a.Font().Name().stringValue(), "Arial Narrow");
  EXPECT_FALSE(a.Font().Bold().boolValue());  // the font is the style's, bold included
  EXPECT_EQ(a.HorizontalAlignment().numberValue(), xlLeft);
  EXPECT_TRUE(a.WrapText().boolValue());
  EXPECT_EQ(a.Interior().ColorIndex().numberValue(), 6);  // patterns not included: the cells keep theirs

  // Formatting applied afterwards stays on top; the rest keeps following the style.
  ws.Range("A1").Font().setItalic(true);
  ws.Range("A1").setHorizontalAlignment(xlCenter);
  s.setVerticalAlignment(xlCenter);
  s.Font().setSize(12);
  EXPECT_TRUE(ws.Range("A1").Font().Italic().boolValue());
  EXPECT_EQ(ws.Range("A1").HorizontalAlignment().numberValue(), xlCenter);
  EXPECT_EQ(ws.Range("B2").Font().Size().numberValue(), 12);
  EXPECT_EQ(ws.Range("B2").VerticalAlignment().numberValue(), xlCenter);
  EXPECT_EQ(ws.Range("A1").Font().Size().numberValue(), 9);  // its own font now

  // Applying again replaces the direct formatting of included parts.
  ws.Range("A1").setStyle(s);
  EXPECT_FALSE(ws.Range("A1").Font().Italic().boolValue());
  EXPECT_EQ(ws.Range("A1").HorizontalAlignment().numberValue(), xlLeft);
}

// Applying a style to cells of one format, again and again, follows the parts the style includes at
// each application: a format met before under other included parts gives another result.
TEST_F(StylesTest, ReappliedStyleFollowsThePartsItIncludesNow) {
  Style s = blankDates(wb);
  Range own = ws.Range("A1:D1");
  own.Font().setBold(true);
  own.Interior().setColorIndex(6);
  ws.Range("A1").setStyle(s);
  s.setIncludeFont(false);
  ws.Range("B1").setStyle(s);
  s.setIncludePatterns(true);
  ws.Range("C1").setStyle(s);
  s.setIncludeFont(true);
  s.setIncludePatterns(false);
  ws.Range("D1").setStyle(s);
  const struct {
    const char* cell;
    bool bold;
    int fill;
  } cases[] = {{"A1", false, 6}, {"B1", true, 6}, {"C1", true, xlNone}, {"D1", false, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(ws.Range(c.cell).Font().Bold().boolValue(), c.bold);
    EXPECT_EQ(ws.Range(c.cell).Interior().ColorIndex().numberValue(), c.fill);
    EXPECT_EQ(ws.Range(c.cell).Style().Name(), "Dayloom_BlankDates_1");
  }
}

// A font, fill or alignment set on cells that read it from their style starts from the style as it
// is then, even when the same change was met before on the same format under the style's old look.
TEST_F(StylesTest, ChangesStartFromTheStyleAsItIsNow) {
  Style s = blankDates(wb);
  s.setIncludePatterns(true);
  ws.Range("A1:B1").setStyle(s);
  ws.Range("A1").Font().setSize(14);
  ws.Range("A1").Interior().setColorIndex(6);
  ws.Range("A1").setWrapText(false);
  s.Font().setName("Courier New");
  s.Interior().setColorIndex(4);
  s.setHorizontalAlignment(xlRight);
  ws.Range("B1").Font().setSize(14);
  ws.Range("B1").Interior().setColorIndex(6);
  ws.Range("B1").setWrapText(false);
  EXPECT_EQ(ws.Range("A1").Font().Name().stringValue(), "Arial Narrow");
  EXPECT_EQ(ws.Range("B1").Font().Name().stringValue(), "Courier New");
  EXPECT_EQ(ws.Range("A1").HorizontalAlignment().numberValue(), xlLeft);
  EXPECT_EQ(ws.Range("B1").HorizontalAlignment().numberValue(), xlRight);
  for (const char* cell : {"A1", "B1"}) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(ws.Range(cell).Font().Size().numberValue(), 14);
    EXPECT_EQ(ws.Range(cell).Interior().ColorIndex().numberValue(), 6);
    EXPECT_FALSE(ws.Range(cell).WrapText().boolValue());
  }
}

TEST_F(StylesTest, NumberFormatOnlyWhenIncluded) {
  Style s = blankDates(wb, "NoNumber");
  s.setIncludeNumber(false);
  ws.Range("C1").setNumberFormat("0.00");
  ws.Range("C1").setStyle("NoNumber");
  EXPECT_EQ(ws.Range("C1").NumberFormat().stringValue(), "0.00");
  EXPECT_THROW(s.setNumberFormat("0\"x"), vb::Error);
}

TEST_F(StylesTest, StyleTravelsWithCopiedCells) {
  blankDates(wb);
  ws.Range("A1").setValue(vb::Variant("entry"));
  ws.Range("A1").setStyle("Dayloom_BlankDates_1");
  ws.Range("A1").Font().setBold(true);

  Workbook& target = app.Workbooks().Add();
  Worksheet there = target.Worksheets()(1);
  ws.Range("A1").Copy(there.Range("C3"));
  Range copied = there.Range("C3");
  EXPECT_EQ(target.Styles().Count(), 2);
  EXPECT_EQ(copied.Style().Name(), "Dayloom_BlankDates_1");
  EXPECT_EQ(copied.Font().Name().stringValue(), "Arial Narrow");
  EXPECT_TRUE(copied.Font().Bold().boolValue());
  EXPECT_EQ(copied.HorizontalAlignment().numberValue(), xlLeft);
  EXPECT_EQ(target.Styles()("Dayloom_BlankDates_1").Interior().Color().numberValue(), 0xD9D9D9);

  // A workbook that has the style already keeps its own definition of it.
  Workbook& third = app.Workbooks().Add();
  third.Styles().Add("Dayloom_BlankDates_1").setVerticalAlignment(xlCenter);
  ws.Range("A1").Copy(third.Worksheets()(1).Range("A1"));
  EXPECT_EQ(third.Styles().Count(), 2);
  EXPECT_EQ(third.Worksheets()(1).Range("A1").VerticalAlignment().numberValue(), xlCenter);
  EXPECT_TRUE(third.Worksheets()(1).Range("A1").Font().Bold().boolValue());  // its own font came along
}

TEST_F(StylesTest, SheetCopiedToANewWorkbookBringsItsStyles) {
  blankDates(wb);
  ws.Range("B2").setStyle("Dayloom_BlankDates_1");
  ws.Copy();
  Workbook& copy = app.ActiveWorkbook();
  ASSERT_NE(&copy, &wb);
  EXPECT_EQ(copy.Worksheets()(1).Range("B2").Style().Name(), "Dayloom_BlankDates_1");
  EXPECT_EQ(copy.Worksheets()(1).Range("B2").Font().Name().stringValue(), "Arial Narrow");
}

TEST_F(StylesTest, DumpListsStylesAndFormats) {
  blankDates(wb, "Mine");
  ws.Range("A1:C1").setStyle("Mine");
  ws.Range("B1").Font().setBold(true);
  ws.Range("A2").setValue(vb::Variant("ab"));
  ws.Range("A2").Characters(2, 1).Font().setItalic(true);
  ws.Rows(3).setRowHeight(30);
  ws.Columns(4).setHidden(true);
  EXPECT_EQ(dumpSheet(ws),
            "sheet \"Sheet1\"\n"
            "A1 = empty | format \"@\"\n"
            "B1 = empty | format \"@\"\n"
            "C1 = empty | format \"@\"\n"
            "A2 = text \"ab\"\n"
            "cellstyle \"Mine\" NFA--- number \"@\" | font \"Arial Narrow\" 9; fill 1 #D9D9D9 auto; align -4131 -4160 wrap\n"
            "format A1 style \"Mine\" | font \"Arial Narrow\" 9; align -4131 -4160 wrap\n"
            "format B1 style \"Mine\" | font \"Arial Narrow\" 9 bold; align -4131 -4160 wrap\n"
            "format C1 style \"Mine\" | font \"Arial Narrow\" 9; align -4131 -4160 wrap\n"
            "runs A2 | 0 | 1 font \"Calibri\" 11 italic\n"
            "height 3 30\n"
            "hidden column D\n");
}

// A line set on cells whose lines come from their style starts from the style's lines as they are
// then: an edit met before on the same format, when the style's lines were others, gives another result.
TEST_F(StylesTest, BorderEditsStartFromTheStyleAsItIsNow) {
  Style boxed = wb.Styles().Add("Boxed");
  Borders(boxed.formatTarget())(xlEdgeTop).setLineStyle(xlDash);
  ws.Range("A1:C1").setStyle("Boxed");
  ws.Range("A1").Borders()(xlEdgeBottom).setWeight(xlThick);
  Borders(boxed.formatTarget())(xlEdgeTop).setLineStyle(xlDouble);
  ws.Range("B1").Borders()(xlEdgeBottom).setWeight(xlThick);
  boxed.setIncludeBorder(false);
  ws.Range("C1").Borders()(xlEdgeBottom).setWeight(xlThick);
  ws.Range("A3:C3").setStyle("Boxed");  // lines no longer included: the cells show Normal's
  ws.Range("A3:C3").Borders()(xlEdgeBottom).setWeight(xlThick);
  const struct {
    const char* cell;
    int top;
  } cases[] = {{"A1", xlDash}, {"B1", xlDouble}, {"C1", xlNone}, {"A3", xlNone}, {"C3", xlNone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(ws.Range(c.cell).Borders()(xlEdgeTop).LineStyle().numberValue(), c.top);
    EXPECT_EQ(ws.Range(c.cell).Borders()(xlEdgeBottom).Weight().numberValue(), xlThick);
  }
  // The same edit repeated over ranges that share formats gives what one edit over all of them gives.
  for (const char* row : {"5", "6"}) {
    for (const char* column : {"A", "B", "C"}) {
      Range cell = ws.Range(std::string(column) + row);
      cell.Borders()(xlEdgeLeft).setLineStyle(xlContinuous);
      cell.Borders()(xlEdgeLeft).setWeight(xlMedium);
      cell.Borders()(xlEdgeLeft).setColor(0x0000FF);
    }
  }
  ws.Range("A8:C8").Borders()(xlInsideVertical).setLineStyle(xlContinuous);
  for (const char* cell : {"B5", "C6"}) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(ws.Range(cell).Borders()(xlEdgeLeft).Weight().numberValue(), xlMedium);
    EXPECT_EQ(ws.Range(cell).Borders()(xlEdgeLeft).Color().numberValue(), 0x0000FF);
  }
  EXPECT_EQ(ws.Range("A5").Borders()(xlEdgeRight).Color().numberValue(), 0x0000FF);  // the facing side follows
  EXPECT_EQ(ws.Range("C5").Borders()(xlEdgeRight).LineStyle().numberValue(), xlNone);
  EXPECT_EQ(ws.Range("B8").Borders()(xlEdgeLeft).LineStyle().numberValue(), xlContinuous);
  EXPECT_EQ(ws.Range("B8").Borders()(xlEdgeLeft).Weight().numberValue(), xlThin);
}

}  // namespace
