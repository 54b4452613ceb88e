// The calendar cell styles: blank cells, blank dates and one style per appointment source, each
// named with the style index and never changed once the workbook has it.
#include <string>
#include <vector>

#include "addin/builder/BuilderSteps.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/shared/DayloSpecific_ExcelFns_Outlook.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

// Creates the named cell styles that calendar, agenda and table sheets put on their cells.
// createStyle reads which sources are switched on and describes each one in a SourceStyle, which
// makeSourceStyle turns into a workbook style from the user's settings. The two blank styles come
// from makeLayoutStyle. A style already in the workbook is skipped, so changed settings show up
// only under a new style index, which is part of every name.
constexpr std::int32_t kStyleTargetAgenda = 2;
// System colour codes with the top bit set. The cast through a 32-bit integer makes them negative,
// as a stored signed colour value would be, so the comparisons below also work where long has 64
// bits.
constexpr long kSystemWindowText = static_cast<std::int32_t>(0x80000008u);
constexpr long kSystemWindow = static_cast<std::int32_t>(0x80000005u);

std::string setting(const std::string& section, const std::string& key, const vb::Variant& fallback) {
  return ReadSetting(kSettingsApp, section, key, fallback);
}
// A stored value that cannot be read as on or off counts as the fallback, just like a missing one.
bool settingOn(const std::string& section, const std::string& key, bool fallback) {
  return SettingBool(setting(section, key, fallback)).value_or(fallback);
}
// Text that is no number gives the fallback, so callers can pass -1 to mean "no colour chosen".
long colourSetting(const std::string& section, const std::string& key, long fallback) {
  return SettingLong(setting(section, key, vb::Variant(static_cast<std::int32_t>(fallback)))).value_or(fallback);
}
// "1" or "TRUE" in any case: bold; "0" or "FALSE": not bold; anything else: nullopt.
std::optional<bool> strictBold(const std::string& text) {
  const std::string upper = vb::UCase(text);
  if (upper == "1" || upper == "TRUE") return true;
  if (upper == "0" || upper == "FALSE") return false;
  return std::nullopt;
}

// A font name that is refused is replaced by Arial, and a failure of that too is ignored, leaving
// the style's current font.
void setFontName(excel::Style& style, const std::string& name) {
  try {
    style.Font().setName(name);
  } catch (...) {
    builder::ignored([&] { style.Font().setName("Arial"); });
  }
}

// What sets one source apart from another: the style name, the settings section with its keys, and
// the defaults. The keys are looked up only when the style is made.
struct SourceStyle {
  std::string name;
  std::string section;
  std::string textKey, fillKey, boldKey, italicKey;
  long fillDefault = 0;
  // How the bold setting is read. Strict takes unknown text as not bold, StrictOrUnchanged leaves
  // the font as it was, and AnyTrue accepts whatever SettingBool reads as true.
  enum class Bold { AnyTrue, Strict, StrictOrUnchanged } boldRule = Bold::Strict;
  std::string boldDefault = "0";
};

