// The schedule grid's shape: more day columns for long ranges, trimming to the chosen days, all-day
// rows and hours, narrowing days without overlaps, merging each entry into one cell, and widths.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "addin/builder/BuilderSteps.h"
#include "addin/builder/ColumnWidthPoints.h"
#include "addin/builder/DayFill.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProj_Excel_Cells.h"
#include "addin/shared/Settings.h"
#include "platform/excel/CellFormat.h"
#include "platform/vb/Convert.h"

namespace dayloom {
namespace {

// Fits the schedule sheet to the chosen range through its named ranges, which are looked up again
// once rows or columns have gone. A day starts out as two neighbouring columns, so adding and
// trimming days count in twos and have to come before MergeScheduleCells, which drops second
// columns without text. That method returns the days that kept both columns, and setSchedColWidths
// needs this list to tell days from columns. A failure inside a guarded block is reported and ends
// that block, leaving the changes already made.
constexpr const char* kContinued = "...";
constexpr long kTemplateDays = 7;

// Empty and Null cells both count as no text, so callers can compare strings without testing for
// them first.
std::string cellText(const vb::Variant& v) { return v.isEmpty() || v.isNull() ? std::string() : vb::CStr(v); }

bool blankAfterTrim(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// True when no cell of the range's first column holds text once blanks are trimmed.
bool subColumnIsBlank(const excel::Range& range) {
  for (long r = 1; r <= range.RowsCount(); ++r)
    if (!blankAfterTrim(cellText(range.Cells(r, 1).Value()))) return false;
  return true;
}

// The run is one column wide on entry. In the first column of a two-column day it grows to the
// right when the cells beside it are blank, so an entry without a neighbour fills the day's whole
// width. Merging keeps only the top left value, which also removes the continuation marks below
// it.
void mergeSubColumnRun(bool isFirstOfTwo, excel::Range run) {
  run.UnMerge();
  if (isFirstOfTwo && subColumnIsBlank(run.Offset(0, 1))) run = run.Resize(run.RowsCount(), 2);
  run.Merge();
  run.setVerticalAlignment(excel::xlTop);
}

// The position (from 1) of the text in "TimeLookUp", or 0.
long lookUpRow(const excel::Range& lookUp, const std::string& text) {
  for (long r = 1; r <= lookUp.RowsCount(); ++r)
    if (cellText(lookUp.Cells(r, 1).Value()) == text) return r;
  return 0;
}

}  // namespace

// Ranges of up to seven days fit the template and return at once. Longer ones get copies of the
// second day's two columns, inserted in front of that day.
void XLCalendarCreator::Sched_Add_More_Columns_Maybe(const excel::Worksheet& sheet, std::int32_t dayCount) {
  if (dayCount < kTemplateDays + 1) return;
  builder::reported(
      [&] {
        const long extra = dayCount - kTemplateDays;
        const excel::Range grid = sheet.Range("WeekSchedule");
        // One label column and the two columns of day one lie before day two, hence the 3.
        const long dayTwo = grid.Column() + 3;
        sheet.Range(sheet.Columns(dayTwo), sheet.Columns(dayTwo + 1)).Copy();
        // Ten days give extra = 3, so six columns are inserted, and the copied pair repeats to
        // fill them.
        sheet.Range(sheet.Columns(dayTwo), sheet.Columns(dayTwo + 2 * extra - 1)).Insert(excel::xlShiftToRight);
        sheet.Parent().getApplication().setCutCopyMode(false);
        const excel::Range start = sheet.Range("StartScedDate");
        // Every header after the first is written again, because the inserted copies carry day
        // two's formula. For ten days n runs from 1 to 9, and the last header sits 18 columns
        // right of the start date.
        for (long n = 1; n < dayCount; ++n) start.Offset(0, 2 * n).setFormula(vb::Variant("=StartScedDate + " + std::to_string(n)));
      },
      [](const std::string& d) { ReportError(d, "Sched_Add_More_Columns_Maybe", nullptr); });
}

// Works in three stages: surplus day columns, surplus all-day rows, then hours outside the wanted
// span. Only the hours stage is guarded here, so an error in the first two reaches the caller.
void XLCalendarCreator::TrimSched(const excel::Worksheet& sheet, std::int32_t dayCount) {
  const bool autoAdjust = builder::settingOn("FormInsertCalendar", "CheckAutoAdjust", true);
  const std::string from = ReadSetting(kSettingsApp, "FormInsertCalendar", "ComboTimeFrom", "8 am");
  const std::string to = ReadSetting(kSettingsApp, "FormInsertCalendar", "ComboTimeTo", "6 pm");

  if (dayCount < kTemplateDays) {
    const long k = kTemplateDays - dayCount;
    const excel::Range area = sheet.Range("DailyAptTable");
    // The first surplus column. Five days give k = 2, so four columns go, starting 10 to the right
    // of the table's first.
    const long first = area.Column() + 2 * kTemplateDays - 2 * k;
    sheet.Range(sheet.Columns(first), sheet.Columns(first + 2 * k - 1)).Delete();
  }
  {
    const excel::Range area = sheet.Range("DailyAptTable");
    const long rows = area.RowsCount() - 1;
    const excel::Range below = area.Offset(1, 0).Resize(rows, area.ColumnsCount());
    // Looks for the first blank row under the table's top row and removes everything from there
    // down. With six rows of which two are filled, rows 3 to 6 go. If the very first is blank it
    // stays as an empty row, and if none is blank nothing is cut.
    long r = 1;
    while (r <= rows && !IsBlankCellArea(below.Rows(r))) ++r;
    if (r <= rows) {
      const long from_ = r == 1 ? 2 : r;
      if (from_ <= rows) sheet.Range(below.Rows(from_).EntireRow(), below.Rows(rows).EntireRow()).Delete();
    }
  }

  builder::reported(
      [&] {
        const excel::Range grid = sheet.Range("AptTable");
        const excel::Range lookUp = sheet.Range("TimeLookUp");
        // Moves the label column down to the grid's first row, so that row r of labels and row r
        // of grid are the same sheet row.
        const excel::Range labels = sheet.Range("WeekSchedule").Columns(1).Offset(grid.Row() - sheet.Range("WeekSchedule").Row(), 0);
        const long last = grid.RowsCount();
        // The stored time has to match the lookup text exactly; otherwise the default hour stands
        // in.
        long F = lookUpRow(lookUp, from);
        if (!F) F = lookUpRow(lookUp, "8 am");
        // T stays 0 for "12 am", which as an end time means midnight: no To row exists and the
        // bottom is left uncut.
        long T = 0;
        if (to != "12 am") {
          T = lookUpRow(lookUp, to);
          if (!T) T = lookUpRow(lookUp, "6 pm");
        }
        // Without a usable row even for the defaults, the hours are left untrimmed and the error
        // is reported.
        if (!F || (to != "12 am" && !T)) vb::raise(vb::err::ObjectVariableNotSet);
        auto labelled = [&](long r) { return !cellText(labels.Cells(r, 1).Value()).empty(); };
        auto used = [&](long r) { return !IsBlankCellArea(grid.Rows(r)); };

        // The top cut goes first; the bottom cut then works on live rows, so with From after To the
        // To row is gone and its cut fails (and is reported) instead of reaching below the grid.
        long cutTop = 0;
        std::optional<excel::Range> cutBottomFrom;  // from this row to the grid's last
        // Held as ranges, not row numbers, so that they still point at the same rows after the top
        // cut has moved them up.
        const excel::Range lastRow = grid.Rows(last);
        const std::optional<excel::Range> toRow = T ? std::optional<excel::Range>(grid.Rows(T)) : std::nullopt;
        std::optional<excel::Range> endLabel;
        bool adjusted = false;
        if (autoAdjust) {
          // Finds the first row with an entry and the last time label at or above it, so the grid
          // can start on a labelled row. If the grid has no entries, adjusted stays false and the
          // chosen hours apply alone.
          long label = 1, firstUsed = 0;
          for (long r = 1; r <= last && !firstUsed; ++r) {
            if (labelled(r)) label = r;
            if (used(r)) firstUsed = r;
          }
          if (firstUsed) {
            const long S = label;
            long lastUsed = last;
            while (!used(lastUsed)) --lastUsed;
            // The first label below the last entry marks where the entries end. None is found when
            // they reach into the last labelled block.
            for (long r = lastUsed + 1; r <= last && !endLabel; ++r)
              if (labelled(r)) endLabel = grid.Rows(r);
            adjusted = true;
            // The earlier of the first entry's label and the From row becomes the top. With From
            // in row 17 and an entry under the label in row 13, cutTop is 12. A start in row 2
            // cuts nothing.
            if (S < F) cutTop = S >= 3 ? S - 1 : 0;
            else cutTop = from == "12 am" ? 0 : F - 1;
          }
        }
        if (!adjusted) cutTop = F >= 3 ? F - 1 : 0;
        if (cutTop) sheet.Range(grid.Rows(1).EntireRow(), grid.Rows(cutTop).EntireRow()).Delete();

        if (adjusted) {
          // Entries running past To push the end down: the cut starts below the label that follows
          // them. Otherwise it starts at the To row itself, and with no label after the last entry
          // there is no bottom cut.
          if (endLabel && toRow && endLabel->Row() > toRow->Row()) {
            if (endLabel->Row() < lastRow.Row()) cutBottomFrom = endLabel->Offset(1, 0);
          } else if (endLabel && toRow) {
            cutBottomFrom = toRow;
          }
        } else if (toRow && toRow->Row() < lastRow.Row()) {
          cutBottomFrom = toRow;
        }
        if (cutBottomFrom) sheet.Range(cutBottomFrom->EntireRow(), lastRow.EntireRow()).Delete();
      },
      [](const std::string& d) { ReportError(d, "TrimSched", nullptr); });
}

std::vector<excel::Range> XLCalendarCreator::MergeScheduleCells(const excel::Worksheet& sheet) {
  std::vector<excel::Range> twoColumnDays;
  builder::reported(
      [&] {
        const excel::Range grid = sheet.Range("AptTable");
        const long left = grid.Column(), columns = grid.ColumnsCount();
        std::vector<bool> keepsTwo;
        // Decided for all days before any column is deleted, while the pairs still sit at fixed
        // places.
        for (long i = 1; i + 1 <= columns; i += 2) keepsTwo.push_back(!subColumnIsBlank(grid.Columns(i + 1)));
        // Right to left, so the columns still to be looked at keep their places.
        for (long d = static_cast<long>(keepsTwo.size()) - 1; d >= 0; --d)
          if (!keepsTwo[static_cast<std::size_t>(d)]) sheet.Columns(left + 2 * d + 1).Delete();
        // The grid is read again because it is now narrower; c walks its columns by one or two a
        // day. If only the second of three days keeps both, the days start at columns 1, 2 and 4.
        const excel::Range narrowed = sheet.Range("AptTable");
        long c = 1;
        for (const bool two : keepsTwo) {
          if (two) twoColumnDays.push_back(sheet.Range(sheet.Columns(left + c - 1), sheet.Columns(left + c)));
          for (long sub = 0; sub < (two ? 2 : 1); ++sub) {
            const excel::Range column = narrowed.Columns(c + sub);
            const bool firstOfTwo = two && sub == 0;
            long open = 0;
            // Merges the rows from open to end and does nothing when no run is open, so it can be
            // called at every gap.
            auto close = [&](long end) {
              if (open) mergeSubColumnRun(firstOfTwo, column.Cells(open, 1).Resize(end - open + 1, 1));
              open = 0;
            };
            const long rows = column.RowsCount();
            for (long r = 1; r <= rows; ++r) {
              const std::string v = cellText(column.Cells(r, 1).Value());
              // A continuation mark extends the run above it, a blank ends the run, and other text
              // ends it and starts a new one. "A", "...", "", "B" gives one merge of rows 1 and 2
              // and another of row 4 alone.
              if (v == kContinued) {
                if (!open) open = r;
              } else if (v.empty()) {
                close(r - 1);
              } else {
                close(r - 1);
                open = r;
              }
            }
            close(rows);
          }
          c += two ? 2 : 1;
        }
      },
      [](const std::string& d) { ReportError(d, "MergeScheduleCells", nullptr); });
  return twoColumnDays;
}

// Call it after MergeScheduleCells and with the list that returned; a list from another state of
// the sheet would miscount the days.
void XLCalendarCreator::setSchedColWidths(const excel::Worksheet& sheet, const std::vector<excel::Range>& twoColumnDays,
                                          bool isLandscape) {
  builder::reported(
      [&] {
        const excel::Range grid = sheet.Range("AptTable");
        // The days still on the sheet: weekend columns may be gone, so the header dates' span would
        // overstate them.
        const long dayCount = grid.ColumnsCount() - static_cast<long>(twoColumnDays.size());
        if (dayCount < 1) return;
        // Up to 14 days share a fixed total: seven days get about 114 each in landscape and 69 in
        // portrait. From 15 days on the width is constant and the grid grows instead.
        const float width = dayCount < 15 ? static_cast<float>((isLandscape ? 800.0 : 480.0) / dayCount)
                                          : (isLandscape ? 60.0f : 52.0f);
        // Every column first gets a full day's width, then the two-column days are halved so that
        // all days end up equally wide.
        builder::SetColumnWidth(grid.EntireColumn(), width);
        for (const excel::Range& day : twoColumnDays) {
          builder::SetColumnWidth(day.Columns(1), width / 2);
          builder::SetColumnWidth(day.Columns(2), width / 2);
        }
        sheet.Range("WeekSchedule").Columns(1).AutoFitColumns();
      },
      [](const std::string& d) { ReportError(d, "setSchedColWidths", nullptr); });
}

}  // namespace dayloom
