#include <gtest/gtest.h>

#include "platform/excel/Application.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "tests/platform/excel/SheetTestSupport.h"

namespace {

using namespace excel;

// VB's RGB(): red in the low byte.
long rgb(int r, int g, int b) { return r + g * 256L + b * 65536L; }

class PaletteTest : public test::SheetTest {};

TEST_F(PaletteTest, DefaultsAreExcelsFiftySixColours) {
  const long expected[56] = {
      rgb(0, 0, 0),       rgb(255, 255, 255), rgb(255, 0, 0),     rgb(0, 255, 0),     rgb(0, 0, 255),
      rgb(255, 255, 0),   rgb(255, 0, 255),   rgb(0, 255, 255),   rgb(128, 0, 0),     rgb(0, 128, 0),
      rgb(0, 0, 128),     rgb(128, 128, 0),   rgb(128, 0, 128),   rgb(0, 128, 128),   rgb(192, 192, 192),
      rgb(128, 128, 128), rgb(153, 153, 255), rgb(153, 51, 102),  rgb(255, 255, 204), rgb(204, 255, 255),
      rgb(102, 0, 102),   rgb(255, 128, 128), rgb(0, 102, 204),   rgb(204, 204, 255), rgb(0, 0, 128),
      rgb(255, 0, 255),   rgb(255, 255, 0),   rgb(0, 255, 255),   rgb(128, 0, 128),   rgb(128, 0, 0),
      rgb(0, 128, 128),   rgb(0, 0, 255),     rgb(0, 204, 255),   rgb(204, 255, 255), rgb(204, 255, 204),
      rgb(255, 255, 153), rgb(153, 204, 255), rgb(255, 153, 204), rgb(204, 153, 255), rgb(255, 204, 153),
      rgb(51, 102, 255),  rgb(51, 204, 204),  rgb(153, 204, 0),   rgb(255, 204, 0),   rgb(255, 153, 0),
      rgb(255, 102, 0),   rgb(102, 102, 153), rgb(150, 150, 150), rgb(0, 51, 102),    rgb(51, 153, 102),
      rgb(0, 51, 0),      rgb(51, 51, 0),     rgb(153, 51, 0),    rgb(153, 51, 102),  rgb(51, 51, 153),
      rgb(51, 51, 51)};
  for (int i = 1; i <= 56; ++i) EXPECT_EQ(wb.Colors(i), expected[i - 1]) << "index " << i;
  EXPECT_EQ(wb.Colors(20), 0xFFFFCC);
  EXPECT_THROW(wb.Colors(0), vb::Error);
  EXPECT_THROW(wb.Colors(57), vb::Error);
}

TEST_F(PaletteTest, ColorIndexResolvesThroughTheWorkbooksPalette) {
  Range a = ws.Range("A1");
  a.Font().setColorIndex(3);
  a.Interior().setColorIndex(6);
  EXPECT_EQ(a.Font().Color().numberValue(), rgb(255, 0, 0));
  wb.setColors(3, rgb(10, 20, 30));
  // Indexed colours follow the palette, as Excel repaints them.
  EXPECT_EQ(a.Font().Color().numberValue(), rgb(10, 20, 30));
  EXPECT_EQ(a.Font().ColorIndex().numberValue(), 3);
  EXPECT_EQ(a.Interior().Color().numberValue(), rgb(255, 255, 0));
  // A colour set by value reads as the nearest palette entry.
  ws.Range("B1").Font().setColor(rgb(250, 5, 250));
  EXPECT_EQ(ws.Range("B1").Font().ColorIndex().numberValue(), 7);
  wb.ResetColors();
  EXPECT_EQ(wb.Colors(3), rgb(255, 0, 0));
}

TEST_F(PaletteTest, WholePaletteCopiesBetweenWorkbooks) {
  wb.setColors(40, rgb(255, 0, 0));
  wb.setColors(56, rgb(1, 2, 3));
  Workbook& other = app.Workbooks().Add();
  EXPECT_EQ(other.Colors(56), rgb(51, 51, 51));
  other.setColors(wb.Colors());
  for (int i = 1; i <= 56; ++i) EXPECT_EQ(other.Colors(i), wb.Colors(i)) << "index " << i;
  EXPECT_THROW(other.setColors(vb::Variant(5)), vb::Error);
  vb::Array short_(1, 10);
  EXPECT_THROW(other.setColors(vb::Variant(short_)), vb::Error);
}

}  // namespace

namespace {

// Other readers take the alpha byte of a palette entry at its word: FF would make every indexed
// colour transparent (LibreOffice shows white), so the entries carry 00 as Excel's own files do.
TEST(PaletteFile, EntriesAreWrittenOpaqueAndReadBack) {
  win::ScopedPrefix prefix;
  const std::string path = win::hostToWindows(prefix.root() / "drive_c" / "palette.xlsx");
  {
    Application app;
    Workbook& wb = app.Workbooks().Add();
    wb.setColors(17, rgb(229, 179, 165));
    wb.SaveAs(path);
  }
  const std::string styles = xlsx::PackageReader(win::windowsToHost(path)).read("xl/styles.xml");
  EXPECT_NE(styles.find("<rgbColor rgb=\"00E5B3A5\"/>"), std::string::npos);
  EXPECT_EQ(styles.find("<rgbColor rgb=\"FF"), std::string::npos);
  Application app;
  EXPECT_EQ(app.Workbooks().Open(path).Colors(17), rgb(229, 179, 165));
}

}  // namespace
