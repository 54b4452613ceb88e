// The table: one row an appointment on a copy of the template sheet "Table", each column written in
// one go, an optional block of Outlook detail columns, a heading naming the range and the filter row.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "addin/builder/BuildHost.h"
#include "addin/builder/BuilderSteps.h"
#include "addin/builder/ColumnWidthPoints.h"
#include "addin/builder/DayFill.h"
#include "addin/builder/SheetFrame.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/DayloSpecific_ExcelFns_Background.h"
#include "addin/shared/DayloSpecific_ExcelFns_Outlook.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProj_Excel_Cells.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/SaveSettings.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Window.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Math.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

// Builds the table sheet from an array of appointments. insertTable unprotects the add-in
// workbook, fetches the appointments, copies the template, lets tableBody fill it, and finally
// protects the workbook again. Every stage goes through a step that reports a failure and carries
// on, so the closing stages run even after an earlier one has failed. tableBody first collects
// whole columns in memory, then makes room for the rows, writes, formats, and sets widths last,
// once the contents are known.
constexpr std::int32_t kStyleTargetCalendar = 1;
constexpr long kFrozenFromRows = 61;  // shorter tables fit a screen and lose their frozen panes

// The Outlook detail block: the template name of each field's column, in the field order of the
// joined text, and whether it is written as text.
struct OutlookField {
  // Also the named range on the template where the field's column starts.
  const char* name;
  bool asText;
};
// The order is part of the data format: tableBody assigns the parts of the joined text by
// position, so moving an entry here puts values under the wrong heading.
constexpr std::array<OutlookField, 8> kOutlookFields{{{"Categories", false},
                                                     {"Billing", false},
                                                     {"Sensitivity", false},
                                                     {"Resources", true},
                                                     {"IsRecurring", false},
                                                     {"Organizer", true},
                                                     {"RequiredAttendees", true},
                                                     {"OptionalAttendees", true}}};

std::string longDate(vb::Date d) { return vb::Format(vb::Variant::date(d), "Long Date"); }

// A one-based column of n values, with the same row numbers as the appointment array.
vb::Variant list(long n) { return vb::Variant(vb::Array(1, n)); }

// A single apostrophe keeps a blank cell from letting its left neighbour's text run over it.
void blankToApostrophe(vb::Variant& values) {
  // Changes the array inside the variant. Values of blanks alone are replaced too, not just empty
  // ones.
  vb::Array& a = values.array();
  for (long i = a.LBound(1); i <= a.UBound(1); ++i)
    if (vb::Trim(vb::CStr(a(i))).empty()) a(i) = vb::Variant(std::string("'"));
}

}  // namespace

// Picks the shortest wording that fits, in this order: a single day, a whole month, a week, and
// otherwise both ends of the range.
std::string TableHeading(vb::Date startDate, vb::Date endDate) {
  const std::string forRange = TranslateText("Calendar Data for ", "Datos del calendario para ", "Dados de calendário para ");
  // Compares the full values, so two different times on one day are not taken as a single day
  // here.
  if (startDate == endDate) return forRange + longDate(startDate);
  // The month heading only for a whole month: a range ending earlier is named by its two ends.
  if (vb::Day(startDate) == 1 && std::floor(endDate) == std::floor(LastDayOfMonth(startDate)))
    return TranslateText("Calendar Data for the Month of ", "Calendario de datos para el mes de ",
                         "Calendário de dados para o mês de ", "Données du calendrier pour le mois de ") +
           vb::Format(vb::Variant::date(startDate), "Mmmm yyyy");
  // Both ends count, so Monday to Friday is 4 + 1 = 5 days. From Monday, 5 to 7 days read as a
  // week; from Sunday only the full 7 do. Monday to Thursday is named by its two dates.
  const double days = vb::Round(endDate - startDate) + 1;
  const int weekday = vb::Weekday(startDate);
  // Both week headings read alike in every language.
  if ((weekday == vb::vbSunday && days == 7) || (weekday == vb::vbMonday && days > 4 && days < 8))
    return TranslateText("Calendar Data for week beginning ", "Calendario Los datos para la semana a partir del ",
                         "Calendário de dados para a semana começando ") +
           longDate(startDate);
  return forRange + longDate(startDate) + TranslateText(" to ", " a ", " a ", " à ") + longDate(endDate);
}

