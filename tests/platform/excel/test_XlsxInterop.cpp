#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/excel/Application.h"
#include "platform/excel/Names.h"
#include "platform/excel/Styles.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/excel/XlsxTheme.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;
using namespace excel;

namespace {

// From the build, not __FILE__: a compiler cache with a base folder makes __FILE__ relative.
const fs::path fixtures = DAYLOOM_EXCEL_FIXTURES;

// Workbooks from other writers, made by fixtures/make_fixtures.py.
struct Fixture {
  const char* file;
  bool keepsVeryHidden;   // LibreOffice has no very hidden state and writes such a sheet as hidden
  bool keepsHiddenNames;  // ... nor hidden names
};

class XlsxInterop : public ::testing::TestWithParam<Fixture> {};

TEST_P(XlsxInterop, OpensWithValuesNamesAndStyles) {
  Application app;
  Workbook& wb = app.Workbooks().Open(win::hostToWindows(fixtures / GetParam().file), true);
  Worksheet data = wb.Worksheets()("Data");
  EXPECT_EQ(data.Range("A1").Value().numberValue(), 5.25);
  EXPECT_EQ(data.Range("A3").Value().stringValue(), "Größe ✓");
  EXPECT_TRUE(data.Range("A4").Value().boolValue());
  data.Range("A5").setColumnWidth(20);  // dates too wide for their column show as #
  EXPECT_EQ(data.Range("A5").Text(), "2024-03-01 12:30");
  EXPECT_EQ(data.Range("A6").Text(), "1,234.50");
  EXPECT_EQ(data.Range("B1").Formula().stringValue(), "=A1*2");
  EXPECT_EQ(data.Range("B1").Value().numberValue(), 10.5);
  EXPECT_EQ(data.Range("B3").Value().stringValue(), "x5.25");
  EXPECT_EQ(wb.Worksheets()("Last").Range("A1").Value().numberValue(), 5.35);

  EXPECT_EQ(wb.Names()("Total").RefersTo(), "=Data!$B$1");
  EXPECT_EQ(wb.Names()("Secret").Visible(), !GetParam().keepsHiddenNames);
  EXPECT_EQ(data.getNames()("Local").RefersTo(), "=Data!$A$1:$A$3");
  EXPECT_NE(vb::errorNumberOf([&] { wb.Worksheets()("Last").getNames()("Local"); }), 0);

  EXPECT_EQ(data.Range("C1").Style().Name(), "Fixture Heading");
  EXPECT_TRUE(wb.Styles()("Fixture Heading").Font().Bold().boolValue());
  EXPECT_TRUE(data.Range("C1").Font().Bold().boolValue());
  EXPECT_EQ(data.Range("C1").Font().Size().numberValue(), 14);
  EXPECT_EQ(data.Range("C1").Interior().Color().numberValue(), 0x00CCFF);  // FFCC00 as Excel's BGR long
  EXPECT_TRUE(data.Range("C2").Font().Italic().boolValue());
  EXPECT_EQ(data.Range("C2").Font().Color().numberValue(), 0x00FF00);
  EXPECT_EQ(data.Range("C2").Interior().Color().numberValue(), 0xBD814F);  // theme accent 1, 4F81BD
  EXPECT_EQ(data.Range("C2").Borders(xlEdgeBottom).Color().numberValue(), 0x0000FF);
  EXPECT_EQ(data.Range("C2").HorizontalAlignment().numberValue(), xlCenter);
  EXPECT_TRUE(data.Range("C2").WrapText().boolValue());

  EXPECT_EQ(data.Range("E2").MergeArea().Address(), "$D$1:$E$2");
  EXPECT_NEAR(data.Range("F1").ColumnWidth(), 19.8, 0.02);
  EXPECT_EQ(data.Range("A3").RowHeight().numberValue(), 30);
  EXPECT_TRUE(data.Range("A8").EntireRow().Hidden());
  EXPECT_EQ(wb.Worksheets()("Hidden").Visible(), xlSheetHidden);
  EXPECT_EQ(wb.Worksheets()("Very").Visible(), GetParam().keepsVeryHidden ? xlSheetVeryHidden : xlSheetHidden);
  EXPECT_EQ(wb.Worksheets()("Last").Visible(), xlSheetVisible);
}

INSTANTIATE_TEST_SUITE_P(Writers, XlsxInterop,
                         ::testing::Values(Fixture{"openpyxl.xlsx", true, true}, Fixture{"libreoffice.xlsx", false, false},
                                           Fixture{"prefixed.xlsx", true, true}),
                         [](const auto& info) { return std::string(fs::path(info.param.file).stem()); });

TEST(XlsxInteropPalette, AFiftySixEntryListIsThePaletteItself) {
  Application app;
  Workbook& wb = app.Workbooks().Open(win::hostToWindows(fixtures / "libreoffice.xlsx"), true);
  // LibreOffice writes the default palette, with the theme colour it used in slot 47.
  EXPECT_EQ(wb.data().palette.color(1), 0x000000u);
  EXPECT_EQ(wb.data().palette.color(3), 0x0000FFu);
  EXPECT_EQ(wb.data().palette.color(47), 0xBD814Fu);
}

TEST(XlsxInteropTheme, TintsLightenAndDarkenTheLuminance) {
  struct Case {
    std::uint32_t rgb;
    double tint;
    std::uint32_t expected;
  };
  for (const auto& c : {Case{0x4F81BD, 0, 0x4F81BD}, Case{0x4F81BD, 0.3999755851924192, 0x95B3D7},
                        Case{0x4F81BD, -0.249977111117893, 0x366092}, Case{0x000000, 0.5, 0x808080},
                        Case{0xFFFFFF, -0.1499984740745262, 0xD9D9D9}, Case{0x123456, 7, 0xFFFFFF}}) {
    SCOPED_TRACE(c.tint);
    // Excel's integer arithmetic may differ from the exact one by one step in a channel.
    std::uint32_t got = xlsx::tinted(c.rgb, c.tint);
    for (int shift : {16, 8, 0}) EXPECT_NEAR(int(got >> shift & 0xFF), int(c.expected >> shift & 0xFF), 1) << std::hex << got;
  }
}

// With DAYLOOM_INTEROP_DIR set, leaves workbooks of ours and what they hold for scripts/interop to
// open in the other applications; without it there is nothing to check here.
TEST(XlsxInteropExport, LeavesWorkbooksForOtherApplications) {
  const char* folder = std::getenv("DAYLOOM_INTEROP_DIR");
  if (!folder || !*folder) GTEST_SKIP() << "DAYLOOM_INTEROP_DIR is not set";
  fs::create_directories(folder);
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet plan = wb.Worksheets()(1);
  plan.setName("Plan");
  plan.Range("A1").setValue(vb::Variant(5.25));
  plan.Range("A2").setText("Größe <&> ✓");
  plan.Range("A3").setValue(vb::Variant(true));
  plan.Range("B1").setValue(vb::Variant(std::string("=A1*2")));
  plan.Range("B2").setValue(vb::Variant(1234.5));
  plan.Range("B2").setNumberFormat("#,##0.00");
  plan.Range("C1:D2").Merge();
  Style heading = wb.Styles().Add("Plan Heading");
  heading.Font().setBold(true);
  plan.Range("A1").setStyle("Plan Heading");
  Worksheet hidden = wb.Worksheets().Add(std::nullopt, plan);
  hidden.setName("Hidden");
  hidden.Range("A1").setValue(vb::Variant(std::string("=SUM(Plan!A1:B1)")));
  hidden.setVisible(xlSheetHidden);
  wb.Names().Add("Total", "=Plan!$B$1");
  plan.getNames().Add("Local", "=Plan!$A$1:$A$3");

  std::ofstream expect(fs::path(folder) / "expected.tsv");
  expect << "cell\tPlan\tA1\t5.25\ncell\tPlan\tA2\tGröße <&> ✓\ncell\tPlan\tA3\tTRUE\ncell\tPlan\tB1\t10.5\n"
            "cell\tPlan\tB2\t1234.5\ncell\tHidden\tA1\t15.75\n"
            "name\t\tTotal\tPlan!$B$1\nname\tPlan\tLocal\tPlan!$A$1:$A$3\n"
            "style\tPlan\tA1\tPlan Heading\nbold\tPlan\tA1\t1\nformat\tPlan\tB2\t#,##0.00\n"
            "merge\tPlan\tC1:D2\t\nstate\tHidden\t\thidden\n";
  for (const char* file : {"ours.xlsx", "ours.xlsm", "ours.xltx"}) {
    wb.SaveAs(win::hostToWindows(fs::path(folder) / file));
    EXPECT_TRUE(fs::exists(fs::path(folder) / file));
  }
}

}  // namespace
