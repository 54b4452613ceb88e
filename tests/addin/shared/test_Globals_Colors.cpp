#include "addin/shared/Globals_Colors.h"

#include <gtest/gtest.h>

#include "SharedServicesFixture.h"
#include "platform/excel/Palette.h"
#include "platform/vb/Error.h"

namespace dayloom {
namespace {

constexpr ColorLong rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

TEST(Colors, LightAndDarkByGreenOnly) {
  EXPECT_FALSE(ColorIsLight(kSystemWindowText));
  EXPECT_FALSE(ColorIsLight(rgb(255, 147, 255)));
  EXPECT_TRUE(ColorIsLight(rgb(0, 148, 0)));
}

TEST(Colors, SplitTruncatesTowardZero) {
  int r = 0, g = 0, b = 0;
  SplitRGB(0xFF8040, r, g, b);
  EXPECT_EQ(std::tie(r, g, b), std::make_tuple(64, 128, 255));
  // -1 / 256 is 0 toward zero (an arithmetic shift would give -1, so green 255).
  SplitRGB(-1, r, g, b);
  EXPECT_EQ(std::tie(r, g, b), std::make_tuple(255, 0, 0));
  SplitRGB(kSystemWindowText, r, g, b);
  EXPECT_EQ(std::tie(r, g, b), std::make_tuple(8, 1, 1));  // shifts would give 8, 0, 0
}

TEST(Colors, DarkenRoundsHalvesToEvenAfterWideningTheFraction) {
  struct Case {
    ColorLong color;
    float fraction;
    ColorLong want;
  };
  for (const Case& c : {Case{rgb(200, 100, 50), 0.5f, rgb(100, 50, 25)},
                        Case{rgb(10, 14, 0), 0.25f, rgb(8, 10, 0)},     // 2.5 to 2, 3.5 to 4
                        Case{rgb(5, 0, 0), 0.1f, rgb(4, 0, 0)},         // 0.1f is a little above 0.1: 0.5000000075 rounds up
                        Case{rgb(200, 100, 50), 1.5f, rgb(0, 0, 0)}}) {  // below 0 stops at 0
    EXPECT_EQ(DarkenColor(c.color, c.fraction), c.want) << std::hex << c.color << " " << c.fraction;
  }
}

class PaletteTest : public testing::SharedServicesTest {
 protected:
  excel::Application app;
};

TEST_F(PaletteTest, ContrastFontOnlyForTheAutomaticFont) {
  excel::Workbook& book = app.Workbooks().Add();
  excel::Range cells = book.Worksheets()(1).Range("A1:B2");
  SetContrastFontColor(cells, rgb(0, 0, 80));  // dark fill, automatic (black) font
  EXPECT_EQ(cells.Cells(2, 2).Font().Color().numberValue(), 0xFFFFFF);

  excel::Range light = book.Worksheets()(1).Range("D1:D2");
  SetContrastFontColor(light, rgb(255, 255, 200));
  EXPECT_EQ(light.Font().ColorIndex().numberValue(), excel::xlAutomatic);

  excel::Range chosen = book.Worksheets()(1).Range("E1:E2");
  chosen.Font().setColor(rgb(20, 20, 20));
  SetContrastFontColor(chosen, rgb(0, 0, 0));
  EXPECT_EQ(chosen.Cells(2, 1).Font().Color().numberValue(), rgb(20, 20, 20));
}

TEST_F(PaletteTest, LookUpFindsTheFirstSlot) {
  excel::Workbook& book = app.Workbooks().Add();
  book.setColors(3, 0x123456);
  book.setColors(40, 0x123456);
  EXPECT_EQ(getColorIndex_FromColorLong(0x123456, &app), 3);
  EXPECT_EQ(FindExcelColorIndex(0x123456, nullptr, &book), 3);
  EXPECT_EQ(getColorIndex_FromColorLong(0x010203, &app), 0);
}

TEST_F(PaletteTest, LookUpWithoutAWorkbookSearchesTheDefaultPaletteAndAddsNone) {
  const ColorLong tenth = static_cast<ColorLong>(excel::Palette::defaults()[9]);
  EXPECT_EQ(getColorIndex_FromColorLong(tenth, &app), 10);
  EXPECT_EQ(app.Workbooks().Count(), 0);
  EXPECT_EQ(getColorIndex_FromColorLong(tenth, nullptr), 0);
  EXPECT_TRUE(logged("getColorIndex_FromColorLong"));
}

TEST_F(PaletteTest, ShadingSlotsAndRamps) {
  excel::Workbook& book = app.Workbooks().Add();
  const long untouched24 = book.Colors(24);
  AddShadingColorsToPalette(book);
  SetPaletteLightBlue(book);
  SetPaletteCustomYellow(book);
  const std::vector<std::pair<long, long>> slots = {
      {17, 0xA5B3E5}, {18, 0x9DACE3}, {19, 0xE1F9F9}, {20, 0xAEBAE8}, {21, 0xC1CAED}, {22, 0xD5DBF3}, {23, 0xF7EEE8},
      {25, 0xFFF3FA}, {26, 0xFFE7F6}, {27, 0xFFCDEC}, {28, 0xFFB7E4}, {29, 0xFFA3DC}, {30, 0xFFCDEC}, {31, 0xFFF3FA}};
  for (const auto& [slot, color] : slots) EXPECT_EQ(book.Colors(slot), color) << slot;
  EXPECT_EQ(book.Colors(24), untouched24);

  vb::Array five(1, 5), seven(1, 7);
  GetShadingColorRamps(five, seven);
  EXPECT_EQ(five(2).numberValue(), 0x9DACE3);
  EXPECT_EQ(seven(6), seven(3));
  EXPECT_EQ(seven(7), seven(1));

  vb::Array shortList(1, 3);
  GetShadingColorRamps(shortList, seven);
  EXPECT_EQ(shortList(3).numberValue(), 0xAEBAE8);
  EXPECT_TRUE(logged("Set_Ovulation_Color_Pallete_To_Excel"));
}

TEST_F(PaletteTest, CustomYellowFromTheStore) {
  excel::Workbook& book = app.Workbooks().Add();
  for (const auto& [stored, want] : std::vector<std::pair<std::string, long>>{
           {"", 0xE1F9F9}, {"0", 0xE1F9F9}, {"yellow", 0xE1F9F9}, {"65535", 65535}}) {
    WriteSetting("Dayloom", "Dayloom", "CustomYellow", stored);
    SetPaletteCustomYellow(book);
    EXPECT_EQ(book.Colors(19), want) << stored;
  }
}

}  // namespace
}  // namespace dayloom
