// A run of whole weeks into a worksheet: the template's prototype week is dated, shaded, copied down
// and frozen in a work workbook of its own, given month lines and labels, sized and filled, and then
// copied (or pasted as a picture) at the target cell.
#include <algorithm>
#include <cmath>
#include <string>

#include "addin/builder/BuildHost.h"
#include "addin/builder/BuilderSteps.h"
#include "addin/builder/DayFill.h"
#include "addin/builder/TemplatePassword.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/shared/ClassTimer.h"
#include "addin/shared/DayloSpecific_ExcelFns_Background.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/SaveSettings.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

// Upper bound for rowCount. At kWeekRows rows a week it allows 20000 calendar rows before
// setSizeWeekly adds any lines.
constexpr std::int32_t kMaxWeeks = 10000;
constexpr std::int32_t kWeekRows = 2;  // a date row and a body row
constexpr int kCustomYellow = 19;      // the palette slot SetPaletteCustomYellow fills
constexpr std::int32_t kStyleTargetCalendar = 1;

// Does nothing without a timer, and a failing timer is passed over, so timing can't stop a build.
void record(const std::string& label) {
  if (const auto& timer = Shared().PerfTimer) builder::ignored([&] { timer->recordTimePerformance(label); });
}

// Turns an empty optional into a vb::Error, which the step wrappers and catch blocks here can
// handle; dereferencing it directly would be undefined behaviour.
template <class T>
T& live(std::optional<T>& object) {
  if (!object) vb::raise(vb::err::ObjectVariableNotSet);
  return *object;
}

}  // namespace

