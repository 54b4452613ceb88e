// The schedule's road: a copy of the template "Schedule" gets its days, entries, trimmed hours,
// merged entries, widths and colours, the list of entries without room, the title, and either its
// tidy-up or a picture in its place. A failing step is reported and the road goes on; after the
// 15th report the remaining steps are skipped and only the closing steps run.
#include <algorithm>
#include <cmath>
#include <string>

#include "addin/builder/BuildHost.h"
#include "addin/builder/BuilderSteps.h"
#include "addin/builder/DayFill.h"
#include "addin/builder/ScheduleSlots.h"
#include "addin/builder/SheetFrame.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/shared/ClassTimer.h"
#include "addin/shared/DayloSpecific_ExcelFns_Background.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_OptionLists.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProj_Excel_Cells.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/SaveSettings.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Shapes.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

// The first 15 failures are reported. The 16th raises StopRoad instead, because report counts
// before it compares.
constexpr int kReportedErrors = 15;
constexpr int kWeekendFill = 19;
constexpr std::int32_t kStyleTargetSchedule = 1;
constexpr const char* kErrorMarker = " (sched)";

std::string mdy(vb::Date d) { return vb::Format(vb::Variant::date(d), "mmm d, yyyy"); }
std::string longDate(vb::Date d) { return vb::Format(vb::Variant::date(d), "Long Date"); }
// Blank and non-date cells count as no weekend, so callers can run this over every header cell,
// the empty second half of a merged day included. The date test has to come before CDate, which
// raises an error on text that is no date.
bool isWeekend(const vb::Variant& v) {
  if (v.isEmpty() || !vb::IsDate(v)) return false;
  const int w = vb::Weekday(vb::CDate(v));
  return w == vb::vbSunday || w == vb::vbSaturday;
}

// Skips the rest of the road once the report limit is passed.
struct StopRoad {};

}  // namespace

// Both dates must already be whole days, because the single-day case compares them directly and a
// time of day would make equal days differ. The caller floors them first.
std::string ScheduleSheetName(vb::Date startDate, vb::Date endDate, bool englishOnly) {
  const auto say = [&](const char* en, const char* es, const char* pt, const char* fr) {
    return englishOnly ? std::string(en) : TranslateText(en, es, pt, fr);
  };
  if (startDate == endDate) return say("Day of ", "Día de ", "Dia de ", "") + mdy(startDate);
  const int weekday = vb::Weekday(startDate);
  const double days = endDate - startDate + 1;
  // Four or five days between the dates means 5 or 6 days counted with both ends. Monday Mar 4 to
  // Friday Mar 8, 2024 has a difference of 4 and 5 days, so the English name is "Week of Mar 4,
  // 2024".
  if ((weekday == vb::vbSunday || weekday == vb::vbMonday) && endDate - startDate > 3 && days < 7)
    return say("Week of ", "Semana del ", "Semana de ", "Semaine du ") + (englishOnly ? mdy(startDate) : longDate(startDate));
  return vb::Format(vb::Variant::date(startDate), "mmm d") + " - " + mdy(endDate);
}

std::string ScheduleTitle(vb::Date startDate, vb::Date endDate, bool englishOnly) {
  const auto say = [&](const char* en, const char* es, const char* pt) {
    return englishOnly ? std::string(en) : TranslateText(en, es, pt, "");
  };
  if (startDate == endDate) return say("Dayloom Schedule for ", "Calendario para ", "Programação para ") + longDate(startDate);
  const int weekday = vb::Weekday(startDate);
  const double days = endDate - startDate + 1;
  // Weekday counts Sunday as 1 and Monday as 2, so below 3 means one of these two. The week
  // wording needs 4 to 7 days: Monday to Thursday has it, Monday to Wednesday gets the from-to
  // form.
  if (weekday < 3 && days > 3 && days <= 7)
    return say("Dayloom Schedule for Week Beginning ", "Horario de Dayloom para la semana comenzando ",
               "Cronograma de Dayloom para a semana começando ") +
           longDate(startDate);
  return say("Dayloom Schedule for ", "Horario de Dayloom para ", "Programação de Dayloom para ") + longDate(startDate) +
         " - " + longDate(endDate);
}

std::optional<excel::Range> XLCalendarCreator::insertSchedule(vb::Date& startDate, vb::Date& endDate, ScheduleOptions& o) {
  return scheduleRoad(startDate, endDate, o, false);
}

