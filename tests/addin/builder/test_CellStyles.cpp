// The calendar cell styles: what each source's settings make, and that a made style is never changed.
#include <gtest/gtest.h>

#include "tests/addin/builder/BuilderFixture.h"

#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "platform/excel/CellFormat.h"
#include "platform/vb/Convert.h"

namespace dayloom::test {
namespace {

// Each test writes form settings, has the creator make its cell styles in the target workbook,
// then looks the results up by name. A style's name ends in the calendar number, so every name
// expected from a build here ends in _1. What gets made depends on two things together: the
// sources the build asks for and the stored settings of those sources. A second call with the same
// number finds the earlier styles still in the workbook, which is how the tests show what a
// repeated build leaves alone.
constexpr std::int32_t kCalendar = 1;

class CellStyles : public BuilderTest {
 protected:
  // The three switches say what the build asks for. The settings must be written before this call,
  // because they are read while the styles are made.
  void make(bool feeds, bool outlook, bool notes) { creator_.createStyle(*target_, feeds, outlook, notes, 1, false, kCalendar); }
  bool has(const std::string& name) { return StyleExists(*target_, name); }
  excel::Style style(const std::string& name) { return target_->Styles()(name); }
};

TEST_F(CellStyles, SourcesGetStylesOnlyWhenTheirSettingsAskForThem) {
  set("FormGoogleICAL", "CheckDoImportGoogE", "1");
  set("FormGoogleICAL", "CheckDoImportGoogE3", "1");  // feed 4
  // Notes are asked for here but their setting is off, so the missing notes style below shows that
  // asking alone is not enough.
  make(true, false, true);
  EXPECT_TRUE(has("Dayloom_BlankCells_1"));
  EXPECT_TRUE(has("Dayloom_BlankDates_1"));
  EXPECT_FALSE(has("Dayloom_Notes_1"));   // the notes setting is off
  EXPECT_FALSE(has("Dayloom_Import_1"));
  EXPECT_FALSE(has("Dayloom_Google2_1"));
  ASSERT_TRUE(has("Dayloom_Google1_1"));
  // Excel colours keep red in the lowest byte, so 0x99CCFF is red FF, green CC, blue 99: a light
  // orange.
  EXPECT_EQ(vb::CLng(style("Dayloom_Google1_1").Interior().Color()), 0x99CCFF);
  EXPECT_TRUE(style("Dayloom_Google1_1").IncludePatterns());
  ASSERT_TRUE(has("Dayloom_Google4_1"));
  EXPECT_FALSE(style("Dayloom_Google4_1").IncludePatterns());  // later feeds have no fill of their own
  EXPECT_EQ(vb::CLng(style("Dayloom_BlankCells_1").Interior().Color()), 0xD9D9D9);

  set("FormInsertCalendar", "CheckImportDataRange", "1");
  make(false, false, false);  // the import style follows its own setting, whatever the build asks
  EXPECT_TRUE(has("Dayloom_Import_1"));
}

TEST_F(CellStyles, AMadeStyleIsNeverChanged) {
  set("FormInsertCalendar", "CheckShowUserNotes", "1");
  set("FormDayloAptOptions", "ColorTextE", std::to_string(static_cast<std::int32_t>(0x80000008u)));
  make(false, false, true);
  ASSERT_TRUE(has("Dayloom_Notes_1"));
  // The stored text colour is negative as a signed number; its top bit marks a system colour
  // rather than an RGB value. The style then takes the automatic colour index instead of a fixed
  // colour.
  EXPECT_EQ(vb::CLng(style("Dayloom_Notes_1").Font().ColorIndex()), excel::xlAutomatic);
  EXPECT_EQ(vb::CLng(style("Dayloom_Notes_1").Interior().Color()), 0x99FFFF);

  set("FormDayloAptOptions", "ColorFillE", "255");
  set("FormDayloAptOptions", "LabelBoldBackE", "True");
  // The fill and bold settings now differ, but the style already exists under the same name, so
  // this call must leave its first fill and weight as they were.
  make(false, false, true);
  EXPECT_EQ(vb::CLng(style("Dayloom_Notes_1").Interior().Color()), 0x99FFFF);
  EXPECT_FALSE(vb::CBool(style("Dayloom_Notes_1").Font().Bold()));
}

TEST_F(CellStyles, OutlookCalendarsAreNamedByTheirLettersAndFreeTheirPaletteColour) {
  set("FormInsertCalendar", "CheckImportOutlook", "1");
  set("FormOutlookOptions", "List1E", "Team (Shared)!!  Board|Calendar");
  // This is the starting value of the palette entry, checked first so that the change by one below
  // is known to come from the build.
  ASSERT_EQ(target_->Colors(20), 0xFFFFCC);
  make(false, true, false);
  // The list holds two calendars parted by a bar. In the first name the brackets and exclamation
  // marks go and the double space becomes one, giving "Team Shared Board".
  EXPECT_TRUE(has("Dayloom_OLTeam Shared Board_1"));
  EXPECT_TRUE(has("Dayloom_OLCalendar_1"));
  EXPECT_EQ(target_->Colors(20), 0xFFFFCC - 1);
  // Long names are cut to 100 characters.
  EXPECT_EQ(outlookCalendarStyleName(std::string(150, 'a')), std::string(100, 'a'));
}

}  // namespace
}  // namespace dayloom::test
