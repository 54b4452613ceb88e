// The Outlook calendars' display options as the dialog caches and saves them, and Outlook's
// category colours.
#include <gtest/gtest.h>

#include "AppointmentTestSupport.h"
#include "addin/appointments/OutlookCategoryColors.h"
#include "addin/appointments/OutlookSettings.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"

namespace dayloom::test {
namespace {

// The Outlook calendars dialog's option controls, by the names the class reaches them by.
class OptionsForm : public forms::Form {
 public:
  // Adds each control under the exact name the class looks up, so a control the class starts to
  // use must be added here too. The loops group the names by control type, which the cast in check
  // relies on.
  OptionsForm() {
    for (const char* name : {"ShowEndTime", "IncludeLocation", "CheckImportLongDesc", "CheckIncludeOutLookHols",
                             "CheckShowAddData", "CheckImportMethod", "CheckUseCatColors"})
      add<forms::CheckBox>(name);
    add<forms::TextBox>("Prefix");
    for (const char* name : {"LabelBoldBack", "Italic", "ColorFill", "ColorText"}) add<forms::CommandButton>(name);
    for (const char* name : {"LabelSample", "LabelSampleTxt", "LabelSampleTime"}) add<forms::Label>(name);
  }
  // Both lookups dereference the found control without a test, so the name must be one added in
  // the constructor, and for check it must be one of the check boxes.
  forms::CheckBox& check(const char* name) { return static_cast<forms::CheckBox&>(*findControl(name)); }
  forms::Control& control(const char* name) { return *findControl(name); }
};

// The members are built in the order they are declared, so the form and its controls exist before
// the constructor body hands them to the settings, and the settings are destroyed before the form.
class OutlookOptions : public AppointmentTest {
 protected:
  OutlookOptions() { settings.init(form, true); }
  static std::string stored(const std::string& section, const std::string& key) {
    return ReadSetting(kSettingsApp, "FormOutlookOptions_" + section, key, vb::Variant("<none>"));
  }

