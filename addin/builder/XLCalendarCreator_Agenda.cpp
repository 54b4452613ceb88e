// The agenda: one block a day on a copy of the template sheet "Agenda", its date row carrying the
// day's holidays, then an entry row (times, bullet, text) and a description row per entry.
#include <algorithm>
#include <cmath>
#include <string>

#include "addin/builder/BuildHost.h"
#include "addin/builder/BuilderSteps.h"
#include "addin/builder/ColumnWidthPoints.h"
#include "addin/builder/DayFill.h"
#include "addin/builder/SheetFrame.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/ClassTimer.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/DayloSpecific_ExcelFns_Background.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/Globals_EntryText.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProj_Excel_Cells.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/SaveSettings.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "addin/shared/Translation_DateTexts.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Math.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

constexpr std::int32_t kStyleTargetAgenda = 2;
constexpr long kGrowRow = 10;  // a row inside the template's block, copied when the block grows
// Excel colours keep red in the lowest byte, so 128 is a dark red and 0x993333 a blue.
constexpr std::int32_t kBankHolidayColor = 128;
constexpr std::int32_t kHolidayColor = 0x993333;

std::string longDate(vb::Date d) { return vb::Format(vb::Variant::date(d), "Long Date"); }

// The country's holidays when asked for, the religion's whenever its setting is on.
HolidayArray agendaHolidays(Holiday& provider, bool showHolidays) {
  HolidayArray list;
  if (showHolidays)
    list = provider.holidays(HolidayCallerKey() + ReadSetting(kSettingsApp, "FormCalOptions", "ComboHolidayDat", "DAYLODAT.DAT"));
  if (builder::settingOn("FormInsertCalendar", "CheckShowHolidaysR", false)) {
    const HolidayArray religion =
        provider.holidays(HolidayCallerKey() + ReadSetting(kSettingsApp, "FormInsertCalendar", "ComboHolidayR", "Christian"));
    // Merging is needed only when the country's list was loaded; otherwise the religion's list
    // stands alone. With both switched off the list stays empty.
    list = showHolidays ? Holiday::mergeHolidays(list, religion) : religion;
  }
  return list;
}

}  // namespace

// 3 to 9 March gives "Agenda Mar 3 - Mar 9" and a single day "Agenda Mar 3". The year is left out,
// so equal days of two years give the same name, and the caller hands it to setUniqueName.
std::string AgendaSheetName(vb::Date startDate, vb::Date endDate) {
  std::string name = "Agenda " + vb::Format(vb::Variant::date(startDate), "Mmm d");
  if (endDate != startDate) name += " - " + vb::Format(vb::Variant::date(endDate), "Mmm d");
  return name;
}

// Tries the narrowest description first: one day, a whole month, a week, then a plain range. The
// order matters because each test returns at once.
std::string AgendaTitle(vb::Date startDate, vb::Date endDate) {
  if (endDate == startDate) return TranslateText("Agenda For ", "Agenda Para ", "Agenda Para ") + longDate(startDate);
  // A whole month starts on the 1st and ends on the last day of that same month. 1 to 30 June
  // qualifies, 1 to 29 June falls through to the tests below. The floor calls drop a time of day.
  if (vb::Day(startDate) == 1 && LastDayOfMonth(startDate) == LastDayOfMonth(endDate) &&
      std::floor(endDate) == std::floor(LastDayOfMonth(startDate)))
    return TranslateText("Agenda For the Month of ", "Agenda Para el Mes de ", "Agenda para o mês de ") +
           FormatLang(startDate, "Mmmm yyyy", 0);
  // Both ends count, so Monday to Friday is 4 + 1 = 5 days.
  const double days = vb::Round(endDate - startDate) + 1;
  const int weekday = vb::Weekday(startDate);
  // A week from Sunday must have all 7 days, while one from Monday may stop at Friday, Saturday or
  // Sunday.
  if ((weekday == vb::vbSunday && days == 7) || (weekday == vb::vbMonday && days >= 5 && days <= 7))
    return TranslateText("Agenda for week beginning ", "Agenda para semana comenzando el ", "Agenda para o início da semana o ") +
           longDate(startDate);
  return TranslateText("Agenda For ", "Agenda Para ", "Agenda Para ") + longDate(startDate) + TranslateText(" to ", " a ", " para ") +
         longDate(endDate);
}