// The flag passed here makes the sheet name and title English, reports errors without a host and
// lets landscape reach the page setup. It also leaves out the row fitting of the all-day area and
// the time label formatting.
std::optional<excel::Range> XLCalendarCreator::insertSchedule_Excel12(vb::Date& startDate, vb::Date& endDate,
                                                                      ScheduleOptions& o) {
  return scheduleRoad(startDate, endDate, o, true);
}

// Returns the finished range, or nothing when the dates do not fit, no sheet could be copied or
// the report limit was passed. The caller's dates are changed: both lose their time of day.
std::optional<excel::Range> XLCalendarCreator::scheduleRoad(vb::Date& startDate, vb::Date& endDate, ScheduleOptions& o,
                                                            bool excel12) {
  const ScopedSettingsCache settings;  // nothing in a build changes what it reads
  std::optional<excel::Range> result;
  builder::BuildHost build(addinWorkbook_ ? &addinWorkbook_->getApplication() : nullptr);
  excel::Application* const app = build.app();
  MacroHost* const host = build.host();
  int errors = 0;
  auto report = [&](const std::string& d) {
    if (++errors > kReportedErrors) throw StopRoad{};
    ReportError(d + kErrorMarker, "", excel12 ? nullptr : host);
  };
  const std::function<void(std::function<void()>)> step = [&](std::function<void()> s) { builder::reported(s, report); };
  // Timing marks go through ignored, so a timer that fails never uses up one of the counted
  // reports.
  auto record = [&](const char* mark) {
    builder::ignored([&] { Shared().PerfTimer->recordTimePerformance(mark); });
  };

  // Protection lifted here has to be put back on every way out: once in the early return for bad
  // dates and once among the closing steps.
  step([&] { unprotectAddinWorkbook(); });
  // Both members outlive a build. Leftovers would carry blocks of an earlier sheet and its
  // conflict lines into this one.
  aptBlocks_.clear();
  conflictingApts_.reset();
  startDate = std::floor(startDate);
  endDate = std::floor(endDate);
  // Both end days count, hence the plus one: serial dates 45355 to 45359 give a span of 5.
  const double span = endDate - startDate + 1;
  // Declared outside the try so that it is still alive while the closing steps run, and
  // initialised only once the dates are accepted.
  SaveSettings guard;
  std::optional<excel::Worksheet> sheet;
  try {
    // A range that ends before it starts, or that would not fit the sheet's columns, makes no sheet.
    if (span < 1 || span > schedule::kMaxScheduleDays) {
      ReportError("Schedule dates out of range: " + mdy(startDate) + " - " + mdy(endDate), "insertSchedule", nullptr);
      // This return bypasses the closing steps below, so the protection is restored here.
      step([&] { protectAddinWorkbook(); });
      return result;
    }
    const auto dayCount = static_cast<std::int32_t>(span);
    step([&] { guard.init(build.application(), false); });
    step([&] { Shared().StyleSuffix = "_" + StyleIndexText(); });
    // The calendar colour is looked up in the palette the target is about to get, so it is given first.
    auto takeAddinPalette = [&](excel::Workbook& book) {
      step([&] {
        if (addinWorkbook_) book.setColors(addinWorkbook_->Colors());
      });
      step([&] { readUseColorMode(); });
    };
    // A given target gets the palette before the copy is made. The check after the copy then
    // applies it only when there was no target or the copy landed in another workbook, so one book
    // is not treated twice.
    if (o.TargetSheetAfter) takeAddinPalette(o.TargetSheetAfter->Parent());
    // The bars are part of the search, so only a whole mode entry matches. Case does not matter:
    // "|Ovulation|" is found, "ovulation" without bars is not.
    const bool ovulation = vb::InStr(1, vb::UCase(o.modeStr), "|OVULATION|") > 0;
    builder::ignored([&] {
      Shared().PerfTimer = std::make_shared<ClassTimer>();
      Shared().PerfTimer->StartTimer();
      Shared().PerfTimer->recordTimePerformance("Start Schedule");
    });

    sheet = builder::placeTemplateCopy(app, addinWorkbook_, "Schedule", o.TargetSheetAfter, builder::Placement::AfterTarget, step);
    if (!sheet) throw StopRoad{};
    const excel::Worksheet& s = *sheet;
    excel::Workbook& book = s.Parent();
    if (!o.TargetSheetAfter || &o.TargetSheetAfter->Parent() != &book) takeAddinPalette(book);
    step([&] { SetPaletteLightBlue(book); });
    if (!o.dontShowWeekends) step([&] { SetPaletteCustomYellow(book); });
    step([&] { UseCalibriFont(s); });
    // The styles must exist in the workbook before the fill, which assigns them to the entries by
    // name.
    step([&] { createStyle(book, o.doImportGoogle, o.importOutlook, o.showUserNotes, 1.0, false, kStyleTargetSchedule); });
    step([&] { setUniqueName(s, ScheduleSheetName(startDate, endDate, excel12)); });

    double slotHeight = 0;
    step([&] { s.Range("WeekSchedule").Font().setName(ReadSetting(kSettingsApp, "FormCommon", "ComboFontNameE", "Arial")); });
    const float fontSize = static_cast<float>(vb::Val(ReadSetting(kSettingsApp, "FormCommon", "ComboFontSize", "8")));
    // The height of one time slot is measured while the grid is still empty and freshly fitted to
    // the font. It is set again on all grid rows after the merging and width changes.
    step([&] {
      excel::Range grid = s.Range("AptTable");
      grid.Font().setSize(fontSize);
      grid.EntireRow().AutoFitRows();
      slotHeight = grid.Rows(1).Height();
    });
    step([&] {
      excel::Range whole = s.Range("WeekSchedule");
      whole.Rows(1).Font().setSize(fontSize + 1);
      whole.Columns(1).Font().setSize(fontSize + 1);
      whole.Columns(whole.ColumnsCount()).Font().setSize(fontSize + 1);
    });

    // The days are read back from the header cells from here on. Under manual calculation they
    // would still show the old dates unless the sheet is calculated now.
    step([&] {
      s.Range("StartScedDate").setValue(vb::Variant::date(startDate));
      if (build.application().Calculation() != excel::xlCalculationAutomatic) s.Calculate();
    });
    Sched_Add_More_Columns_Maybe(s, dayCount);
    // Days start in column 2 and take two columns each, so the third day is in columns 6 and 7.
    // The shading goes in before the entries, whose own fill then lies over it.
    step([&] {
      const excel::Range whole = s.Range("WeekSchedule");
      for (long c = 2; c <= whole.ColumnsCount(); c += 2)
        if (isWeekend(whole.Cells(1, c).Value())) whole.Cells(2, c).Resize(whole.RowsCount() - 1, 2).Interior().setColorIndex(kWeekendFill);
    });
    // Replaces any header formulas by their results, so that deleting weekend columns later cannot
    // disturb dates that depend on a neighbouring cell.
    step([&] {
      excel::Range header = s.Range("WeekSchedule").Rows(1);
      header.setValue(header.Value());
    });
    if (ovulation) step([&] { AddShadingColorsToPalette(book); });
    record("Before Add Apts");
    addScheduleAptsAndHolidays(s, startDate, endDate, o);

    UpdateStatusForm(host, TranslateText("Adding Appointment data to the Schedule . . .", "Agregando data de cita al horario . . .",
                                         "Adicionando dados do cronograma de nomeação . . .", ""));
    record("Before Trim Sched");
    // Hours may be cut only after the fill. The fill finds its grid rows from the time of day, and
    // a grid already cut at the top would put entries in the wrong rows.
    step([&] { TrimSched(s, dayCount); });
    UpdateStatusForm(host, TranslateText("Formatting the Schedule . . .", "Formateando el horario . . .",
                                         excel12 ? "Formatando o horário" : "Formatando o horário . . .", ""));
    record("Before MergeScheduleCells");
    std::vector<excel::Range> twoColumnDays = MergeScheduleCells(s);
    if (excel12 && o.isLandscape) step([&] { s.PageSetup().setOrientation(2); });
    // Weekend columns go before the widths are shared out, so the days left get the whole width.
    if (o.dontShowWeekends) {
      step([&] {
        const excel::Range area = s.Range("DailyAptTable");
        const excel::Range dates = area.Rows(1).Offset(-1, 0);
        // Runs from right to left, because a deletion shifts the columns after it. With a Monday
        // start, Sunday at 13 and 14 goes first and Saturday is still at 11 and 12. MergeArea
        // takes both columns of the day; the second one alone reads as blank and is passed over.
        for (long c = dates.ColumnsCount(); c >= 1; --c) {
          const excel::Range cell = dates.Cells(1, c);
          if (isWeekend(cell.Value())) cell.MergeArea().EntireColumn().Delete();
        }
      });
      // Ranges whose columns were just deleted are dead and must not reach the width calculation.
      twoColumnDays.erase(std::remove_if(twoColumnDays.begin(), twoColumnDays.end(),
                                         [](const excel::Range& r) { return !r.isAlive(); }),
                          twoColumnDays.end());
    }
    if (excel12) record("Before setSchedColWidths");
    setSchedColWidths(s, twoColumnDays, o.isLandscape);
    step([&] { s.Range("AptTable").EntireRow().setRowHeight(slotHeight); });
    step([&] { SetPrimarySchedColor(s); });
    // With the weekends gone, a heavier left line before each Monday shows where a new week
    // starts. The first day on the sheet is passed over, since it has no earlier day to be set
    // apart from.
    if (o.dontShowWeekends)
      step([&] {
        const excel::Range whole = s.Range("WeekSchedule");
        const excel::Range body = whole.Offset(1, 0).Resize(whole.RowsCount() - 1, whole.ColumnsCount());
        bool first = true;
        for (long c = 1; c <= whole.ColumnsCount(); ++c) {
          const vb::Variant v = whole.Cells(1, c).Value();
          if (v.isEmpty() || !vb::IsDate(v)) continue;
          if (first) {
            first = false;
            continue;
          }
          if (vb::Weekday(vb::CDate(v)) != vb::vbMonday) continue;
          excel::Range column = body.Columns(c);
          // The colour is read before the weight changes and written back after, so the line gets
          // thicker without losing its colour. A mixed or missing colour is left alone.
          const vb::Variant colour = column.Cells(1, 1).Borders(excel::xlEdgeLeft).Color();
          column.Borders(excel::xlEdgeLeft).setWeight(getOuterBorderWeight());
          if (!colour.isNull() && !colour.isEmpty()) column.Borders(excel::xlEdgeLeft).setColor(vb::CLng(colour));
        }
      });
    if (!excel12 && builder::settingOn("FormCommon", "CheckWrapTextE", true))
      step([&] { s.Range("DailyAptTable").EntireRow().AutoFitRows(); });
    if (!excel12) step([&] { formatScheduleTimeLabels(s); });

    // Goes over the blocks the fill recorded. Those deleted with a weekend are passed over, and
    // one failing block does not keep the others from their borders. From here on failures are
    // ignored, so the report limit can no longer stop the road.
    for (excel::Range& block : aptBlocks_)
      builder::ignored([&] {
        if (!block.isAlive()) return;
        // Merging keeps only the top left cell, which is where the fill puts the entry's text; the
        // dots in the other cells disappear. The border follows the merge so that it goes round
        // the final block.
        if (block.Count() > 1 && !block.MergeCells()) block.Merge();
        AptBordersAround_Sched(block);
      });
    builder::ignored([&] {
      s.Range("DailyAptTable").setWrapText(true);
      s.Range("AptTable").setWrapText(true);
    });
    record("Before set Sced conflicts");
    builder::ignored([&] { listScheduleConflicts(s, excel12, host); });
    builder::ignored([&] { writeScheduleTitle(s, ScheduleTitle(startDate, endDate, excel12)); });
    if (!o.asPicture) builder::ignored([&] { removeScheduleHelpers(s); });
    else builder::ignored([&] { schedulePicture(s, build.application()); });
    builder::ignored([&] { applyWorksheetBackground(s, true); });
    // Scrolls to the top left, then copies one cell and ends copy mode, so no larger copy from the
    // build stays pending.
    builder::ignored([&] {
      build.application().Goto(s.Range("A1"), true);
      s.Range("A1").Copy();
      build.application().setCutCopyMode(false);
    });
    if (IsSpeedTest()) builder::ignored([&] { Shared().PerfTimer->publishPerformance(); });
    builder::ignored([&] { incrementStyleIndex(); });
    // Taken last, so the range has its final size after trimming and deleted columns. If the name
    // no longer resolves, the caller gets nothing.
    builder::ignored([&] { result = s.Range("WeekSchedule"); });
  } catch (const StopRoad&) {
    // Past the report limit: only the closing steps run.
  }
  // The template is hidden before the protection returns, because a workbook with protected
  // structure refuses changes of visibility.
  builder::ignored([&] {
    if (addinWorkbook_) addinWorkbook_->Worksheets()("Schedule").setVisible(excel::xlSheetVeryHidden);
  });
  builder::ignored([&] { protectAddinWorkbook(); });
  aptBlocks_.clear();
  UpdateStatusForm(host, "False");
  // Setting False hands the status bar back to Excel, which then shows its own messages again.
  builder::ignored([&] { build.application().setStatusBar(vb::Variant(false)); });
  return result;
}

}  // namespace dayloom