// Builds one style in separately guarded steps, so a bad setting costs only the property it
// belongs to. Returns without a change when the style exists.
void makeSourceStyle(excel::Workbook& book, const SourceStyle& s, std::int32_t target, double density, const char* location) {
  auto report = [&](const std::string& d) { ReportError(d, location); };
  if (StyleExists(book, s.name)) return;
  // If the settings cannot be read, the values stay at -1, which further down means automatic text
  // colour and no fill.
  long text = -1, fill = -1;
  builder::reported([&] {
    text = colourSetting(s.section, s.textKey, -1);
    fill = colourSetting(s.section, s.fillKey, s.fillDefault);
  }, report);
  // A failed Add is ignored because the lookup after it settles the matter: if the name is not
  // found, that is reported and the method ends.
  builder::ignored([&] { book.Styles().Add(s.name); });
  std::optional<excel::Style> style;
  builder::reported([&] { style = book.Styles()(s.name); }, report);
  if (!style) return;
  builder::ignored([&] {
    setFontName(*style, target == kStyleTargetAgenda ? setting("FormCommon", "ComboFontNameEA", "Arial")
                                                     : setting("FormCommon", "ComboFontNameE", "Arial Narrow"));
  });
  builder::ignored([&] {
    if (target == kStyleTargetAgenda) {
      style->Font().setSize(vb::CDbl(vb::Variant(setting("FormCommon", "ComboFontSizeEA", 10))));
    } else {
      const std::string stored = setting("FormCommon", "ComboFontSizeE", "");
      // With no stored size, the size follows the sheet's density. Agenda sheets have their own
      // setting with a default of 10.
      style->Font().setSize(stored.empty() ? FontSizeForScale(density) : vb::CDbl(vb::Variant(stored)));
    }
  });
  // Switching all parts off except the font lets the style be applied without touching borders,
  // alignment or number format of the cells.
  builder::reported([&] {
    style->setIncludeNumber(false);
    style->setIncludeAlignment(false);
    style->setIncludeBorder(false);
    style->setIncludePatterns(false);
    style->setIncludeProtection(false);
    style->setIncludeFont(true);
  }, report);
  builder::reported([&] {
    const std::string bold = setting(s.section, s.boldKey, s.boldDefault);
    switch (s.boldRule) {
      case SourceStyle::Bold::AnyTrue: style->Font().setBold(SettingBool(bold).value_or(false)); break;
      case SourceStyle::Bold::Strict: style->Font().setBold(strictBold(bold).value_or(false)); break;
      case SourceStyle::Bold::StrictOrUnchanged:
        // Text such as "maybe" gives no value here, and the weight is left alone.
        if (const auto b = strictBold(bold)) style->Font().setBold(*b);
        break;
    }
    style->Font().setItalic(settingOn(s.section, s.italicKey, false));
  }, report);
  builder::reported([&] {
    if (text == -1 || text == kSystemWindowText) style->Font().setColorIndex(excel::xlAutomatic);
    else style->Font().setColor(text);
  }, report);
  builder::reported([&] {
    // Without a fill colour, patterns stay excluded and the cell keeps its own background. They
    // are included only when there is a colour to set.
    if (fill == -1 || fill == kSystemWindow) return;
    style->setIncludePatterns(true);
    style->Interior().setColor(fill);
  }, report);
}

// Makes one of the two blank styles. Errors are not caught here; createStyle reports them and goes
// on.
void makeLayoutStyle(excel::Workbook& book, const std::string& name, bool blankCells, double density, bool wrap) {
  if (StyleExists(book, name)) return;
  excel::Style style = book.Styles().Add(name);
  style = book.Styles()(name);
  style.setNumberFormat("@");
  const std::string font = setting("FormCommon", "ComboFontNameE", blankCells ? "Arial" : "Arial Narrow");
  setFontName(style, font);
  style.Font().setSize(AptFontSize(density));
  style.Font().setBold(false);
  style.Font().setItalic(false);
  if (blankCells) {
    style.Font().setUnderline(excel::xlUnderlineStyleNone);
    style.Font().setColorIndex(1);
  }
  // Unlike the source styles, these carry alignment, wrapping and number format, so they decide
  // the layout of the cells they are put on.
  style.setHorizontalAlignment(excel::xlLeft);
  style.setVerticalAlignment(excel::xlTop);
  if (blankCells) {
    style.Interior().setPattern(excel::xlSolid);
    style.Interior().setPatternColorIndex(excel::xlAutomatic);
    style.Interior().setColor(GetExcelVersion() >= 12 ? 0xD9D9D9 : 0xC0C0C0);
  }
  style.setWrapText(wrap);
  style.setIncludeNumber(true);
  style.setIncludeFont(true);
  style.setIncludeAlignment(true);
  // Only the blank-cell style brings its grey fill along; blank dates leave the background of the
  // cell as it is.
  style.setIncludePatterns(blankCells);
  style.setIncludeBorder(false);
  style.setIncludeProtection(false);
}

}  // namespace

// The same part names both the style and the settings section of a calendar, so the two stay in
// step.
std::string outlookCalendarStyleName(const std::string& calendarEntry) {
  return outlookCalendarPart(calendarEntry);
}

