#include "platform/forms/TextMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/forms/Units.h"

namespace forms {
namespace {

FontSpec font(std::string name, double size, bool bold = false, bool italic = false) {
  FontSpec f;
  f.name = std::move(name);
  f.size = size;
  f.bold = bold;
  f.italic = italic;
  return f;
}

TEST(FontCatalog, WindowsNamesMapToMetricCompatibleFamilies) {
  const FontCatalog catalog;
  struct Case {
    const char* name;
    bool bold, italic;
    const char* family;
    const char* file;
  };
  const Case cases[] = {
      {"Calibri", false, false, "Carlito", "Carlito-Regular.ttf"},
      {"calibri", true, false, "Carlito", "Carlito-Bold.ttf"},
      {"Arial", false, true, "Liberation Sans", "LiberationSans-Italic.ttf"},
      {"Times New Roman", true, true, "Liberation Serif", "LiberationSerif-BoldItalic.ttf"},
      {" Courier New ", false, false, "Liberation Mono", "LiberationMono-Regular.ttf"},
      {"Tahoma", false, false, "DejaVu Sans", "DejaVuSans.ttf"},
      {"MS Sans Serif", true, false, "DejaVu Sans", "DejaVuSans-Bold.ttf"},
      {"DejaVu Serif", false, false, "DejaVu Serif", "DejaVuSerif.ttf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FontFile f = catalog.find(c.name, c.bold, c.italic);
    EXPECT_EQ(f.family, c.family);
    EXPECT_EQ(f.path.filename().string(), c.file);
    EXPECT_TRUE(f.exactStyle);
  }
}

TEST(FontCatalog, CambriaUsesCaladeaOnlyWhenInstalled) {
  const FontFile f = FontCatalog().find("Cambria", false, false);
  const bool caladea = std::filesystem::exists("/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf");
  EXPECT_EQ(f.family, caladea ? "Caladea" : "DejaVu Sans");
}

TEST(FontCatalog, EmptyFoldersServeNothingAndListNothing) {
  const FontCatalog catalog({std::filesystem::temp_directory_path() / "no-such-font-folder"});
  EXPECT_TRUE(catalog.find("Arial", false, false).path.empty());
  EXPECT_TRUE(catalog.families().empty());
}

TEST(FontCatalog, FamiliesListWindowsNamesWithTheirStandIns) {
  const auto names = FontCatalog().families();
  for (const char* n : {"Arial", "Calibri", "Courier New", "Times New Roman", "Carlito", "DejaVu Sans"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// The workbook layer's column widths hang on the widest digit in pixels at 96 dpi: 7 for the
// default fonts of both Office generations.
TEST(TextMetrics, DigitWidthsMatchTheWindowsFonts) {
  TextMetrics tm;
  auto digitPixels = [&](const FontSpec& f) {
    long widest = 0;
    for (char d = '0'; d <= '9'; ++d) widest = std::max(widest, wholePixels(tm.width(f, std::string(1, d)), 96));
    return widest;
  };
  EXPECT_EQ(digitPixels(font("Calibri", 11)), 7);
  EXPECT_EQ(digitPixels(font("Arial", 10)), 7);
  // Exact design advance: Calibri's digit is 1038/2048 em.
  EXPECT_NEAR(tm.width(font("Calibri", 11), "0"), 11.0 * 1038 / 2048, 1e-9);
}

TEST(TextMetrics, WidthsAddUpAndScaleWithSize) {
  TextMetrics tm;
  const FontSpec arial10 = font("Arial", 10);
  const double ab = tm.width(arial10, "AB");
  EXPECT_NEAR(ab, tm.width(arial10, "A") + tm.width(arial10, "B"), 1e-9);
  EXPECT_NEAR(tm.width(font("Arial", 20), "AB"), 2 * ab, 1e-9);
  EXPECT_GT(tm.width(font("Arial", 10, true), "Dayloom calendar"), tm.width(arial10, "Dayloom calendar"));
  EXPECT_EQ(tm.width(arial10, ""), 0.0);
}

TEST(TextMetrics, LinesStackAndTheWidestLineCounts) {
  TextMetrics tm;
  const FontSpec f = font("Arial", 8.25, true);
  const TextExtent one = tm.line(f);
  EXPECT_GT(one.height, 0.0);
  EXPECT_NEAR(one.height, one.ascent + one.descent, 1e-9);
  // Liberation Sans keeps Arial's Windows ascent and descent: 1854 + 434 units of 2048.
  EXPECT_NEAR(tm.line(font("Arial", 10)).height, 10.0 * (1854 + 434) / 2048, 1e-9);

  for (const char* twoLines : {"FEB\n2003", "FEB\r\n2003", "FEB\r2003"}) {
    const TextExtent e = tm.measure(f, twoLines);
    EXPECT_NEAR(e.height, 2 * one.height, 1e-9) << twoLines;
    EXPECT_NEAR(e.width, std::max(tm.width(f, "FEB"), tm.width(f, "2003")), 1e-9) << twoLines;
  }
}

TEST(TextMetrics, KerningOnlyWhenAsked) {
  TextMetrics tm;
  FontSpec plain = font("Arial", 10);
  FontSpec kerned = plain;
  kerned.kerning = true;
  // Liberation Sans kerns "AV"; the platform's extents do not.
  EXPECT_NEAR(tm.width(plain, "AV"), tm.width(plain, "A") + tm.width(plain, "V"), 1e-9);
  EXPECT_LT(tm.width(kerned, "AV"), tm.width(plain, "AV"));
}

TEST(TextMetrics, NonLatinAndInvalidTextStillMeasure) {
  TextMetrics tm;
  const FontSpec f = font("Arial", 10);
  EXPECT_GT(tm.width(f, "Día"), tm.width(f, "Da"));
  EXPECT_GT(tm.width(f, std::string("a\xff" "b")), tm.width(f, "ab"));  // a bad byte takes a glyph's room
}

// Fonts asked for in turn, a glyph at a time and in strings: each answer is its own font's, and a
// string is the sum of its glyphs.
TEST(TextMetrics, AlternatingFontsAndSingleGlyphsMeasureAsStrings) {
  TextMetrics tm;
  const FontSpec plain = font("Arial", 10), bold = font("Arial", 10, true), other = font("Courier New", 10);
  const double plainW = tm.width(plain, "b"), boldW = tm.width(bold, "b"), otherW = tm.width(other, "b");
  EXPECT_GT(boldW, plainW);
  EXPECT_NE(otherW, plainW);
  for (const char* glyph : {"W", "\xc3\xa9", "\xc4\x80", "\xe2\x82\xac"}) {  // W, é, Ā, €
    SCOPED_TRACE(glyph);
    const std::string twice = std::string(glyph) + glyph;
    for (const FontSpec& f : {plain, bold, other, plain}) EXPECT_NEAR(tm.width(f, glyph) * 2, tm.width(f, twice), 1e-9);
  }
  EXPECT_EQ(tm.width(plain, "b"), plainW);
  EXPECT_EQ(tm.width(bold, "b"), boldW);
  EXPECT_EQ(tm.width(other, "b"), otherW);
  EXPECT_EQ(tm.measure(plain, "W\r").height, 2 * tm.line(plain).height);  // a break is no glyph
}

TEST(TextMetrics, StringCacheIsBoundedAndKeepsResultsStable) {
  TextMetrics tm(FontCatalog(), 8);
  const FontSpec f = font("Calibri", 11);
  const double first = tm.width(f, "Monday");
  for (int i = 0; i < 50; ++i) tm.width(f, "text " + std::to_string(i));
  EXPECT_LE(tm.cachedStrings(), 8u);
  EXPECT_EQ(tm.width(f, "Monday"), first);
}

TEST(TextMetrics, WithoutAnyFontFileSizesAreEstimated) {
  TextMetrics tm(FontCatalog({std::filesystem::temp_directory_path() / "no-such-font-folder"}));
  const FontSpec f = font("Arial", 10);
  EXPECT_TRUE(tm.fontFile(f).path.empty());
  EXPECT_NEAR(tm.width(f, "abcd"), 20.0, 1e-9);  // half an em each
  EXPECT_GT(tm.line(f).height, 0.0);
}

}  // namespace
}  // namespace forms