// Takes a length in days and returns the number format that displays it.
std::string TableDurationFormat(double v) {
  // Day counts are numbers or literal text, never the day-of-month code: readers that count dates
  // from another first day would show another count. The cell keeps its value.
  if (v < 1) return "h:mm;@";
  // Rounding to minutes first keeps tiny fractions from spoiling the split: 1.9999999 days is 2880
  // minutes and so exactly two days.
  const double minutes = std::round(v * 1440);
  const double days = std::floor(minutes / 1440);
  // One format serves all whole-day lengths, with the singular chosen by the condition: 1 shows as
  // "1 day" and 3 as "3 days".
  if (minutes == days * 1440) return "[=1]0 \"day\";0 \"days\"";
  // The hours code shows only the part within a day, so the days go in front as fixed text. A
  // length of 1.5 gives 2160 minutes, one day and a remainder, and shows "1 day + 12:00". The
  // format therefore fits only the value it was made for.
  return "\"" + vb::Format(vb::Variant(days), "0") + (days == 1 ? " day + " : " days + ") + "\"h:mm;@";
}

// With three-letter months the longest result, such as "Table Mar 13 2025 - Mar 19 2025", has 31
// characters, exactly Excel's limit for a sheet name. Any longer wording would not fit.
std::string TableSheetName(vb::Date startDate, vb::Date endDate) {
  if (startDate == endDate) return "Table " + vb::Format(vb::Variant::date(startDate), "Mmm d");
  return "Table " + vb::Format(vb::Variant::date(startDate), "Mmm d YYYY") + " - " +
         vb::Format(vb::Variant::date(endDate), "Mmm d YYYY");
}

// Returns the new sheet's print area, or nullopt when no sheet could be placed or its print area
// could not be read.
std::optional<excel::Range> XLCalendarCreator::insertTable(vb::Date& startDate, vb::Date& endDate, TableOptions& o) {
  const ScopedSettingsCache settings;  // nothing in a build changes what it reads
  std::optional<excel::Range> result;
  builder::BuildHost build(addinWorkbook_ ? &addinWorkbook_->getApplication() : nullptr);
  excel::Application* const app = build.app();
  MacroHost* const host = build.host();
  auto report = [&](const std::string& d) { ReportError("InsertTable err: " + d, "", host); };
  auto step = [&](auto&& s) { builder::reported(s, report); };

  step([&] { unprotectAddinWorkbook(); });
  SaveSettings guard;
  step([&] { guard.init(build.application(), false); });
  // Stays true if the setting cannot be read, so the formatted table is the default.
  bool formatted = true;
  step([&] {
    formatted = builder::settingOn("FormInsertCalendar", "OptionFormattedT", true);
    Shared().StyleSuffix = "_" + StyleIndexText();
  });

  vb::Variant apts;
  step([&] {
    apts = rangeAppointments(startDate, endDate, o.showUserNotes, o.importOutlook, o.doImportGoogle, o.importFileorRange, false, app);
  });

  std::optional<excel::Worksheet> sheet = builder::placeTemplateCopy(app, addinWorkbook_, "Table", o.TargetSheetAfter,
                                                                     builder::Placement::AfterOpenXmlTarget, step);
  if (sheet) {
    const excel::Worksheet& s = *sheet;
    setUniqueName(s, TableSheetName(startDate, endDate));
    if (o.isLandscape) step([&] { s.PageSetup().setOrientation(2); });
    if (formatted) {
      step([&] { createStyle(s.Parent(), o.doImportGoogle, o.importOutlook, o.showUserNotes, 1.0, false, kStyleTargetCalendar); });
      step([&] {
        s.Cells().Font().setName(ReadSetting(kSettingsApp, "FormCommon", "ComboFontNameE", "Arial"));
        s.Cells().Font().setSize(vb::CDbl(vb::Variant(ReadSetting(kSettingsApp, "FormCommon", "ComboFontSizeE", "10"))));
      });
    }
    UpdateStatusForm(host, TranslateText("Generating Table . . .", "Generando Tabla. . .", "Gerando a tabela. . .", ""));
    step([&] { s.Range("TableDateRangeHeading").setText(TableHeading(startDate, endDate)); });
    // Without appointments the sheet keeps its heading, and the body is not touched.
    if (IsFilledArray(apts)) tableBody(s, apts, formatted, o.isLandscape, step);
    step([&] {
      // Has to follow tableBody, which uses the position of this row to fit the columns to their
      // headings.
      if (o.AutoFilter) return;
      excel::Worksheet w = s;
      w.setAutoFilterMode(false);
      s.Range("AutoFilterRow").EntireRow().Delete();
    });
    step([&] {
      // With no appointment array n stays 1, so an empty table loses its frozen panes as well.
      long n = 1;
      builder::ignored([&] { n = apts.array().UBound(1); });
      if (n < kFrozenFromRows) s.Parent().ActiveWindow().setFreezePanes(false);
    });
    step([&] { applyWorksheetBackground(s, true); });
    step([&] { result = s.Range("Print_Area"); });
    step([&] {
      // The one-cell copy takes the place of whatever range was copied last, and ending copy mode
      // then removes the marquee.
      s.Range("a1").Copy();
      build.application().setCutCopyMode(false);
    });
  }
  // Existing styles are left as they are, so the next build needs a new index for changed settings
  // to take effect.
  if (formatted) step([&] { incrementStyleIndex(); });
  step([&] { protectAddinWorkbook(); });
  UpdateStatusForm(host, "False");
  // Assigning False hands the status bar back to Excel.
  if (app) builder::ignored([&] { app->setStatusBar(vb::Variant(false)); });
  return result;
}

