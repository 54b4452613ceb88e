// Colour categories as cell styles: the styles of the sources an insertion gathers (their settings,
// gates, fills and records), the stock styles' look, and the lookup's life across sheets.
#include <set>
#include <string>
#include <vector>

#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/Settings.h"
#include "platform/excel/Names.h"
#include "platform/excel/Styles.h"
#include "platform/excel/CellExtras.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/VbSettings.h"
#include "tests/addin/gantt/GanttSheetFixture.h"
#include "tests/addin/shared/LogFileText.h"

namespace dayloom::testing {
namespace {

class GanttStyles : public GanttSheet {
 public:
  GanttStyles() {
    setting("Dayloom_StyleID", "3");
    save("Styles", "preventDupIndex", "3");
  }
  static void save(const std::string& section, const std::string& key, const std::string& value) {
    win::SaveSetting("Dayloom", section, key, value);
  }
  std::string record(const std::string& name) const { return vb::CStr(app.Evaluate("'" + sheet.Name() + "'!" + name)); }
  // What a style holds: text colour (-4105 automatic), fill (-1 none), bold, italic, font, size.
  std::string look(const std::string& name) const {
    excel::Style s = book.Styles()(name);
    const long text = vb::CLng(s.Font().ColorIndex()) == -4105 ? -4105 : vb::CLng(s.Font().Color());
    const long fill = s.IncludePatterns() ? vb::CLng(s.Interior().Color()) : -1;
    return std::to_string(text) + " " + std::to_string(fill) + (vb::CBool(s.Font().Bold()) ? " bold" : "") +
           (vb::CBool(s.Font().Italic()) ? " italic" : "") + " " + vb::CStr(s.Font().Name()) + " " +
           vb::CStr(s.Font().Size());
  }
};

// Each source's look comes from its own keys; a fill that means "none" becomes the source's own fill
// (the notes alone go without), and "1"/"TRUE" is bold where the keys are texts.
TEST_F(GanttStyles, SourceStylesTakeTheirDialogsSettings) {
  save("FormInsertCalendar", "CheckShowUserNotes", "True");
  save("FormInsertCalendar", "CheckImportDataRange", "True");
  save("FormDayloAptOptions", "ColorFillE", "-1");
  save("FormDayloAptOptions", "ColorTextE", "255");
  save("FormDayloAptOptions", "LabelBoldBackE", "True");
  save("FormDayloAptOptions", "ItalicE", "1");
  save("FormImportFrom", "ColorFillGL1", "-2147483643");
  save("FormImportFrom", "ColorTextGL1", "-2147483640");
  save("FormImportFrom", "LabelBoldBack", "TRUE");
  // iCal rows 1, 2, 5 and 10 in use; row 3 has settings but is not.
  for (const char* suffix : {"", "1", "4", "9"}) save("FormGoogleICAL", std::string("CheckDoImportGoogE") + suffix, "True");
  save("FormGoogleICAL", "TextGoogCalNameE1", "My Calendar");
  save("FormGoogleICAL", "ColorFillE", "65280");
  save("FormGoogleICAL", "LabelBoldBackE", "yes");  // neither "1" nor "TRUE"
  save("FormGoogleICAL", "LabelBoldBackE1", "true");
  save("FormGoogleICAL", "ColorTextE4", "16711680");
  save("FormGoogleICAL", "ItalicE9", "True");
  save("FormGoogleICAL", "CheckDoImportGoogE2", "False");
  save("FormGoogleICAL", "TextGoogCalNameE2", "Hidden");
  save("FormCommon", "ComboFontNameE", "Carlito");

  gantt.createStyle(book, true, false, true, vb::Variant::nothing());
  const struct {
    const char* style;
    const char* look;
    const char* record;  // text|fill|bold|italic|font
  } cases[] = {
      {"Daylo_3", "255 -1 bold italic Carlito 8", nullptr},
      {"File_3", "-4105 15853019 bold Carlito 8", nullptr},
      {"Google1_3", "-4105 65280 Carlito 8", "Google1_3"},
      {"My Calenda_3", "-4105 13434828 bold Carlito 8", "My_Calenda_3"},
      {"Google5_3", "16711680 9737946 Carlito 8", "Google5_3"},
      {"Google10_3", "-4105 9737946 italic Carlito 8", "Google10_3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    ASSERT_TRUE(StyleExists(book, c.style));
    EXPECT_EQ(look(c.style), c.look);
    excel::Style s = book.Styles()(c.style);
    EXPECT_TRUE(s.IncludeFont());
    EXPECT_FALSE(s.IncludeNumber() || s.IncludeAlignment() || s.IncludeBorder() || s.IncludeProtection());
    if (c.record) {
      EXPECT_EQ(record(std::string("Dayloom_Style.") + c.record),
                vb::CStr(s.Font().Color()) + "|" + vb::CStr(s.Interior().Color()) + "|" + (vb::CBool(s.Font().Bold()) ? "1" : "0") +
                    "|" + (vb::CBool(s.Font().Italic()) ? "1" : "0") + "|Carlito");
    }
  }
  EXPECT_EQ(record("Dayloom_Style.Daylo_3"), "255|" + vb::CStr(book.Styles()("Daylo_3").Interior().Color()) + "|1|1|Carlito");
  EXPECT_EQ(record("Dayloom_Style.File_3"), "0|15853019|1|0|Carlito");
  EXPECT_FALSE(StyleExists(book, "Hidden_3"));
  EXPECT_FALSE(StyleExists(book, "Google3_3"));
}

// Each source is made only when both its argument and its own check say so; what is made is never
// remade, even when its settings change.
TEST_F(GanttStyles, EachSourceHasTwoGates) {
  save("FormGoogleICAL", "CheckDoImportGoogE", "True");
  save("FormInsertCalendar", "CheckShowUserNotes", "False");
  gantt.createStyle(book, false, false, true, vb::Variant::nothing());
  EXPECT_FALSE(StyleExists(book, "Google1_3"));  // the argument is off
  EXPECT_FALSE(StyleExists(book, "Daylo_3"));    // the setting is off
  EXPECT_FALSE(StyleExists(book, "File_3"));     // the import's check is off (its only gate)
  gantt.createStyle(book, true, false, false, vb::Variant::nothing());
  ASSERT_TRUE(StyleExists(book, "Google1_3"));
  save("FormGoogleICAL", "ColorFillE", "255");
  gantt.createStyle(book, true, false, false, vb::Variant::nothing());
  EXPECT_EQ(vb::CLng(book.Styles()("Google1_3").Interior().Color()), 10079487);
}

// A colour setting that is no number is reported and taken as black; a font the workbook refuses
// becomes Arial; an empty size setting is 8.
TEST_F(GanttStyles, BadSettingsStillGiveAStyle) {
  save("FormInsertCalendar", "CheckImportDataRange", "True");
  save("FormImportFrom", "ColorTextGL1", "red");
  save("FormImportFrom", "ColorFillGL1", "none");
  save("FormCommon", "ComboFontNameE", std::string(40, 'F'));
  save("FormCommon", "ComboFontSizeE", "");
  gantt.createStyle(book, false, false, false, vb::Variant::nothing());
  EXPECT_EQ(look("File_3"), "0 0 Arial 8");
  EXPECT_NE(fakes::logFileText().find("ERR: "), std::string::npos);
  // The stock styles likewise, with the font given.
  gantt.SetGanttStockStyles(book, 9, std::string(40, 'G'), 4);
  EXPECT_EQ(look("Daylo_Benchmark_4"), "14999251 4931630 Arial 9");
}

TEST_F(GanttStyles, StockStylesAndTheirRecords) {
  gantt.SetGanttStockStyles(book, 8, "", 0);  // the setting's number and the data font
  const struct {
    const char* category;
    const char* record;
  } cases[] = {{"Default", "16771273|14055936|0|0|Arial Narrow"},
               {"Critical", "13750783|222|0|0|Arial Narrow"},
               {"Noncritical", "14221239|5287936|0|0|Arial Narrow"},
               {"Benchmark", "14999251|4931630|0|0|Arial Narrow"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    const std::string style = std::string("Daylo_") + c.category + "_3";
    ASSERT_TRUE(StyleExists(book, style));
    EXPECT_TRUE(book.Styles()(style).IncludePatterns());
    EXPECT_EQ(record(std::string("Dayloom_Style.") + c.category + "_3"), c.record);
  }
}

// A sheet whose name holds an apostrophe still gives its style number, as Excel quotes it.
TEST_F(GanttStyles, RecordsOnASheetNamedWithAnApostrophe) {
  sheet.setName("Pat's plan");
  book.Styles().Add("Team_3").Font().setName("Arial");
  EXPECT_EQ(gantt.StyleForCategory("Team"), "Team_3");
  save("FormInsertCalendar", "CheckImportDataRange", "True");
  gantt.createStyle(book, false, false, false, vb::Variant::nothing());
  EXPECT_EQ(vb::CStr(app.Evaluate("'Pat''s plan'!Dayloom_Style.File_3")), "0|15853019|0|0|Arial Narrow");
}

// A hundred Outlook calendars, named in other scripts, with quotes or at great length, each get a
// style of their own under the name their tasks carry.
TEST_F(GanttStyles, AHundredOutlookCalendarsOfAnyNameEachGetAStyle) {
  std::vector<std::string> calendars;
  for (int i = 0; i < 100; ++i) {
    const std::string n = std::to_string(i);
    calendars.push_back(i % 4 == 0   ? "Календарь"
                        : i % 4 == 1 ? "Team \"" + n + "\" 's"
                        : i % 4 == 2 ? std::string(300, 'x') + n
                                     : "日历 " + n);
  }
  std::string list;
  for (const std::string& c : calendars) list += (list.empty() ? "" : "|") + c;
  save("FormInsertCalendar", "CheckImportOutlook", "True");
  save("FormOutlookOptions", "List1E", list);
  gantt.createStyle(book, false, true, false, vb::Variant::nothing());
  std::set<std::string> styles;
  for (std::string calendar : calendars) {
    const std::string style = gantt.ColorCatName_from_Cal_Info(calendar, "", "", false) + "_3";
    EXPECT_TRUE(StyleExists(book, style)) << style;
    styles.insert(style);
  }
  EXPECT_EQ(styles.size(), 76u);  // the 25 calendars named alike share one
}

// The import's rows carry their colours after "File."; only that exact spelling leads to the import's
// style.
TEST_F(GanttStyles, ImportRowsFindTheImportStyle) {
  save("FormInsertCalendar", "CheckImportDataRange", "True");
  gantt.createStyle(book, false, false, false, vb::Variant::nothing());
  gantt.SetGanttStockStyles(book, 8, "Arial", 3);
  for (const char* category : {"File.B255", "File.B255.T0", "File"}) EXPECT_EQ(gantt.StyleForCategory(category), "File_3") << category;
  EXPECT_EQ(gantt.StyleForCategory("file.B255"), "Daylo_Default_3");
}

// The lookup belongs to one sheet: turned to another sheet the object reads that sheet's number and
// finds that sheet's styles.
TEST_F(GanttStyles, TheLookupIsDroppedWithItsSheet) {
  gantt.SetGanttStockStyles(book, 8, "Arial", 3);
  EXPECT_EQ(gantt.StyleForCategory("Critical"), "Daylo_Critical_3");
  excel::Worksheet other = book.Worksheets().Add();
  other.getNames().Add("Dayloom_StyleID", "=\"4\"");
  gantt.SetGanttStockStyles(book, 8, "Arial", 4);
  gantt.setGanttWorkSheet(other);
  EXPECT_EQ(gantt.StyleForCategory("Critical"), "Daylo_Critical_4");
  EXPECT_EQ(gantt.StyleForCategory("Blue"), "Daylo_Default_4");
  gantt.setGanttWorkSheet(sheet);
  EXPECT_EQ(gantt.StyleForCategory("Critical"), "Daylo_Critical_3");
}

// The clean-up deletes the Category column's validation and nothing else.
TEST_F(GanttStyles, TheCategoryCleanUpOnlyDeletesTheValidation) {
  const excel::Range category = named("Category");
  category.Validation().Add(excel::xlValidateList, excel::xlValidAlertStop, excel::xlBetween, "Default,Critical");
  category.Cells(1, 1).setText("Critical");
  gantt.SetColorCategoriesDropDown(sheet);
  EXPECT_THROW(category.Validation().Type(), vb::Error);
  EXPECT_EQ(category.Cells(1, 1).Text(), "Critical");
  gantt.SetColorCategoriesDropDown(sheet);  // again, without a validation: nothing to report
  EXPECT_EQ(fakes::logFileText().find("SetColorCategoriesDropDown"), std::string::npos);
}

// Outlook calendars named without a letter A-Z or digit are "Outlook", numbered when taken; a
// category of such a calendar still gets a name, so its tasks get a bar.
TEST(GanttCategoryNames, CalendarsWithoutLatinLettersAreOutlook) {
  GanttAutomation gantt;
  const struct {
    std::string calendar, category, name;
  } cases[] = {
      {"Календарь", "", "Outlook"},
      {"日历", "", "Outlook2"},
      {"Календарь", "Работа", "Outlook."},
      {"Календарь", "Red", "Outl.Red"},
      {"Календарь", "", "Outlook"},  // asked again
      {std::string(300, 'x') + "'\"", "", "xxxxxxxxxx"},
  };
  for (const auto& c : cases) {
    std::string calendar = c.calendar;
    EXPECT_EQ(gantt.ColorCatName_from_Cal_Info(calendar, "", c.category, false), c.name) << c.calendar << "/" << c.category;
  }
}

}  // namespace
}  // namespace dayloom::testing
