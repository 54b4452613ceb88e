// Colour categories as cell styles: the stock styles every Gantt workbook gets, the styles of the
// saved notes, the import and the iCal feeds, the record of each style made, and the lookup from a
// category to its style.
#include <array>

#include "addin/gantt/FormGanttStyleMgr.h"
#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/DayloSpecific_ExcelFns_Outlook.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "platform/com/CollectionObject.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/Styles.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

// Stands for a colour that is not set. makeSourceStyle answers it with the automatic colour for
// text and with no fill pattern at all for a fill that has no substitute.
constexpr long kNoColour = -1;
// The system colours are kept as signed 32-bit numbers, so they are negative and can't clash with
// an RGB value, which runs from 0 to 16777215.
constexpr long kWindowBackground = -2147483643;  // &H80000005
constexpr long kWindowText = -2147483640;        // &H80000008
constexpr int kAutomaticColour = -4105;
constexpr long kGreyBlueText = 13154982;  // RGB(166,186,200): a dark category's text on a dark calendar
constexpr long kOutlookNoFill = 14136213;  // RGB(149,179,215)


std::string setting(std::string_view section, std::string_view key, const vb::Variant& byDefault) {
  return ReadSetting(kSettingsApp, section, key, byDefault);
}

// A colour setting as a whole number; a text that is no number is reported and counts as black.
long colourSetting(std::string_view section, std::string_view key, long byDefault, const char* routine) {
  const std::string text = setting(section, key, vb::Variant(byDefault));
  try {
    return vb::CLng(vb::Variant(text));
  } catch (const vb::Error& e) {
    ReportError(vb::errorText(e), routine);
    return 0;
  }
}

// An absent setting and a text that CBool rejects both count as off, and neither is reported.
bool boolSetting(std::string_view section, std::string_view key) {
  try {
    return vb::CBool(vb::Variant(setting(section, key, vb::Variant(false))));
  } catch (const vb::Error&) {
    return false;
  }
}

// "1" or "TRUE" in any case.
bool onText(const std::string& text) { return text == "1" || vb::UCase(text) == "TRUE"; }

// The workbook may refuse a font name by raising; Arial then takes its place. If Arial is refused
// as well, the error goes on to the caller.
void setFontName(excel::Style& style, const std::string& name) {
  try {
    style.Font().setName(name);
  } catch (const vb::Error&) {
    style.Font().setName("Arial");
  }
}

std::string sourceFontName() { return setting("FormCommon", "ComboFontNameE", vb::Variant("Arial Narrow")); }

// The empty default makes an absent size and a blank one look alike, and both give the size for
// scale 1.0. A text that is no number raises to the caller.
double sourceFontSize() {
  const std::string size = setting("FormCommon", "ComboFontSizeE", vb::Variant(""));
  return size.empty() ? FontSizeForScale(1.0) : vb::CDbl(vb::Variant(size));
}

// Kept as text because makeSourceStyle appends it to the style name; it becomes a number only for
// the record.
std::string styleNumberSetting() { return setting("Styles", "preventDupIndex", vb::Variant("1")); }

}  // namespace

// Raises when the sheet's value can't be read as a number, so callers decide whether that is
// fatal: applyColorCategories lets it through, StyleForCategory goes on without it.
std::int32_t GanttAutomation::sheetStyleNumber() const {
  return vb::CLng(sheetNameValue("Dayloom_StyleID"));
}

// Writes down a style's look as a sheet-local name, with the value in the order text, fill, bold,
// italic, font: the stock Noncritical style in Arial gives "14221239|5287936|0|0|Arial". A
// styleNumber of 0 is replaced by the sheet's own number, and the caller gets that number back.
// GanttWorkSheet must be set before the call.
void GanttAutomation::CategoryStyleName(const std::string& name, long textColour, long fillColour, const std::string& fontName,
                                        bool bold, bool italic, std::int32_t& styleNumber) {
  if (styleNumber == 0) styleNumber = sheetStyleNumber();
  // Excel allows no spaces in a defined name, so they become underscores here, while the style
  // itself keeps them.
  const std::string record = "Dayloom_Style." + vb::Replace(alphaNumericOnly(name, true), " ", "_") + "_" + std::to_string(styleNumber);
  const std::string value = std::to_string(textColour) + "|" + std::to_string(fillColour) + "|" + (bold ? "1" : "0") + "|" +
                            (italic ? "1" : "0") + "|" + fontName;
  addRangeNameLocal(*GanttWorkSheet, record, std::nullopt, value);
}