// The flags say which sources the caller wants, and the user's settings must agree: notes need
// both. The import style depends on its setting alone.
void XLCalendarCreator::createStyle(excel::Workbook& book, bool feeds, bool outlook, bool notes, double density,
                                    bool forceWrap, std::int32_t target) {
  auto report = [](const std::string& d) { ReportError("createStyle Error " + d, ""); };
  // Used when the index cannot be read, so that the names are still complete.
  std::string index = "1";
  builder::reported([&] { index = StyleIndexText(); }, report);
  const bool wrap = forceWrap || settingOn("FormCommon", "CheckWrapTextE", true);
  builder::reported([&] { makeLayoutStyle(book, "Dayloom_BlankCells_" + index, true, density, wrap); }, report);
  builder::reported([&] { makeLayoutStyle(book, "Dayloom_BlankDates_" + index, false, density, wrap); }, report);
  // Ignored on failure, as not every sheet need have this range.
  builder::ignored([&] { book.ActiveSheet().Range("TrickAutoFit").setStyle("Dayloom_BlankDates_" + index); });
  if (notes && settingOn("FormInsertCalendar", "CheckShowUserNotes", false))
    makeSourceStyle(book, {"Dayloom_Notes_" + index, "FormDayloAptOptions", "ColorTextE", "ColorFillE", "LabelBoldBackE", "ItalicE", 0x99FFFF, SourceStyle::Bold::AnyTrue, "False"},
                    target, density, "SetDayloNotesStyle");
  if (settingOn("FormInsertCalendar", "CheckImportDataRange", false))
    makeSourceStyle(book, {"Dayloom_Import_" + index, "FormImportFrom", "ColorTextGL1", "ColorFillGL1", "LabelBoldBack", "Italic", 15853019, SourceStyle::Bold::StrictOrUnchanged, "0"},
                    target, density, "SetImportFromStyle");
  if (feeds) {
    const std::int32_t feedCount = MaxCalendarFeeds();
    for (std::int32_t n = 1; n <= feedCount; ++n) {
      // The first feed's keys have no suffix and the others are numbered one lower than the feed:
      // feed 3 reads "ColorFillE2" but its style is called "Dayloom_Google3_" plus the index.
      const std::string row = n == 1 ? "" : std::to_string(n - 1);
      if (!settingOn("FormGoogleICAL", "CheckDoImportGoogE" + row, false)) continue;
      // The first three feeds have default colours. From the fourth on the default is the window
      // colour, which makeSourceStyle takes as no fill.
      const long fill = n == 1 ? 0x99CCFF : n == 2 ? 0xCCFFCC : n == 3 ? 0xCC99FF : kSystemWindow;
      makeSourceStyle(book, {"Dayloom_Google" + std::to_string(n) + "_" + index, "FormGoogleICAL", "ColorTextE" + row, "ColorFillE" + row,
                             "LabelBoldBackE" + row, "ItalicE" + row, fill, SourceStyle::Bold::Strict, "0"},
                      target, density, "SetGoogleAptStyle");
    }
  }
  if (outlook && settingOn("FormInsertCalendar", "CheckImportOutlook", false)) {
    const std::string list = setting("FormOutlookOptions", "List1E", "Calendar");
    // Declared outside the loop, so an entry that fails keeps the part of the one before. In
    // "Work||Home" the empty entry is reported, and the existing style of "Work" then makes the
    // loop skip it.
    std::string part;
    for (const std::string& entry : vb::SplitToVector(list, "|")) {
      builder::reported([&] {
        if (entry.empty()) vb::raise(vb::err::InvalidProcedureCall);
        part = outlookCalendarStyleName(entry);
      }, [](const std::string& d) { ReportError(d, "SetoutlookAptStyle"); });
      const std::string section = "FormOutlookOptions_" + part;
      const std::string name = "Dayloom_OL" + part + "_" + index;
      // Checked here as well as in makeSourceStyle, so that the palette is not changed for a style
      // that is already there.
      if (StyleExists(book, name)) continue;
      builder::reported([&] {
        const long fill = colourSetting(section, "ColorFillE", 0xFFFFCC);
        // Moves palette entry 20 off the fill colour when the two are equal. With the default
        // 0xFFFFCC the entry becomes 0xFFFFCB. This happens before the style is made.
        if (book.Colors(20) == fill) book.setColors(20, fill - 1);
      }, [](const std::string& d) { ReportError(d, "SetoutlookAptStyle"); });
      makeSourceStyle(book, {name, section, "ColorTextE", "ColorFillE", "LabelBoldBackE", "ItalicE", 0xFFFFCC, SourceStyle::Bold::Strict, "0"}, target, density,
                      "SetoutlookAptStyle");
    }
  }
}

}  // namespace dayloom