// Collects settings, holidays and appointments first, then copies the template, has agendaBody
// fill the copy and finishes the sheet. Work runs in small steps whose errors go to report, so
// later code tests for values a step may have left empty. Without a sheet the result is empty, but
// the closing steps still run.
std::optional<excel::Range> XLCalendarCreator::insertAgenda(vb::Date& startDate, vb::Date& endDate, AgendaOptions& o) {
  const ScopedSettingsCache settings;  // nothing in a build changes what it reads
  std::optional<excel::Range> result;
  builder::ignored([&] {
    Shared().PerfTimer = std::make_shared<ClassTimer>();
    Shared().PerfTimer->StartTimer();
    Shared().PerfTimer->recordTimePerformance("Start Agenda");
  });
  builder::BuildHost build(addinWorkbook_ ? &addinWorkbook_->getApplication() : nullptr);
  excel::Application* const app = build.app();
  MacroHost* const host = build.host();
  // Reads stepNumber_ at the moment of the error, so the number in the message tells how far the
  // build had come. Keep it rising when adding stages.
  auto report = [&](const std::string& d) { ReportError("et " + std::to_string(stepNumber_) + "  " + d, "InsertAgenda", host); };
  const std::function<void(std::function<void()>)> step = [&](std::function<void()> s) { builder::reported(s, report); };

  stepNumber_ = 10;
  step([&] { unprotectAddinWorkbook(); });
  // Declared outside the step so that it lives until the function returns, not just until the
  // lambda ends.
  SaveSettings guard;
  step([&] { guard.init(build.application(), false); });
  stepNumber_ = 100;
  // These defaults hold if the step below ends before it has read the settings.
  bool formatted = true, includeNoEvents = true;
  step([&] {
    formatted = builder::settingOn("FormInsertCalendar", "OptionFormatted", true);
    Shared().StyleSuffix = "_" + StyleIndexText();
    includeNoEvents = builder::settingOn("FormInsertCalendar", "CheckAgendaIncludeNoEvents", true);
  });
  HolidayArray holidays;
  step([&] { holidays = agendaHolidays(holidayProvider(), o.showHolidays); });

  stepNumber_ = 200;
  // o belongs to the caller, so this change is visible there after the call.
  if (o.dontShowWeekends) o.StartMonday = true;
  vb::Variant apts;
  step([&] {
    apts = rangeAppointments(startDate, endDate, o.showUserNotes, o.importOutlook, o.doImportGoogle, o.importFileorRange, true, app);
  });

  std::optional<excel::Worksheet> sheet =
      builder::placeTemplateCopy(app, addinWorkbook_, "Agenda", o.TargetSheetAfter, builder::Placement::AfterTarget, step);
  if (sheet) step([&] { UseCalibriFont(*sheet); });
  stepNumber_ = 300;
  if (sheet) {
    const excel::Worksheet& s = *sheet;
    setUniqueName(s, AgendaSheetName(startDate, endDate));
    if (o.isLandscape) step([&] { s.PageSetup().setOrientation(2); });
    // Comes before agendaBody, because the rows there are given their styles by name.
    if (formatted)
      step([&] { createStyle(s.Parent(), o.doImportGoogle, o.importOutlook, o.showUserNotes, 1.0, false, kStyleTargetAgenda); });
    agendaBody(s, startDate, endDate, o.isLandscape, holidays, apts, formatted, includeNoEvents, host, step);
    stepNumber_ = 840;
    step([&] { applyWorksheetBackground(s, true); });
    // Read after agendaBody has grown and trimmed the sheet, so the returned range has its final
    // size.
    step([&] { result = s.Range("Print_Area"); });
    stepNumber_ = 850;
    step([&] { build.application().Goto(s.Range("A1"), true); });
    step([&] {
      s.Range("A1").Copy();
      build.application().setCutCopyMode(false);
    });
  }
  stepNumber_ = 900;
  // StyleSuffix was taken from the style index at the start, so the index moves on only when this
  // build has finished with its styles.
  if (formatted) step([&] { incrementStyleIndex(); });
  step([&] { protectAddinWorkbook(); });
  UpdateStatusForm(host, "False");
  if (IsSpeedTest() && Shared().PerfTimer) builder::ignored([&] { Shared().PerfTimer->publishPerformance(); });
  return result;
}