namespace {

// A new category style: font only, bold and italic off, in the font given (Arial when the workbook
// refuses it); the caller gives it its colours.
excel::Style newCategoryStyle(excel::Workbook& book, const std::string& name, const std::string& fontName, double fontSize) {
  // Both callers have asked StyleExists first, so the name is expected to be free here.
  excel::Style style = book.Styles().Add(name);
  setFontName(style, fontName);
  // A style overwrites only the parts it includes. With these four off, applying a category leaves
  // the cell's number format, alignment, borders and protection as they were.
  style.setIncludeNumber(false);
  style.setIncludeAlignment(false);
  style.setIncludeBorder(false);
  style.setIncludeProtection(false);
  style.setIncludeFont(true);
  style.setIncludePatterns(true);
  style.Font().setBold(false);
  style.Font().setSize(fontSize);
  style.Font().setItalic(false);
  return style;
}

// Takes the fill before the text, the reverse of CategoryStyleName. It touches only the colours,
// so applyColorCategories can also use it on an existing style without resetting its font.
void colourCategoryStyle(excel::Style& style, long fill, long text) {
  style.setIncludePatterns(true);
  style.Font().setColor(text);
  style.Interior().setColor(fill);
}

}  // namespace

// Reads the look back from the style instead of taking the values asked for, so the record names
// the font really set, such as Arial after a refusal.
void GanttAutomation::recordCategoryStyle(const excel::Style& style, const std::string& category, std::int32_t number) {
  CategoryStyleName(category, vb::CLng(style.Font().Color()), vb::CLng(style.Interior().Color()), vb::CStr(style.Font().Name()),
                    vb::CBool(style.Font().Bold()), vb::CBool(style.Font().Italic()), number);
}

// Makes whichever of the four stock styles the workbook lacks; one that exists is neither
// recoloured nor recorded again. Each category has its own try, so a failure is reported and the
// others are still made.
void GanttAutomation::SetGanttStockStyles(excel::Workbook& book, double fontSize, std::string fontName, std::int32_t styleNumber) {
  // Each pair holds the fill, then the text, with red in the lowest byte: Critical is RGB(222,0,0)
  // under text of RGB(255,209,209).
  static constexpr std::array<std::pair<const char*, std::pair<long, long>>, 4> stock{{
      {"Default", {14055936, 16771273}},
      {"Critical", {222, 13750783}},
      {"Noncritical", {5287936, 14221239}},
      {"Benchmark", {4931630, 14999251}},
  }};
  // A number given by the caller wins; 0 means the one from the settings, which is 1 when nothing
  // is stored.
  const std::string number = styleNumber != 0 ? std::to_string(styleNumber) : styleNumberSetting();
  for (const auto& [category, colours] : stock) {
    try {
      const std::string name = std::string("Daylo_") + category + "_" + number;
      if (StyleExists(book, name)) continue;
      // Filled in only when a style is really needed, and kept in the parameter for the categories
      // that follow.
      if (fontName.empty()) fontName = sourceFontName();
      excel::Style style = newCategoryStyle(book, name, fontName, fontSize);
      colourCategoryStyle(style, colours.first, colours.second);
      recordCategoryStyle(style, category, vb::CLng(vb::Variant(number)));
    } catch (const vb::Error& e) {
      ReportError(vb::errorText(e), "SetGanttStockStyles");
    }
  }
}

