// One month into a worksheet: the template sheet is copied into a hidden work workbook, its block
// dated, frozen, sized, styled and filled, trimmed and titled, and then copied (or pasted as a
// picture) at the target cell.
#include <algorithm>
#include <string>

#include "addin/builder/BuildHost.h"
#include "addin/builder/BuilderSteps.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/shared/ClassTimer.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/DayloSpecific_ExcelFns_Background.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProj_Excel_Comments.h"
#include "addin/shared/SaveSettings.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "addin/shared/Translation_DateTexts.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Comments.h"
#include "platform/excel/Shapes.h"
#include "platform/excel/Window.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/excel/WorksheetFunction.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Format.h"

namespace dayloom {
namespace {

constexpr long kBatchSheetsPerWorkbook = 25;  // a batch's work workbook is replaced at this size
constexpr std::int32_t kStyleTargetCalendar = 1;

// Does nothing while no timer exists, and a failing timer does not disturb the build.
void record(const std::string& label) {
  if (const auto& timer = Shared().PerfTimer) builder::ignored([&] { timer->recordTimePerformance(label); });
}

std::string progress(const std::string& month, const char* english, const char* spanish, const char* portuguese) {
  return TranslateText(std::string("Creating ") + month + english, std::string("Creando ") + month + spanish,
                       std::string("Criando ") + month + portuguese, "");
}

// A working object an earlier step failed to make: the step that needs it fails in turn.
template <class T>
T& live(std::optional<T>& object) {
  // Turns a missing object into an error that the surrounding step reports or ignores, instead of
  // reading an empty optional.
  if (!object) vb::raise(vb::err::ObjectVariableNotSet);
  return *object;
}

}  // namespace

// Runs as a chain of guarded steps: a failed one is reported and the next still runs, so each
// checks the objects it needs. The result is empty when neither picture nor cells reached the
// target. On success TargetTopLeftCell is widened to the whole calendar, and the caller's options
// may come back changed, with a larger Size or StartMonday set.
std::optional<excel::Range> XLCalendarCreator::insertMonthlyCalendar(excel::Range& TargetTopLeftCell, vb::Date MonthDate,
                                                                     MonthlyCalendarOptions& o) {
  const ScopedSettingsCache settings;  // nothing in a build changes what it reads
  std::optional<excel::Range> result;
  auto report = [&](const std::string& d) {
    // stepNumber_ goes into the message to show how far the build had got, so it has to be raised
    // before the work it stands for.
    ReportError(d + "PZ Error No: " + std::to_string(stepNumber_), "insertMonthlyCalendar");
  };
  auto step = [&](auto&& s) { builder::reported(s, report); };

  builder::ignored([&] {
    // A batch keeps its running timer, so the timings of all its months gather in one place. A
    // single month starts a new one.
    if (!(batchModeOn_ && Shared().PerfTimer)) {
      Shared().PerfTimer = std::make_shared<ClassTimer>();
      Shared().PerfTimer->StartTimer();
    }
  });
  unprotectAddinWorkbook();
  // The whole month is built whatever day of it the caller names.
  const vb::Date monthStart = FirstDayOfMonth(MonthDate);
  // Read before incrementStyleIndex at the end, so the styles of this month all carry the same
  // number.
  Shared().StyleSuffix = "_" + StyleIndexText();
  readUseColorMode();
  const bool ovulation = o.Mode.find("|OVULATION|") != std::string::npos;
  // Outlook appointments need entry lines, which sizes 1 and 2 lack.
  if (o.getOutlook && o.Size < 3) o.Size = 3;
  // Trimming deletes the last two days of the week, and these are Saturday and Sunday only when it
  // starts on Monday.
  if (o.excludeWeekends) o.StartMonday = true;

  excel::Application* app = nullptr;
  step([&] {
    if (!addinWorkbook_) vb::raise(vb::err::ObjectVariableNotSet);
    app = &addinWorkbook_->getApplication();
  });
  builder::BuildHost build(app);
  MacroHost* const macroHost = build.host();
  const bool version15 = excelVersion_ == 15;

  {
    SaveSettings guard;
    if (app) step([&] { guard.init(*app, false); });

    std::optional<excel::Worksheet> templateSheet, workSheet;
    std::optional<excel::Range> block;
    vb::Variant aptArray;
    std::int32_t maxPerDay = 0;
    double density = 1;
    double fontSize = 9;

    step([&] {
      if (!addinWorkbook_) vb::raise(vb::err::ObjectVariableNotSet);
      templateSheet = addinWorkbook_->Worksheets()("Monthly_Schedule");
      // A copy of a hidden sheet is hidden too and does not become the active sheet, which is how
      // the copy is picked up below.
      templateSheet->setVisible(excel::xlSheetVisible);
    });
    step([&] {
      if (!app) vb::raise(vb::err::ObjectVariableNotSet);
      // In a batch the work workbook of the previous month is used again. A new one is added under
      // a temporary default save format, and the user's own is put back straight after.
      if (!buildWorkbook_) {
        if (version15) app->setScreenUpdating(false);
        const int saved = app->DefaultSaveFormat();
        app->setDefaultSaveFormat(51);
        buildWorkbook_ = &app->Workbooks().Add();
        app->setDefaultSaveFormat(saved);
      } else {
        buildWorkbook_->setIsAddin(false);
      }
    });
    step([&] {
      if (!buildWorkbook_ || !templateSheet) vb::raise(vb::err::ObjectVariableNotSet);
      const excel::Sheets sheets = buildWorkbook_->Worksheets();
      templateSheet->Copy(std::nullopt, sheets(sheets.Count()));
      workSheet = buildWorkbook_->ActiveSheet();
    });
    excel::Workbook& target = TargetTopLeftCell.Parent().Parent();
    step([&] {
      if (!buildWorkbook_) vb::raise(vb::err::ObjectVariableNotSet);
      // Takes over the target's palette, so that a colour index means the same colour in both
      // workbooks when the cells are copied.
      buildWorkbook_->setColors(target.Colors());
      SetPaletteCustomYellow(*buildWorkbook_);
    });
    UpdateStatusForm(macroHost, progress(vb::Format(vb::Variant::date(MonthDate), "Mmm YYYY"), " Dayloom (setting date values). . .",
                                         " Dayloom (configurando valores de fecha). . .",
                                         " Dayloom (definição de valores de data). . ."));
    stepNumber_ = 20;
    step([&] {
      if (!workSheet) vb::raise(vb::err::ObjectVariableNotSet);
      workSheet->Range("CalStart").setValue(vb::Variant::date(monthStart));
    });
    stepNumber_ = 23;
    builder::ignored([&] {
      // With manual calculation the sheet's formulas would still show the dates from before
      // CalStart was set, and those would then be frozen into the calendar.
      if (app->Calculation() != excel::xlCalculationAutomatic) live(workSheet).Calculate();
    });
    step([&] {
      if (!workSheet) vb::raise(vb::err::ObjectVariableNotSet);
      if (o.Size == 1) {
        block = workSheet->Range(o.StartMonday ? "CompactStartMonday" : "Compact");
        if (ovulation) block->Offset(2, 0).Interior().setColor(0xFFFFFF);
      } else {
        block = workSheet->Range(o.StartMonday ? "MonthlyStartMonday" : "Monthly");
      }
    });
    stepNumber_ = 25;
    record("Before setSizeMonthly");
    stepNumber_ = 30;
    UpdateStatusForm(macroHost, progress(vb::Format(vb::Variant::date(MonthDate), "Mmmm"), " Dayloom (loading appointments). . .",
                                         " Dayloom (cargando citas). . .", " Dayloom (carregando cotações). . ."));
    stepNumber_ = 40;
    step([&] {
      AptRequest request{monthStart, LastDayOfMonth(monthStart), o.GetUserNotes, o.getOutlook, o.getGoogle, o.importFileorRange,
                         batchModeOn_, batchStart_, batchEnd_, app, buildWorkbook_};
      // Returns the entries and also fills maxPerDay, the busiest day's count, from which
      // setSizeMonthly works out the lines per day.
      aptArray = aptGatherer().readInApts_Plus_Get_RowsPer(request, maxPerDay);
    });
    builder::ignored([&] {
      if (!IsFilledArray(aptArray)) return;
      const vb::Array& t = aptArray.array();
      const long n = t.UBound(1) - t.LBound(1) + 1;
      // Entries per day between the dates of the first and last rows, so the rows are expected in
      // date order: 40 entries over 20 days give 2. When all fall on one day the span is 0 and the
      // density stays 1.
      const double spanDays = vb::CDbl(t(t.UBound(1), 1)) - vb::CDbl(t(t.LBound(1), 1));
      if (spanDays != 0) density = static_cast<double>(n) / spanDays;
    });
    step([&] { fontSize = AptFontSize(density); });
    builder::ignored([&] {
      // Has to come before the used range is turned into values, since the holiday cells are found
      // through the caption formulas.
      const auto holidayCells = getAllMonthHolCells(live(workSheet), o.StartMonday, false);
      if (!holidayCells) return;
      double size = 0;
      // Holiday text follows the appointment font within limits: 15 gives 9.5, 11 gives 8.5 and 7
      // gives 8. From 8 to 10 the template's size stays.
      if (fontSize > 14) size = 9.5;
      else if (fontSize > 12) size = 9;
      else if (fontSize > 10) size = 8.5;
      else if (fontSize < 8) size = fontSize + 1;
      if (size > 0) holidayCells->Font().setSize(size);
    });
    if (IsDatesAsStringMode())
      step([&] {
        const std::string prefix = ExcelLocalePrefix();
        const std::string format = vb::CStr(live(workSheet).Range("DayOfWeekM").Cells(1, 1).NumberFormat());
        live(workSheet).Range(o.StartMonday ? "DayOfWeekM" : "DayOfWeek").setNumberFormat(prefix + format);
      });
    step([&] {
      excel::Range used = live(workSheet).UsedRange();
      // Replaces formulas with their results, so the rows and columns deleted later cannot change
      // or break the dates.
      used.setLiteralValue(used.Value());
    });
    step([&] {
      if (!block) vb::raise(vb::err::ObjectVariableNotSet);
      setSizeMonthly(*block, o.Size, o.excludeWeekends, o.isLandscape, maxPerDay, fontSize);
    });
    if (o.Size > 1) step([&] { setBorderColorAndWidth(live(block), false); });
    stepNumber_ = 50;
    step([&] {
      if (!block) vb::raise(vb::err::ObjectVariableNotSet);
      // Styles are created in the work workbook before the next steps apply them by name, and
      // copying the block takes them along to the target.
      createStyle(block->Parent().Parent(), o.getGoogle, o.getOutlook, o.GetUserNotes, density, false, kStyleTargetCalendar);
    });
    if (o.Size > 2)
      step([&] {
        setBlankDatesStyle(live(block));
        block->Rows(2).EntireRow().AutoFitRows();
      });
    record("after setSizeMonthly");
    step([&] {
      if (!block) vb::raise(vb::err::ObjectVariableNotSet);
      Add_Apts_Hols_Ovul_M(aptArray, o.showHolidays, *block, o.StartMonday, monthStart, o.Size, o.asPicture, ovulation);
    });
    record("after Add_Apts_Hols_Ovul_M");
    if (ovulation) step([&] { AddShadingColorsToPalette(target); });
    stepNumber_ = 52;
    step([&] {
      if (!block) vb::raise(vb::err::ObjectVariableNotSet);
      // Trimming waits until the fill is done, since it looks for weeks the fill has left empty.
      // The title comes after it because it is placed by the final column count.
      MonthlyCalTrimSize(*block, o.Size, o.StartMonday, o.excludeWeekends);
      MonthlyCalSetTitle(*block, o.Size);
    });
    record("after MonthlyCalTrimSize");

    long R = 0, C = 0;
    step([&] {
      if (!block) vb::raise(vb::err::ObjectVariableNotSet);
      // Measured after trimming, because the widths, heights, copy and picture below all use this
      // final size.
      R = block->RowsCount();
      C = block->ColumnsCount();
      target.Activate();
      TargetTopLeftCell.Parent().Select();
      TargetTopLeftCell.Select();
    });
    stepNumber_ = 55;
    step([&] {
      excel::Shapes shapes = live(workSheet).Shapes();
      shapes("deleteme1").Delete();
      shapes("deleteme2").Delete();
    });
    bool targetEmpty = true;
    // Excel reports one used cell even for a blank sheet, so a count of 1 still means empty.
    step([&] { targetEmpty = TargetTopLeftCell.Parent().UsedRange().Count() <= 1; });

    bool pictureDone = false;
    if (o.asPicture && block) {
      try {
        stepNumber_ = 60;
        app->setScreenUpdating(true);
        // Takes one extra row above and one extra column on each side, so the outer borders are
        // not cut off. For R rows and C columns the picture covers R + 1 by C + 2.
        block->Offset(-1, -1).Resize(R + 1, C + 2).CopyPicture(1, 2);
        stepNumber_ = 70;
        app->setScreenUpdating(false);
        TargetTopLeftCell.Parent().Paste();
        app->setCutCopyMode(false);
        stepNumber_ = 100;
        TargetTopLeftCell = TargetTopLeftCell.Resize(R, C);
        result = TargetTopLeftCell;
        pictureDone = true;
      } catch (const vb::Error& e) {
        report(builder::describe(e));
      }
      record("after set Picture");
    }
    // Also reached when the picture was asked for but failed, so the caller still gets the month
    // as cells.
    if (!pictureDone && block) {
      step([&] {
        // Copying a range does not bring column widths along, so they are set first.
        for (long i = 1; i <= C; ++i) TargetTopLeftCell.Cells(1, i).setColumnWidth(block->Cells(1, i).ColumnWidth());
      });
      builder::ignored([&] {
        if (o.Size != 2 && SettingBool(ReadSetting(kSettingsApp, "FormCommon", "CheckWrapTextE", true)).value_or(true)) {
          for (long i = 1; i <= R; ++i) {
            double h = vb::CDbl(block->Rows(i).RowHeight());
            // On a sheet that already has content a row may grow but not shrink: 15 against an
            // existing 30 stays 30, so neighbouring content keeps its room.
            if (!targetEmpty) h = std::max(h, vb::CDbl(TargetTopLeftCell.Rows(1).Offset(i - 1, 0).RowHeight()));
            TargetTopLeftCell.Cells(i, 1).EntireRow().setRowHeight(h);
          }
        }
      });
      builder::ignored([&] {
        const excel::Range calendar = TargetTopLeftCell.Resize(R, C);
        block->Copy(calendar);
        if (o.Size > 1) calendar.Rows(2).EntireRow().AutoFitRows();
        if (o.Size == 2) calendar.EntireRow().AutoFitRows();
        nameCalendarRange(calendar);
        SetPaletteCustomYellow(target);
        const excel::Range right = calendar.Columns(C).Offset(0, 1);
        for (long i = 1; i <= R; ++i) {
          excel::Range cell = right.Cells(i, 1);
          // A space in the column beside the calendar stops long text in the last day from running
          // over the edge. Cells that already hold something are left as they are.
          if (cell.Value2().isEmpty()) cell.setValue(vb::Variant(std::string(" ")));
        }
        TargetTopLeftCell = calendar;
        result = calendar;
      });
    }
    // Cells or picture, the finished sheet gets its background.
    builder::ignored([&] { applyWorksheetBackground(TargetTopLeftCell.Parent(), true); });
    record("after set Wallpaper");

    builder::ignored([&] {
      if (!buildWorkbook_) return;
      if (batchModeOn_) {
        // Marking the kept workbook as saved avoids a prompt if Excel closes it. Once it holds 25
        // sheets it is closed, and the next month adds a new one.
        buildWorkbook_->setSaved(true);
        if (buildWorkbook_->Worksheets().Count() >= kBatchSheetsPerWorkbook) closeBuildWorkbook();
      } else {
        closeBuildWorkbook();
      }
    });
  }
  record("before Exit Function - insertMonthly");
  if (IsSpeedTest() && Shared().PerfTimer) builder::ignored([&] { Shared().PerfTimer->publishPerformance(); });
  // Moves on only after the month is finished, so the next calendar gets styles of its own and
  // does not restyle this one. In a batch the call has no effect.
  incrementStyleIndex();
  protectAddinWorkbook();
  UpdateStatusForm(macroHost, "False");
  builder::ignored([&] {
    // Setting False hands the status bar back to Excel.
    if (app) app->setStatusBar(vb::Variant(false));
  });
  return result;
}

}  // namespace dayloom
