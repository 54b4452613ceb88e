// The weekly calendar's month lines and labels, its sizes, and its fill.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "addin/builder/BlockMarkers.h"
#include "addin/builder/BuilderSteps.h"
#include "addin/builder/DayFill.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/builder/XLCalendar_OncePerCal.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/GoodAnyProj_Excel_Comments.h"
#include "addin/shared/Settings.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"

namespace dayloom {
namespace {

using builder::kDayMarker;
using builder::kLineMarker;
// Replaces kLineMarker in a row that setSizeWeekly has already expanded. The fill counts both
// values as lines.
constexpr int kAddedLineMarker = 2;
// Excel colours hold red in the lowest byte, so this is a dark blue and the next constant is pure
// red.
constexpr long kLabelColour = 0x800000;
constexpr long kCompactEntryRed = 0x0000FF;

// Value2 delivers dates as plain numbers, so a number above 1 counts as a date too. Small values
// such as 0 or 1 don't.
bool isDate(const vb::Variant& v) { return v.isDate() || (v.isNumber() && v.numberValue() > 1); }

// A step that the developer switch lets fail into the caller; otherwise it is passed over.
template <class Step>
void developerReported(Step&& step) {
  // In a developer run the error reaches the caller's own handler and is reported there.
  if (IsDeveloperRun()) step();
  else builder::ignored(step);
}

}  // namespace

// Formats the label cells and writes the date into the first one, but leaves them unmerged; the
// range is queued for mergeMonths. If a step fails before the queueing, the range is never merged.
void XLCalendarCreator::setMonthLabel(const excel::Range& range, vb::Date monthDate, std::int32_t weekRows) {
  developerReported([&] {
    excel::Range r = range;
    r.setHorizontalAlignment(excel::xlCenter);
    r.setVerticalAlignment(excel::xlCenter);
    r.setWrapText(true);
    r.setOrientation(0);
    r.setShrinkToFit(false);
    r.setReadingOrder(excel::xlContext);
    // Labels of weeks with several rows have the height for month and year on two lines; a single
    // row keeps them on one.
    if (weekRows > 1) {
      r.setNumberFormat("mmm\nyyyy");
      r.Font().setSize(11);
    } else {
      r.setNumberFormat("mmm yyyy");
    }
    r.Font().setColor(kLabelColour);
    r.Font().setBold(true);
    // Any day of the month will do as input, since the cell gets the first of that month and the
    // number format shows only month and year.
    r.Cells(1, 1).setValue(vb::Variant::date(vb::DateSerial(vb::Year(monthDate), vb::Month(monthDate), 1)));
    monthLabelRanges_.push_back(range);
    ++monthLabelCount_;
  });
}

// Merging keeps the upper left value, which is where setMonthLabel wrote the date. A range that
// fails is reported and the rest are still merged.
void XLCalendarCreator::mergeMonths() {
  for (excel::Range& r : monthLabelRanges_)
    builder::reported([&] { r.Merge(); }, [](const std::string& d) { ReportError("mergeMonths eRR: " + d, ""); });
}

void XLCalendarCreator::drawMonthTopBorder(const excel::Range& range) {
  developerReported([&] {
    excel::Border top = range.Borders(excel::xlEdgeTop);
    top.setWeight(getOuterBorderWeight());
    if (colorMode_ > 0) top.setColorIndex(colorMode_);
    // From Excel 2007 on, the inner line to the right is set again as the left edge of the
    // neighbouring cell. For a day's two cells that neighbour is the third column, the start of
    // the next day. It happens only where the right edge is a continuous line of the inner weight.
    if (excelVersion_ >= 12) {
      const vb::Variant weight = range.Borders(excel::xlEdgeRight).Weight();
      const vb::Variant style = range.Borders(excel::xlEdgeRight).LineStyle();
      if (weight == vb::Variant(getInnerBorderWeight()) && style == vb::Variant(excel::xlContinuous))
        range.Cells(1, 2).Offset(0, 1).Borders(excel::xlEdgeLeft).setLineStyle(excel::xlContinuous);
    }
  });
}

void XLCalendarCreator::drawMonthLeftBorder(const excel::Range& range) {
  developerReported([&] {
    // The same line can belong to either of two neighbouring cells; from Excel 2007 on it is set
    // on the left neighbour, so the range needs a column to its left.
    excel::Border line = excelVersion_ >= 12 ? range.Offset(0, -1).Borders(excel::xlEdgeRight) : range.Borders(excel::xlEdgeLeft);
    line.setWeight(getOuterBorderWeight());
    if (colorMode_ > 0) line.setColorIndex(colorMode_);
  });
}

// Walks down the body while labels, a range in the column to the left, grows row by row. When a
// week begins on day 1 to 7, the range so far is labelled with the month just ended and a new
// range starts at that row. The last month has no later week to close it and is labelled after the
// loop.
void XLCalendarCreator::WeeklyCalendarDoMonthBorders(const excel::Range& body, std::int32_t weekRows) {
  bool reportedOnce = false;
  auto step = [&](auto&& s) {
    // A failing row doesn't stop the others, and only the first failure is reported, so one cause
    // can't bring up a message for every week.
    builder::reported(s, [&](const std::string& d) {
      if (!reportedOnce) ReportError(d, "WeeklyCalendarDoMonthBorders");
      reportedOnce = true;
    });
  };
  const excel::Worksheet sheet = body.Parent();
  auto labelCell = [&](long bodyRow) { return body.Cells(bodyRow, 1).Offset(0, -1); };
  excel::Range labels = labelCell(1);
  const std::int32_t inner = getInnerBorderWeight();
  if (inner != excel::xlThin)
    step([&] {
      for (long c = 1; c <= body.ColumnsCount(); c += 2) {
        // Every second column starts a day, and the body's last row is left out of the lines.
        excel::Border left = body.Resize(body.RowsCount() - 1, body.ColumnsCount()).Columns(c).Borders(excel::xlEdgeLeft);
        left.setWeight(inner);
        left.setColor(0xC0C0C0);
      }
    });
  const long lastSheetRow = body.Row() + body.RowsCount() - 1;
  // Read once for the whole body; the loop changes only borders and the label column outside it,
  // so the values stay current.
  const vb::Variant values = body.Value2();
  vb::Date lastSeen = 0;
  for (long i = 1; i <= body.RowsCount(); ++i) {
    step([&] {
      const excel::Range row = body.Rows(i);
      // True in the last three rows of the body. No later week follows there to draw the line that
      // closes a month.
      const bool lastBand = row.Row() > lastSheetRow - 3;
      const vb::Variant first = values.array()(i, 1);
      if (isDate(first)) {
        const vb::Date d = vb::CDate(first);
        // Remembers the first day of the latest dated row; the final label takes its month from
        // it.
        lastSeen = d;
        const int day = vb::Day(d);
        // A week that begins on day 8 to 21 ends by day 27 at the latest, so no month starts in it
        // and its cells needn't be looked at.
        if (day < 8 || day > 21) {
          if (day < 8) {
            // With a first day from 1 to 7, going back 8 days always lands in the month before: 3
            // April gives 26 March.
            setMonthLabel(labels, d - 8, weekRows);
            labels = labelCell(i);
          }
          for (long j = 1; j <= body.ColumnsCount(); ++j) {
            const vb::Variant v = values.array()(i, j);
            if (!isDate(v)) continue;
            const vb::Date date = vb::CDate(v);
            const excel::Range cell = body.Cells(i, j);
            // The first seven days of a month get a line above them and the 1st a line on its
            // left, which together form a stepped boundary. If the 1st is a Wednesday in a Monday
            // week, the line runs over Wednesday to Sunday and, a week lower, over Monday, Tuesday
            // and the label cell.
            if (vb::Day(date) < 8) {
              if (j == 1) drawMonthTopBorder(labelCell(i));
              else if (vb::Day(date) == 1) drawMonthLeftBorder(cell.Resize(weekRows, 1));
              drawMonthTopBorder(cell.Resize(1, 2));
            }
            // A day whose next week falls in another month gets the line two rows down, beneath
            // its week: 28 April + 7 is 5 May, so it is drawn, while 20 April + 7 is still April.
            if (lastBand && vb::Month(date + 7) != vb::Month(date)) {
              drawMonthTopBorder(cell.Offset(2, 0).Resize(1, 2));
              if (j == 1) drawMonthTopBorder(labelCell(i).Offset(2, 0));
            }
          }
        }
      }
      // Extends the open label down to this row, dated or not, keeping its first cell.
      labels = sheet.Range(labels.Cells(1, 1), labelCell(i));
    });
  }
  step([&] {
    const excel::Range corner = body.Cells(body.RowsCount(), 1).Offset(-1, -1);
    // The label range has grown to the body's last row, which is dropped again here. A last week
    // from 27 April to 3 May counts as April, since its first day decides.
    if (corner.MergeArea().Count() == 1) setMonthLabel(labels.Resize(labels.RowsCount() - 1, 1), lastSeen, weekRows);
  });
}

// The marker cells decide which rows and columns are deleted, widened or multiplied. An error ends
// the sizing where it stands and is logged only in a developer run, with stepNumber_ telling how
// far it got; the build goes on.
void XLCalendarCreator::setSizeWeekly(const excel::Worksheet& sheet, std::int32_t size, std::int32_t busiest,
                                      bool dontShowWeekends, bool isLandscape) {
  try {
    stepNumber_ = 50;
    excel::Range calendar = sheet.Range("WeeklyCalendar");
    // The busiest day sets the lines per day, with a minimum for each size: 3 entries give 5 lines
    // at size 4 but 3 lines at size 3. The writer relies on this shared value later.
    if (size == 4) Shared().AptRowsPerDay = std::max(busiest, 5);
    if (size == 3) Shared().AptRowsPerDay = std::max(busiest, 2);
    // Every small day block has one line; the writer must not look for more.
    if (size == 2) Shared().AptRowsPerDay = 1;
    stepNumber_ = 51;
    if (size == 1) {
      const std::vector<int> rows = builder::rowMarkers(calendar);
      // Runs from the bottom up because the markers were read beforehand; deleting from the top
      // would shift the rows below away from their indexes. The columns go from right to left for
      // the same reason.
      for (long r = static_cast<long>(rows.size()); r >= 1; --r)
        if (rows[static_cast<std::size_t>(r - 1)] == kLineMarker) calendar.Rows(r).EntireRow().Delete();
      const std::vector<int> columns = builder::columnMarkers(calendar);
      for (long c = static_cast<long>(columns.size()); c >= 1; --c)
        if (columns[static_cast<std::size_t>(c - 1)] == kLineMarker) calendar.Columns(c).EntireColumn().Delete();
      stepNumber_ = 56;
      calendar.Rows(1).setNumberFormat("DDD");
      calendar.Font().setSize(9);
      calendar.Cells(1, 1).Font().setSize(6);
      calendar.AutoFitColumns();
      double widest = 0;
      // The day columns all take the widest fitted width; the label column keeps its own.
      for (long c = 2; c <= calendar.ColumnsCount(); ++c) widest = std::max(widest, calendar.Columns(c).ColumnWidth());
      for (long c = 2; c <= calendar.ColumnsCount(); ++c) calendar.Columns(c).EntireColumn().setColumnWidth(widest);
    } else if (size == 2) {
      stepNumber_ = 100;
      // Five days can be wider than seven on the same page: in landscape 5 * 17 = 85 against 7 *
      // 13 = 91, in portrait 5 * 11.5 = 57.5 against 7 * 8 = 56.
      const double width = isLandscape ? (dontShowWeekends ? 17 : 13) : (dontShowWeekends ? 11.5 : 8);
      const std::vector<int> columns = builder::columnMarkers(calendar);
      for (long c = 1; c <= static_cast<long>(columns.size()); ++c)
        if (columns[static_cast<std::size_t>(c - 1)] == kLineMarker) calendar.Columns(c).EntireColumn().setColumnWidth(width);
    } else if (size == 3 || size == 4) {
      stepNumber_ = 150;
      const long lines = Shared().AptRowsPerDay;
      // The row count is asked for on every pass, because rows are inserted inside the loop.
      for (long r = 1; r <= calendar.RowsCount(); ++r) {
        excel::Range marker = sheet.Cells(calendar.Row() + r - 1, 1);
        if (!(marker.Value2() == vb::Variant(kLineMarker))) continue;
        // Changed before the row is copied, so that the copies carry the new marker as well.
        marker.setValue(vb::Variant(kAddedLineMarker));
        if (lines > 1) {
          const long at = marker.Row();
          // With 3 lines and the marked row at 10, two rows are inserted as 10 and 11, the marked
          // row moves to 12 and is copied up into both. The index then skips the two new rows.
          sheet.Range(sheet.Rows(at), sheet.Rows(at + lines - 2)).Insert(excel::xlShiftDown);
          sheet.Rows(at + lines - 1).Copy(sheet.Range(sheet.Rows(at), sheet.Rows(at + lines - 2)));
          // The row above the new lines and the new lines: the marked row keeps its rule under the band.
          sheet.Range(sheet.Rows(at - 1), sheet.Rows(at + lines - 2)).Borders(excel::xlBottom).setLineStyle(excel::xlNone);
          r += lines - 1;
        }
      }
      stepNumber_ = 180;
      const std::vector<int> columns = builder::columnMarkers(calendar);
      auto widths = [&](double w) {
        for (long c = 1; c <= static_cast<long>(columns.size()); ++c)
          if (columns[static_cast<std::size_t>(c - 1)] == kLineMarker) calendar.Columns(c).EntireColumn().setColumnWidth(w);
      };
      // Landscape with weekends shown matches no branch, so the widths from the template stay.
      if (!isLandscape && !dontShowWeekends) {
        widths(8);
        calendar.Columns(1).EntireColumn().setColumnWidth(11);
      } else if (!isLandscape) {
        widths(11.5);
      } else if (dontShowWeekends) {
        widths(17);
      }
    }
    stepNumber_ = 200;
    // Drawn after the rows and columns have changed, so the edge covers the calendar at its final
    // size; the last row is left out.
    excel::Border right = calendar.Resize(calendar.RowsCount() - 1, calendar.ColumnsCount()).Borders(excel::xlEdgeRight);
    right.setWeight(excel::xlThick);
    if (colorMode_ > 0) right.setColorIndex(colorMode_);
  } catch (const vb::Error& e) {
    if (IsDeveloperRun()) DeveloperLog(builder::describe(e) + builder::describe(e) + " SetSize  " + std::to_string(stepNumber_));
  }
}

// Maps each date to its cells, then writes holidays, entries, separating lines and shading in that
// order. All of it shares one catch, so an error ends whatever part of the fill is still to come,
// and the caller continues.
void XLCalendarCreator::AddHolidays_AND_OutlookAppointments(const vb::Variant& aptArray, bool showHolidays,
                                                            const excel::Range& calendar, vb::Date firstDay, vb::Date lastDay,
                                                            bool asPicture, bool startMonday, bool isOvulation) {
  try {
    const bool wrap = builder::settingOn("FormCommon", "CheckWrapTextE", true);
    const std::vector<int> columns = builder::columnMarkers(calendar);
    const std::vector<int> rows = builder::rowMarkers(calendar);
    // With its line columns deleted a calendar has one label column and seven day columns, 8 in
    // all; otherwise a day takes two columns and the count is 15.
    const bool compact = calendar.ColumnsCount() < 9;
    long lines = 0;
    // Counts the lines of the first week only, stopping at the next day marker. A day row, three
    // line rows and another day row give 3.
    for (const int m : rows) {
      if (m == kLineMarker || m == kAddedLineMarker) ++lines;
      else if (m == kDayMarker && lines > 0) break;
    }
    DayCellMap dayCells;
    const vb::Variant values = calendar.Value2();
    for (long i = 1; i <= static_cast<long>(rows.size()); ++i) {
      if (rows[static_cast<std::size_t>(i - 1)] != kDayMarker) continue;
      for (long j = 1; j <= static_cast<long>(columns.size()); ++j) {
        if (columns[static_cast<std::size_t>(j - 1)] != kDayMarker) continue;
        const vb::Variant& v = values.array()(i, j);
        if (!isDate(v)) continue;
        // The lookups below build their keys with the same function, so both sides must change
        // together.
        const std::string key = IntText(v);
        if (key.empty()) continue;
        // A compact calendar has only the date cell itself; otherwise the day's block starts in
        // the row beneath the date, as many rows high as there are lines and two columns wide.
        dayCells.emplace(key, compact ? calendar.Cells(i, j) : calendar.Cells(i + 1, j).Resize(lines, 2));
      }
    }
    if (showHolidays || builder::settingOn("FormInsertCalendar", "CheckShowHolidaysR", false)) {
      const auto list = builder::calendarHolidays(holidayProvider());
      for (const HolidayRow& row : list->rows()) {
        if (row.dateEmpty || row.date < firstDay || row.date > lastDay) continue;
        const auto day = dayCells.find(IntText(vb::Variant(row.date)));
        // Dates outside the span were skipped above, so a date inside it without a cell means the
        // map is incomplete.
        if (day == dayCells.end()) vb::raise(vb::err::InvalidProcedureCall);
        builder::writeHoliday(day->second, compact, row, asPicture, wrap);
      }
    }
    const excel::Range dayArea = calendar.Offset(0, 1).Resize(calendar.RowsCount(), calendar.ColumnsCount() - 1);
    std::vector<std::string> written;
    if (IsFilledArray(aptArray)) {
      XLCalendar_OncePerCal writer;
      const vb::Array& t = aptArray.array();
      // Lives outside the loop because aptEntryOf is given the same string for every row.
      std::string sourceKey;
      for (long r = t.LBound(1); r <= t.UBound(1); ++r) {
        AptEntry e = builder::aptEntryOf(t, r, sourceKey);
        if (e.duration < 0) e.duration = 0;
        if (compact) {
          // An entry that began before the first shown day has no day here: it is left out, and
          // the later entries still come.
          const auto day = dayCells.find(IntText(vb::Variant(e.start)));
          if (day == dayCells.end()) continue;
          excel::Range cell = day->second;
          // There is no room for text here, so the date turns red and the subject goes into a
          // note, which is left out when the calendar becomes a picture.
          cell.Font().setColor(kCompactEntryRed);
          if (!asPicture) formatNoteShape(e.subject, cell);
          continue;
        }
        const std::string address = writer.AddApointmentOrUserHoliday(dayArea, e, dayCells, firstDay, lastDay, startMonday);
        if (address.empty()) continue;
        written.push_back(address);
        // Lines are drawn in batches during the loop; what is still waiting afterwards is drawn by
        // the call below it.
        if (written.size() > builder::kLineBatch) builder::setAptHorzLines(dayArea.Parent(), written);
      }
    }
    if (!written.empty()) builder::setAptHorzLines(dayArea.Parent(), written);
    // Comes after the entries, working on the same day cells they were written to.
    if (isOvulation && Ovualtion) Ovualtion->addOvulationShading(dayCells, !compact, firstDay, lastDay, "Excel");
  } catch (const vb::Error& e) {
    ReportError(builder::describe(e) + builder::describe(e) + " AHOA   ", "");
  }
}

}  // namespace dayloom
