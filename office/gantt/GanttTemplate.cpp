// The Gantt template. Every day cell of the date row counts from "Dayloom.TimeLineFirstSunday" by its
// own column, so the copies of the prototype week that lengthen the timeline count on by themselves.
#include "office/gantt/GanttTemplate.h"

#include <string>

#include "office/gantt/GanttTemplateTable.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Styles.h"
#include "platform/excel/Worksheet.h"

namespace gantt_template {
namespace {

// Both corners belong to the block. For entire columns the row bounds are ignored: the two cells
// in row 1 only mark the columns to widen.
excel::Range block(const excel::Worksheet& s, const Block& b) {
  if (b.entireColumns) return s.Range(s.Cells(1, b.left), s.Cells(1, b.right)).EntireColumn();
  return s.Range(s.Cells(b.top, b.left), s.Cells(b.bottom, b.right));
}

// Takes both row bounds first, then both column bounds, unlike the corner pairs that Range
// expects.
excel::Range rows(const excel::Worksheet& s, long top, long bottom, long left, long right) {
  return s.Range(s.Cells(top, left), s.Cells(bottom, right));
}

// Switching the other parts off leaves the fill as what a style brings, so applying one to a cell
// keeps its number format, font, alignment, borders and protection.
void addStyles(excel::Workbook& book) {
  for (const CellStyle& c : kStyles) {
    excel::Style style = book.Styles().Add(c.name);
    style.setIncludeNumber(false);
    style.setIncludeFont(false);
    style.setIncludeAlignment(false);
    style.setIncludeBorder(false);
    style.setIncludeProtection(false);
    style.Interior().setColor(c.fill);
  }
}

// An entry's place in kColumns fixes its place on the sheet: entry 0 goes to kFirstDataColumn,
// entry 2 two columns further right. Reordering the table moves the columns.
void dataColumns(const excel::Worksheet& s) {
  for (long i = 0; i < static_cast<long>(kColumns.size()); ++i) {
    const Column& c = kColumns[static_cast<std::size_t>(i)];
    const long column = kFirstDataColumn + i;
    s.Cells(Rows::kHeading, column).setValue(vb::Variant(std::string(c.heading)));
    excel::Range cells = rows(s, Rows::kFirstTask, Rows::kLastTask, column, column);
    cells.setNumberFormat(c.format);
    // Added through the sheet's own names and covering the task rows only, so the heading is not
    // part of the named range.
    s.getNames().Add(c.name, cells);
    s.Columns(column).setColumnWidth(c.width);
  }
  excel::Range headings = rows(s, Rows::kHeading, Rows::kHeading, kFirstDataColumn, kLastDataColumn);
  headings.Interior().setColor(kHeadingFill);
  headings.Font().setColor(0xFFFFFF);
  headings.Font().setBold(true);
  headings.setWrapText(true);
  headings.setVerticalAlignment(excel::xlBottom);
  s.Rows(Rows::kHeading).setRowHeight(26);
  excel::Range filter = rows(s, Rows::kFilter, Rows::kFilter, kFirstDataColumn, kLastDataColumn);
  filter.Interior().setColor(kFilterFill);
  // The range starts at the filter row because Excel treats the first row of a filtered range as
  // its header: that row carries the arrows and stays visible while the tasks below are filtered.
  rows(s, Rows::kFilter, Rows::kLastTask, kFirstDataColumn, kLastDataColumn).AutoFilter();

  excel::Range title = s.Cells(Rows::kCaption, kFirstDataColumn);
  title.setValue(vb::Variant(std::string(kTitle)));
  title.Font().setBold(true);
  title.Font().setSize(14);
  s.Rows(Rows::kCaption).setRowHeight(20);
}

// Writes one date and lets formulas do the rest: the date row counts on from the first Sunday, and
// the weekday row reads the date row. Moving the timeline therefore takes a change to one cell.
void dayColumns(const excel::Worksheet& s) {
  using T = Timeline;
  excel::Range sunday = s.Cells(Rows::kDate, kFirstDataColumn);
  sunday.setValue(vb::Variant(vb::Date(T::kFirstSunday)));
  // The empty sections of this format show nothing for any value, yet formulas still read the
  // date.
  sunday.setNumberFormat(";;;");  // a helper: the date row shows the days
  // Address() gives an absolute reference, so the formula's anchor stays put in all the cells
  // while COLUMN() varies: the first day column adds 0, the third adds 2. Only the anchor's column
  // matters, not its row.
  const std::string anchor = s.Cells(Rows::kCaption, T::kFirstColumn).Address();
  excel::Range dates = rows(s, Rows::kDate, Rows::kDate, T::kFirstColumn, T::kLastColumn);
  dates.setFormula(vb::Variant("=Dayloom.TimeLineFirstSunday+COLUMN()-COLUMN(" + anchor + ")"));
  dates.setNumberFormat("d");
  static_assert(Rows::kHeading == Rows::kDate + 1, "the weekday row reads the date just above it");
  excel::Range weekdays = rows(s, Rows::kHeading, Rows::kHeading, T::kFirstColumn, T::kLastColumn);
  // R[-1]C is relative, so one formula serves the whole row. "ddd" gives the short weekday name
  // and LEFT keeps its first letter: "Sun" becomes "S".
  weekdays.setFormulaR1C1("=LEFT(TEXT(R[-1]C,\"ddd\"),1)");
  excel::Range header = rows(s, Rows::kDate, Rows::kHeading, T::kFirstColumn, T::kLastColumn);
  header.Font().setColor(kDateFont);
  header.Font().setSize(8);
  header.setHorizontalAlignment(excel::xlCenter);
  excel::Range captions = rows(s, Rows::kCaption, Rows::kCaption, T::kFirstColumn, T::kLastColumn);
  captions.Font().setBold(true);
  captions.setVerticalAlignment(excel::xlBottom);
  s.Range(s.Cells(1, T::kFirstColumn), s.Cells(1, T::kLastColumn)).EntireColumn().setColumnWidth(T::kDayWidth);
  s.Columns(T::kLinkColumn).setColumnWidth(T::kDayWidth);

  excel::Range body = rows(s, Rows::kFirstTask, Rows::kLastTask, T::kFirstColumn, T::kLastColumn);
  body.Font().setSize(8);
  // A fill covers the sheet's own gridlines, so the horizontal ones are drawn again below as
  // borders; none are drawn between the days.
  body.Interior().setColor(0xFFFFFF);
  for (int edge : {excel::xlInsideHorizontal, excel::xlEdgeBottom, excel::xlEdgeTop}) {
    body.Borders(edge).setLineStyle(excel::xlContinuous);
    body.Borders(edge).setColor(kGridLine);
  }
  rows(s, Rows::kCaption, Rows::kLastTask, T::kFirstColumn, T::kFirstColumn).Borders(excel::xlEdgeLeft).setLineStyle(excel::xlContinuous);
  s.Cells(Rows::kCaption, T::kLinkColumn).Borders(excel::xlEdgeLeft).setLineStyle(excel::xlContinuous);
}

}  // namespace

// Works on the workbook's first sheet, which must exist, and on its styles. Each style and name is
// added anew, so it is meant for a fresh workbook.
void buildGanttTemplate(excel::Workbook& book) {
  excel::Worksheet s = book.Worksheets()(1);
  s.setName(std::string(kSheetName));
  // The font for the whole sheet comes before the parts: set later, it would turn the 14-point
  // title and the 8-point timeline back to 10 points.
  s.Cells().Font().setName("Arial");
  s.Cells().Font().setSize(10);
  s.Columns(1).setColumnWidth(1.5);
  addStyles(book);
  // The names first: the date row's formulas read "Dayloom.TimeLineFirstSunday".
  for (const Block& b : kBlocks) s.getNames().Add(b.name, block(s, b));
  dataColumns(s);
  dayColumns(s);
  rows(s, Rows::kFirstTask, Rows::kLastTask, kFirstDataColumn, kLastDataColumn).setVerticalAlignment(excel::xlTop);
  // Each setting is kept as a name whose formula is a quoted string: the text abc is stored as
  // ="abc". A double quote inside the text would end that string early.
  for (const Setting& setting : kSettings) s.getNames().Add(setting.name, "=\"" + std::string(setting.text) + "\"");

  excel::PageSetup page = s.PageSetup();
  page.setOrientation(2);
  page.setPrintArea(rows(s, Rows::kCaption, Rows::kLastTask, kFirstDataColumn, Timeline::kLastColumn).Address());
  // The rows from the caption to the headings repeat at the top of each printed page.
  page.setPrintTitleRows(s.Range(s.Cells(Rows::kCaption, 1), s.Cells(Rows::kHeading, 1)).EntireRow().Address());
  // Excel heeds the page fitting only while Zoom is False. The width is then held to one page, and
  // False for the height lets the tasks run over as many pages as they need.
  page.setZoom(vb::Variant(false));
  page.setFitToPagesWide(vb::Variant(1));
  page.setFitToPagesTall(vb::Variant(false));
  // Comes after the names and formulas are in place, so the date and weekday rows hold their
  // values.
  s.Calculate();
  // Must precede Select, which in Excel works only on the active sheet.
  s.Activate();
  s.Cells(1, 1).Select();
}

}  // namespace gantt_template