// The result is set only when the calendar was written as cells; a pasted picture, a fatal failure
// or a failed write returns nothing. startDate and rowCount are references: the caller gets back
// the first day really shown and the capped week count. Most work runs in separate steps, so one
// failed step is reported or passed over and the next still runs.
std::optional<excel::Range> XLCalendarCreator::insertWeeksCalendar(excel::Range& TargetTopLeftCell, vb::Date& startDate,
                                                                   std::int32_t& rowCount, WeeklyCalendarOptions& o) {
  const ScopedSettingsCache settings;  // nothing in a build changes what it reads
  std::optional<excel::Range> result;
  excel::Application* app = addinWorkbook_ ? &addinWorkbook_->getApplication() : nullptr;
  builder::BuildHost build(app);
  MacroHost* const macroHost = build.host();
  auto report = [&](const std::string& d) { ReportError(d + " ZZS", "", macroHost); };
  auto step = [&](auto&& s) { builder::reported(s, report); };

  unprotectAddinWorkbook();
  // Set before any style is named, because the prototype row's style name further down ends in
  // this suffix.
  Shared().StyleSuffix = "_" + StyleIndexText();
  readUseColorMode();
  const bool ovulation = o.Mode.find("|OVULATION|") != std::string::npos;
  builder::ignored([&] {
    // In batch mode a timer that already exists is kept, so its measurements run on across
    // calendars; otherwise each calendar starts a new one.
    if (!(batchModeOn_ && Shared().PerfTimer)) {
      Shared().PerfTimer = std::make_shared<ClassTimer>();
      Shared().PerfTimer->StartTimer();
    }
  });
  if (rowCount > kMaxWeeks) rowCount = kMaxWeeks;
  // A Monday start puts Saturday and Sunday together at the right edge, so the weekend can be cut
  // off there once the calendar is filled.
  if (o.dontShowWeekends) o.StartMonday = true;
  // Sizes 1 and 2 give a day no lines or one line, so Outlook entries raise the size to 3, where
  // setSizeWeekly adds lines.
  if (o.getOutlook && o.Size < 3) o.Size = 3;

  std::optional<excel::Worksheet> templateSheet, workSheet;
  // Stays null until the template has been copied; the clean-up at the end relies on that to know
  // whether there is a workbook to close.
  excel::Workbook* work = nullptr;
  {
    SaveSettings guard;
    if (app) step([&] { guard.init(*app, false); });
    if (o.Size == 0) o.Size = 3;
    // mergeMonths merges whatever is in this list, so ranges left from an earlier calendar must go
    // first.
    monthLabelRanges_.clear();

    bool fatal = false;
    try {
      if (!addinWorkbook_ || !app) vb::raise(vb::err::ObjectVariableNotSet);
      templateSheet = addinWorkbook_->Worksheets()("Weekly_Schedule");
      // Excel refuses to change a sheet's visibility while the workbook structure is protected, so
      // this comes before setVisible.
      if (addinWorkbook_->ProtectStructure())
        addinWorkbook_->Unprotect(ReadSetting(kSettingsApp, kTemplatePasswordSection, kTemplatePasswordKey, kDefaultTemplatePassword));
      templateSheet->setVisible(excel::xlSheetVisible);
      if (IsDeveloperRun()) WriteLog(std::string("Screenupdating: ") + (app->ScreenUpdating() ? "True" : "False"));
      // Copy without a destination makes a new workbook and activates it. ActiveWorkbook must
      // therefore be read straight afterwards, before anything else is activated.
      templateSheet->Copy();
      work = &app->ActiveWorkbook();
      templateSheet->setVisible(excel::xlSheetVeryHidden);
      workSheet = work->ActiveSheet();
      work->Activate();
      // Palette indexes mean different colours in different workbooks. Taking over the target's
      // palette first keeps indexed colours the same when the cells are copied there.
      work->setColors(TargetTopLeftCell.Parent().Parent().Colors());
      const int firstWeekday = o.StartMonday ? vb::vbMonday : vb::vbSunday;
      // Steps back a day at a time to the first weekday. Serial 45000 is a Wednesday; with a
      // Monday start it becomes 44999 and then 44998, the Monday. The counter ends the loop even
      // if no match comes.
      for (int guardDays = 0; vb::Weekday(startDate) != firstWeekday && guardDays < 7; ++guardDays)
        startDate = std::floor(startDate + 0.5) - 1;
    } catch (const vb::Error& e) {
      ReportError("Fatal error " + builder::describe(e), "insertWeeksCalendar");
      fatal = true;
    }
    excel::Workbook& target = TargetTopLeftCell.Parent().Parent();
    if (!fatal) {
      // The last day of the last week: four weeks from Monday 44998 give 44998 + 28 - 1 = 45025, a
      // Sunday.
      const vb::Date lastDay = startDate + 7.0 * rowCount - 1;
      vb::Variant aptArray;
      // Filled by the gatherer and handed to setSizeWeekly, which derives the number of lines per
      // day from it.
      std::int32_t busiest = 0;
      step([&] {
        AptRequest request{startDate, lastDay, o.getNotes, o.getOutlook, o.getGoogle, o.importFileorRange,
                           batchModeOn_, batchStart_, batchEnd_, app, work};
        aptArray = aptGatherer().readInApts_Plus_Get_RowsPer(request, busiest);
      });
      // Entries per shown day; it stays 1 when there is no entry table. Over four weeks without
      // weekends the divisor is 27 * 5 / 7 + 1, about 20.3, so 40 entries give a density near 2;
      // with weekends the divisor is 28.
      double density = 1;
      builder::ignored([&] {
        if (!IsFilledArray(aptArray)) return;
        const vb::Array& t = aptArray.array();
        const double days = o.dontShowWeekends ? (lastDay - startDate) * 5 / 7 + 1 : lastDay - startDate + 1;
        density = static_cast<double>(t.UBound(1) - t.LBound(1) + 1) / days;
      });
      double fontSize = 9;
      step([&] { fontSize = AptFontSize(density); });
      builder::ignored([&] {
        const auto holidayCells = getAllMonthHolCells(live(workSheet), o.StartMonday, true);
        // Holiday text is kept near the entry size without following it to extremes: above 12 it
        // is held at 9.5, at 7 or less it is one point larger than the entries, and between those
        // the template's size stands.
        if (!holidayCells) return;
        if (fontSize > 12) holidayCells->Font().setSize(9.5);
        else if (fontSize <= 7) holidayCells->Font().setSize(fontSize + 1);
      });
      step([&] {
        createStyle(*work, o.getGoogle, o.getOutlook, o.getNotes, density, false, kStyleTargetCalendar);
        // The weekend shading below refers to this palette slot by index, so the slot is filled
        // first.
        SetPaletteCustomYellow(*work);
        SetPaletteLightBlue(*work);
      });
      excel::Worksheet& sheet = *workSheet;
      // Styling, shading and borders go on the prototype week before it is copied, so the other
      // weeks inherit them.
      step([&] { sheet.Range("PrototypeCalendarRow").Rows(2).setStyle("Dayloom_BlankDates" + Shared().StyleSuffix); });
      step([&] {
        // The cell takes the date one week before the first shown week, 44991 for a start of
        // 44998. Unless Excel calculates automatically, the sheet must be recalculated here, since
        // the next step reads the weekdays from the prototype's cells.
        sheet.Range("CalStart").setValue(vb::Variant::date(startDate - 7));
        if (app->Calculation() != excel::xlCalculationAutomatic) sheet.Calculate();
      });
      step([&] {
        const excel::Range proto = sheet.Range("PrototypeCalendarRow");
        // A day is two columns wide with its date in the first, hence the step of 2; the 2 by 2
        // block covers both columns in the date row and the body row.
        for (long c = 1; c <= proto.ColumnsCount(); c += 2) {
          const int w = vb::Weekday(vb::CDate(proto.Cells(1, c).Value2()));
          if (w == vb::vbSunday || w == vb::vbSaturday) proto.Cells(1, c).Resize(2, 2).Interior().setColorIndex(kCustomYellow);
        }
      });
      step([&] {
        const std::int32_t inner = getInnerBorderWeight();
        // A thin inner border needs no change, so the template's own line stays.
        if (inner == excel::xlThin) return;
        excel::Border bottom = sheet.Range("PrototypeCalendarRow").Rows(2).Borders(excel::xlEdgeBottom);
        bottom.setWeight(inner);
        bottom.setColor(0xC0C0C0);
      });
      if (rowCount > 1)
        step([&] {
          const excel::Range proto = sheet.Range("PrototypeCalendarRow");
          // With the prototype at row 5 and four weeks, 3 * 2 = 6 rows are inserted as rows 7 to
          // 12. Inserting pushes down what stands below the prototype instead of overwriting it.
          const long at = proto.Row() + 2, added = (rowCount - 1L) * kWeekRows;
          sheet.Range(sheet.Rows(at), sheet.Rows(at + added - 1)).Insert(excel::xlShiftDown);
          proto.EntireRow().Copy(sheet.Range(sheet.Rows(at), sheet.Rows(at + added - 1)));
        });
      // Replaces formulas by their values, so later deletions and the copy to another workbook
      // can't alter the dates. It has to follow the copying down: weeks copied from frozen values
      // would all repeat the prototype's dates.
      step([&] {
        if (app->Calculation() != excel::xlCalculationAutomatic) sheet.Calculate();
        excel::Range used = sheet.UsedRange();
        used.setLiteralValue(used.Value());
      });
      std::optional<excel::Range> calendar;
      step([&] { calendar = sheet.Range("WeeklyCalendar"); });
      if (IsDatesAsStringMode())
        step([&] {
          // Replaces the header dates by their displayed text in proper case. Column 1 is left out
          // because it holds the month labels.
          excel::Range head = live(calendar).Rows(1);
          for (long c = 2; c <= head.ColumnsCount(); ++c) head.Cells(1, c).setText(vb::StrConv(head.Cells(1, c).Text(), vb::vbProperCase));
        });
      if (o.Size == 1)
        step([&] {
          live(calendar).Font().setBold(false);
          if (getInnerBorderWeight() == excel::xlThin) {
            // Fourteen columns are seven days of two columns each, starting right of the label
            // column.
            excel::Range inner = calendar->Offset(1, 1).Resize(calendar->RowsCount(), 14);
            inner.Borders(excel::xlInsideHorizontal).setLineStyle(excel::xlNone);
            inner.Borders(excel::xlInsideVertical).setLineStyle(excel::xlNone);
          }
        });
      // Must run before setSizeWeekly, because the month lines are placed on the assumption of two
      // rows a week. The offset leaves out the header row and the label column.
      step([&] {
        const excel::Range& c = live(calendar);
        WeeklyCalendarDoMonthBorders(c.Offset(1, 1).Resize(c.RowsCount() - 1, c.ColumnsCount() - 1), kWeekRows);
      });
      record("after WeeklyCalendarDoMonthBorders");
      UpdateStatusForm(macroHost,
                       TranslateText("Populating & formatting Weekly Calendar . . .", "Poblando y Formateando Calendario Semanal. . .",
                                     "Preenchimento e formatação de calendário semanal...", ""));
      step([&] { setSizeWeekly(sheet, o.Size, busiest, o.dontShowWeekends, o.isLandscape); });
      record("after setSizeWeekly");
      // Follows the sizing, since the fill reads the row and column markers to find out how many
      // lines a day has.
      step([&] {
        AddHolidays_AND_OutlookAppointments(aptArray, o.showHolidays, sheet.Range("WeeklyCalendar"), startDate, lastDay,
                                            o.asPicture, o.StartMonday, ovulation);
        if (ovulation) AddShadingColorsToPalette(target);
      });
      record("after AddHolidays_AND_OutlookAppointments");
      // The weekend goes only after the fill: a holiday on a Saturday whose column was already
      // gone would raise an error there and end the filling. The deletion also takes the
      // calendar's right edge with it, so the edge is drawn again.
      if (o.dontShowWeekends)
        step([&] {
          sheet.Range("WeekEnd").Delete(excel::xlShiftToLeft);
          const excel::Range c = sheet.Range("WeeklyCalendar");
          excel::Border right = c.Resize(c.RowsCount() - 1, c.ColumnsCount()).Borders(excel::xlEdgeRight);
          right.setLineStyle(excel::xlContinuous);
          right.setWeight(excel::xlThick);
          if (colorMode_ > 0) right.setColorIndex(colorMode_);
        });
      // Measured once the last rows and columns have been added or deleted; the picture and the
      // cell copy both use these sizes.
      long R = 0, C = 0;
      step([&] {
        const excel::Range c = sheet.Range("WeeklyCalendar");
        R = c.RowsCount();
        C = c.ColumnsCount();
      });
      step([&] {
        // Merging waits until here so that the row and column changes above work on unmerged
        // cells.
        mergeMonths();
        setBorderColorAndWidth(sheet.Range("WeeklyCalendar"), true);
        SetPaletteLightBlue(*work);
        SetPaletteCustomYellow(*work);
      });
      // Starts true when no picture is wanted, so the cell copy below serves both as the normal
      // route and as the fallback for a failed picture.
      bool pictureFailed = !o.asPicture;
      if (o.asPicture)
        builder::ignored([&] {
          try {
            app->setScreenUpdating(true);
            // Takes in one extra row above and one extra column on each side of the calendar.
            sheet.Range("WeeklyCalendar").Offset(-1, -1).Resize(R + 1, C + 2).CopyPicture(1, 2);
            target.Activate();
            TargetTopLeftCell.Parent().Activate();
            TargetTopLeftCell.Parent().Paste();
          } catch (...) {
            pictureFailed = true;
          }
          app->setCutCopyMode(false);
          app->setScreenUpdating(false);
        });
      builder::ignored([&] {
        target.Activate();
        TargetTopLeftCell.Parent().Activate();
      });
      if (pictureFailed) {
        try {
          const excel::Range c = sheet.Range("WeeklyCalendar");
          // Copying a block of cells doesn't carry column widths or row heights, so they are set
          // one by one.
          for (long i = 1; i <= C; ++i) TargetTopLeftCell.Cells(1, i).EntireColumn().setColumnWidth(c.Cells(1, i).ColumnWidth());
          if (builder::settingOn("FormCommon", "CheckWrapTextE", true))
            for (long j = 1; j <= R; ++j) TargetTopLeftCell.Cells(j, 1).EntireRow().setRowHeight(vb::CDbl(c.Rows(j).RowHeight()));
          const excel::Range out = TargetTopLeftCell.Resize(R, C);
          c.Copy(out);
          nameCalendarRange(out);
          // The blank stops text spilling over; what the column already holds stays.
          for (long j = 1; j <= R; ++j) {
            excel::Range cell = out.Cells(j, C + 1);
            if (cell.Value2().isEmpty()) cell.setValue(vb::Variant(std::string(" ")));
          }
          result = out;
        } catch (const vb::Error& e) {
          CloseStatusForm(macroHost);
          MsgBoxLang(vb::Variant(vb::Array::of({vb::Variant("Unable to write Calendar to target location.\n(" + builder::describe(e) +
                                                            ")\n\nTry selecting a different location before inserting or set the Target as 'New Sheet'."),
                                                vb::Variant("No se pudo escribir el Calendario a la ubicación de destino.\n(" + builder::describe(e) +
                                                            ")\n\nTrate seleccionando una ubicación diferente antes de insertar o designar el destino como 'Hoja Nueva'."),
                                                vb::Variant(std::string()), vb::Variant(std::string())})),
                     64, vb::Variant(std::string("Dayloom")));
        }
        // The copied cells refer to these palette slots by index, so the target workbook needs the
        // same colours in them.
        builder::ignored([&] {
          SetPaletteLightBlue(target);
          SetPaletteCustomYellow(target);
        });
      }
      builder::ignored([&] { applyWorksheetBackground(TargetTopLeftCell.Parent(), false); });
    }
    // Also after a fatal failure: the work workbook goes and the template is hidden again.
    builder::ignored([&] {
      if (templateSheet) templateSheet->setVisible(excel::xlSheetVeryHidden);
    });
    builder::ignored([&] {
      // Closes without saving. The comparisons keep the target workbook and the add-in's own
      // workbook open should either turn out to be the one held here.
      if (work && work != &TargetTopLeftCell.Parent().Parent() && work != addinWorkbook_) work->Close(false);
    });
    builder::ignored([&] {
      // Excel can select a cell only on the active sheet, hence workbook, then sheet, then cell.
      target.Activate();
      TargetTopLeftCell.Parent().Select();
      TargetTopLeftCell.Select();
      app->setCutCopyMode(false);
    });
  }
  record("Before insertWeeksCalendar End");
  if (IsSpeedTest() && Shared().PerfTimer) builder::ignored([&] { Shared().PerfTimer->publishPerformance(); });
  incrementStyleIndex();
  // Reached after a fatal failure too, since that is caught above; it pairs with the unprotect at
  // the start.
  protectAddinWorkbook();
  builder::ignored([&] {
    // False hands the status bar back to Excel.
    if (app) app->setStatusBar(vb::Variant(false));
  });
  return result;
}

}  // namespace dayloom
