// The weekly template: a header of weekday names, a label column for the months and one week band
// (a date row and a body row, two columns a day) above a trailing row. The builder writes the first
// shown day minus 7 into "CalStart"; each copied band shows the week after the one above it.
#include "office/xlam/WeeklyTemplate.h"

#include <string>

#include "platform/excel/CellExtras.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"

namespace addin_workbook {
namespace {

using L = WeeklyLayout;
constexpr long kHeaderFill = 0x663300;
constexpr long kCaptionColor = 0x000080;
constexpr long kGridColor = 0xA0A0A0;

excel::Range block(const excel::Worksheet& s, long top, long left, long rows, long columns) {
  return s.Range(s.Cells(top, left), s.Cells(top + rows - 1, left + columns - 1));
}

void name(const excel::Worksheet& s, const std::string& n, const excel::Range& r) { s.getNames().Add(n, r); }

}  // namespace

void buildWeeklyTemplate(excel::Worksheet s) {
  s.Cells().Font().setName("Arial");
  const long dateRow = L::kTop + 1, bodyRow = L::kTop + 2, lastRow = L::kTop + 3;
  excel::Range calStart = s.Cells(L::kTop, L::kCellColumn);
  calStart.setValue(vb::Variant::date(46382));  // Sunday 27 December 2026; every build writes its own
  calStart.setNumberFormat("yyyy-mm-dd");
  name(s, "CalStart", calStart);
  // On the header row, which no sizing deletes (entry lines are).
  name(s, "TrickAutoFit", s.Cells(L::kTop, L::kFitColumn));

  s.Cells(dateRow, 1).setValue(vb::Variant(3));
  s.Cells(bodyRow, 1).setValue(vb::Variant(1));
  for (long c = 0; c < 14; ++c) s.Cells(1, L::kFirstDay + c).setValue(vb::Variant(c % 2 == 0 ? 3 : 1));
  s.Columns(1).Font().setColor(0xFFFFFF);
  s.Rows(1).Font().setColor(0xFFFFFF);
  s.Columns(1).setColumnWidth(2);
  s.Rows(1).setRowHeight(6);

  excel::Range header = block(s, L::kTop, L::kLabelColumn, 1, L::kColumns);
  header.Interior().setColor(kHeaderFill);
  header.Font().setColor(0xFFFFFF);
  header.Font().setBold(true);
  header.Font().setSize(9);
  for (long d = 0; d < 7; ++d) {
    const long column = L::kFirstDay + 2 * d;
    // As text, a weekday's name spills over the day's empty text column.
    s.Cells(L::kTop, column).setValue(vb::Variant("=TEXT(CalStart+7+" + std::to_string(d) + ",\"dddd\")"));
    // The band's dates follow from its row: each copy two rows lower shows the next week.
    excel::Range date = s.Cells(dateRow, column);
    date.setValue(vb::Variant("=CalStart+7+" + std::to_string(d) + "+7*INT((ROW()-ROW($A$" + std::to_string(dateRow) + "))/2)"));
    date.setNumberFormat("d");
    date.Font().setBold(true);
    date.Font().setSize(10);
    date.setVerticalAlignment(excel::xlTop);
    excel::Range caption = s.Cells(dateRow, column + 1);
    caption.Font().setColor(kCaptionColor);
    caption.Font().setSize(8);
    caption.setHorizontalAlignment(excel::xlRight);
    excel::Range day = block(s, dateRow, column, 2, 2);
    day.Borders(excel::xlEdgeLeft).setLineStyle(excel::xlContinuous);
    day.Borders(excel::xlEdgeLeft).setColor(kGridColor);
  }
  excel::Range band = block(s, dateRow, L::kFirstDay, 2, 14);
  band.Borders(excel::xlEdgeTop).setLineStyle(excel::xlContinuous);
  band.Borders(excel::xlEdgeTop).setColor(kGridColor);
  block(s, bodyRow, L::kFirstDay, 1, 14).Font().setSize(8);
  block(s, bodyRow, L::kFirstDay, 1, 14).setVerticalAlignment(excel::xlTop);
  s.Rows(bodyRow).setRowHeight(30);
  block(s, lastRow, L::kLabelColumn, 1, L::kColumns).Borders(excel::xlEdgeTop).setLineStyle(excel::xlContinuous);
  s.Columns(L::kLabelColumn).setColumnWidth(8);
  for (long c = 0; c < 14; ++c) s.Columns(L::kFirstDay + c).setColumnWidth(c % 2 == 0 ? 3.3 : 9.5);
  block(s, L::kTop, L::kLabelColumn, 3, L::kColumns).BorderAround(excel::xlContinuous, excel::xlMedium);

  name(s, "PrototypeCalendarRow", block(s, dateRow, L::kFirstDay, 2, 14));
  name(s, "WeeklyCalendar", block(s, L::kTop, L::kLabelColumn, 4, L::kColumns));
  // Saturday and Sunday of a week from Monday, the only week a calendar without weekends has.
  name(s, "WeekEnd", block(s, L::kTop, L::kFirstDay + 10, 4, 4));

  excel::PageSetup page = s.PageSetup();
  page.setOrientation(2);
  page.setZoom(vb::Variant(false));
  page.setFitToPagesWide(vb::Variant(1));
}

}  // namespace addin_workbook