// Brings the workbook's styles in line with the edited rows. Blank names are skipped, new
// categories get a style, and existing ones change only when their row is marked as recoloured. A
// row that fails is reported and the rest go on.
void GanttAutomation::applyColorCategories(const std::vector<ColorCategoryRow>& rows) {
  if (!GanttWorkSheet) vb::raise(vb::err::ObjectVariableNotSet);
  excel::Workbook& book = GanttWorkSheet->Parent();
  // Read outside the row loop, so an unreadable number stops the whole call and is not reported
  // once per row.
  const std::int32_t number = sheetStyleNumber();
  const std::string suffix = "_" + std::to_string(number);
  // New categories look like the stock ones beside them.
  std::string fontName = sourceFontName();
  double fontSize = sourceFontSize();
  // If this sheet has no default style to copy from, the error is swallowed and the font and size
  // from the settings stay in force.
  vb::resumeNext([&] {
    excel::Style stock = book.Styles()("Daylo_Default" + suffix);
    fontName = vb::CStr(stock.Font().Name());
    fontSize = vb::CDbl(stock.Font().Size());
  });
  for (const ColorCategoryRow& row : rows) {
    const std::string name = vb::Trim(row.name);
    if (name.empty()) continue;
    try {
      const std::string styleName = "Daylo_" + name + suffix;
      const bool exists = StyleExists(book, styleName);
      if (exists && !row.recoloured) continue;
      excel::Style style = exists ? book.Styles()(styleName) : newCategoryStyle(book, styleName, fontName, fontSize);
      colourCategoryStyle(style, row.fill, row.text);
      // Also done for a recoloured style, so the stored record follows its new colours.
      recordCategoryStyle(style, name, number);
    } catch (const vb::Error& e) {
      ReportError("FormGanttStyleMgr err: " + name + ": " + vb::errorText(e), "");
    }
  }
  // StyleForCategory remembers its answers, including the default style given to a category that
  // had none. Such an answer is out of date once the category has a style of its own.
  dropStyleLookup();
}

// Builds one style for a source of appointments from that source's settings. The colours are
// settled first, then the style is added, filled in and recorded. An existing style is left alone,
// so later changes to the settings don't reach it through here.
void GanttAutomation::makeSourceStyle(excel::Workbook& book, const SourceStyle& source) {
  const std::string name = source.name + "_" + styleNumberSetting();
  if (StyleExists(book, name)) return;
  long text = colourSetting(source.section, source.textKey, kNoColour, source.routine);
  // A category's own colour takes precedence over the fill chosen for its calendar.
  long fill = source.categoryFill ? *source.categoryFill : colourSetting(source.section, source.fillKey, source.fillDefault, source.routine);
  if (source.categoryFill) {
    // A category brings its own fill but borrows the calendar's text colour, so the two may not
    // contrast. Light on light turns the text black, and dark on dark turns it grey-blue. A pair
    // taken wholly from the settings is used as chosen.
    const bool lightText = ColorIsLight(text), lightFill = ColorIsLight(fill);
    if (lightText && lightFill) text = 0;
    else if (!lightText && !lightFill) text = kGreyBlueText;
  }
  // The substitute may itself be kNoColour, as it is for the notes; the style then carries no
  // fill. For the data range the same case gives 15853019.
  if (fill == kNoColour || fill == kWindowBackground) fill = source.noFill;
  // Moves palette entry 20 one step away when it equals the fill: with a fill of 14136213 the
  // entry becomes 14136212.
  if (source.sparePalette20 && fill != kNoColour && book.Colors(20) == fill) book.setColors(20, fill - 1);
  try {
    // A failed Add is ignored because the lookup that follows decides: it finds the style, or it
    // raises to the caller.
    book.Styles().Add(name);
  } catch (const vb::Error&) {
  }
  excel::Style style = book.Styles()(name);
  setFontName(style, sourceFontName());
  style.Font().setSize(sourceFontSize());
  style.setIncludeNumber(false);
  style.setIncludeAlignment(false);
  style.setIncludeBorder(false);
  style.setIncludeProtection(false);
  style.setIncludeFont(true);
  // Patterns stay off until a fill is known, so a style without one leaves the cell's own fill
  // alone.
  style.setIncludePatterns(false);
  const std::string bold = setting(source.section, source.boldKey, vb::Variant(source.boldDefault));
  // In this mode only a clear yes or no is applied; with other text the new style keeps the bold
  // it was created with.
  if (source.boldLeftWhenUnclear) {
    if (onText(bold)) style.Font().setBold(true);
    else if (bold == "0" || vb::UCase(bold) == "FALSE") style.Font().setBold(false);
  } else {
    // The two readings differ: a stored "-1" is true for CBool but not for onText. The boolean
    // reading also ignores boldDefault and falls back to false.
    style.Font().setBold(source.boldAsBoolean ? boolSetting(source.section, source.boldKey) : onText(bold));
  }
  style.Font().setItalic(boolSetting(source.section, source.italicKey));
  if (text == kNoColour || text == kWindowText) style.Font().setColorIndex(kAutomaticColour);
  else style.Font().setColor(text);
  if (fill != kNoColour) {
    style.setIncludePatterns(true);
    style.Interior().setColor(fill);
  }
  // The record carries the number used in the style name. StyleForCategory searches with the
  // sheet's Dayloom_StyleID, so it finds this style only while the two numbers agree.
  recordCategoryStyle(style, source.name, vb::CLng(vb::Variant(styleNumberSetting())));
}

