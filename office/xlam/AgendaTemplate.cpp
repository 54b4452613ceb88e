// The agenda template. Its print area is narrower than a portrait page so that the builder widens
// the event column to the page, never the other way round.
#include "office/xlam/AgendaTemplate.h"

#include <string>

#include "platform/excel/CellExtras.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"

namespace addin_workbook {
namespace {

using L = AgendaLayout;
// Excel colours are 0xBBGGRR, so this is RGB(0, 51, 102), a dark blue under the white heading
// text.
constexpr long kHeadingFill = 0x663300;

// The cells of one column over the agenda block only, rows 5 to 14, so the title and heading rows
// keep their own formats.
excel::Range column(const excel::Worksheet& s, long c) { return s.Range(s.Cells(L::kFirstRow, c), s.Cells(L::kLastRow, c)); }

// Adds the name to the sheet's own collection, not the workbook's, as the add-in's table expects
// of a SheetName.
void name(const excel::Worksheet& s, const std::string& n, const excel::Range& r) { s.getNames().Add(n, r); }

}  // namespace

void buildAgendaTemplate(excel::Worksheet s) {
  s.Cells().Font().setName("Arial");
  s.Cells().Font().setSize(10);
  s.Columns(1).setColumnWidth(2);

  excel::Range title = s.Cells(L::kTitleRow, L::kDay);
  title.setValue(vb::Variant("Agenda"));
  title.Font().setBold(true);
  name(s, "AgendaTitle", title);

  // The band runs over all five columns, B4:F4, though only three cells get a text; the end and
  // bullet columns carry the fill alone.
  const excel::Range heading = s.Range(s.Cells(L::kHeadingRow, L::kDay), s.Cells(L::kHeadingRow, L::kEvent));
  heading.Interior().setColor(kHeadingFill);
  heading.Font().setColor(0xFFFFFF);
  heading.Font().setBold(true);
  s.Cells(L::kHeadingRow, L::kDay).setValue(vb::Variant("Day"));
  s.Cells(L::kHeadingRow, L::kStart).setValue(vb::Variant("Time"));
  s.Cells(L::kHeadingRow, L::kEvent).setValue(vb::Variant("Event"));
  // Only the leftmost heading cell is named; "Time" and "Event" are reached by their distance from
  // it, so the column order must stay.
  name(s, "HeadingLeft", s.Cells(L::kHeadingRow, L::kDay));

  excel::Range day = column(s, L::kDay);
  day.Font().setBold(true);
  day.setHorizontalAlignment(excel::xlLeft);
  name(s, "AgendaDay", day);
  excel::Range start = column(s, L::kStart);
  start.setNumberFormat("h:mm AM/PM");
  start.setHorizontalAlignment(excel::xlRight);
  name(s, "AgendaStartTime", start);
  excel::Range end = column(s, L::kEnd);
  // The dash belongs to the number format, so the cell still holds a plain time: 15:30 shows as "-
  // 3:30 PM". With the start aligned right and the end aligned left, the two read as one range.
  end.setNumberFormat("\"- \"h:mm AM/PM");
  end.setHorizontalAlignment(excel::xlLeft);
  name(s, "AgendaEndTime", end);
  excel::Range bullet = column(s, L::kBullet);
  bullet.setHorizontalAlignment(excel::xlCenter);
  name(s, "AgendaBullet", bullet);
  excel::Range event = column(s, L::kEvent);
  event.setWrapText(true);
  event.setVerticalAlignment(excel::xlTop);
  name(s, "AgendaEvent", event);

  // The widths from day to event add up to 24 + 9 + 10 + 3 + 30 = 76 characters; widening any of
  // them takes from the room left for the event column to grow.
  s.Columns(L::kDay).setColumnWidth(24);
  s.Columns(L::kStart).setColumnWidth(9);
  s.Columns(L::kEnd).setColumnWidth(10);
  s.Columns(L::kBullet).setColumnWidth(3);
  s.Columns(L::kEvent).setColumnWidth(30);

  excel::PageSetup page = s.PageSetup();
  page.setOrientation(1);
  // Covers B2:F14, which leaves the margin column A out of the print. Setting it also creates the
  // sheet's "Print_Area" name.
  page.setPrintArea(s.Range(s.Cells(L::kTitleRow, L::kDay), s.Cells(L::kLastRow, L::kEvent)).Address());
}

}  // namespace addin_workbook
