// The sheet model: binding the object to the sheet's names, the per-sheet settings, and the column
// names the dialogs list.
#include <algorithm>

#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_Version.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/Names.h"
#include "platform/excel/Workbook.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

// Resolves a worksheet's defined names into ranges kept in m_ and copies the date row's values
// into dateLine_, the two pieces of state that the plotting code works from. LoadGanttModel does
// this binding and overwrites members one at a time, so after a false return they must not be
// relied on. Per-sheet settings are names too, read as text by VariableValue, which turns a
// failure into an empty text. resetDataRanges redefines two of the names and then reloads, so that
// m_ follows the sheet. The remaining methods look names up the other way, from a column's address
// to its name, or test that one exists.
const char* const kCrLf = "\r\n";

// Excel's quoting of a sheet name inside a formula: in apostrophes, each apostrophe doubled.
std::string quotedSheet(const std::string& sheet) { return "'" + vb::Replace(sheet, "'", "''") + "'"; }

// A version text as written on the sheet ("4.42"), "." the decimal mark whatever the locale says;
// 0 when it holds no number.
float versionNumber(const std::string& text) { return static_cast<float>(vb::Val(text)); }

void showValidationFailure(const std::string& step, const std::string& description) {
  const std::string english = std::string("This Sheet has failed Dayloom validation checks and cannot be Automated.  ") +
                              "Required data and/or Meta names needed to Automate is missing or does not pass checks." +
                              kCrLf + kCrLf + "Item: " + step + kCrLf + description + kCrLf +
                              "Please generate a new Gantt from Dayloom to Automate";
  const std::string spanish = std::string("Esta hoja ha fallado la validación de Dayloom y no puede ser automatizada. ") +
                              "Data requerida y/o nombres Meta requeridos para la automatización no fueron encontrados o no pasan las pruebas." +
                              kCrLf + kCrLf + "Articulo: " + step + kCrLf + description + kCrLf +
                              "Por favor genere una nueva hoja Gantt para automatizar desde Dayloom";
  MsgBoxLang(vb::Variant(vb::Array::of({vb::Variant(english), vb::Variant(spanish), vb::Variant(""), vb::Variant("")})),
             forms::vbCritical, vb::Variant("Dayloom"));
}

void showProtected() {
  MsgBoxLang(vb::Variant(vb::Array::of(
                 {vb::Variant("Dayloom Gantt has detected that the current Sheet is Protected.  Unprotect to Automate."),
                  vb::Variant("Dayloom Gantt ha detectado que la hoja actual está protegida. Desproteja para automatizar."),
                  vb::Variant(""), vb::Variant("")})),
             forms::vbInformation, vb::Variant("Dayloom"));
}

// The float widens to a double with stray digits (4.42 becomes about 4.42000008); the 0.00 format
// rounds them away and pads 4.4 to 4.40.
void reportNewerVersion(float sheetVersion) {
  ReportError(std::string("This Gantt Sheet was created or edited in a newer Dayloom version than is currently installed.") +
                  kCrLf + kCrLf + "Please update Dayloom to at least version " +
                  vb::Format(vb::Variant(static_cast<double>(sheetVersion)), "0.00") + " to Automate this.  See " +
                  HomePageUrl() + " for latest version.",
              "");
}