// Makes one style per listed calendar, then one for each of its coloured categories.
// categoryColours may hold no collection; then only the calendar styles are made.
void GanttAutomation::SetoutlookAptStyle(excel::Workbook& book, const vb::Variant& categoryColours) {
  const com::CollectionObject* byCalendar = com::collectionOf(categoryColours);
  if (IsDebugMode()) WriteLog(std::string("colecOfCategoryColorByCal is nothing: ") + (byCalendar ? "False" : "True"), "");
  if (!boolSetting("FormInsertCalendar", "CheckImportOutlook")) return;
  const std::string list = setting("FormOutlookOptions", "List1E", vb::Variant("Calendar"));
  for (const std::string& calendarName : vb::SplitToVector(list, "|")) {
    try {
      // The name helper gets a copy, so calendarName stays as listed for the section name and the
      // keys below.
      std::string name = calendarName;
      const std::string calendar = ColorCatName_from_Cal_Info(name, "", "", false);
      const std::string section = "FormOutlookOptions_" + outlookCalendarPart(calendarName);
      // The gatherer files a calendar's categories under its settings name; a list under the
      // colour-category name is taken first.
      std::vector<std::string> coloured;
      if (byCalendar)
        for (const std::string& key : {calendar, outlookCalendarPart(calendarName)}) {
          // The first key that yields entries wins. An empty list under the first key still lets
          // the second be tried.
          if (!coloured.empty() || !byCalendar->items().Exists(key)) continue;
          if (const com::CollectionObject* used = com::collectionOf(byCalendar->items().Item(vb::Variant(key))))
            for (long i = 1; i <= used->items().Count(); ++i) coloured.push_back(vb::CStr(used->items().Item(vb::Variant(static_cast<std::int32_t>(i)))));
        }
      if (IsDebugMode()) WriteLog("Found color categories: " + std::to_string(coloured.size()) + "for " + calendar, "");
      const SourceStyle base{calendar, section, "ColorTextE", "ColorFillE", 16777164, kOutlookNoFill, "LabelBoldBackE", "0", false,
                             false, "ItalicE", "SetoutlookAptStyle", std::nullopt, true};
      // If the calendar's own style fails, the outer catch reports it and this calendar's
      // categories are skipped.
      makeSourceStyle(book, base);
      for (const std::string& entry : coloured) {
        try {
          // An entry reads name, colon, colour: "Travel:255" gives the category Travel a fill of
          // 255. An entry without a colon raises, is reported, and the next one is taken.
          const auto colon = entry.find(':');
          if (colon == std::string::npos) vb::raise(vb::err::InvalidProcedureCall);
          std::string owner = calendarName;
          // A category shares the calendar's text colour, bold and italic settings; only its name
          // and fill differ.
          SourceStyle category = base;
          category.name = ColorCatName_from_Cal_Info(owner, "", entry.substr(0, colon), false);
          category.categoryFill = vb::CLng(vb::Variant(entry.substr(colon + 1)));
          makeSourceStyle(book, category);
        } catch (const vb::Error& e) {
          ReportError(vb::errorText(e), "SetoutlookAptStyle");
        }
      }
    } catch (const vb::Error& e) {
      ReportError(vb::errorText(e), "SetoutlookAptStyle");
    }
  }
}

