// The palette dialog through ColorPicker: the kind of result by host, the custom entry, the
// preview, the added workbook, and the pictures.
#include "DialogsFixture.h"

#include <fstream>
#include <iterator>

#include "../../support/Pictures.h"
#include "addin/dialogs/ColorPicker.h"
#include "addin/dialogs/FormColors.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/win/Paths.h"
#include "platform/excel/Workbook.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"

namespace dayloom::testing {
namespace {

// The tests go in through ColorPicker, as callers do, and not through the form. What pick returns
// is therefore the final answer: a palette index with Excel as host, a colour without it.
class FormColorsTest : public DialogsTest {
 protected:
  // PickColor with a step run inside the dialog.
  std::int32_t pick(const vb::Variant& host, std::int32_t init, bool calendarMode,
                    const std::function<void(FormColors&)>& act) {
    // Queued before PickColor, which blocks while the dialog is open. The step finds the form as
    // the active one, and it must pick or cancel so that the call can return.
    ui().then([&] {
      auto* form = dynamic_cast<FormColors*>(forms::Screen::activeForm());
      ASSERT_NE(form, nullptr);
      act(*form);
    });
    return ColorPicker().PickColor(host, init, false, calendarMode);
  }
  // The pointer moves over the label before the click, so the dialog sees the same sequence as
  // from a real mouse.
  void moveAndClick(forms::Label& l) {
    ui().mouseMove(l, 20, 20);
    ui().click(l);
  }
};

TEST_F(FormColorsTest, ExcelGivesPaletteIndexesAndHidesTheMiddleRows) {
  excel::Workbook& book = excel_.Workbooks().Add();
  book.setColors(3, 0x0000FF);
  // Swatches 1 to 56 answer with their own number. Swatch 57 is the custom entry and stands for
  // palette entry 24, so it answers 24.
  const struct {
    int swatch;
    std::int32_t expected;
  } cases[] = {{1, 1}, {16, 16}, {33, 33}, {56, 56}, {57, 24}};
  for (const auto& c : cases) {
    const std::int32_t got = pick(excelHost(), 3, true, [&](FormColors& f) {
      EXPECT_TRUE(f.isExcel());
      // Samples of the rows 17 to 32, which are hidden in Excel; Frame2 is moved to where swatch
      // 17 was and takes up their room.
      for (int i : {17, 24, 32}) EXPECT_FALSE(f.swatch[i]->visible());
      EXPECT_EQ(f.Frame2.left(), f.swatch[17]->left());
      EXPECT_EQ(f.Frame2.top(), f.swatch[17]->top());
      EXPECT_EQ(f.swatch[57]->backColor(), static_cast<forms::OleColor>(book.Colors(24)));
      moveAndClick(*f.swatch[c.swatch]);
    });
    EXPECT_EQ(got, c.expected) << c.swatch;
  }
  // A cancel gives -1, which is no palette index and also differs from the -4142 for no colour.
  EXPECT_EQ(pick(excelHost(), 3, true, [&](FormColors& f) { ui().click(f.CommandCancel); }), -1);
}

TEST_F(FormColorsTest, InitialValueMarksItsSwatchOrNoColour) {
  excel::Workbook& book = excel_.Workbooks().Add();
  book.setColors(3, 0x0000FF);
  // With Excel as host the 3 is an index, so the preview colour has to come from the workbook's
  // entry 3, set to red above.
  pick(excelHost(), 3, true, [&](FormColors& f) {
    EXPECT_EQ(f.ResultsLabel.backColor(), 0x0000FFu);
    EXPECT_EQ(f.swatch[3]->borderColor(), std::optional<forms::OleColor>(0));
    EXPECT_EQ(f.LabelSimple.backColor(), 0x0000FFu);
    ui().click(f.CommandCancel);
  });
  // No colour: the button face, no swatch marked, and accepting it gives -4142 back.
  const std::int32_t none = pick(excelHost(), xlColorIndexNone, true, [&](FormColors& f) {
    EXPECT_EQ(f.ResultsLabel.backColor(), kNoColorFace);
    for (int i = 1; i <= 56; ++i) {
      EXPECT_NE(f.swatch[i]->borderColor(), std::optional<forms::OleColor>(0)) << i;
      EXPECT_NE(f.swatch[i]->borderColor(), std::optional<forms::OleColor>(0xFF0000)) << i;
    }
    // Accepts the value the dialog was opened with, so -4142 must come back unchanged and not turn
    // into the button-face colour that is shown for it.
    f.pickLastColor();
  });
  EXPECT_EQ(none, xlColorIndexNone);
  // Indexes outside the palette do not crash; the dialog still answers, and the log says so.
  for (std::int32_t bad : {0, 57}) {
    EXPECT_EQ(pick(excelHost(), bad, true, [&](FormColors& f) { ui().click(f.CommandCancel); }), -1);
    // The log path is a Windows path and has to be turned into a host path before the stream can
    // open it.
    std::ifstream log(win::windowsToHost(LogFilePath()));
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("no palette entry " + std::to_string(bad)), std::string::npos) << text;
  }
}

TEST_F(FormColorsTest, OutsideExcelGivesColoursWithTheDesignPalette) {
  // With no host the same argument is a colour, not an index, and so is the result.
  const std::int32_t got = pick(vb::Variant(), 0x0000FF, true, [&](FormColors& f) {
    EXPECT_FALSE(f.isExcel());
    EXPECT_FALSE(f.Frame2.visible());
    EXPECT_TRUE(f.swatch[17]->visible());
    // The tag holds the colour as decimal text, "255" for this red.
    EXPECT_EQ(f.ResultsLabel.tag(), std::to_string(0x0000FF));  // swatch 3 matched
    moveAndClick(*f.swatch[17]);
    });
  EXPECT_EQ(got, 0xFF9999);  // #9999FF
  // Light colours take black text in the title bar, dark ones white.
  pick(vb::Variant(), -1, true, [&](FormColors& f) {
    f.setColor("Label2");
    EXPECT_EQ(f.ResultsLabel.foreColor(), 0u);
    f.setColor("Label1");
    EXPECT_EQ(f.ResultsLabel.foreColor(), 0xFFFFFFu);
    EXPECT_EQ(f.mp[9]->backColor(), 0u);
    ui().click(f.CommandCancel);
  });
}

TEST_F(FormColorsTest, SimpleModeShowsTheBlockWhereTheCalendarWas) {
  // With calendarMode false the sample calendar is hidden and FrameSimple takes over its position.
  pick(vb::Variant(), -1, false, [&](FormColors& f) {
    EXPECT_FALSE(f.Sample.visible());
    EXPECT_EQ(f.FrameSimple.left(), f.Sample.left());
    EXPECT_EQ(f.FrameSimple.top(), f.Sample.top());
    ui().click(f.CommandCancel);
  });
}

TEST_F(FormColorsTest, CustomEntryEditsPaletteEntry24) {
  excel::Workbook& book = excel_.Workbooks().Add();
  const std::int32_t got = pick(excelHost(), 1, true, [&](FormColors& f) {
    // The colour answer and the step that picks swatch 57 are both set up before the click on
    // Custom, since that click already needs the answer.
    ui().answerColor(0x123456);
    ui().then([&] { moveAndClick(*f.swatch[57]); });
    ui().click(f.CommandCustom);
  });
  EXPECT_EQ(got, 24);
  // The chosen colour is written into the workbook's own palette, so anything in the book that
  // uses entry 24 changes with it.
  EXPECT_EQ(book.Colors(24), 0x123456);
}

TEST_F(FormColorsTest, AWorkbookAddedForThePaletteIsClosedAgain) {
  ASSERT_EQ(excel_.Workbooks().Count(), 0);
  pick(excelHost(), 1, true, [&](FormColors& f) {
    // The added workbook is already closed while the dialog is showing; it is needed only to read
    // the palette. The colour pop-ups, in contrast, keep theirs open until they are destroyed.
    EXPECT_EQ(excel_.Workbooks().Count(), 0);
    ui().click(f.CommandCancel);
  });
  EXPECT_EQ(excel_.Workbooks().Count(), 0);
  ColorPicker picker;
  // Three results to tell apart: the index when the palette has the colour, 0 when it does not,
  // and an empty Variant when the host is no application.
  EXPECT_EQ(picker.getExcelColorIndex_FromColor(0x0000FF, excelHost()), vb::Variant(3));
  EXPECT_EQ(picker.getExcelColorIndex_FromColor(0x010203, excelHost()), vb::Variant(0));
  EXPECT_EQ(excel_.Workbooks().Count(), 0);
  EXPECT_TRUE(picker.getExcelColorIndex_FromColor(1, vb::Variant("no app")).isEmpty());
  // The high bit marks a system colour, not a mix of red, green and blue. The value is above the
  // signed range, hence the cast.
  EXPECT_FALSE(picker.isLightColor(static_cast<std::int32_t>(0x80000008u)));
  EXPECT_TRUE(picker.isLightColor(0xFFFFFF));
}

TEST_F(FormColorsTest, Pictures) {
  // An open workbook supplies the palette for the Excel pictures, so none has to be added while
  // they are taken.
  excel_.Workbooks().Add();
  for (int language : {1, 2, 3}) {
    // The loop variable hides the fixture's method of the same name, so the call needs this->.
    this->language(language);
    const std::string suffix = std::string("_") + languageName(language);
    pick(excelHost(), 3, true, [&](FormColors& f) {
      forms::testing::expectMatchesGolden(ui().screenshot(f), "palette_excel" + suffix);
      ui().click(f.CommandCancel);
    });
    pick(vb::Variant(), 0x0000FF, true, [&](FormColors& f) {
      forms::testing::expectMatchesGolden(ui().screenshot(f), "palette_word" + suffix);
      ui().click(f.CommandCancel);
    });
    pick(vb::Variant(), 0x0000FF, false, [&](FormColors& f) {
      forms::testing::expectMatchesGolden(ui().screenshot(f), "palette_simple" + suffix);
      ui().click(f.CommandCancel);
    });
  }
}

}  // namespace
}  // namespace dayloom::testing
