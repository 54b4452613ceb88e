// The colour pop-ups: what init marks, what a pick or a cancel hands back, the Excel palette and its
// workbook, placement, captions and pictures.
#include "DialogsFixture.h"

#include "../../support/Pictures.h"
#include "addin/dialogs/FormVB_Color.h"
#include "addin/dialogs/FormVB_ColorNew.h"
#include "platform/excel/Workbook.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"

namespace dayloom::testing {
namespace {

// Colours are held as blue, green, red from the high byte down, so red is 0x0000FF and #B08B59
// reads 0x598BB0.
constexpr std::int32_t kRed = 0x0000FF;

// Two pop-ups are tested here and they mark the current colour differently: FormVB_Color by the
// border of a swatch, read with bordered, and FormVB_ColorNew by four lines around it, read with
// frame and compared with around.
class ColorPopupTest : public DialogsTest {
 protected:
  // Shows the pop-up modally and runs the step inside the modal loop.
  void showWith(ColorPopup& popup, const std::function<void()>& act) {
    // The step has to be queued first, because showOver does not return until the pop-up is
    // closed. For the same reason each step must end with something that closes it.
    ui().then(act);
    popup.showOver(nullptr);
  }
  // Looks at the 56 palette swatches and leaves out label 0, the default entry. Returning a list
  // instead of one number lets a test notice a second mark.
  static std::vector<int> bordered(const FormVB_Color& p) {
    std::vector<int> out;
    for (int i = 1; i <= 56; ++i)
      if (p.Label1(i).borderStyle() == 1) out.push_back(i);
    return out;
  }
  // The hover frame's rectangle: left, top, right, bottom.
  static std::array<double, 4> frame(const FormVB_ColorNew& p) {
    return {p.aColorBorder[1]->x1(), p.aColorBorder[0]->y1(), p.aColorBorder[2]->x1(), p.aColorBorder[3]->y1()};
  }
  // The frame lies 15 twips outside the control on each side, which is one pixel at the scale the
  // frame test asserts before using this.
  static std::array<double, 4> around(const forms::Control& c) {
    return {c.left() - 15, c.top() - 15, c.left() + c.width() + 15, c.top() + c.height() + 15};
  }
};

TEST_F(ColorPopupTest, PalettePopupMarksTheLastMatchOrTheFirstSwatch) {
  {
    FormVB_Color p;
    // An empty host means no Excel, and -1 stands for the default colour. This pop-up then marks
    // swatch 1 and leaves the default label plain.
    p.init(vb::Variant(), -1);
    EXPECT_EQ(bordered(p), std::vector<int>{1});
    EXPECT_FALSE(p.Label1(0).font().bold());
    EXPECT_FALSE(p.isExcel);
  }
  {
    FormVB_Color p;
    p.init(vb::Variant(), kRed);
    EXPECT_EQ(bordered(p), std::vector<int>{3});
  }
  // A palette colour twice: the higher element keeps the mark, here an unseen one.
  excel::Workbook& book = excel_.Workbooks().Add();
  // Entry 20 gets the same red as entry 3, so two swatches match the initial colour.
  book.setColors(20, book.Colors(3));
  FormVB_Color p;
  p.init(excelHost(), kRed);
  EXPECT_TRUE(p.isExcel);
  EXPECT_EQ(bordered(p), std::vector<int>{20});
  // A top at or past the client height puts swatch 20 outside the visible part of the window, so
  // the user sees no mark at all.
  EXPECT_GE(p.Label1(20).top(), p.scaleHeight());
}

TEST_F(ColorPopupTest, FixedPopupFramesTheCustomSwatchOrDefault) {
  const double px = forms::Screen::twipsPerPixelX();
  // The helper around uses a plain 15, so at another screen scale the comparisons below would fail
  // for the wrong reason.
  ASSERT_EQ(px, 15);
  {
    FormVB_ColorNew p;
    p.init(vb::Variant(), -1);
    EXPECT_TRUE(p.Label1(0).font().bold());
    EXPECT_EQ(frame(p), around(p.Label1(0)));
    EXPECT_EQ(p.Label1(62).backColor(), 0x598BB0u);  // #B08B59 kept
  }
  {
    FormVB_ColorNew p;
    p.init(vb::Variant(), kRed);
    // The initial colour is copied into the custom swatch even though swatch 3 holds the same red,
    // and the frame follows it there.
    EXPECT_EQ(p.Label1(62).backColor(), static_cast<forms::OleColor>(kRed));
    EXPECT_EQ(frame(p), around(p.Label1(62)));  // not swatch 3
    EXPECT_FALSE(p.Label1(0).font().bold());
    showWith(p, [&] {
      // Moving over the caption "Custom:" leaves the frame where it was.
      ui().mouseMove(p.Label1(63), 10, 10);
      EXPECT_EQ(frame(p), around(p.Label1(62)));
      ui().mouseMove(p.Label1(17), 10, 10);
      EXPECT_EQ(frame(p), around(p.Label1(17)));
      // Closes the pop-up, so the modal loop ends and showWith returns.
      ui().press(forms::vbKeyEscape);
    });
  }
}

TEST_F(ColorPopupTest, PicksAndCancels) {
  // The colour is compared only when success is true; in the cancelling cases the 0 is just a
  // filler.
  struct Case {
    const char* what;
    std::function<void(FormVB_ColorNew&)> act;
    bool success;
    std::int32_t color;
  };
  const std::vector<Case> cases = {
      {"default", [&](FormVB_ColorNew& p) { ui().click(p.Label1(0)); }, true, -1},
      {"swatch 3", [&](FormVB_ColorNew& p) { ui().click(p.Label1(3)); }, true, kRed},
      {"custom swatch", [&](FormVB_ColorNew& p) { ui().click(p.Label1(62)); }, true, 0x00FF00},
      // The caption beside the custom swatch hands back that swatch's colour, not a system colour.
      {"custom caption", [&](FormVB_ColorNew& p) { ui().click(p.Label1(63)); }, true, 0x00FF00},
      {"escape", [&](FormVB_ColorNew&) { ui().press(forms::vbKeyEscape); }, false, 0},
      {"enter", [&](FormVB_ColorNew&) { ui().press(forms::vbKeyReturn); }, false, 0},
      {"press left", [&](FormVB_ColorNew& p) { p.MouseDown(forms::vbLeftButton, 0, -15, 300); }, false, 0},
      {"press above", [&](FormVB_ColorNew& p) { p.MouseDown(forms::vbLeftButton, 0, 300, -15); }, false, 0},
      {"release below",
       [&](FormVB_ColorNew& p) { p.MouseUp(forms::vbLeftButton, 0, 300, p.scaleHeight() + 15); }, false, 0},
  };
  for (const Case& c : cases) {
    // A new pop-up for each case keeps one case's result from passing for the next one's.
    FormVB_ColorNew p;
    // The custom swatch starts out green, which tells a pick of it apart from a pick of the red
    // swatch 3.
    p.init(vb::Variant(), 0x00FF00);
    showWith(p, [&] { c.act(p); });
    EXPECT_EQ(p.success, c.success) << c.what;
    if (c.success) {
      EXPECT_EQ(p.selectedColor, c.color) << c.what;
    }
    EXPECT_FALSE(p.visible()) << c.what;
  }
  // Inside the window the mouse rules do nothing.
  FormVB_ColorNew p;
  p.init(vb::Variant(), -1);
  showWith(p, [&] {
    p.MouseDown(forms::vbLeftButton, 0, 10, 10);
    // The far corner itself still counts as inside. The case "release below" lies one pixel
    // further down, at the height plus 15, and does close the pop-up.
    p.MouseUp(forms::vbLeftButton, 0, p.scaleWidth(), p.scaleHeight());
    EXPECT_TRUE(p.visible());
    ui().click(p.Label1(2));
  });
  EXPECT_TRUE(p.success);
  EXPECT_EQ(p.selectedColor, 0xFFFFFF);
  EXPECT_EQ(p.selectedColorIndex, 2);
}

TEST_F(ColorPopupTest, CustomColourComesFromTheColourDialog) {
  FormVB_ColorNew p;
  p.init(vb::Variant(), -1);
  showWith(p, [&] {
    // The answers are used in the order they are queued: the first click on the button meets the
    // cancel and leaves the swatch alone, the second one gets 0x123456.
    ui().cancelColor();
    ui().answerColor(0x123456);
    ui().click(p.CommandPickCustom);
    EXPECT_EQ(p.Label1(62).backColor(), 0x598BB0u);
    ui().click(p.CommandPickCustom);
    EXPECT_EQ(p.Label1(62).backColor(), 0x123456u);
    EXPECT_TRUE(p.visible());  // the pop-up stays open
    // Choosing in the colour dialog only fills the custom swatch. It takes this click to make the
    // colour the result.
    ui().click(p.Label1(62));
  });
  EXPECT_EQ(p.selectedColor, 0x123456);
}

TEST_F(ColorPopupTest, ExcelPaletteFillsSwatchesAndAnAddedWorkbookIsClosedAgain) {
  // The test depends on starting with no workbook, as only then does init have to add one to get a
  // palette.
  ASSERT_EQ(excel_.Workbooks().Count(), 0);
  {
    FormVB_ColorNew p;
    // The added workbook stays open as long as the pop-up exists. The braces matter: it is gone
    // once p has been destroyed, which the count after the block checks.
    p.init(excelHost(), -1);
    EXPECT_EQ(excel_.Workbooks().Count(), 1);
    const excel::Workbook& book = excel_.ActiveWorkbook();
    for (int i : {1, 17, 24, 32, 56}) EXPECT_EQ(static_cast<long>(p.Label1(i).backColor()), book.Colors(i)) << i;
    EXPECT_EQ(p.Label1(57).backColor(), 0x598BB0u);  // the fixed elements stay
  }
  EXPECT_EQ(excel_.Workbooks().Count(), 0);
  // An open workbook is used and left open.
  excel::Workbook& book = excel_.Workbooks().Add();
  book.setColors(5, 0x010203);
  {
    FormVB_Color p;
    // The match is made against the open workbook's palette, where entry 5 was just changed to
    // this colour.
    p.init(excelHost(), 0x010203);
    EXPECT_EQ(bordered(p), std::vector<int>{5});
  }
  EXPECT_EQ(excel_.Workbooks().Count(), 1);
}

TEST_F(ColorPopupTest, ChoosesTheClassByHostAndVersionAndKeepsItOnScreen) {
  // Only Excel below version 12 gets the palette pop-up. From 12 on, and without Excel at any
  // version, the fixed one is used.
  EXPECT_EQ(colorPopupClassFor(true, 11), ColorPopupClass::Palette);
  EXPECT_EQ(colorPopupClassFor(true, 12), ColorPopupClass::Fixed);
  EXPECT_EQ(colorPopupClassFor(false, 11), ColorPopupClass::Fixed);
  EXPECT_NE(dynamic_cast<FormVB_Color*>(createColorPopup(ColorPopupClass::Palette).get()), nullptr);
  EXPECT_NE(dynamic_cast<FormVB_ColorNew*>(createColorPopup(ColorPopupClass::Fixed).get()), nullptr);

  FormVB_ColorNew p;
  placeOnScreen(p, 2000, 3000);
  EXPECT_EQ(p.left(), 2000);
  EXPECT_EQ(p.top(), 3000);
  // Asking for a place 100 twips from the far corner would push most of the window off the screen,
  // so it is moved back until its edges meet the screen's.
  placeOnScreen(p, forms::Screen::width() - 100, forms::Screen::height() - 100);
  EXPECT_EQ(p.left() + p.width(), forms::Screen::width());
  EXPECT_EQ(p.top() + p.height(), forms::Screen::height());
  placeOnScreen(p, -900, -900);
  EXPECT_EQ(p.left(), 0);
  EXPECT_EQ(p.top(), 0);

  // Under an icon: centred on its left edge, 53 pixels down, and still kept on the screen.
  const double py = forms::Screen::twipsPerPixelY();
  placeUnderIcon(p, 4000, 2000);
  EXPECT_DOUBLE_EQ(p.left(), 4000 - p.width() / 2);
  EXPECT_DOUBLE_EQ(p.top(), 2000 + 53 * py);
  // Both limits at once: half the width to the left of 0 is negative and becomes 0, and a top
  // below the screen is pulled up until the bottom edge fits.
  placeUnderIcon(p, 0, forms::Screen::height());
  EXPECT_EQ(p.left(), 0);
  EXPECT_EQ(p.top() + p.height(), forms::Screen::height());
}

TEST_F(ColorPopupTest, CaptionsAndPictures) {
  const struct {
    int language;
    const char* def;
    const char* custom;
  } cases[] = {{1, "Default", "Custom:"}, {2, "Predeterminado", "Person."}, {3, "Padrão", "Person."}, {4, "Default", "Custom:"}};
  for (const auto& c : cases) {
    // The language is set before either pop-up is built, so both take their captions from it.
    language(c.language);
    FormVB_ColorNew fixed;
    fixed.init(vb::Variant(), kRed);
    EXPECT_EQ(fixed.Label1(0).caption(), c.def);
    EXPECT_EQ(fixed.Label1(63).caption(), c.custom);
    FormVB_Color palette;
    palette.init(vb::Variant(), kRed);
    EXPECT_EQ(palette.Label1(0).caption(), c.def);
    if (c.language == 4) continue;  // French shows the English picture
    const std::string suffix = std::string("_") + languageName(c.language);
    forms::testing::expectMatchesGolden(ui().screenshot(fixed), "colornew" + suffix);
    forms::testing::expectMatchesGolden(ui().screenshot(palette), "color" + suffix);
  }
  excel::Workbook& book = excel_.Workbooks().Add();
  book.setColors(3, 0x336699);
  // The loop ended with French, so English has to be set again for the picture named "en".
  language(1);
  FormVB_Color palette;
  palette.init(excelHost(), 0x336699);
  forms::testing::expectMatchesGolden(ui().screenshot(palette), "color_excel_en");
}

}  // namespace
}  // namespace dayloom::testing
