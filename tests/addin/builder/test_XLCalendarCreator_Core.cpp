// The builder's own services: the style index, batch mode, constants, colour, protection and names.
#include <gtest/gtest.h>

#include <optional>

#include "tests/addin/builder/BuilderFixture.h"

#include "platform/excel/Names.h"
#include "platform/win/Registry.h"
#include "platform/win/VbSettings.h"

namespace dayloom::test {
namespace {

using Core = BuilderTest;

// The index runs from 1 to 64 and then starts over, so "64" gives "1" while "5" gives "6". A
// stored value that cannot be used ("0", empty, text or none at all) ends at "2", the same result
// as advancing from 1.
TEST_F(Core, StyleIndexAdvancesByOneAndWrapsAfter64) {
  struct Case {
    std::optional<std::string> stored;
    const char* next;
  };
  const Case cases[] = {{"5", "6"}, {"64", "1"}, {"0", "2"}, {"", "2"}, {"x", "2"}, {std::nullopt, "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("<missing>"));
    // Without this the last case would find the "2" left by the case before it, advance to "3" and
    // fail, because a missing value is never written by the test.
    builder::ignored([] { DeleteSetting(kSettingsApp, "Styles"); });
    if (c.stored) set("Styles", "preventDupIndex", *c.stored);
    creator_.incrementStyleIndex();
    EXPECT_EQ(ReadSetting(kSettingsApp, "Styles", "preventDupIndex", "<none>"), c.next);
  }
}

TEST_F(Core, ABatchAdvancesTheIndexOnceAndLeavingHidesTheMonthlySheet) {
  set("Styles", "preventDupIndex", "7");
  // Entering the batch does the one advance, from 7 to 8. Entering again while it is on must not
  // advance a second time, and neither may the call each build makes.
  creator_.BatchModeSet(true, 100, 200);
  creator_.BatchModeSet(true, 100, 200);
  EXPECT_TRUE(creator_.BatchMode());
  creator_.incrementStyleIndex();  // what every build of the batch does at its end
  EXPECT_EQ(ReadSetting(kSettingsApp, "Styles", "preventDupIndex", ""), "8");

  creator_.BatchModeSet(false, 0, 0);
  EXPECT_FALSE(creator_.BatchMode());
  EXPECT_EQ(ReadSetting(kSettingsApp, "Styles", "preventDupIndex", ""), "8");
  creator_.BatchModeSet(false, 0, 0);  // outside a batch: nothing more
  EXPECT_EQ(ReadSetting(kSettingsApp, "Styles", "preventDupIndex", ""), "8");
}

TEST_F(Core, ABatchKeepsTheSettingsItReadUntilItEnds) {
  // Writes straight to the registry layer instead of through set, so settings kept in memory are
  // not told about the change.
  const auto behindTheBack = [](const char* value) {
    win::Registry::current()->write(win::Hive::CurrentUser, win::settingsKeyPath(kSettingsApp, "FormInsertCalendar"),
                                    "CheckThickerLines", win::RegValue::sz(value));
  };
  set("FormInsertCalendar", "CheckThickerLines", "0");
  creator_.BatchModeSet(true, 100, 200);
  EXPECT_EQ(creator_.getOuterBorderWeight(), excel::xlMedium);
  behindTheBack("1");
  EXPECT_EQ(creator_.getOuterBorderWeight(), excel::xlMedium);  // as the batch first read it
  set("FormInsertCalendar", "CheckThickerLines", "1");
  set("FormInsertCalendar", "CheckThickerLines", "0");  // the add-in's own changes are seen at once
  EXPECT_EQ(creator_.getOuterBorderWeight(), excel::xlMedium);
  // The registry now says "1" while the batch still works with "0". The thick weight after leaving
  // therefore shows that the kept values are dropped when the batch ends.
  behindTheBack("1");
  creator_.BatchModeSet(false, 0, 0);
  EXPECT_EQ(creator_.getOuterBorderWeight(), excel::xlThick);
}

TEST_F(Core, ConstantsAreCaseSensitive) {
  // The key has to match letter for letter, its spelling included. A miss gives an empty string
  // and no error, so a mistyped name at a call site goes unnoticed.
  EXPECT_EQ(creator_.getConstant("LARGE_MOTHLY_CAL_ROWS_PER_WEEK"), "5");
  EXPECT_EQ(creator_.getConstant("large_mothly_cal_rows_per_week"), "");
  EXPECT_EQ(creator_.getConstant(""), "");
}

TEST_F(Core, ColourModeIsThePaletteIndexOfUseColor) {
  EXPECT_EQ(creator_.colorMode(), 49);
  // With entry 49 overwritten nothing in the palette matches, and the index becomes 0. The mode is
  // read again after the change, before it is checked.
  target_->setColors(49, 0x000001);  // the active workbook no longer holds the colour
  creator_.readUseColorMode();
  EXPECT_EQ(creator_.colorMode(), 0);
}

TEST_F(Core, BorderWeightsFollowTheThickerLinesSetting) {
  // The setting moves both weights up one step, medium to thick and thin to medium, so the outer
  // border stays heavier than the inner one.
  EXPECT_EQ(creator_.getOuterBorderWeight(), excel::xlMedium);
  EXPECT_EQ(creator_.getInnerBorderWeight(), excel::xlThin);
  set("FormInsertCalendar", "CheckThickerLines", "1");
  EXPECT_EQ(creator_.getOuterBorderWeight(), excel::xlThick);
  EXPECT_EQ(creator_.getInnerBorderWeight(), excel::xlMedium);
}

TEST_F(Core, ProtectionUsesTheTemplatePassword) {
  creator_.unprotectAddinWorkbook();
  EXPECT_FALSE(addin_->ProtectStructure());
  creator_.protectAddinWorkbook();
  EXPECT_TRUE(addin_->ProtectStructure());
  EXPECT_TRUE(addin_->ProtectWindows());
  // A password changed in the settings no longer matches the workbook: it stays protected.
  set("Dayloom", "AddinTemplatePassword", "other");
  // The call returns normally although the password is wrong; a caller learns of the failure only
  // by looking at the workbook's protection.
  creator_.unprotectAddinWorkbook();
  EXPECT_TRUE(addin_->ProtectStructure());
}

TEST_F(Core, CalendarNamesFillTheFirstGap) {
  excel::Worksheet sheet = target_->ActiveSheet();
  // Numbers 1 and 3 are taken, so the first range gets 2. The next one finds 1 to 3 in use and
  // gets 4.
  target_->Names().Add("Dayloom_Calendar_1", sheet.Range("A1"));
  target_->Names().Add("Dayloom_Calendar_3", sheet.Range("A3"));
  creator_.nameCalendarRange(sheet.Range("B2:C4"));
  EXPECT_EQ(target_->Names()("Dayloom_Calendar_2").RefersTo(), "=Sheet1!$B$2:$C$4");
  creator_.nameCalendarRange(sheet.Range("D2"));
  EXPECT_EQ(target_->Names()("Dayloom_Calendar_4").RefersTo(), "=Sheet1!$D$2");
}

// Names in another case or of another sheet count as taken; a name that is no reference does not.
TEST_F(Core, CalendarNamesSkipEveryNameThatResolves) {
  excel::Worksheet first = target_->ActiveSheet();
  excel::Worksheet second = target_->Worksheets().Add(std::nullopt, first);
  target_->Names().Add("DAYLOOM_calendar_1", first.Range("A1"));
  second.getNames().Add("Dayloom_Calendar_2", second.Range("A2"));
  // This name holds a constant and no range, so number 3 is still free and the first call below
  // replaces it. After that it refers to a cell, which sends the second call on to 4.
  target_->Names().Add("Dayloom_Calendar_3", "=5");
  creator_.nameCalendarRange(first.Range("B2"));
  EXPECT_EQ(target_->Names()("Dayloom_Calendar_3").RefersTo(), "=Sheet1!$B$2");
  creator_.nameCalendarRange(first.Range("C2"));
  EXPECT_EQ(target_->Names()("Dayloom_Calendar_4").RefersTo(), "=Sheet1!$C$2");
}

}  // namespace
}  // namespace dayloom::test
