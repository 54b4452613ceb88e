// The grid lines of a calendar block in the calendar's colour.
#include <string>

#include "addin/builder/BuilderSteps.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/Settings.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Convert.h"

namespace dayloom {
namespace {

bool hasLine(const excel::Border& border) {
  const vb::Variant style = border.LineStyle();
  // Excel returns Null when the cells of a range differ in line style, and that counts as no line
  // here.
  return !style.isNull() && !(style == vb::Variant(excel::xlNone)) && !(style == vb::Variant(0));
}

}  // namespace

// A weekly block only gets its lines coloured. Other blocks also get weights for the inner grid
// and, in HTML mode, for the outline. The last row of the block lies outside the frame in both
// layouts.
void XLCalendarCreator::setBorderColorAndWidth(const excel::Range& block, bool weeklyLayout) {
  int lastStep = 1;
  auto report = [&](const std::string& d) { ReportError(d + " et: " + std::to_string(lastStep), "setBorderColorAndWidth"); };
  bool html = false;
  builder::reported([&] {
    html = SettingBool(ReadSetting(kSettingsApp, "FormInsertCalendar", "CheckAsHtml", false)).value_or(false) ||
           IsHtmlSamplesMode();
  }, report);
  lastStep = 2;
  const excel::Worksheet sheet = block.Parent();
  const long rows = block.RowsCount();
  const long columns = block.ColumnsCount();
  auto colour = [&](excel::Border border) {
    // A colorMode_ of 0 or less keeps the colours the lines already have; weights are set
    // regardless.
    if (colorMode_ > 0) border.setColorIndex(colorMode_);
  };
  if (weeklyLayout) {
    builder::reported([&] {
      const excel::Range withoutLast = block.Resize(rows - 1, columns);
      for (const int edge : {excel::xlEdgeLeft, excel::xlEdgeTop, excel::xlEdgeBottom}) colour(withoutLast.Borders(edge));
    }, report);
    // Covers the first column without the top and last rows: rows 2 to 9 of a 10-row block.
    builder::reported([&] { colour(block.Columns(1).Offset(1, 0).Resize(rows - 2, 1).Borders(excel::xlEdgeRight)); }, report);
    return;
  }
  builder::reported([&] {
    const excel::Range head = block.Resize(2, columns);
    for (const int edge : {excel::xlEdgeLeft, excel::xlEdgeTop, excel::xlEdgeBottom}) colour(head.Borders(edge));
  }, report);
  builder::reported([&] {
    // On a dark heading the lines in and above row 2 turn white so that they stand out. The first
    // cell decides for the whole heading.
    if (!ColorIsLight(static_cast<ColorLong>(vb::CLng(block.Cells(1, 1).Interior().Color())))) {
      block.Rows(2).Borders(excel::xlInsideVertical).setColor(0xFFFFFF);
      block.Rows(2).Borders(excel::xlEdgeTop).setColor(0xFFFFFF);
    }
  }, report);
  const std::int32_t inner = getInnerBorderWeight();
  builder::reported([&] {
    // Skips the two heading rows and the last row, so a 12-row block gives rows 3 to 11.
    const excel::Range days = block.Offset(2, 0).Resize(rows - 3, columns);
    // Above seven columns the lines go to every second column: 14 columns get them at 1, 3, 5 and
    // so on to 13.
    const long step = days.ColumnsCount() <= 7 ? 1 : 2;
    for (long c = 1; c <= days.ColumnsCount(); c += step) {
      excel::Border left = days.Columns(c).Borders(excel::xlEdgeLeft);
      colour(left);
      // Column 1 is the outer edge and keeps its weight.
      if (c > 1) left.setWeight(inner);
    }
    // Runs one row past the days, so the top edge of that row closes the grid below.
    for (long r = 1; r <= days.RowsCount() + 1; ++r) {
      excel::Border top = days.Rows(1).Offset(r - 1, 0).Borders(excel::xlEdgeTop);
      if (!hasLine(top)) continue;  // lines the template leaves out stay out
      colour(top);
      top.setWeight(inner);
    }
  }, report);
  if (html)
    builder::reported([&] {
      const std::int32_t outer = getOuterBorderWeight();
      const excel::Range withoutLast = block.Resize(rows - 1, columns);
      for (const int edge : {excel::xlEdgeLeft, excel::xlEdgeTop, excel::xlEdgeRight}) withoutLast.Borders(edge).setWeight(outer);
      // This is the same line the loop above last gave the inner weight, so the outline has to be
      // set after the grid.
      block.Rows(rows).Borders(excel::xlEdgeTop).setWeight(outer);
    }, report);
}

}  // namespace dayloom
