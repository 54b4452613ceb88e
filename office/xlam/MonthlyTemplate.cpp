// The monthly blocks: a title, a weekday header and six week bands. Every date is a formula on
// "CalStart", so the builder only writes the month's first day. Column A marks the rows (3 a day row,
// 1 a line row) and row 1 the columns (3 a day-number column, 1 a day's text column).
#include "office/xlam/MonthlyTemplate.h"

#include <string>

#include "platform/excel/CellFormat.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Shapes.h"

namespace addin_workbook {
namespace {

using L = MonthlyLayout;
constexpr long kTitleFill = 0x663300;     // RGB(0, 51, 102), the calendar colour
constexpr long kCaptionColor = 0x000080;  // RGB(128, 0, 0): the first bank holiday keeps it
constexpr long kOtherMonthFont = 0x808080;
constexpr long kGridColor = 0xA0A0A0;

excel::Range block(const excel::Worksheet& s, long top, long left, long rows, long columns) {
  return s.Range(s.Cells(top, left), s.Cells(top + rows - 1, left + columns - 1));
}

void name(const excel::Worksheet& s, const std::string& n, const excel::Range& r) { s.getNames().Add(n, r); }

// The first shown day: the Sunday or Monday on or before the month's first day.
std::string firstShownDay(bool monday) {
  return monday ? "CalStart-WEEKDAY(CalStart,3)" : "CalStart-WEEKDAY(CalStart)+1";
}

void titleAndHeader(const excel::Worksheet& s, long top, long left, long columns, long step, bool monday,
                    const char* headerFormat) {
  excel::Range title = s.Cells(top, left);
  if (step == 1) {
    // The compact title stays in its narrow first cell: as text it spills over the next ones.
    title.setValue(vb::Variant(std::string("=TEXT(CalStart,\"mmmm yyyy\")")));
  } else {
    title.setValue(vb::Variant(std::string("=CalStart")));
    title.setNumberFormat("mmmm yyyy");
  }
  title.Font().setSize(16);
  excel::Range titleRow = block(s, top, left, 1, columns);
  titleRow.Interior().setColor(kTitleFill);
  titleRow.Font().setColor(0xFFFFFF);
  titleRow.Font().setBold(true);
  s.Rows(top).setRowHeight(24);

  excel::Range header = block(s, top + 1, left, 1, columns);
  header.Interior().setColor(kTitleFill);
  header.Font().setColor(0xFFFFFF);
  header.Font().setBold(true);
  header.Font().setSize(9);
  for (long d = 0; d < 7; ++d) {
    excel::Range cell = s.Cells(top + 1, left + d * step);
    // As text, a weekday's name spills over the day's empty text column instead of showing "###".
    cell.setValue(vb::Variant("=TEXT(" + firstShownDay(monday) + "+" + std::to_string(d) + ",\"" + headerFormat + "\")"));
    cell.setHorizontalAlignment(excel::xlLeft);
  }
}

void standardBlock(const excel::Worksheet& s, long left, bool monday) {
  const long top = L::kStandardTop;
  titleAndHeader(s, top, left, 14, 2, monday, "ddd");
  excel::Range all = block(s, top, left, L::kStandardRows, 14);
  all.Font().setName("Arial");
  for (long b = 0; b < L::kBands; ++b) {
    const long dayRow = top + 2 + b * (1 + L::kLinesPerBand);
    for (long d = 0; d < 7; ++d) {
      excel::Range number = s.Cells(dayRow, left + 2 * d);
      number.setValue(vb::Variant("=" + firstShownDay(monday) + "+" + std::to_string(b * 7 + d)));
      number.setNumberFormat("d");
      number.Font().setBold(true);
      number.Font().setSize(10);
      number.setVerticalAlignment(excel::xlTop);
      excel::Range caption = s.Cells(dayRow, left + 2 * d + 1);
      caption.Font().setColor(kCaptionColor);
      caption.Font().setSize(8);
      caption.setHorizontalAlignment(excel::xlRight);
      caption.setVerticalAlignment(excel::xlTop);
      // Lines between days: each day's number column opens with a thin line.
      excel::Range dayColumn = block(s, dayRow, left + 2 * d, 1 + L::kLinesPerBand, 1);
      dayColumn.Borders(excel::xlEdgeLeft).setLineStyle(excel::xlContinuous);
      dayColumn.Borders(excel::xlEdgeLeft).setWeight(excel::xlThin);
      dayColumn.Borders(excel::xlEdgeLeft).setColor(kGridColor);
    }
    excel::Range dayRowCells = block(s, dayRow, left, 1, 14);
    dayRowCells.Borders(excel::xlEdgeTop).setLineStyle(excel::xlContinuous);
    dayRowCells.Borders(excel::xlEdgeTop).setWeight(excel::xlThin);
    dayRowCells.Borders(excel::xlEdgeTop).setColor(kGridColor);
    excel::Range lines = block(s, dayRow + 1, left, L::kLinesPerBand, 14);
    lines.Font().setSize(8);
    lines.setVerticalAlignment(excel::xlTop);
  }
  excel::Range last = block(s, top + L::kStandardRows - 1, left, 1, 14);
  last.Borders(excel::xlEdgeTop).setLineStyle(excel::xlContinuous);
  last.Borders(excel::xlEdgeTop).setWeight(excel::xlThin);
  for (long c = 0; c < 14; ++c) s.Columns(left + c).setColumnWidth(c % 2 == 0 ? 3.3 : 9.5);
  block(s, top, left, L::kStandardRows - 1, 14).BorderAround(excel::xlContinuous, excel::xlMedium);

  const std::string suffix = monday ? "M" : "";
  name(s, monday ? "MonthlyStartMonday" : "Monthly", all);
  name(s, monday ? "DayOfWeekM" : "DayOfWeek", block(s, top + 1, left, 1, 14));
  for (const long week : {5L, 6L}) {
    const long dayRow = top + 2 + (week - 1) * (1 + L::kLinesPerBand);
    name(s, "Week" + std::to_string(week) + "_M" + suffix, block(s, dayRow, left, 1 + L::kLinesPerBand, 14));
  }
}

void compactBlock(const excel::Worksheet& s, long left, bool monday) {
  const long top = L::kCompactTop;
  titleAndHeader(s, top, left, 7, 1, monday, "ddd");
  excel::Range all = block(s, top, left, L::kCompactRows, 7);
  all.Font().setName("Arial");
  for (long b = 0; b < L::kBands; ++b) {
    for (long d = 0; d < 7; ++d) {
      const std::string day = firstShownDay(monday) + "+" + std::to_string(b * 7 + d);
      excel::Range cell = s.Cells(top + 2 + b, left + d);
      // Days of other months stay empty.
      cell.setValue(vb::Variant("=IF(MONTH(" + day + ")=MONTH(CalStart)," + day + ",\"\")"));
      cell.setNumberFormat("d");
      cell.setHorizontalAlignment(excel::xlCenter);
      cell.Font().setSize(10);
    }
  }
  for (long c = 0; c < 7; ++c) s.Columns(left + c).setColumnWidth(4.3);
  block(s, top, left, L::kCompactRows - 1, 7).BorderAround(excel::xlContinuous, excel::xlMedium);
  const std::string suffix = monday ? "M" : "";
  name(s, monday ? "CompactStartMonday" : "Compact", all);
  for (const long week : {5L, 6L})
    name(s, "Week" + std::to_string(week) + "_C" + suffix, block(s, top + 2 + week - 1, left, 1, 7));
}

void markers(const excel::Worksheet& s) {
  for (long b = 0; b < L::kBands; ++b) {
    const long dayRow = L::kStandardTop + 2 + b * (1 + L::kLinesPerBand);
    s.Cells(dayRow, 1).setValue(vb::Variant(3));
    for (long i = 1; i <= L::kLinesPerBand; ++i) s.Cells(dayRow + i, 1).setValue(vb::Variant(1));
    s.Cells(L::kCompactTop + 2 + b, 1).setValue(vb::Variant(3));
  }
  for (const long left : {L::kSundayLeft, L::kMondayLeft})
    for (long c = 0; c < 14; ++c) s.Cells(1, left + c).setValue(vb::Variant(c % 2 == 0 ? 3 : 1));
  for (const long left : {L::kCompactSundayLeft, L::kCompactMondayLeft})
    for (long c = 0; c < 7; ++c) s.Cells(1, left + c).setValue(vb::Variant(3));
  // The markers are for the builder, not for print.
  s.Columns(1).Font().setColor(0xFFFFFF);
  s.Rows(1).Font().setColor(0xFFFFFF);
  s.Columns(1).setColumnWidth(2);
  s.Rows(1).setRowHeight(6);
}

}  // namespace

void buildMonthlyTemplate(excel::Worksheet s) {
  s.Cells().Font().setName("Arial");
  excel::Range calStart = s.Cells(2, L::kCellColumn);
  calStart.setValue(vb::Variant::date(46388));  // 1 January 2027; every build writes its own month
  calStart.setNumberFormat("yyyy-mm-dd");
  name(s, "CalStart", calStart);
  excel::Range useColor = s.Cells(3, L::kCellColumn);
  useColor.setValue(vb::Variant(kTitleFill));
  useColor.Interior().setColor(kTitleFill);
  name(s, "UseColor", useColor);
  // On the title row, which no sizing deletes: the builder measures entries in this column, and a
  // name on an entry line would be gone once a quiet month drops its spare lines.
  excel::Range fit = s.Cells(L::kStandardTop, L::kFitColumn);
  name(s, "TrickAutoFit", fit);

  markers(s);
  standardBlock(s, L::kSundayLeft, false);
  standardBlock(s, L::kMondayLeft, true);
  compactBlock(s, L::kCompactSundayLeft, false);
  compactBlock(s, L::kCompactMondayLeft, true);

  excel::Shapes shapes = s.Shapes();
  const double top = s.Cells(L::kCompactTop + L::kCompactRows + 2, 2).Top();
  shapes.AddShape(1, 10, top, 20, 10).setName("deleteme1");
  shapes.AddShape(1, 40, top, 20, 10).setName("deleteme2");

  excel::PageSetup page = s.PageSetup();
  page.setOrientation(2);  // landscape: seven day columns side by side
  page.setZoom(vb::Variant(false));
  page.setFitToPagesWide(vb::Variant(1));
  page.setFitToPagesTall(vb::Variant(1));
}

}  // namespace addin_workbook