// Fills the copied template in four passes: headings, enough rows, one walk through the days, then
// trimming and column widths. The row counter is relative to the named column ranges, so
// AgendaDay, AgendaStartTime, AgendaEndTime, AgendaBullet and AgendaEvent must begin on the same
// sheet row. Holidays and appointments must come in date order, as each list is walked once.
void XLCalendarCreator::agendaBody(const excel::Worksheet& s, vb::Date startDate, vb::Date endDate, bool isLandscape,
                                   const HolidayArray& holidays, const vb::Variant& apts, bool formatted,
                                   bool includeNoEvents, MacroHost* host, const std::function<void(std::function<void()>)>& step) {
  stepNumber_ = 400;
  long templateRows = 0;
  step([&] { templateRows = s.Range("AgendaDay").RowsCount(); });
  if (formatted)
    step([&] {
      const std::string font = ReadSetting(kSettingsApp, "FormCommon", "ComboFontNameEA", "Arial");
      const float size = static_cast<float>(vb::CDbl(vb::Variant(ReadSetting(kSettingsApp, "FormCommon", "ComboFontSizeEA", "10"))));
      s.Cells().Font().setName(font);
      s.Cells().Font().setSize(size);
      excel::Range left = s.Range("HeadingLeft");
      left.setText(TranslateText("Day", "Día", "Dia"));
      left.Offset(0, 1).setText(TranslateText("Time", "Hora", "Tempo"));
      left.Offset(0, 4).setText(TranslateText("Event", "Evento", "Evento"));
      // Has to follow the sheet-wide size above, which would otherwise overwrite the larger title.
      s.Range("AgendaTitle").Font().setSize(size + 2);
    });
  UpdateStatusForm(host, TranslateText("Generating Agenda . . .", "Generando Agenda. . . ", "Gerando a Agenda. . . "));
  step([&] { s.Range("AgendaTitle").setText(AgendaTitle(startDate, endDate)); });

  const bool filled = IsFilledArray(apts);
  // Columns of the appointment table used below: 1 start, 2 subject, 3 location, 4 style, 5 length
  // in days, 6 description, 11 bold times, 12 fill colour, 13 text colour.
  const vb::Array* table = filled ? &apts.array() : nullptr;
  // With no table the bounds are 1 and 0, an empty span.
  const long firstApt = table ? table->LBound(1) : 1, lastApt = table ? table->UBound(1) : 0;
  step([&] {
    // Three rows a day cover the date, the no-events line and the blank row, and two per
    // appointment cover entry and description. Seven days with 10 appointments want 21 + 20 = 41
    // rows; a template of 30 then gets 41 - 30 + 1 = 12 more.
    const double wanted = vb::Round(vb::Int(endDate - startDate + 1) * 3 + (table ? 2.0 * (lastApt - firstApt + 1) : 0));
    if (wanted <= templateRows) return;
    s.Rows(kGrowRow).Copy();
    const long added = static_cast<long>(wanted) - templateRows + 1;
    // Inserting inside the block makes Excel stretch the named ranges over the new rows. The
    // copied row is still pending, so the new rows take its formats; copy mode must not be cleared
    // before this.
    s.Range(s.Rows(kGrowRow), s.Rows(kGrowRow + added - 1)).Insert(excel::xlShiftDown);
    s.Parent().getApplication().setCutCopyMode(false);
  });
  // Set after the block has grown, so the inserted rows get the date format too.
  step([&] { s.Range("AgendaDay").setNumberFormat("[$-F800]dddd, mmmm dd, yyyy"); });

  std::optional<excel::Range> dayCol, startCol, endCol, bulletCol, eventCol;
  step([&] {
    // Fetched after the insertion so that the ranges cover the grown block. If one of the five is
    // missing, nothing further is written.
    dayCol = s.Range("AgendaDay");
    startCol = s.Range("AgendaStartTime");
    endCol = s.Range("AgendaEndTime");
    bulletCol = s.Range("AgendaBullet");
    eventCol = s.Range("AgendaEvent");
  });
  if (!dayCol || !eventCol || !startCol || !endCol || !bulletCol) return;
  const excel::Range& day = *dayCol;
  const excel::Range& event = *eventCol;

  // Here row is the row within the block and r the row of the appointment table. The style goes on
  // first, because applying it later would replace the colours set directly on the cells.
  auto formatRow = [&](long row, long r, bool bold) {
    excel::Range cells = s.Range(startCol->Cells(row, 1), event.Cells(row, 1));
    step([&] { cells.setStyle(AptStyleName((*table)(r, 4))); });
    bool ownText = false;
    step([&] {
      const vb::Variant& text = (*table)(r, 13);
      if (vb::CStr(text).empty()) return;
      cells.Font().setColor(vb::CLng(text));
      // Keeps the fill step from replacing the appointment's own text colour. With a fill but no
      // text colour, the font is chosen to contrast with the fill.
      ownText = true;
    });
    step([&] {
      const vb::Variant& fill = (*table)(r, 12);
      if (vb::CStr(fill).empty()) return;
      cells.Interior().setColor(vb::CLng(fill));
      if (!ownText) SetContrastFontColor(cells, vb::CLng(fill));
    });
    if (bold)
      step([&] {
        if (!vb::CBool((*table)(r, 11))) return;
        startCol->Cells(row, 1).Font().setBold(true);
        endCol->Cells(row, 1).Font().setBold(true);
      });
  };

  // These counters carry over from day to day and are not reset, which is why both lists must be
  // sorted by date.
  long row = 1, holidayAt = 1, aptAt = firstApt;
  const vb::Date first = vb::Round(startDate), last = vb::Round(endDate);
  for (vb::Date d = first; d <= last; d += 1) {
    bool hasItems = false;
    // Remembered because row moves on, and an empty day may have to be taken back.
    const long dateRow = row;
    // A one-day agenda has its date in the title, so the date cell stays blank and the day heading
    // is cleared.
    if (endDate != startDate) step([&] { day.Cells(row, 1).setValue(vb::Variant::date(d)); });
    else step([&] { excel::Range left = s.Range("HeadingLeft"); left.ClearContents(); });
    std::string names;
    bool bank = false;
    // Holidays before d are used up without being shown, and later ones wait for their day. One
    // bank holiday among several on a date gives the joined text the bank holiday colour.
    while (holidayAt <= holidays.count() && holidays(holidayAt).date <= d) {
      const HolidayRow& h = holidays(holidayAt++);
      if (h.date < d) continue;
      // Two rows of one date in a data file: both names show, not only the last.
      names += (names.empty() ? "" : " / ") + h.name;
      bank = bank || h.bankHoliday == 1;
    }
    if (!names.empty()) {
      step([&] {
        excel::Range cell = event.Cells(row, 1);
        cell.setText(names);
        cell.Font().setColor(bank ? kBankHolidayColor : kHolidayColor);
      });
      // A holiday alone counts as an item, so such a day gets no no-events line and is not
      // removed.
      hasItems = true;
    }
    ++row;
    stepNumber_ = 500;
    for (; table && aptAt <= lastApt; ++aptAt) {
      vb::Date start = 0;
      step([&] { start = vb::CDate((*table)(aptAt, 1)); });
      // Leaves aptAt where it is, so this appointment is looked at again on the next day.
      if (vb::Int(start) > d) break;
      // Appointments that start before the first day are passed over, as is a row whose start was
      // left at 0.
      if (vb::Int(start) < d) continue;
      const long r = aptAt;
      double length = 0;
      step([&] { length = vb::CDbl((*table)(r, 5)); });
      const vb::Date end = start + length;
      // Times are left out when start and end both fall on midnight, as for an all-day entry of
      // length 1. A start at 9:00 with length 0.0625 shows 9:00 to 10:30, and midnight to 1:30
      // shows its times too.
      if (start - vb::Int(start) > 0 || !isMidnight(end))
        step([&] {
          startCol->Cells(row, 1).setValue(vb::Variant::date(start));
          endCol->Cells(row, 1).setValue(vb::Variant::date(end));
        });
      step([&] { bulletCol->Cells(row, 1).setText(RightArrowChar()); });
      step([&] {
        const std::string subject = vb::CStr((*table)(r, 2)), location = vb::CStr((*table)(r, 3));
        event.Cells(row, 1).setText(vb::Trim(location).empty() ? subject : subject + " (" + location + ")");
      });
      if (formatted) formatRow(row, r, true);
      stepNumber_ = 600;
      std::string description;
      step([&] { description = vb::CStr((*table)(r, 6)); });
      if (!description.empty()) {
        // An entry without subject or location has left its event cell empty, so the description
        // takes that row instead of a new one.
        if (!vb::CStr(event.Cells(row, 1).Value2()).empty()) ++row;
        step([&] { event.Cells(row, 1).setText(description); });
        // False leaves the time cells of this row without bold; the colours match the entry row.
        if (formatted) formatRow(row, r, false);
      }
      ++row;
      hasItems = true;
    }
    stepNumber_ = 700;
    if (!hasItems) {
      if (includeNoEvents) {
        step([&] { event.Cells(row, 1).setText(TranslateText("[No Events]", " [Sin Eventos]", " [Não há eventos]")); });
        ++row;
      } else {
        step([&] { day.Cells(row, 1).EntireRow().AutoFit(); });
        step([&] {
          excel::Range dateCell = day.Cells(dateRow, 1), eventCell = event.Cells(dateRow, 1);
          dateCell.ClearContents();
          eventCell.ClearContents();
        });
        // One less than the date row, because the increment below adds it back: with dateRow 5,
        // row becomes 4 and then 5, so the next day reuses the emptied row.
        row = dateRow - 1;
      }
    }
    // Leaves a blank row after a day that was kept.
    ++row;
  }

  step([&] {
    // Deletes the unused rest of the block. If no day left a row behind, row is still 1 and the
    // first three rows are kept.
    const long from = row == 1 ? 4 : row;
    const excel::Range block = s.Range("AgendaDay");
    if (from > block.RowsCount()) return;
    s.Range(block.Cells(from, 1), block.Cells(block.RowsCount(), 1)).EntireRow().Delete();
  });

  auto fitTime = [&](const char* name) {
    excel::Range column = s.Range(name);
    column.AutoFitColumns();
    // One character of slack is added to the fitted width, with 4 as the minimum: a fitted 2.5
    // becomes 3.5 and is raised to 4.
    column.EntireColumn().setColumnWidth(std::max(column.ColumnWidth() + 1, 4.0));
  };
  step([&] {
    // The format comes before the fit, since the width depends on the text as displayed.
    s.Range("AgendaStartTime").setNumberFormat("h:mm AM/PM");
    fitTime("AgendaStartTime");
  });
  stepNumber_ = 800;
  step([&] { fitTime("AgendaEndTime"); });
  stepNumber_ = 810;
  step([&] { s.Range("AgendaDay").AutoFitColumns(); });
  stepNumber_ = 820;
  step([&] {
    // Row heights are fitted again only if the event column was widened, because wrapped text then
    // needs fewer lines.
    if (builder::widenToPage(s, "AgendaEvent", isLandscape)) s.Range("AgendaDay").EntireRow().AutoFitRows();
  });
}

}  // namespace dayloom