// The sheet's range of that name, or nothing.
std::optional<excel::Range> lookUp(const excel::Worksheet& sheet, const std::string& name) {
  try {
    return sheet.Range(name);
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

}  // namespace

// Required names come first, then protection, version and the optional columns. Any failure clears
// isAutomated, but success does not set it: that is left to the caller. With quiet set, the same
// checks run and only the messages are dropped.
bool GanttAutomation::LoadGanttModel(bool quiet) {
  using Field = std::optional<excel::Range> ModelRanges::*;
  static constexpr std::pair<const char*, Field> required[] = {
      {"Dayloom.Gantt", &ModelRanges::gantt},
      {"Dayloom.GanttChart", &ModelRanges::chart},
      {"Dayloom.GanttData", &ModelRanges::data},
      {"Dayloom.GanttBody", &ModelRanges::body},
      {"Dayloom.GanttChartBody", &ModelRanges::chartBody},
      {"Dayloom.GanttChartBodyWeekday", &ModelRanges::chartBodyWeekday},
      {"Dayloom.DateLine", &ModelRanges::dateLine},
      {"Dayloom.DayOfTheWeek", &ModelRanges::dayOfTheWeek},
      {"Dayloom.DataHeadings", &ModelRanges::dataHeadings},
      {"Start", &ModelRanges::start},
      {"Category", &ModelRanges::category}};
  std::string step = required[0].first;
  // Captures step by reference, so the message names whichever check was under way when the
  // failure came.
  const auto fail = [&](const std::string& description) {
    isAutomated = false;
    if (!quiet) showValidationFailure(step, description);
    return false;
  };
  try {
    if (!GanttWorkSheet) vb::raise(vb::err::ObjectVariableNotSet);
    const excel::Worksheet sheet = *GanttWorkSheet;
    for (const auto& [name, field] : required) {
      step = name;
      // A missing name raises here, and step already holds that name for the message.
      m_.*field = sheet.Range(name);
      if (field == &ModelRanges::dateLine) {
        const excel::Range& line = *m_.dateLine;
        // Value2 gives dates as plain serial numbers. A one-cell range yields a single value
        // instead of an array, hence the two branches below.
        const vb::Variant values = line.Value2();
        dateLine_.clear();
        if (values.isArray()) {
          const vb::Array& a = values.array();
          for (long j = a.LBound(2); j <= a.UBound(2); ++j) dateLine_.push_back(a(a.LBound(1), j));
        } else {
          dateLine_.push_back(values);
        }
      }
    }
    step = "ProtectContents";
    // Has its own exit instead of fail, because the user can cure this by unprotecting the sheet
    // and needs a different message.
    if (sheet.ProtectContents()) {
      isAutomated = false;
      if (!quiet) showProtected();
      return false;
    }
  } catch (const vb::Error& e) {
    return fail(vb::errorText(e));
  }

  float sheetVersion = 0;
  try {
    sheetVersion = versionNumber(VariableValue("Dayloom_Gantt_Version"));
  } catch (const vb::Error&) {
  }
  // A missing or unreadable version name reads as empty text, which becomes 0; such a sheet is
  // taken to match the installed version, so no warning appears.
  if (sheetVersion == 0) sheetVersion = AppVersionNumber();
  step = "VerIs0";
  try {
    // A newer sheet only brings a warning; loading goes on and can still return true.
    if (AppVersionNumber() < sheetVersion && !quiet) reportNewerVersion(sheetVersion);
  } catch (const vb::Error& e) {
    return fail(e.description());
  }

  const excel::Worksheet sheet = *GanttWorkSheet;
  // These columns may be absent. A failed lookup stores nothing, which also wipes a range left
  // from an earlier load.
  m_.duration = lookUp(sheet, "Duration");
  m_.finish = lookUp(sheet, "Finish");
  m_.chartFuture = lookUp(sheet, "Dayloom.GanttChartFuture");
  // At least one of the two must exist, since a bar's length comes either from a duration or from
  // a finish.
  if (!m_.duration && !m_.finish) {
    step = "Duration_Column or Finish_Column";
    return fail(vb::errorText(1004));
  }
  m_.autoFilter = lookUp(sheet, "Dayloom.GanttAutoFilter");
  m_.itemNo = lookUp(sheet, "ItemNo");
  m_.pctComplete = lookUp(sheet, "PctComplete");
  return true;
}

vb::Variant GanttAutomation::sheetNameValue(const std::string& name) const {
  if (!GanttWorkSheet) vb::raise(vb::err::ObjectVariableNotSet);
  // The sheet prefix picks the name as this sheet sees it: for a sheet called Bob's Plan the text
  // is 'Bob''s Plan'! followed by the name.
  return GanttWorkSheet->getApplication().Evaluate(quotedSheet(GanttWorkSheet->Name()) + "!" + name);
}

std::string GanttAutomation::VariableValue(const std::string& name) const {
  try {
    const vb::Variant value = sheetNameValue(name);
    // Evaluate can hand back an error value, an array or a range object; only a single plain value
    // counts as a setting, so the rest take the logged failure path.
    if (value.isError() || value.isArray() || value.isObject()) vb::raise(vb::err::TypeMismatch);
    return vb::CStr(value);
  } catch (const vb::Error& e) {
    WriteLog("VariableValue failed to get name " + name + "\n" +
                 vb::errorText(e),
             "VariableValue");
    return "";
  }
}

void GanttAutomation::resetDataRanges() {
  try {
    if (!GanttWorkSheet || !m_.data || !m_.dataHeadings || !m_.chartBody) vb::raise(vb::err::ObjectVariableNotSet);
    const excel::Worksheet sheet = *GanttWorkSheet;
    // The data columns end right before the chart, so the column left of the chart's first one
    // marks their right edge, with the chart body's height.
    const excel::Range lastDataColumn = m_.chartBody->Columns(1).Offset(0, -1);
    addRangeNameLocal(sheet, "Dayloom.GanttData", sheet.Range(m_.data->Cells(1, 1), lastDataColumn.Cells(lastDataColumn.RowsCount(), 1)), "");
    // With headings starting in column 2 and the chart in column 8, this gives 6 columns, 2 to 7.
    const long columns = m_.chartBody->Column() - m_.dataHeadings->Column();
    addRangeNameLocal(sheet, "Dayloom.DataHeadings", m_.dataHeadings->Resize(m_.dataHeadings->RowsCount(), columns), "");
    // m_ still holds the old ranges until this reload.
    LoadGanttModel(true);
    // Names whose cells were deleted keep #REF! in their formula and are removed from the sheet.
    for (excel::Name& name : sheet.getNames().items())
      if (name.RefersTo().find("#REF!") != std::string::npos) name.Delete();
  } catch (const vb::Error& e) {
    ReportError("resetDataRanges err: " + vb::errorText(e), "");
  }
}

// Returns as many rows as there are data columns. Hidden or nearly closed columns take no row, so
// later ones move up and blank rows remain at the end; a visible column without a heading keeps a
// blank row in its place. With three columns and the second hidden, rows 0 and 1 are used and row
// 2 stays blank.
std::vector<GanttColumnName> GanttAutomation::arrayOfColumnsAndRangeNames() {
  try {
    if (!m_.data || !m_.dataHeadings) vb::raise(vb::err::ObjectVariableNotSet);
    const excel::Range data = *m_.data;
    const excel::Range headings = *m_.dataHeadings;
    const long count = data.ColumnsCount();
    std::vector<GanttColumnName> rows(static_cast<std::size_t>(count));
    std::size_t row = 0;
    for (long i = 1; i <= count; ++i) {
      const excel::Range column = data.Columns(i);
      if (column.ColumnWidth() <= 0.5) continue;
      ++row;
      const long at = column.Column();
      // row has already advanced, so leaving here keeps the blank entry.
      if (at < headings.Column() || at >= headings.Column() + headings.ColumnsCount()) continue;
      const vb::Variant value = headings.Cells(1, at - headings.Column() + 1).Value();
      // A line break typed into a heading cell becomes a space, so the dialogs get one line.
      const std::string heading = vb::Trim(vb::Replace(value.isError() ? "" : vb::CStr(value), "\n", " "));
      if (heading.empty()) continue;
      rows[row - 1] = {heading, FindSheetName(column.Address())};
    }
    return rows;
  } catch (const vb::Error& e) {
    ReportError("arrayOfColumnsAndRangeNames err: " + vb::errorText(e), "");
    return {};
  }
}

// Returns the first name whose reference, after the sheet part, equals the address exactly; a name
// covering a larger block does not match. The result is empty when none fits.
std::string GanttAutomation::FindSheetName(const std::string& address) const {
  if (!GanttWorkSheet) vb::raise(vb::err::ObjectVariableNotSet);
  for (const excel::Name& name : GanttWorkSheet->getNames().items()) {
    const std::string refers = name.RefersTo();
    const std::size_t bang = refers.find('!');
    if (bang == std::string::npos || refers.substr(bang + 1) != address) continue;
    const std::string full = name.getName();
    // A name local to a sheet reads as Sheet!Name; only the part after the mark is returned.
    const std::size_t at = full.find('!');
    return at == std::string::npos ? full : full.substr(at + 1);
  }
  return "";
}

// True only for a name that resolves to cells; one holding a constant gives false.
bool GanttAutomation::SheetNameExists(const std::string& name) const {
  if (!GanttWorkSheet) return false;
  const std::optional<excel::Range> found = lookUp(*GanttWorkSheet, name);
  try {
    return found && !found->Address().empty();
  } catch (const vb::Error&) {
    return false;
  }
}

}  // namespace dayloom
