// Inserting a Gantt sheet, stages 1 to 300: appointments gathered and named, the template placed,
// the sheet titled, its headings and settings written, its styles, timeline and holidays made.
#include <cmath>

#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "platform/com/CollectionObject.h"
#include "addin/gantt/GanttAutomation.h"
#include "addin/gantt/GanttLimits.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/DayloSpecific_ExcelFns_Outlook.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/Globals_Version.h"
#include "addin/shared/GoodAnyProj_Excel_Comments.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/SaveSettings.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/Names.h"
#include "platform/excel/Styles.h"
#include "platform/excel/Workbook.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"
#include "platform/excel/ObjectViews.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"

namespace dayloom {
namespace {


// Builds a new Gantt sheet from the template: it gathers appointments, gives each a colour
// category name, places the sheet, then writes headings, settings, styles, timeline and holidays.
// insertGantt drives the order and passes an Insertion record along, which later steps read for
// the book, the sheet, the appointments and what was removed. Most steps run inside a small
// wrapper that reports a vb::Error with the current stage number and carries on, so one failed
// step does not stop the rest. The style suffix in Shared() is read from a stored counter before
// any category is named. Task rows and the exit steps follow through writeTaskRows and
// finishInsertion.
std::string setting(std::string_view section, std::string_view key, const vb::Variant& byDefault) {
  return ReadSetting(kSettingsApp, section, key, byDefault);
}

// Sheet title: "Dayloom Gantt Mar-May", "Dayloom Gantt Mar 5-Apr 12", "Gantt Dec 1 2024-Jan 31 2025".
std::string ganttTitle(vb::Date start, vb::Date end) {
  const auto fmt = [](vb::Date d, const char* f) { return vb::Format(vb::Variant::date(d), f); };
  if (vb::Year(start) == vb::Year(end)) {
    // The short form needs whole months. floor drops the time of day, so an end of 31 May 18:00
    // still counts as the last day, and 1 to 31 March gives "Mar-Mar".
    if (vb::Day(start) == 1 && std::floor(end) == LastDayOfMonth(end))
      return "Dayloom Gantt " + fmt(start, "Mmm") + "-" + fmt(end, "Mmm");
    return "Dayloom Gantt " + fmt(start, "Mmm d") + "-" + fmt(end, "Mmm d");
  }
  // Excel allows 31 characters in a sheet name. "Gantt Dec 31 2024-Jan 31 2025" has 29; with
  // "Dayloom " in front it would have 37.
  return "Gantt " + fmt(start, "Mmm d YYYY") + "-" + fmt(end, "Mmm d YYYY");
}

// column is the name of a range in the template and must match it exactly; the other fields are
// the heading in each language.
struct Heading {
  const char* column;
  const char* english;
  const char* spanish;
  const char* portuguese;
};
constexpr Heading kHeadings[] = {
    {"ItemNo", "Item No", "Artículo", "Número de Item"},
    {"Task", "Task", "Tarea", "Tarefa"},
    {"Start", "Start Date", "Fecha de inicio", "Data de início"},
    {"Duration", "Duration", "Duración", "Duração"},
    {"Finish", "Finish Date", "Fecha final", "Data de Término"},
    {"Category", "Color Category", "Gama de color", "Categoria Cor"},
    {"Location", "Location", "Localización", "Localização"},
    {"DataSource", "Data Source", "Fuente de datos", "Fonte de dados"},
    {"Categories", "Categories", "Categorías", "Categorias"},
    {"BillingInfo", "Billing\nInformation", "Datos de facturación", "Informações de pagamento"},
    {"Sensitivity", "Sensitivity", "Sensibilidad", "Sensibilidade"},
    {"Resources", "Resources", "Recursos", "Recursos"},
    {"Organizer", "Organizer", "Organizador", "Organizador"},
    {"RequiredAttendees", "Required\nAttendees", "Los Asistentes Obligatorios", "Os Participantes Obrigatórios"},
    {"OptionalAttendees", "Optional\nAttendees", "Opcional Los asistentes", "Opcional Os participantes"},
};

// The template's styles that the workbook lacks, made there as the template has them: a sheet copied
// into another workbook takes along only the styles its cells use, and the shading applies the rest.
void bringStyles(const excel::Workbook& from, excel::Workbook& to) {
  for (long i = 1; i <= from.Styles().Count(); ++i) {
    const excel::Style style = from.Styles()(i);
    // Built-in styles exist in every workbook. A custom style already present under the same name
    // is kept as it is, so bringing the styles twice changes nothing.
    if (style.BuiltIn() || StyleExists(to, style.Name())) continue;
    excel::Style made = to.Styles().Add(style.Name());
    made.setIncludeNumber(style.IncludeNumber());
    made.setIncludeFont(style.IncludeFont());
    made.setIncludeAlignment(style.IncludeAlignment());
    made.setIncludeBorder(style.IncludeBorder());
    made.setIncludeProtection(style.IncludeProtection());
    made.setIncludePatterns(style.IncludePatterns());
    // Fill, font and number format are read only where the style includes them, matching the flags
    // set above.
    if (style.IncludePatterns()) made.Interior().setColor(vb::CLng(style.Interior().Color()));
    if (style.IncludeFont()) {
      made.Font().setName(vb::CStr(style.Font().Name()));
      made.Font().setSize(vb::CDbl(style.Font().Size()));
      made.Font().setBold(vb::CBool(style.Font().Bold()));
      made.Font().setItalic(vb::CBool(style.Font().Italic()));
      made.Font().setColor(vb::CLng(style.Font().Color()));
    }
    if (style.IncludeNumber()) made.setNumberFormat(vb::CStr(style.NumberFormat()));
  }
}

}  // namespace

// Returns the message to show, or nullopt when the range is accepted. Only whole days are
// compared, so a start at 17:00 and an end at 09:00 on the same day pass.
std::optional<std::string> GanttAutomation::refusedRange(vb::Date start, vb::Date end) {
  if (std::floor(start) > std::floor(end))
    return TranslateText("The Gantt's start date is after its end date.", "La fecha de inicio del Gantt es posterior a su fecha final.");
  // Both end days count: 1 to 31 March is 30 + 1 = 31 days.
  if (std::floor(end) - std::floor(start) + 1 > kMaxGanttDays)
    return TranslateText("The Gantt's date range is longer than a worksheet has columns for (" + std::to_string(kMaxGanttDays) + " days).",
                         "El rango de fechas del Gantt es más largo de lo que caben columnas en una hoja (" +
                             std::to_string(kMaxGanttDays) + " días).");
  return std::nullopt;
}

// Advances the stored counter, which runs from 1 to 64 and then starts over: 5 becomes 6, 64
// becomes 1, and a stored 0 is taken as 1 and becomes 2. With a sheet given, the new number is
// also written to a name on it; without one, only the counter moves. diagnostic tells the error
// report which step failed.
void GanttAutomation::incrementStyleIndex(const std::optional<excel::Worksheet>& sheet) {
  int diagnostic = 1;
  try {
    long index = vb::CLng(vb::Variant(setting("Styles", "preventDupIndex", vb::Variant("1"))));
    if (index == 0) index = 1;
    diagnostic = 2;
    index = index >= 64 ? 1 : index + 1;
    WriteSetting(kSettingsApp, "Styles", "preventDupIndex", std::to_string(index));
    diagnostic = 3;
    if (sheet) addRangeNameLocal(*sheet, "Dayloom_StyleID", std::nullopt, std::to_string(index));
  } catch (const vb::Error& e) {
    ReportError(vb::errorText(e) + " et: " + std::to_string(diagnostic), "incrementStyleIndex");
  }
}

// Marks holidays in the header row of dates. The first and last cells of that row give the limits,
// so the timeline must have been built before this is called.
void GanttAutomation::AddHolidaysToGanttTimeLine(const excel::Worksheet& sheet, const HolidayArray& holidays) {
  double first = 0, last = 0;
  std::optional<excel::Range> line;
  try {
    line = sheet.Range("Dayloom.DateLine");
    first = vb::CDbl(line->Cells(1, 1).Value2());
    last = vb::CDbl(line->Cells(1, line->ColumnsCount()).Value2());
  } catch (const vb::Error& e) {
    ReportError(vb::errorText(e), "AddHolidaysToGanttTimeLine");
    return;
  }
  for (const HolidayRow& row : holidays.rows()) {
    if (row.dateEmpty || row.date < first || row.date > last) continue;
    try {
      // Relies on one column per day without gaps. With a first date of 45000, a holiday on 45003
      // lands in column 3 + 1 = 4.
      excel::Range cell = line->Cells(1, static_cast<long>(row.date - std::floor(first)) + 1);
      formatTextBoxShape(cell, row.name);
      excel::Validation validation = cell.Validation();
      // Excel refuses to add a validation to a cell that already has one, so any old one goes
      // first. The new one is of the input-only kind, which restricts nothing and serves to show
      // the "Holiday" title when the cell is selected.
      try {
        validation.Delete();
      } catch (const vb::Error&) {
      }
      validation.Add(excel::xlValidateInputOnly, excel::xlValidAlertStop, excel::xlBetween);
      validation.setInputTitle("Holiday");
    } catch (const vb::Error&) {
    }
  }
}

// Runs all stages and returns the range finishInsertion finds, or nullopt when the date range is
// refused. o is taken by value.
std::optional<excel::Range> GanttAutomation::insertGantt(excel::Application& ExcelApp, GanttInsertOptions o) {
  // Checked before anything is opened or changed, so a refusal leaves the application as it was.
  if (const std::optional<std::string> refused = refusedRange(o.startDate, o.endDate)) {
    MsgBoxLang(vb::Variant(*refused), forms::vbExclamation, vb::Variant("Dayloom"));
    return std::nullopt;
  }
  ExcelAppAdapter host(ExcelApp);
  Insertion in;
  int stage = 1;
  // stage is captured by reference, so a report carries the number current at the time of the
  // failure. Only vb::Error is caught; any other exception leaves insertGantt.
  const auto run = [&](auto&& work) {
    try {
      work();
    } catch (const vb::Error& e) {
      ReportError("InsertGantt err: " + std::to_string(stage) + " " + vb::errorText(e), "", &host);
    }
  };
  // Declared outside the wrapper so that it lives until insertGantt returns.
  SaveSettings guard;
  run([&] { guard.init(ExcelApp, false); });
  // A new insertion makes its own styles: what an earlier one looked up does not hold.
  dropStyleLookup();
  // Must come before the first category is named and before createStyle, so that all of this
  // insertion works with one suffix.
  run([&] { Shared().StyleSuffix = "_" + setting("Styles", "preventDupIndex", vb::Variant("1")); });
  run([&] {
    Get_Google_Or_Outlook gatherer;
    // Separate copies for the gatherer keep o as the caller set it; createStyle reads three of
    // these options again later.
    bool iCal = o.importICal, import = o.importFileorRange, outlook = o.importOutlook, notes = o.showUserNotes, forExcel = true,
         batch = false, repeat = false;
    vb::Date zero1 = 0, zero2 = 0;
    vb::Variant app = excel::applicationObject(ExcelApp);
    in.categoryColours = vb::Variant(std::shared_ptr<com::Dispatch>(com::NewCollection()));
    in.apts = gatherer.Get_Apts(AptsCallerKey(), o.startDate, o.endDate, iCal, import, outlook, notes, forExcel, batch, zero1, zero2,
                                repeat, app, in.categoryColours);
  });

  stage = 10;
  // The returned names are ignored; the calls are made for their effect, before the appointments
  // are named and the styles created.
  run([&] {
    for (const char* stock : {"Default", "Critical", "Noncritical", "Benchmark"}) {
      std::string name = stock;
      ColorCatName_from_Cal_Info(name, "", "", true);
    }
    if (o.showUserNotes) {
      std::string notes = "Dayloom Notes";
      ColorCatName_from_Cal_Info(notes, "25", "", true);
    }
  });
  stage = 20;
  run([&] {
    if (!o.importFileorRange) return;
    std::string calendar = boolTo01Text(vb::Variant(setting("FormImportFrom", "OptionFromFile", vb::Variant("1")))) == "1"
                               ? "File Data Import"
                               : "Excel Range Import";
    ColorCatName_from_Cal_Info(calendar, "26", "", true);
  });
  stage = 30;
  run([&] {
    if (in.apts.isEmpty() || !IsFilledArray(in.apts)) return;
    const vb::Array& a = in.apts.array();
    // The appointment table is 1-based, while categoryNames is 0-based: appointment i has its name
    // at i - 1. The names are sized up front, so if one lookup fails and ends the loop, the
    // remaining rows have an empty name and writeTaskRows can still index them.
    in.count = a.UBound(1);
    in.categoryNames.assign(static_cast<std::size_t>(in.count), "");
    const auto text = [&](long i, long column) { return a(i, column).isEmpty() ? std::string() : vb::CStr(a(i, column)); };
    for (long i = 1; i <= in.count; ++i) {
      const std::string extra = text(i, 10);
      std::string first;
      if (!extra.empty()) {
        // Takes the first category of the first field: "Work,Home|X" gives "Work". Without a
        // comma, find returns npos and the whole field is taken.
        const std::string categories = vb::CStr(vb::Split(extra, "|")(0));
        first = categories.substr(0, categories.find(','));
      }
      std::string calendar = text(i, 9);
      std::string name = text(i, 4).find("Dayloom_OL") != std::string::npos
                             ? ColorCatName_from_Cal_Info(calendar, "", first, true)
                             : ColorCatName_from_Cal_Info(calendar, text(i, 4), first, false);
      // Columns 12 and 13 extend the name, so that rows differing there get separate categories:
      // "3" and "7" give "File.B3.T7", and an empty one adds nothing.
      if (name == "File") {
        if (!text(i, 12).empty()) name += ".B" + text(i, 12);
        if (!text(i, 13).empty()) name += ".T" + text(i, 13);
      }
      in.categoryNames[static_cast<std::size_t>(i - 1)] = name;
    }
  });

  stage = 40;
  run([&] { ExcelApp.setScreenUpdating(false); });
  const std::string templatePath = win::programFolder() + "\\gantt.xltx";

  stage = 50;
  bool placed = false;
  try {
    // Without a sheet to follow, or with no workbook open, the template becomes a workbook of its
    // own. newWorkbook lets finishInsertion decide later whether to save and reopen it.
    if (!o.TargetSheetAfter || ExcelApp.Workbooks().Count() == 0) {
      in.book = &ExcelApp.Workbooks().Add(templatePath);
      in.newWorkbook = true;
      placed = true;
    } else {
      try {
        excel::Workbook& from = ExcelApp.Workbooks().Add(templatePath);
        from.ActiveSheet().Copy(std::nullopt, *o.TargetSheetAfter);
        in.book = &o.TargetSheetAfter->Parent();
        // Done while the template is still open, as its styles are read from there. The inner
        // wrapper keeps a style error from reaching the catch below, which would discard the
        // copied sheet's book for a new one.
        run([&] { bringStyles(from, *in.book); });
        from.Close(false);
        placed = true;
      } catch (const vb::Error&) {
        // Falls back to a separate workbook when the sheet cannot be copied next to the target.
        in.book = &ExcelApp.Workbooks().Add(templatePath);
        placed = true;
      }
    }
  } catch (const vb::Error&) {
  }
  // Reached when the template could not be opened in either way. The exit still goes through
  // finishInsertion, so the status text is cleared.
  if (!placed) {
    CloseStatusForm(&host);
    const std::string path = win::programFolder() + "\\gantt.xltx";
    MsgBoxLang(vb::Variant(vb::Array::of({vb::Variant("Gantt data file (" + path + " not found on this PC.  Please re-install this version of Dayloom."),
                                          vb::Variant("Archivo de data Gantt (" + path +
                                                      " no fue encontrado en este computador. Por favor reinstale esta versión de Dayloom."),
                                          vb::Variant(""), vb::Variant("")})),
               forms::vbCritical, vb::Variant("Dayloom"));
    return finishInsertion(ExcelApp, host, in);
  }
  run([&] {
    in.book->Activate();
    // A copied sheet becomes the active one in its workbook, so this finds the new sheet both
    // after a copy and in a fresh workbook.
    in.sheet = in.book->ActiveSheet();
  });
  if (!in.sheet) return finishInsertion(ExcelApp, host, in);
  const excel::Worksheet sheet = *in.sheet;

  stage = 100;
  run([&] { setUniqueName(sheet, ganttTitle(o.startDate, o.endDate)); });
  run([&] { sheet.PageSetup().setOrientation(2); });

  stage = 200;
  for (const Heading& h : kHeadings)
    run([&] {
      // Each heading stands two rows above the first cell of its named column. Each has its own
      // wrapper, so one missing range does not cost the other headings.
      sheet.Range(h.column).Cells(1, 1).Offset(-2, 0).setText(TranslateText(h.english, h.spanish, h.portuguese, ""));
    });
  run([&] {
    if (!o.plotWhatName.empty()) {
      addRangeNameLocal(sheet, namePlotItem(), std::nullopt, o.plotWhatName);
    } else {
      // With no plot item chosen, a name that came with the template must not remain; its absence
      // is no error.
      try {
        sheet.getNames()(namePlotItem()).Delete();
      } catch (const vb::Error&) {
      }
    }
  });
  // Settings are kept as names on the sheet itself, so they travel with it. Automation is stored
  // as "1" here and turned to "0" at the end of writeTaskRows.
  run([&] {
    addRangeNameLocal(sheet, "Dayloom_Gantt_Version", std::nullopt, AppVersionText());
    addRangeNameLocal(sheet, "Dayloom_Gantt_Version_CR", std::nullopt, AppVersionText());
    addRangeNameLocal(sheet, "Dayloom_Gantt_Do_Automate", std::nullopt, "1");
    addRangeNameLocal(sheet, "Dayloom_Gantt_ShowWeekends", std::nullopt, "1");
    addRangeNameLocal(sheet, "Dayloom_Gantt_TimeLineColWidth", std::nullopt,
                      vb::CStr(vb::Variant(sheet.Range("Dayloom.GanttChartBody").Cells(1, 1).ColumnWidth())));
  });
  setGanttWorkSheet(sheet);
  incrementStyleIndex(sheet);

  stage = 300;
  run([&] { createStyle(*in.book, o.importICal, o.importOutlook, o.showUserNotes, in.categoryColours); });
  run([&] {
    SetGanttStockStyles(*in.book, AptFontSize(1.0), setting("FormCommon", "ComboFontNameE", vb::Variant("Arial")), 0);
  });
  run([&] {
    // A copy, so that o.startDate keeps its value whatever the builder does with its argument.
    vb::Date start = o.startDate;
    BuildTimelineHeader(sheet, start, o.endDate);
  });
  run([&] {
    if (!o.showAutoFilter) sheet.Range("Dayloom.GanttAutoFilter").EntireRow().Delete();
  });
  // The two flags steer later steps: outlookExtraShown makes writeTaskRows fill these columns, and
  // outlookColumnsRemoved makes it reset the data ranges at its end. The second is set only after
  // the deletion went through.
  run([&] {
    in.outlookExtraShown = anyOutlookCalendarShowsAddData();
    if (!in.outlookExtraShown) {
      sheet.Range("Dayloom.OutlookExtra").EntireColumn().Delete();
      in.outlookColumnsRemoved = true;
    }
  });

  // Holidays last: their notes are anchored where the rows and columns have come to stand.
  run([&] {
    // Holidays are off unless the stored setting turns them on.
    if (!vb::CBool(vb::Variant(setting("FormInsertCalendar", "CheckShowHolidays", vb::Variant(false))))) return;
    Holiday holiday;
    const std::string file = setting("FormCalOptions", "ComboHolidayDat", vb::Variant("DAYLODAT.DAT"));
    AddHolidaysToGanttTimeLine(sheet, holiday.holidays(HolidayCallerKey() + file));
  });

  stage = 400;
  writeTaskRows(ExcelApp, host, in, o);
  return finishInsertion(ExcelApp, host, in);
}

}  // namespace dayloom