// Expects a filled two-dimensional array with one appointment a row. Apart from the first two
// lines and the blank replacement, the work runs through step, so one bad value costs a cell or a
// row and not the table.
void XLCalendarCreator::tableBody(const excel::Worksheet& s, const vb::Variant& apts, bool formatted, bool isLandscape,
                                  const std::function<void(std::function<void()>)>& step) {
  const vb::Array& t = apts.array();
  const long first = t.LBound(1), n = t.UBound(1);
  // If this cannot be found out, the answer stays no and the detail columns are removed.
  bool outlookShown = false;
  step([&] { outlookShown = anyOutlookCalendarShowsAddData(); });
  vb::Variant date = list(n), start = list(n), duration = list(n), subject = list(n), location = list(n), source = list(n),
              detail = list(n);
  std::array<vb::Variant, kOutlookFields.size()> outlook;
  if (outlookShown)
    for (vb::Variant& l : outlook) l = list(n);
  // Starts at 1 even when the array begins at 0, because the column lists and the sheet rows count
  // from 1.
  for (long r = std::max(first, 1L); r <= n; ++r) {
    step([&] {
      date.array()(r) = t(r, 1);
      const double length = vb::CDbl(t(r, 5));
      if (IsAllDayApt(apts, r)) {
        start.array()(r) = vb::Variant(AllDayText());
        // An all-day entry stored with length 0 is shown as one full day.
        duration.array()(r) = vb::Variant(length == 0 ? 1.0 : vb::roundToSecond(length));
      } else {
        const double at = vb::CDbl(t(r, 1));
        // The fraction of a date is its time of day: 45000.375 becomes 0.375, which is 9:00.
        // Rounding to the second removes the noise left by the subtraction.
        start.array()(r) = vb::Variant::date(vb::roundToSecond(at - std::floor(at)));
        duration.array()(r) = vb::Variant(vb::roundToSecond(length));
      }
      subject.array()(r) = vb::Variant(vb::CStr(t(r, 2)));
      location.array()(r) = vb::Variant(vb::CStr(t(r, 3)));
      detail.array()(r) = vb::Variant(vb::CStr(t(r, 6)));
      source.array()(r) = vb::Variant(vb::CStr(t(r, 9)));
    });
    if (outlookShown)
      step([&] {
        const std::string joined = vb::CStr(t(r, 10));
        if (joined.empty()) return;
        std::size_t from = 0;
        // Cuts the joined text at the bars. For "a|b" the first two columns are filled and the
        // third raises an error that is reported, keeping what was written. An empty last field,
        // as after the bar in "a|", is still valid.
        for (std::size_t f = 0; f < outlook.size(); ++f) {
          const std::size_t bar = joined.find('|', from);
          if (from > joined.size()) vb::raise(vb::err::SubscriptOutOfRange);  // fewer fields than columns
          outlook[f].array()(r) = vb::Variant(joined.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
          // Going one past the end marks the text as used up, which differs from standing at its
          // end with an empty field to read.
          from = bar == std::string::npos ? joined.size() + 1 : bar + 1;
        }
      });
  }
  blankToApostrophe(location);
  blankToApostrophe(detail);
  if (outlookShown)
    for (vb::Variant& l : outlook) blankToApostrophe(l);

  step([&] {
    // Two data rows are already on the template, so n - 2 are inserted: five appointments add
    // three. This comes before the writes, which need consecutive rows.
    if (n <= 2) return;
    const excel::Range proto = s.Range("TableProtRow").EntireRow();
    proto.Copy();
    s.Range(proto, proto.Offset(n - 3, 0)).Insert(excel::xlShiftDown);
    s.Parent().getApplication().setCutCopyMode(false);
  });
  // Writes a list into the n cells starting at the named cell, then goes over the apostrophes one
  // by one.
  auto write = [&](const char* name, const vb::Variant& values, bool asText) {
    step([&] { writeArrayToColumn(s.Range(name).Resize(n, 1), values, asText); });
    // The column goes in literally, so a lone apostrophe is entered again as typed: an empty text.
    step([&] {
      const vb::Array& a = values.array();
      const excel::Range top = s.Range(name);
      for (long r = 1; r <= a.UBound(1); ++r)
        if (a(r).isString() && a(r).stringValue() == "'") top.Cells(r, 1).setValue(vb::Variant(std::string("'")));
    });
  };
  write("TableDate", date, false);
  write("TableStart", start, false);
  write("TableDuration", duration, false);
  write("TableSummary", subject, true);
  write("TableLocation", location, true);
  write("TableSource", source, true);
  if (outlookShown) {
    for (std::size_t f = 0; f < outlook.size(); ++f) write(kOutlookFields[f].name, outlook[f], kOutlookFields[f].asText);
    // The columns are in use now, so the contents of this range, which stand for the other case,
    // are removed.
    step([&] { s.Range("Daylo_NoOutlookAdditional").ClearContents(); });
  } else {
    step([&] { s.Range("AddtionalCols").EntireColumn().Delete(); });
  }

  for (long r = std::max(first, 1L); r <= n; ++r) {
    step([&] {
      excel::Range cell = s.Range("TableDuration").Cells(r, 1);
      // Set cell by cell because the format depends on the length; unformatted tables get it too.
      cell.setNumberFormat(TableDurationFormat(vb::CDbl(duration.array()(r))));
    });
    if (!formatted) continue;
    bool ownText = false;
    std::optional<excel::Range> row;
    step([&] { row = s.Range("TableData").Rows(r); });
    if (!row) continue;
    // The style comes first so that the colours and bold set below stay on top of it.
    step([&] { row->setStyle(AptStyleName(t(r, 4))); });
    step([&] {
      if (vb::CStr(t(r, 13)).empty()) return;
      // An appointment's own text colour has priority: ownText keeps the contrast colour for the
      // fill from replacing it.
      row->Font().setColor(vb::CLng(t(r, 13)));
      ownText = true;
    });
    step([&] {
      if (vb::CStr(t(r, 12)).empty()) return;
      row->Interior().setColor(vb::CLng(t(r, 12)));
      if (!ownText) SetContrastFontColor(*row, vb::CLng(t(r, 12)));
    });
    step([&] {
      if (!vb::CBool(t(r, 11))) return;
      s.Range("TableStart").Cells(r, 1).Font().setBold(true);
      s.Range("TableDuration").Cells(r, 1).Font().setBold(true);
    });
  }
  write("TableDetail", detail, true);
  // Comes after the row styles, so long details stay on one line whatever those styles say.
  step([&] { s.Range("TableDetail").Resize(n, 1).setWrapText(false); });

  // Upper limits for the text columns, so that one long entry cannot push the others off the page;
  // landscape allows more.
  const double summaryCap = isLandscape ? 30 : 23, locationCap = isLandscape ? 18 : 13;
  // A column is fitted to its heading as well as its cells, so that no heading is ever cut.
  auto fit = [&](const char* name, auto&& width) {
    step([&] {
      excel::Range column = s.Range(name).Resize(n, 1);
      excel::Range fitted = column;
      // Extends the range up to the heading row. If that row cannot be found, the cells alone
      // decide the width.
      builder::ignored([&] { fitted = s.Range(s.Cells(s.Range("AutoFilterRow").Row(), column.Column()), column); });
      fitted.AutoFitColumns();
      column.EntireColumn().setColumnWidth(width(column.ColumnWidth()));
    });
  };
  // The added 2 leaves air beside the text, and 12 is the least: a fitted width of 8.5 gives 12,
  // one of 11 gives 13.
  fit("TableDate", [](double w) { return std::max(w + 2, 12.0); });
  fit("TableStart", [](double w) { return std::max(w + 1, 9.0); });
  fit("TableDuration", [](double w) { return std::max(w + 1, 7.0); });
  // Here the limit works the other way: a fitted 40 is cut to 30 in landscape or 23 in portrait,
  // and smaller widths stay.
  fit("TableSummary", [&](double w) { return std::min(w, summaryCap); });
  fit("TableLocation", [&](double w) { return std::min(w, locationCap); });
  fit("TableDetail", [](double w) { return std::min(w, 25.0); });
  if (outlookShown) {
    const double cap = isLandscape ? 60 : 40;
    for (const OutlookField& f : kOutlookFields)
      step([&] {
        excel::Range column = s.Range(f.name).Resize(n, 1);
        // Every detail column starts from the same width before it is fitted to its cells; one
        // unit is then added, up to the cap.
        column.EntireColumn().setColumnWidth(10);
        column.AutoFitColumns();
        column.EntireColumn().setColumnWidth(std::min(column.ColumnWidth() + 1, cap));
      });
  }
  // Runs last, when the other columns have their final widths.
  step([&] { builder::widenToPage(s, "TableSummary", isLandscape); });
}

}  // namespace dayloom
