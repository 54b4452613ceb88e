// Inserting a Gantt sheet, stage 400 and the exit steps: task rows written column by column, the
// column layout and the window, one full redraw, and the result.
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/DayloSpecific_ExcelFns_Background.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProj_Excel_Cells.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/Window.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"

namespace dayloom {
namespace {

// The Outlook fields shown as extra columns, in the order the gatherer's field list is read.
constexpr const char* kOutlookColumns[] = {"Categories", "BillingInfo", "Sensitivity", "Resources", "Organizer", "RequiredAttendees",
                                           "OptionalAttendees"};

std::string setting(std::string_view section, std::string_view key, const vb::Variant& byDefault) {
  return ReadSetting(kSettingsApp, section, key, byDefault);
}

// Wraps the items in a 1-based array, as worksheet ranges count: items[0] becomes element 1.
vb::Variant list(const std::vector<vb::Variant>& items) {
  vb::Array a(1, static_cast<long>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) a(static_cast<long>(i) + 1) = items[i];
  return vb::Variant(std::move(a));
}

// Picks an Excel number format by length in days: 3.5 shows as "3 days +12:00", 1.5 as "1 day
// +12:00" and 0.25 as "6:00". Excel wants literal text in double quotes, so the single quotes are
// swapped at the end.
std::string durationFormat(double duration) {
  const std::string stored = duration > 2 ? "d_i'days'_i'+'h:mm" : duration > 1 ? "d_i'day'_i'+'h:mm" : "h:mm_s";
  return vb::Replace(stored, "'", "\"");
}

// A failing border macro is ignored, as it costs only a line on the sheet.
void runBorderMacro(excel::Application& app, const char* macro, const excel::Range& column) {
  try {
    app.Run(macro, {excel::rangeObject(column), vb::Variant(true)});
  } catch (const vb::Error&) {
  }
}

// The temporary workbook's file: in the user's own temporary folder, a name no other run can hold,
// created here so that nothing else takes it in between. "" when none could be made.
std::string reserveTemporaryWorkbook() {
  const std::string folder = win::expandEnvironmentStrings("%TEMP%");
  const vb::Date now = vb::Now();
  // The parts are not padded, so different dates can give the same stem: 11 January and 1 November
  // 2024 both start with 2024111. The numbered suffix below settles such clashes.
  const std::string stem = folder + "\\Dayloom_Gantt_Temp" + std::to_string(vb::Year(now)) + std::to_string(vb::Month(now)) +
                           std::to_string(vb::Day(now)) + std::to_string(vb::Second(now));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = stem + (attempt ? "_" + std::to_string(attempt) : "") + ".xlsx";
    // O_EXCL makes creation fail if the file exists, so the check and the claim are one step; the
    // next attempt then tries "_1", up to "_99". The empty file stays in place and finishInsertion
    // saves the workbook over it.
    const int fd = ::open(win::windowsToHost(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
  }
  return "";
}

}  // namespace

// Fills the sheet that insertGantt prepared. Values are first collected into one list per column,
// where entry i - 1 belongs to row i, then written a column at a time; formats, widths, window and
// redraw follow. Each step has its own error wrapper, so the sheet is finished as far as possible.
void GanttAutomation::writeTaskRows(excel::Application& app, MacroHost& host, Insertion& in, const GanttInsertOptions& o) {
  const excel::Worksheet sheet = *in.sheet;
  const auto run = [&](auto&& work) {
    try {
      work();
    } catch (const vb::Error& e) {
      ReportError("InsertGantt err: 400 " + vb::errorText(e), "", &host);
    }
  };
  run([&] {
    excel::Range body = sheet.Range("Dayloom.GanttChartBody");
    body.Font().setName(setting("FormCommon", "ComboFontNameE", vb::Variant("Arial")));
    const std::string size = setting("FormCommon", "ComboFontSizeE", vb::Variant("10"));
    // A stored but empty size counts as 10, because converting an empty text to a number would
    // raise an error.
    body.Font().setSize(size.empty() ? 10 : vb::CDbl(vb::Variant(size)));
  });
  run([&] {
    UpdateStatusForm(&host, TranslateText("Generating Gantt Chart . . .", "Generando Diagrama Gantt . . .", "Gerando diagrama de Gantt . . .", ""),
                     excel::workbookObject(*in.book));
  });
  const long n = in.count;
  run([&] {
    if (n <= 3) return;
    // Copies of the third row from the end, inserted inside the task rows (above the second from the
    // end) so that every name over the rows takes them in, also when the body has only three rows.
    const excel::Range body = sheet.Range("Dayloom.GanttChartBody");
    // With a three-row body and n = 7, row 1 is copied and 4 copies go in above row 2, which makes
    // 7 rows.
    const long rows = body.RowsCount();
    body.Rows(rows - 2).EntireRow().Copy();
    body.Rows(rows - 1).Resize(n - 3, 1).EntireRow().Insert();
  });
  if (n > 0) {
    const vb::Array& a = in.apts.array();
    std::vector<vb::Variant> itemNo, start, duration, task, location, source, category, finish;
    std::vector<std::vector<vb::Variant>> outlook(7);
    std::vector<std::pair<long, std::string>> formats;
    for (long i = 1; i <= n; ++i) {
      run([&] {
        const vb::Date s = vb::CDbl(a(i, 1));
        const double length = a(i, 5).isEmpty() ? 0 : vb::roundToSecond(vb::CDbl(a(i, 5)));
        double d = length;
        // An all-day appointment without a length lasts one day. Others of up to ten minutes are
        // set to 0, and only these timed ones get a duration format of their own.
        if (IsAllDayApt(in.apts, i)) {
          d = length == 0 ? 1 : length;
        } else {
          if (d <= vb::TimeSerial(0, 10, 0)) d = 0;
          formats.emplace_back(i, durationFormat(d));
        }
        bool ok = false;
        const vb::Date f = FinishFromDuration(s, d, ok);
        // The lists grow only after every conversion above has succeeded, so the three stay
        // equally long.
        start.push_back(vb::Variant::date(s));
        duration.push_back(vb::Variant(d));
        // Without a computed finish, the start day without its time stands in.
        finish.push_back(ok ? vb::Variant::date(f) : vb::Variant::date(std::floor(s)));
      });
      // Pads a row that failed above with empty values. Without this, every later appointment
      // would move up one row in these columns and no longer match its task name.
      if (static_cast<long>(start.size()) < i) {
        start.push_back(vb::Variant());
        duration.push_back(vb::Variant());
        finish.push_back(vb::Variant());
      }
      const auto text = [&](long column) { return a(i, column).isEmpty() ? std::string() : vb::CStr(a(i, column)); };
      itemNo.push_back(vb::Variant(static_cast<int>(i)));
      task.push_back(vb::Variant(text(2)));
      const std::string place = text(3);
      // Text of nothing but blanks becomes empty; other text keeps its outer spaces.
      location.push_back(vb::Variant(vb::Trim(place).empty() ? std::string() : place));
      std::string from = text(9);
      // A row without a source name gets one from a small number in column 4: "3" gives "ICAL
      // Calendar 3".
      if (from.empty() && vb::IsNumeric(a(i, 4)) && vb::CDbl(a(i, 4)) < 11) from = "ICAL Calendar " + text(4);
      source.push_back(vb::Variant(from));
      category.push_back(vb::Variant(in.categoryNames[static_cast<std::size_t>(i - 1)]));
      if (in.outlookExtraShown) {
        const std::string extra = text(10);
        vb::Array fields = extra.empty() ? vb::Array() : vb::Split(extra, "|");
        // Positions in the split field list, in the order of kOutlookColumns; position 4 is passed
        // over, so Organizer comes from position 5.
        const int wanted[] = {0, 1, 2, 3, 5, 6, 7};
        for (int k = 0; k < 7; ++k) {
          std::string value;
          if (!extra.empty()) {
            // A list that is too short is reported and yields an empty value. The value is still
            // added, which keeps the rows aligned.
            if (wanted[k] <= fields.UBound()) value = vb::CStr(fields(wanted[k]));
            else ReportError("InsertGantt err: 400 " + vb::errorText(vb::err::SubscriptOutOfRange), "", &host);
          }
          outlook[static_cast<std::size_t>(k)].push_back(vb::Variant(vb::Trim(value).empty() ? std::string() : value));
        }
      }
    }
    const auto write = [&](const char* column, const std::vector<vb::Variant>& items, bool asText) {
      run([&] { writeArrayToColumn(sheet.Range(column).Resize(n, 1), list(items), asText); });
    };
    write("ItemNo", itemNo, false);
    write("Start", start, false);
    write("Duration", duration, false);
    write("Task", task, true);
    write("Location", location, true);
    write("DataSource", source, true);
    write("Category", category, true);
    if (in.outlookExtraShown) {
      // Outside text: every field stays text.
      for (int k = 0; k < 7; ++k) write(kOutlookColumns[k], outlook[static_cast<std::size_t>(k)], true);
    }
    // Row numbers count within the Duration range, not on the sheet.
    for (const auto& [row, format] : formats) run([&] { sheet.Range("Duration").Cells(row, 1).setNumberFormat(format); });
    run([&] { runBorderMacro(app, "GanttBorderLeft", sheet.Range("Dayloom.GanttChart").Columns(1)); });
    run([&] {
      const std::string dateFormat = getDateFormatString(app);
      for (const char* column : {"Start", "Finish"}) {
        const excel::Range r = sheet.Range(column);
        // Takes in the cell directly above the first task row as well.
        r.Offset(-1, 0).Resize(r.RowsCount() + 1, 1).setNumberFormat(dateFormat);
      }
    });
    // The finish the redraw computes, as a date, so a redraw right after changes nothing.
    write("Finish", finish, false);
    // The width after AutoFit plus extra is held between low and high: a Start column fitted to
    // 7.5 becomes 8.5 and then 9, and a Task column fitted to 42 becomes 30. This must run after
    // values and formats are written, since AutoFit measures what is displayed.
    const auto fit = [&](const char* column, double low, double high, double extra) {
      run([&] {
        excel::Range c = sheet.Range(column).EntireColumn();
        c.AutoFit();
        c.setColumnWidth(std::clamp(c.ColumnWidth() + extra, low, high));
      });
    };
    fit("Start", 9, 255, 1);
    fit("Finish", 9, 255, 1);
    fit("Duration", 7, 255, 1);
    fit("Task", 0, 30, 0);
    fit("Location", 0, 18, 0);
    if (in.outlookExtraShown)
      for (const char* column : kOutlookColumns)
        run([&] {
          excel::Range c = sheet.Range(column).EntireColumn();
          // Setting a width brings a hidden column back into view, so its state is noted first and
          // restored at the end.
          const bool hidden = c.Hidden();
          c.setColumnWidth(10);
          c.AutoFit();
          c.setColumnWidth(std::max(10.0, std::min(c.ColumnWidth() + 1, 21.0)));
          if (hidden) c.setHidden(true);
        });
    run([&] { SetColorCategoriesDropDown(sheet); });
  }
  run([&] {
    const excel::Range gantt = sheet.Range("Dayloom.Gantt");
    runBorderMacro(app, "GanttBorderRight", gantt.Columns(gantt.ColumnsCount()));
  });
  run([&] { applyWorksheetBackground(sheet, true); });
  // Only moves the counter on, so that the next insertion reads a different suffix.
  incrementStyleIndex(std::nullopt);
  run([&] {
    sheet.Cells(1, 1).Select();
    // Ends the copy mode that copying the template row may have left on.
    app.setCutCopyMode(false);
  });
  // Stays 0 if the range cannot be read, which then counts as a narrow chart.
  long chartWidth = 0;
  run([&] { chartWidth = sheet.Range("Dayloom.GanttChartBody").ColumnsCount(); });
  CloseStatusForm(&host);
  run([&] {
    in.book->Activate();
    excel::Window window = in.book->Windows(1);
    window.setWindowState(-4137);
    // Split positions count from the first visible row and column, so the window is scrolled to
    // the top left before they are set.
    window.setScrollRow(1);
    window.setScrollColumn(1);
    const excel::Range anchor = sheet.Range("Dayloom.GanttChartBody").Cells(1, 1);
    // Freezing columns makes sense only if the chart's first column is on screen. Otherwise the
    // frozen part would fill the window and the chart could not be scrolled into view.
    const bool inView = anchor.Column() <= window.VisibleRange().ColumnsCount();
    const bool manyRows = n > 60, wide = chartWidth > 63 && inView;
    if (manyRows || wide) {
      // A chart body starting in row 8 freezes the 7 rows above it; 0 leaves that direction
      // unfrozen.
      window.setSplitRow(manyRows ? anchor.Row() - 1 : 0);
      window.setSplitColumn(wide ? anchor.Column() - 1 : 0);
      window.setFreezePanes(true);
    }
    sheet.Cells(1, 1).Activate();
  });
  run([&] {
    // Automation is switched on just for this redraw, since that loads the model. The weekend
    // choice comes before the redraw so that one pass takes it in.
    setAutomate(sheet, true);
    if (o.dontShowWeekends) setShowWeekends(false);
    RecalcAllAndRedraw(sheet, true);
    sheet.Range("Dayloom.GanttBody").setWrapText(false);
    setAutomate(sheet, false);
  });
  // The Category column stays, hidden, so the sheet keeps passing its model check for later edits;
  // the debug log shows it.
  run([&] {
    if (!IsDebugMode()) sheet.Range("Category").EntireColumn().setHidden(true);
  });
  // Written separately so that the stored flag ends as "0" even if the redraw block stopped before
  // switching automation off.
  run([&] { addRangeNameLocal(sheet, "Dayloom_Gantt_Do_Automate", std::nullopt, "0"); });
  if (in.outlookColumnsRemoved) resetDataRanges();
}

// Common exit for a finished insertion and for one without a template or sheet, so in.book and
// in.sheet may be empty. Returns the print area of whatever sheet is active at the end, or nullopt
// if there is none.
std::optional<excel::Range> GanttAutomation::finishInsertion(excel::Application& app, MacroHost& host, Insertion& in) {
  UpdateStatusForm(&host, "");
  try {
    // False hands the status bar back to Excel, which then shows its own messages again.
    app.setStatusBar(vb::Variant(false));
  } catch (const vb::Error&) {
  }
  try {
    if (in.newWorkbook && in.book && app.DefaultSaveFormat() != 51 && GetExcelVersion() != 15) {
      const std::string path = reserveTemporaryWorkbook();
      if (!path.empty()) {
        // The name is read before closing, because handles into the closed workbook can no longer
        // be used; it then finds the sheet in the reopened one.
        const std::string sheetName = in.sheet ? in.sheet->Name() : "";
        in.book->SaveAs(path, 51);
        in.book->Close(false);
        excel::Workbook& reopened = app.Workbooks().Open(path, true);
        // The sheet now lives in the reopened workbook: this object drives that one.
        in.book = &reopened;
        in.sheet = sheetName.empty() ? reopened.ActiveSheet() : reopened.Worksheets()(sheetName);
        // Moves the event connections to the reopened sheet, as the old ones belonged to the
        // closed workbook.
        setGanttWorkSheet(in.sheet);
      }
    }
  } catch (const vb::Error&) {
  }
  try {
    // Without an open workbook there is no active sheet to ask.
    if (app.Workbooks().Count() == 0) return std::nullopt;
    const excel::Worksheet active = app.ActiveWorkbook().ActiveSheet();
    const std::string area = active.PageSetup().PrintArea();
    if (area.empty()) return std::nullopt;
    return active.Range(area);
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

}  // namespace dayloom
