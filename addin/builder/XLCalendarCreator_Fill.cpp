// The monthly fill: the day map, holidays in the caption cells, notes and appointments through the
// day-cell writer, the out-of-month days and the "Notes:" box.
#include <cmath>
#include <string>
#include <vector>

#include "addin/builder/BlockMarkers.h"
#include "addin/builder/BuildHost.h"
#include "addin/builder/BuilderSteps.h"
#include "addin/builder/DayFill.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/builder/XLCalendar_OncePerCal.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProj_Excel_Comments.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace dayloom {

using builder::setAptHorzLines;

// Builds the day map first, since holidays, appointments and shading look up their cells in it.
// The out-of-month days are cleared after the writers have run, so anything written there goes
// too. The block must already be sized, with AptRowsPerDay set by setSizeMonthly, and its dates
// must be plain values.
void XLCalendarCreator::Add_Apts_Hols_Ovul_M(const vb::Variant& aptArray, bool showHolidays, excel::Range& block,
                                             bool startMonday, vb::Date monthDate, std::int32_t size, bool asPicture,
                                             bool isOvulation) {
  auto report = [](const std::string& d) { ReportError(d + "   |AddholM2", "Add_Apts_Hols_Ovul_M"); };
  const bool developer = IsDeveloperRun();
  // A failure in one of these steps does not stop the others. Developer runs report it and other
  // runs drop it, while a failure in the day map is reported in both.
  auto later = [&](auto&& step) {
    if (developer) builder::reported(step, report);
    else builder::ignored(step);
  };
  excel::Application* app = addinWorkbook_ ? &addinWorkbook_->getApplication() : nullptr;
  builder::BuildHost build(app);
  MacroHost* const macroHost = build.host();
  const std::string month = vb::Format(vb::Variant::date(monthDate), "MMMM YYYY");
  UpdateStatusForm(macroHost, TranslateText("Generating Monthly calendar for ", "Generando Calendario Mensual para ",
                                            "Gerando um calendário mensal para ", "") + month + " . . .");
  const vb::Date lastDay = LastDayOfMonth(monthDate);

  DayCellMap dayCells;
  std::optional<excel::Range> blanksBefore, blanksAfter;
  bool compact = false;
  long linesPerDay = Shared().AptRowsPerDay;
  builder::reported([&] {
    const std::vector<int> rowMarks = builder::rowMarkers(block);
    const std::vector<int> columnMarks = builder::columnMarkers(block);
    // Size 2 has lost its second column per day by now, which leaves seven columns. Weekends are
    // still present, as MonthlyCalTrimSize runs after the fill.
    compact = block.ColumnsCount() <= 7;
    const bool large = size == 3 || size == 4;
    // A large day is its caption row plus the entry lines, two columns wide: with 5 lines, 6 rows
    // by 2 columns.
    const long height = large ? linesPerDay + 1 : 1, width = large ? 2 : 1;
    const vb::Variant values = block.Value2();
    long afterColumn = 0;
    bool afterDone = false;
    for (long i = 1; i <= static_cast<long>(rowMarks.size()); ++i) {
      if (rowMarks[static_cast<std::size_t>(i - 1)] != builder::kDayMarker) continue;
      for (long j = 1; j <= static_cast<long>(columnMarks.size()); ++j) {
        if (columnMarks[static_cast<std::size_t>(j - 1)] != builder::kDayMarker) continue;
        const vb::Variant& v = values.array()(i, j);
        if (!v.isNumber() && !v.isDate()) continue;  // a day of another month left empty
        const vb::Date d = vb::CDate(v);
        // A cell holding 0 or 1 is a number too, but is not taken for a day of the calendar.
        if (d <= 1) continue;
        const excel::Range cell = block.Cells(i, j);
        // For large sizes the map points at the entry lines below the caption, not at the caption
        // itself. For the others it points at the single day cell. The key is the date's whole
        // number as text, the same form the holiday lookup uses.
        if (large) dayCells.emplace(IntText(vb::Variant(d)), cell.Offset(1, 0).Resize(linesPerDay, 2));
        else dayCells.emplace(IntText(vb::Variant(d)), cell);
        if (size < 2 || vb::Month(d) == vb::Month(monthDate)) continue;
        const excel::Range dayBlock = cell.Resize(height, width);
        if (d < monthDate) {
          blanksBefore = builder::spanOf(blanksBefore, dayBlock);
        } else if (d > lastDay && !afterDone) {
          // Cells are visited row by row, left to right, so the span grows while the column does.
          // If a week starting on Sunday holds the month's last day on Wednesday, columns 9, 11
          // and 13 are joined. The following Sunday in column 1 is not beyond 13, so the span ends
          // there. Without this stop the box would reach into the next week band.
          if (!blanksAfter || j > afterColumn) {
            blanksAfter = builder::spanOf(blanksAfter, dayBlock);
            afterColumn = j;
          } else {
            afterDone = true;  // the next week band has begun
          }
        }
      }
    }
  }, report);

  if (showHolidays || builder::settingOn("FormInsertCalendar", "CheckShowHolidaysR", false)) {
    later([&] {
      const bool wrapCaptions = builder::settingOn("FormCommon", "CheckWrapTextE", true);
      const auto list = builder::calendarHolidays(holidayProvider());
      for (const HolidayRow& row : list->rows()) {
        if (row.dateEmpty || row.date < monthDate || row.date > lastDay) continue;
        // Each holiday is its own step, so one that cannot be written does not cost the month the
        // rest. A date without a cell in the map is skipped.
        later([&] {
          const auto day = dayCells.find(IntText(vb::Variant(row.date)));
          if (day != dayCells.end()) builder::writeHoliday(day->second, compact, row, asPicture, wrapCaptions);
        });
      }
    });
  }

  // Compact calendars get holidays but no notes or appointments, since they have no entry lines to
  // hold them.
  if (!compact) {
    later([&] {
      XLCalendar_OncePerCal writer;
      writer.printFriendly = IsPrintFriendlySamplesMode();
      std::vector<std::string> written;
      if (IsFilledArray(aptArray)) {
        UpdateStatusForm(macroHost, TranslateText("Adding calendar data for ", "Agregando data de calendario para ",
                                                  "Adicionando dados do calendário para ", "") + month + " . . .");
        if (app && GetExcelVersion() == 15) app->setScreenUpdating(false);
        const vb::Array& t = aptArray.array();
        std::string sourceKey;
        for (long r = t.LBound(1); r <= t.UBound(1); ++r) {
          later([&] {
            const AptEntry e = builder::aptEntryOf(t, r, sourceKey);
            const std::string address = writer.AddApointmentOrUserHoliday(block, e, dayCells, monthDate, lastDay, startMonday);
            if (address.empty()) return;
            written.push_back(address);
            // Lines are drawn for many cells in one call, which starts once the list has grown
            // past kLineBatch. The call after the loop serves a list that ends below that size.
            if (written.size() > builder::kLineBatch) setAptHorzLines(block.Parent(), written);
          });
        }
      }
      setAptHorzLines(block.Parent(), written);
    });
  }

  later([&] {
    // The name has to carry the index the month's styles were created with, so the index may
    // advance only after the fill.
    const std::string style = "Dayloom_BlankCells_" + StyleIndexText();
    if (blanksBefore) {
      blanksBefore->ClearContents();
      blanksBefore->setStyle(style);
    }
    if (blanksAfter) {
      blanksAfter->ClearContents();
      // Applying a style can bring its own borders, so the inner vertical lines are removed after
      // it.
      blanksAfter->setStyle(style);
      blanksAfter->Borders(excel::xlInsideVertical).setLineStyle(excel::xlNone);
      if (GetExcelVersion() >= 14)
        for (long r = 1; r <= blanksAfter->RowsCount(); ++r) blanksAfter->Rows(r).Borders(excel::xlInsideVertical).setLineStyle(excel::xlNone);
      if (size == 3 || size == 4) {
        blanksAfter->Columns(1).setValue(vb::Variant(std::string(" ")));
        // The label goes in after the column of spaces, which would otherwise overwrite it.
        blanksAfter->Cells(1, 1).setValue(vb::Variant(std::string("Notes:")));
        blanksAfter->Cells(1, 1).setWrapText(false);
      }
    }
  });
  // Shading needs the shared object as well as the option, so the step is skipped while that
  // object is not set.
  if (isOvulation && Ovualtion)
    later([&] { Ovualtion->addOvulationShading(dayCells, size == 3 || size == 4, FirstDayOfMonth(monthDate), lastDay, "Excel"); });
}

}  // namespace dayloom