// Makes the styles for the sources in use. Each runs in its own guard, so one that fails is
// reported under its routine name and doesn't keep the others from being made.
void GanttAutomation::createStyle(excel::Workbook& book, bool importICal, bool importOutlook, bool showUserNotes,
                                  const vb::Variant& categoryColours) {
  const auto guarded = [](const char* routine, auto&& make) {
    try {
      make();
    } catch (const vb::Error& e) {
      ReportError(vb::errorText(e), routine);
    }
  };
  if (showUserNotes && boolSetting("FormInsertCalendar", "CheckShowUserNotes"))
    guarded("SetDayloNotesStyle", [&] {
      makeSourceStyle(book, {"Daylo", "FormDayloAptOptions", "ColorTextE", "ColorFillE", 10092543, kNoColour, "LabelBoldBackE", "0",
                             false, true, "ItalicE", "SetDayloNotesStyle"});
    });
  // This source depends on its setting alone, whereas the notes need both the argument and the
  // setting.
  if (boolSetting("FormInsertCalendar", "CheckImportDataRange"))
    guarded("SetImportFromStyle", [&] {
      // The plain name "File" matters: StyleForCategory reduces a category such as "File.Budget"
      // to it.
      makeSourceStyle(book, {"File", "FormImportFrom", "ColorTextGL1", "ColorFillGL1", 15853019, 15853019, "LabelBoldBack", "0", true,
                             false, "Italic", "SetImportFromStyle"});
    });
  if (importOutlook) guarded("SetoutlookAptStyle", [&] { SetoutlookAptStyle(book, categoryColours); });
  if (!importICal) return;
  // Only the first three feeds have default fills of their own. Later rows start from the window
  // background, which makeSourceStyle turns into 9737946.
  static constexpr std::array<long, 3> rowFills{10079487, 13434828, 13408767};
  for (int row = 1; row <= 10; ++row)
    guarded("SetGoogleAptStyle", [&] {
      // The first row's keys have no suffix and the others count from 1, so row 2 reads
      // "ColorTextE1" and row 10 "ColorTextE9".
      const std::string suffix = row == 1 ? "" : std::to_string(row - 1);
      // Leaves only the lambda; the loop goes on with the next feed.
      if (!boolSetting("FormGoogleICAL", "CheckDoImportGoogE" + suffix)) return;
      std::string calendar = setting("FormGoogleICAL", "TextGoogCalNameE" + suffix, vb::Variant(""));
      const std::string name = ColorCatName_from_Cal_Info(calendar, std::to_string(row), "", false);
      const long fill = row <= 3 ? rowFills[static_cast<std::size_t>(row - 1)] : kWindowBackground;
      makeSourceStyle(book, {name, "FormGoogleICAL", "ColorTextE" + suffix, "ColorFillE" + suffix, fill, 9737946,
                             "LabelBoldBackE" + suffix, "0", false, false, "ItalicE" + suffix, "SetGoogleAptStyle"});
    });
}

// Finds the style for a category by trying names in order. With number 3, "Site Visit" tries "Site
// Visit_3", "Site_Visit_3", "Daylo_Site Visit_3" and then "Daylo_Default_3". The first that exists
// is remembered, so later calls needn't ask Excel.
std::string GanttAutomation::StyleForCategory(std::string category) {
  const auto cached = [&]() -> const std::string* {
    const auto at = styleByCategory_.find(caseKey(category));
    return at == styleByCategory_.end() ? nullptr : &at->second;
  };
  if (const std::string* hit = cached()) return *hit;
  if (category.rfind("File.", 0) == 0) {
    category = "File";
    if (const std::string* hit = cached()) return *hit;
  }
  try {
    // Read once and kept in the object. If it can't be read it stays 0, the names end in "_0", and
    // the next call that isn't answered from the lookup tries again.
    if (styleNumber_ == 0) styleNumber_ = sheetStyleNumber();
  } catch (const vb::Error&) {
  }
  const std::string n = "_" + std::to_string(styleNumber_);
  std::vector<std::string> candidates = {category + n, vb::Replace(category, " ", "_") + n, "Daylo_" + category + n};
  const std::string lower = vb::LCase(category);
  // An empty category and these three words get no default, so they don't take on the look of an
  // ordinary category.
  if (!category.empty() && lower != "blank" && lower != "none" && lower != "hide") {
    category = lower;
    candidates.push_back("Daylo_Default" + n);
  }
  for (const std::string& candidate : candidates) {
    try {
      if (!GanttWorkSheet) break;
      excel::Style style = GanttWorkSheet->Parent().Styles()(candidate);
      // A style whose font name reads as empty is passed over like a missing one.
      if (vb::CStr(style.Font().Name()).empty()) continue;
      styleByCategory_[caseKey(category)] = candidate;
      return candidate;
    } catch (const vb::Error&) {
    }
  }
  // Nothing was found, so this name is unconfirmed and the caller can't count on the style
  // existing. It isn't remembered, so a style added later will be found.
  return candidates.back();
}

// Takes the validation off the Category cells and puts none in its place. A sheet without that
// range gets a report, not an error to the caller.
void GanttAutomation::SetColorCategoriesDropDown(const excel::Worksheet& sheet) {
  try {
    sheet.Range("Category").Validation().Delete();
  } catch (const vb::Error& e) {
    ReportError(vb::errorText(e), "SetColorCategoriesDropDown");
  }
}

}  // namespace dayloom
