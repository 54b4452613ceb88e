#include <gtest/gtest.h>

#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/vb/Error.h"

namespace {

using namespace excel;

TEST(CellExtras, PageSetupKeepsPrintAreaAsANameAndTravelsWithACopiedSheet) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet sheet = wb.ActiveSheet();
  sheet.PageSetup().setOrientation(xlLandscape);
  sheet.PageSetup().setPrintArea("$A$1:$D$20");
  EXPECT_EQ(sheet.PageSetup().PrintArea(), "$A$1:$D$20");
  EXPECT_EQ(sheet.getNames()("Print_Area").RefersTo(), "=Sheet1!$A$1:$D$20");
  sheet.PageSetup().setZoom(vb::Variant(false));
  EXPECT_FALSE(sheet.PageSetup().Zoom().boolValue());
  EXPECT_THROW(sheet.PageSetup().setOrientation(3), vb::Error);
  sheet.Copy(std::nullopt, sheet);
  Worksheet copy = wb.Worksheets()(2);
  EXPECT_EQ(copy.PageSetup().Orientation(), xlLandscape);
  EXPECT_EQ(copy.PageSetup().PrintArea(), "$A$1:$D$20");
  sheet.PageSetup().setPrintArea("");
  EXPECT_EQ(sheet.PageSetup().PrintArea(), "");
}

TEST(CellExtras, AutoFilterModeFollowsTheFilterRowAndOnlyTurnsOff) {
  Application app;
  Worksheet sheet = app.Workbooks().Add().ActiveSheet();
  sheet.Range("A3:C3").setValue(vb::Variant("h"));
  EXPECT_FALSE(sheet.AutoFilterMode());
  sheet.Range("A3:C3").AutoFilter();
  EXPECT_TRUE(sheet.AutoFilterMode());
  EXPECT_THROW(sheet.setAutoFilterMode(true), vb::Error);
  sheet.Range("A3").EntireRow().Delete();  // the filter row goes with its row
  EXPECT_FALSE(sheet.AutoFilterMode());
  sheet.Range("A1:C1").AutoFilter(2, vb::Variant("x"));
  EXPECT_TRUE(sheet.AutoFilterMode());
  sheet.setAutoFilterMode(false);
  EXPECT_FALSE(sheet.AutoFilterMode());
}

TEST(CellExtras, ValidationListsAndHyperlinks) {
  Application app;
  Worksheet sheet = app.Workbooks().Add().ActiveSheet();
  sheet.Range("E1:E3").setValue(vb::Variant("opt"));
  sheet.Range("E2").setValue(vb::Variant("two"));
  Validation v = sheet.Range("A1:A5").Validation();
  v.Add(xlValidateList, xlValidAlertStop, xlBetween, "Red, Green,Blue");
  v.setInputTitle("Colour");
  EXPECT_EQ(sheet.Range("A3").Validation().InputTitle(), "Colour");
  EXPECT_EQ(sheet.Range("A3").Validation().ListItems(), (std::vector<std::string>{"Red", "Green", "Blue"}));
  EXPECT_THROW(sheet.Range("A2").Validation().Add(xlValidateList, 1, 1, "a"), vb::Error);  // already has one
  EXPECT_THROW((void)sheet.Range("B1").Validation().Type(), vb::Error);
  sheet.Range("A1:A5").Validation().Delete();
  sheet.Range("B1").Validation().Add(xlValidateList, 1, 1, "=$E$1:$E$3");
  EXPECT_EQ(sheet.Range("B1").Validation().ListItems(), (std::vector<std::string>{"opt", "two", "opt"}));
  EXPECT_THROW((void)sheet.Range("A1").Validation().Type(), vb::Error);

  sheet.Hyperlinks().Add(sheet.Range("C2"), "https://example.org/", "", "Opens the site", "Site");
  EXPECT_EQ(sheet.Range("C2").Text(), "Site");
  sheet.Range("A1").EntireRow().Insert();
  EXPECT_EQ(sheet.Hyperlinks().AnchorRange(1).Address(false, false), "C3");
  EXPECT_EQ(sheet.Hyperlinks().ScreenTip(1), "Opens the site");
}

}  // namespace