  forms::ScopedHeadless ui;
  OptionsForm form;
  OutlookSettings settings;
};

TEST_F(OutlookOptions, ANewCalendarShowsTheDefaultsAndNothingIsStoredBeforeSaving) {
  // The name part keeps letters, digits and single blanks: dropping the dash leaves two blanks,
  // which become one, so the section ends in "Team Calendar 2".
  settings.LoadDefaults("Team - Calendar (2)");
  EXPECT_EQ(form.check("ShowEndTime").value(), 0);
  EXPECT_EQ(form.check("IncludeLocation").value(), 1);
  EXPECT_EQ(form.check("CheckIncludeOutLookHols").value(), 1);
  EXPECT_EQ(form.check("CheckUseCatColors").value(), 1);
  EXPECT_EQ(form.control("ColorFill").tag(), "16777164");
  // The tag holds the colour as signed decimal text, while the control takes it unsigned:
  // -2147483640 plus 2^32 is 2147483656, or 0x80000008, the value checked on the sample below.
  EXPECT_EQ(form.control("ColorText").tag(), "-2147483640");
  EXPECT_EQ(form.control("LabelSample").backColor(), 16777164u);
  EXPECT_EQ(form.control("LabelSampleTxt").foreColor(), 0x80000008u);
  EXPECT_FALSE(form.control("LabelSampleTxt").font().bold());

  form.check("ShowEndTime").setValue(1);
  // Caching copies the controls into memory only; SaveToRegistry is the step that writes.
  settings.CacheSettings();
  EXPECT_EQ(stored("Team Calendar 2", "ShowEndTimeE"), "<none>");  // a cancelled dialog changes nothing

  settings.SaveToRegistry();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ShowEndTimeE", "1"},         {"IncludeLocationE", "1"},  {"CheckImportLongDescE", "0"}, {"CheckIncludeOutLookHolsE", "1"},
      {"PrefixE", ""},               {"LabelBoldBackE", "0"},    {"ItalicE", "0"},              {"ColorFillE", "16777164"},
      {"ColorTextE", "-2147483640"}, {"CheckShowAddDataE", "0"}, {"CheckImportMethodE", "0"},   {"CheckUseCatColorsE", "1"}};
  // Saving writes all twelve options, not just the changed one. The E ending goes with the true
  // passed to init, and the same option under W stays absent.
  for (const auto& [key, value] : expected) EXPECT_EQ(stored("Team Calendar 2", key), value) << key;
  EXPECT_EQ(stored("Team Calendar 2", "ShowEndTimeW"), "<none>");
}

TEST_F(OutlookOptions, HighlightingAnotherCalendarCachesAndComingBackShowsTheChanges) {
  settings.LoadDefaults("Work");
  form.check("ShowEndTime").setValue(1);
  form.control("LabelBoldBack").setTag("2");
  static_cast<forms::TextBox&>(form.control("Prefix")).setText("true");
  // All calendars share one set of controls, so the edits must be cached before LoadDefaults fills
  // the controls for the next calendar, or they would be lost.
  settings.CacheSettings();
  settings.LoadDefaults("Home");
  EXPECT_EQ(form.check("ShowEndTime").value(), 0);
  EXPECT_EQ(static_cast<forms::TextBox&>(form.control("Prefix")).text(), "");
  settings.CacheSettings();
  settings.LoadDefaults("WORK!");  // the same name part as "Work", from the cache
  EXPECT_EQ(form.check("ShowEndTime").value(), 1);
  EXPECT_EQ(form.control("LabelBoldBack").tag(), "2");
  // State 2 of LabelBoldBack makes the time sample bold and leaves the text sample plain, so both
  // labels are checked.
  EXPECT_TRUE(form.control("LabelSampleTime").font().bold());
  EXPECT_FALSE(form.control("LabelSampleTxt").font().bold());
  settings.CacheSettings();
  // One save writes every cached calendar: Home is stored as well, although Work is the one
  // showing.
  settings.SaveToRegistry();
  EXPECT_EQ(stored("Work", "PrefixE"), "true");  // the user's text, not a Boolean
  EXPECT_EQ(stored("Work", "LabelBoldBackE"), "2");
  EXPECT_EQ(stored("Home", "ShowEndTimeE"), "0");
  EXPECT_EQ(settings.GetOutlookSetting("work", 1, "x", true), "1");
  // This object never had init called and has no cache, so its answer can only come from what was
  // saved. The "x" is the fallback for a key that is not stored.
  OutlookSettings fresh;  // from the store, where Word's keys are apart
  EXPECT_EQ(fresh.GetOutlookSetting("work", 1, "x", true), "1");
  EXPECT_EQ(fresh.GetOutlookSetting("work", 1, "x", false), "x");
}

TEST_F(OutlookOptions, ABadStoredNumberIsReportedAndTheControlKeepsItsState) {
  set("FormOutlookOptions_Calendrio", "IncludeLocationE", "yes");
  set("FormOutlookOptions_Calendrio", "ColorFillE", "pink");
  // Both starting values differ from the defaults of 1 and 16777164, so a quiet fall back to a
  // default would fail the checks below.
  form.check("IncludeLocation").setValue(0);
  form.control("LabelSample").setBackColor(255);
  settings.LoadDefaults("Calendário");  // accents are dropped from the name part
  EXPECT_EQ(form.check("IncludeLocation").value(), 0);
  // The raw text still reaches the tag; it is the conversion to a colour that fails, which leaves
  // the sample at 255.
  EXPECT_EQ(form.control("ColorFill").tag(), "pink");
  EXPECT_EQ(form.control("LabelSample").backColor(), 255u);
  EXPECT_NE(log().find("ERR: LoadDefaults "), std::string::npos);
}

TEST_F(OutlookOptions, ANameOfSymbolsOnlyHasAnEmptyNamePart) {
  settings.LoadDefaults("!!!");
  settings.CacheSettings();
  settings.SaveToRegistry();
  // The section is then the bare prefix "FormOutlookOptions_", and saving and reading back still
  // work with it.
  EXPECT_EQ(stored("", "IncludeLocationE"), "1");
}

TEST(OutlookCategoryColours, TheTableAndTheMapsKeys) {
  EXPECT_EQ(outlookCategoryColour(1), 10658536);
  EXPECT_EQ(outlookCategoryColour(25), 6899089);
  EXPECT_EQ(outlookCategoryColour(8), 15513500);
  // Numbers on either side of the table give an empty result rather than an exception or a
  // neighbouring colour.
  EXPECT_FALSE(outlookCategoryColour(-1));
  EXPECT_FALSE(outlookCategoryColour(26));

  CategoryColourMap map;
  EXPECT_TRUE(map.add("Blue", vb::Variant(1)));
  EXPECT_FALSE(map.add("blue!", vb::Variant(2)));  // one key: the first keeps its colour
  EXPECT_EQ(vb::CLng(map.colourOf("BLUE")), 1);
  EXPECT_TRUE(map.add("!!", vb::Variant(3)));  // the empty key
  EXPECT_EQ(vb::CLng(map.colourOf("?")), 3);
  // An unknown name raises an error, so a caller must be ready for it when a category was never
  // added.
  EXPECT_THROW(map.colourOf("Red"), vb::Error);
}

}  // namespace
}  // namespace dayloom::test
