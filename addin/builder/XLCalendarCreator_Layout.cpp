// The monthly block's layout on the work sheet: sizing by the busiest day, adding and removing entry
// lines, the blank-dates style, trimming the weeks the month does not reach, and the title. The block
// is a live range: it follows every row and column deleted or inserted inside it.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "addin/builder/BlockMarkers.h"
#include "addin/builder/BuilderSteps.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation_DateTexts.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Application.h"
#include "platform/excel/Worksheet.h"
#include "platform/excel/WorksheetFunction.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"

namespace dayloom {
namespace {

using builder::kDayMarker;
using builder::kLineMarker;

excel::Range rows(const excel::Worksheet& s, long first, long last) { return s.Range(s.Rows(first), s.Rows(last)); }

// Block columns with the marker, right to left, deleted as whole sheet columns.
void deleteMarkedColumns(const excel::Range& block, int marker) {
  const std::vector<int> markers = builder::columnMarkers(block);
  // Deleting a column moves those to its right, so working from the right keeps the marker
  // positions, which were read once, valid for the columns still to come.
  for (long c = static_cast<long>(markers.size()); c >= 1; --c)
    if (markers[static_cast<std::size_t>(c - 1)] == marker) block.Columns(c).EntireColumn().Delete();
}

// The block's rows with the marker, as one range (whole rows when entire), or none. Formatting them
// in one call does what a call per row does, in the same order, without the cost of each call.
std::optional<excel::Range> markedRows(const excel::Range& block, int marker, bool entire) {
  const std::vector<int> markers = builder::rowMarkers(block);
  // Marker positions count from the block's first row: in a block starting at sheet row 5, the
  // marker at index 2 belongs to sheet row 7.
  const excel::RangeRef& a = block.area();
  std::vector<excel::RangeRef> areas;
  for (std::size_t r = 0; r < markers.size(); ++r) {
    if (markers[r] != marker) continue;
    const int row = a.first.row + static_cast<int>(r);
    areas.push_back(entire ? excel::RangeRef::rows(row, row) : excel::RangeRef::of({row, a.first.column}, {row, a.last.column}));
  }
  if (areas.empty()) return std::nullopt;
  return excel::Range(block.sheetData(), std::move(areas));
}

// The font is set before the rows are fitted, so their heights follow the new size. Only the
// second column of each day, the one marked kLineMarker, takes the width.
void sizeEntryLines(excel::Range& block, double fontSize, double width) {
  if (auto lines = markedRows(block, kLineMarker, true)) lines->Font().setSize(fontSize);
  block.EntireRow().AutoFitRows();
  const std::vector<int> columnMarks = builder::columnMarkers(block);
  for (long c = 1; c <= static_cast<long>(columnMarks.size()); ++c)
    if (columnMarks[static_cast<std::size_t>(c - 1)] == kLineMarker) block.Columns(c).setColumnWidth(width);
}

// Zero stands for no override, and setSizeMonthly then chooses its own width. The stored value
// counts only in developer runs or HTML samples mode.
float customColumnWidth() {
  if (!IsDeveloperRun() && !IsHtmlSamplesMode()) return 0;
  return static_cast<float>(SettingNumber(ReadSetting(kSettingsApp, kSettingsApp, "ColWidthCustom", 0)).value_or(0));
}

// Tells from the first cell of week 5 or 6 whether the month reaches it. A week 5 inside the month
// starts on the 22nd or later, so a day below 21 belongs to the next month. In a 28-day February
// that begins on the block's first weekday, week 5 starts on 1 March and counts as empty. Blank
// cells and text that is no number count as empty too.
bool isEmptyWeek(const vb::Variant& first) {
  if (first.isEmpty() || (first.isString() && first.stringValue().empty())) return true;
  if (!vb::IsNumeric(first) && !first.isDate()) return true;
  return vb::Day(vb::CDate(first)) < 21;  // a day of the next month
}

}  // namespace

// Fits the template, which has five entry lines per day, to the size asked for. Size 2 keeps
// captions only, size 3 shrinks or grows to the busiest day, and size 4 grows but does not shrink;
// other sizes keep their rows. It also sets AptRowsPerDay, which Add_Apts_Hols_Ovul_M reads, so it
// has to run before the fill.
void XLCalendarCreator::setSizeMonthly(excel::Range& block, std::int32_t size, bool excludeWeekends, bool isLandscape,
                                       std::int32_t maxPerDay, double aptFontSize) {
  auto report = [](const std::string& d) { ReportError("setSizeMonthly error:" + d, ""); };
  const float custom = customColumnWidth();
  if (size == 2) {
    builder::reported([&] {
      block.Cells(1, 1).Font().setSize(12);
      block.Offset(2, 0).Font().setSize(10);
    }, report);
    // Takes out all five entry lines of each day, leaving the caption rows.
    builder::reported([&] { removeRowsFromDefaultCalendar(5, block); }, report);
    builder::reported([&] { deleteMarkedColumns(block, kLineMarker); }, report);
    builder::reported([&] {
      block.setColumnWidth(6);
      block.Rows(2).setNumberFormat("DDD");
    }, report);
    Shared().AptRowsPerDay = 0;
    builder::reported([&] {
      // Leaves out the title, the weekday row and the block's last row. The row count is read
      // after the deletions above, and the block has shrunk with them.
      excel::Range days = block.Offset(2, 0).Resize(block.RowsCount() - 3, block.ColumnsCount());
      days.Borders(excel::xlInsideVertical).setWeight(excel::xlHairline);
      days.Borders(excel::xlInsideHorizontal).setWeight(excel::xlHairline);
    }, report);
  } else if (size == 3) {
    builder::reported([&] {
      block.Cells(1, 1).Font().setSize(13);
      std::int32_t lines = IsHtmlSamplesMode() ? 2 : 3;
      std::int32_t change;
      // With at most 2 entries a day the month keeps 3 lines, change is 2 and two lines per day
      // go. With 4 entries change is 1, and one line goes. With 7 entries change is -2, and two
      // are added.
      if (maxPerDay <= lines) {
        change = 5 - lines;
      } else {
        change = 5 - maxPerDay;
        lines = maxPerDay;
      }
      Shared().AptRowsPerDay = lines;
      if (change > 0) removeRowsFromDefaultCalendar(change, block);
      if (change < 0) addRowsToDefaultCalendar(-change, block);
    }, report);
    builder::reported([&] {
      // A custom width wins. Otherwise landscape pages and months without weekends get wider
      // columns.
      const double width = custom > 0 ? custom : isLandscape ? (excludeWeekends ? 14 : 13) : (excludeWeekends ? 12.5 : 9.5);
      sizeEntryLines(block, aptFontSize, width);
    }, report);
  } else if (size == 4) {
    builder::reported([&] {
      // A busiest day of 8 adds three lines. One of 3 leaves the template's five.
      if (maxPerDay > 5) {
        addRowsToDefaultCalendar(maxPerDay - 5, block);
        Shared().AptRowsPerDay = maxPerDay;
      } else {
        Shared().AptRowsPerDay = 5;
      }
    }, report);
    if (!isLandscape)
      builder::reported([&] { sizeEntryLines(block, aptFontSize, custom > 0 ? custom : (excludeWeekends ? 11.5 : 9)); }, report);
  }
  if (size >= 2 && IsDatesAsStringMode())
    builder::reported([&] {
      excel::Range top = block.Resize(2, block.ColumnsCount());
      for (long r = 1; r <= 2; ++r)
        for (long c = 1; c <= top.ColumnsCount(); ++c) {
          excel::Range cell = top.Cells(r, c);
          // Replaces the title and weekday values with the text they show, so they no longer
          // depend on a number format.
          cell.setText(cell.Text());
        }
    }, report);
}

// Marks the first rowsToRemove entry lines of each day band in a helper column, then deletes the
// marked rows. Removing 2 from a band of five marks its first two lines, then waits for the next
// day marker. Entry rows before the first day marker are left alone.
void XLCalendarCreator::removeRowsFromDefaultCalendar(std::int32_t rowsToRemove, excel::Range& targetRange) {
  const excel::Worksheet sheet = targetRange.Parent();
  const std::vector<int> markers = builder::rowMarkers(targetRange);
  const long count = static_cast<long>(markers.size());
  vb::Array flags(1, count, 1, 1);
  bool open = false;
  std::int32_t flagged = 0;
  for (long r = 1; r <= count; ++r) {
    const int m = markers[static_cast<std::size_t>(r - 1)];
    if (m == kDayMarker) {
      open = true;
      flagged = 0;
    } else if (m == kLineMarker && open) {
      flags(r, 1) = vb::Variant(1);
      if (++flagged >= rowsToRemove) open = false;
    }
  }
  const excel::Range used = sheet.UsedRange();
  // The helper column is the first one right of the used range, so it overwrites no sheet content.
  // The marks need no clearing afterwards, because they stand only in rows that get deleted.
  const long flagColumn = used.Column() + used.ColumnsCount();
  excel::Range column = sheet.Range(sheet.Cells(targetRange.Row(), flagColumn),
                                          sheet.Cells(targetRange.Row() + count - 1, flagColumn));
  column.setValue(vb::Variant(std::move(flags)));
  // Unmarked entries of the array are empty, so the constants in this column are exactly the
  // marks.
  const auto flaggedCells = getFlaggedCells(column);
  if (!flaggedCells) return;
  // Bottom area first, so the rows of the areas above stay where they were found.
  std::vector<excel::Range> areas = flaggedCells->Areas();
  for (auto area = areas.rbegin(); area != areas.rend(); ++area) area->EntireRow().Delete();
}

// SpecialCells raises an error when it finds nothing. In that case the cells are searched one by
// one for a 1, and an empty result means there is nothing to delete.
std::optional<excel::Range> XLCalendarCreator::getFlaggedCells(const excel::Range& column) const {
  try {
    return column.SpecialCells(excel::xlCellTypeConstants);
  } catch (const vb::Error&) {
  }
  std::optional<excel::Range> found;
  for (long r = 1; r <= column.RowsCount(); ++r) {
    excel::Range cell = column.Cells(r, 1);
    if (cell.Value2() == vb::Variant(1)) found = found ? excel::Union(*found, cell) : cell;
  }
  return found;
}

// Walks down the markers in the sheet's first column, starting below the title and weekday rows,
// until a row has no marker. It follows sheet rows rather than a count taken at the start, because
// the insertions lengthen the block as it goes.
void XLCalendarCreator::addRowsToDefaultCalendar(std::int32_t rowsToAdd, excel::Range& targetRange) {
  if (rowsToAdd <= 0) return;
  const excel::Worksheet sheet = targetRange.Parent();
  long row = targetRange.Row() + 2;
  bool open = false;
  int count = 0;
  while (true) {
    const vb::Variant marker = sheet.Cells(row, 1).Value2();
    if (marker == vb::Variant(std::string())) break;
    if (marker == vb::Variant(kDayMarker)) {
      open = true;
      count = 0;
    } else {
      ++count;
    }
    // With a day caption in row 10 the second line is row 12. Adding 2 lines inserts copies at
    // rows 12 and 13 and pushes the original to row 14, where the walk goes on. Clearing open
    // keeps the band's other lines from triggering another insertion before the next day marker.
    if (open && count == 2) {
      // The band's second entry line is the pattern of the new ones: one copy, inserted n times in one
      // go, so a band costs the same whatever the number of lines it gains.
      sheet.Rows(row).Copy();
      rows(sheet, row, row + rowsToAdd - 1).Insert(excel::xlShiftDown);
      // While copy mode is on, Excel's Insert puts in the copied cells again, so it is switched
      // off once the lines are in.
      sheet.Parent().getApplication().setCutCopyMode(false);
      row += rowsToAdd;
      open = false;
    }
    ++row;
  }
}

// Recognises captions by their formulas, so it finds them only before insertMonthlyCalendar turns
// the used range into values. If no cell matches, SpecialCells raises and the result is empty.
std::optional<excel::Range> XLCalendarCreator::getAllMonthCaptionCells(const excel::Worksheet& FromSheet, bool StartMonday,
                                                                       bool isWeekly) const {
  try {
    if (isWeekly) return FromSheet.Range("PrototypeCalendarRow").Rows(1).SpecialCells(excel::xlCellTypeFormulas);
    const excel::Range block = FromSheet.Range(StartMonday ? "MonthlyStartMonday" : "Monthly");
    return block.Offset(2, 0).Resize(block.RowsCount() - 3, block.ColumnsCount()).SpecialCells(excel::xlCellTypeFormulas);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<excel::Range> XLCalendarCreator::getAllMonthHolCells(const excel::Worksheet& FromSheet, bool StartMonday,
                                                                   bool isWeekly) const {
  try {
    const auto captions = getAllMonthCaptionCells(FromSheet, StartMonday, isWeekly);
    if (!captions) return std::nullopt;
    std::optional<excel::Range> out;
    for (const excel::Range& area : captions->Areas()) {
      // The holiday cell is the one right of the caption, so each caption area is moved one column
      // over.
      const excel::Range moved = area.Offset(0, 1);
      out = out ? excel::Union(*out, moved) : moved;
    }
    return out;
  } catch (...) {
    return std::nullopt;
  }
}

// Covers the entry lines within the block's columns only, not whole sheet rows. The style must
// already exist in the workbook, as a failure here is ignored.
void XLCalendarCreator::setBlankDatesStyle(const excel::Range& block) const {
  builder::ignored([&] {
    const std::string style = "Dayloom_BlankDates_" + StyleIndexText();
    if (auto lines = markedRows(block, kLineMarker, false)) lines->setStyle(style);
  });
}

void XLCalendarCreator::scaleColumnWidths(const excel::Range& range) const {
  for (long c = 1; c <= range.ColumnsCount(); ++c) {
    auto widen = [&] {
      excel::Range column = range.Columns(c).EntireColumn();
      const double w = column.ColumnWidth();
      // Makes up most of the width lost with the weekend: each column grows by two sevenths, so 14
      // becomes 18, and five days then take about 6.4 day widths instead of 7.
      column.setColumnWidth(w + w * 2 / 7);
    };
    if (IsDeveloperRun()) widen();
    else builder::ignored(widen);
  }
}

// Works on a filled block, as it judges weeks by what the fill left in the caption cells. Columns
// go first, then weeks without days, and the outer border is drawn last around what remains.
void XLCalendarCreator::MonthlyCalTrimSize(excel::Range& block, std::int32_t size, bool startMonday, bool excludeWeekends) {
  auto report = [](const std::string& d) { ReportError(d, "monthlycaltrimsize"); };
  const excel::Worksheet sheet = block.Parent();
  std::string week5, week6;
  if (size != 1) {
    if (excludeWeekends) {
      builder::reported([&] {
        // Size 2 has one column per day, so the weekend is columns 6 and 7. Larger sizes have two
        // per day, which makes it 11 to 14. This holds only for weeks starting on Monday, which
        // insertMonthlyCalendar forces when weekends are left out.
        const long first = size == 2 ? 6 : 11, last = size == 2 ? 7 : 14;
        sheet.Range(block.Columns(first).EntireColumn(), block.Columns(last).EntireColumn()).Delete();
        scaleColumnWidths(block);
      }, report);
      builder::reported([&] {
        // In a month beginning on a Saturday, the first week's Monday to Friday were cleared by
        // the fill and its weekend has just been deleted. The sum is then 0 and the whole band
        // goes.
        if (sheet.getApplication().WorksheetFunction().Sum({block.Rows(3)}) != 0) return;
        const long dayRow = block.Row() + 2;
        // Counts down to the next day marker: a caption with five entry lines gives 6, so six rows
        // are deleted. The limit ends the search if no further marker exists.
        long i = 1;
        while (i < 1000 && !(sheet.Cells(dayRow + i, 1).Value2() == vb::Variant(kDayMarker))) ++i;
        rows(sheet, dayRow, dayRow + i - 1).Delete();
      }, report);
    }
    if (size == 2)
      builder::reported([&] {
        excel::Border bottom = block.Rows(2).Borders(excel::xlEdgeBottom);
        bottom.setLineStyle(excel::xlContinuous);
        bottom.setWeight(getInnerBorderWeight());
      }, report);
    week5 = startMonday ? "Week5_MM" : "Week5_M";
    week6 = startMonday ? "Week6_MM" : "Week6_M";
  } else {
    if (excludeWeekends)
      builder::reported([&] {
        sheet.Range(block.Columns(6).EntireColumn(), block.Columns(7).EntireColumn()).Delete();
        scaleColumnWidths(block);
      }, report);
    week5 = startMonday ? "Week5_CM" : "Week5_C";
    week6 = startMonday ? "Week6_CM" : "Week6_C";
  }
  for (const std::string& week : {week6, week5})
    builder::reported([&] {
      // A named range moves along when rows above it are deleted, so it still finds its week after
      // the first band has gone.
      const excel::Range range = sheet.Range(week);
      if (isEmptyWeek(range.Cells(1, 1).Value())) range.EntireRow().Delete();
    }, report);
  if (size == 1) return;
  builder::reported([&] {
    const std::int32_t outer = getOuterBorderWeight();
    // The last row of the block stays outside the frame, so the bottom edge is drawn on the row
    // above it.
    excel::Range withoutLast = block.Resize(block.RowsCount() - 1, block.ColumnsCount());
    withoutLast.Borders(excel::xlEdgeRight).setWeight(outer);
    withoutLast.Borders(excel::xlEdgeLeft).setWeight(outer);
    block.Rows(block.RowsCount() - 1).Borders(excel::xlEdgeBottom).setWeight(outer);
    if (colorMode_ > 0) withoutLast.Borders(excel::xlEdgeRight).setColorIndex(colorMode_);
  }, report);
}

// Must follow MonthlyCalTrimSize, because the title's place depends on the columns left: 5 or 7
// for size 2, and 10 or 14 for larger sizes, without and with weekends.
void XLCalendarCreator::MonthlyCalSetTitle(excel::Range& block, std::int32_t size) {
  if (size <= 1) return;
  auto report = [](const std::string& d) { ReportError(d, "MonthlyCalSetTitle"); };
  const long columns = block.ColumnsCount();
  long first = 0, last = 0;
  switch (columns) {
    case 5: first = 2, last = 4; break;
    case 7: first = 3, last = 5; break;
    case 10: first = 3, last = 8; break;
    // Columns 5 to 10 leave four free on each side, so the merged title sits in the middle of the
    // block.
    case 14: first = 5, last = 10; break;
    default: ReportError("Invalid Calendar size for setting Calendar title", "Invalid Calendar size for setting Calendar title");
  }
  const excel::Worksheet sheet = block.Parent();
  std::optional<excel::Range> title;
  builder::reported([&] {
    if (first == 0) vb::raise(vb::err::SubscriptOutOfRange);
    title = sheet.Range(block.Cells(1, first), block.Cells(1, last));
    title->Merge();
  }, report);
  builder::reported([&] {
    if (!title) vb::raise(vb::err::ObjectVariableNotSet);
    excel::Range head = block.Cells(1, 1);
    excel::Range target = title->Cells(1, 1);
    target.setValue(head.Value());
    // Merging keeps none of the first cell's look, as that cell lies outside the merged range, so
    // value, number format and font size are carried over one by one.
    std::string format = vb::CStr(head.NumberFormat());
    if (IsDatesAsStringMode()) format = ExcelLocalePrefix() + format;
    target.setNumberFormat(format);
    target.Font().setSize(vb::CDbl(head.Font().Size()));
  }, report);
  builder::reported([&] {
    if (!title) vb::raise(vb::err::ObjectVariableNotSet);
    title->setVerticalAlignment(excel::xlCenter);
    title->setHorizontalAlignment(excel::xlCenter);
  }, report);
  // The title now stands in the merged cells, and leaving the original in the corner would show it
  // twice.
  builder::reported([&] { block.Cells(1, 1).ClearContents(); }, report);
}

}  // namespace dayloom
