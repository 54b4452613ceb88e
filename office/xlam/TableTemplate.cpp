// The table template. The Outlook block stands right of the table's own columns so that deleting
// its columns leaves the rest of the table whole.
#include "office/xlam/TableTemplate.h"

#include <array>
#include <string>

#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Window.h"
#include "platform/excel/Workbook.h"

namespace addin_workbook {
namespace {

using L = TableLayout;
// Excel colours keep red in the low byte: this is red 0, green 0x33, blue 0x66, a dark blue.
constexpr long kHeaderFill = 0x663300;
// 2 + 7 + 8 - 1 = 16, column P.
constexpr long kLastColumn = L::kFirstColumn + L::kOwnColumns + L::kOutlookColumns - 1;

void name(const excel::Worksheet& s, const std::string& n, const excel::Range& r) { s.getNames().Add(n, r); }

}  // namespace

// The names set here are how the rest of the add-in can find cells without knowing their
// addresses, so cells and names have to move together.
void buildTableTemplate(excel::Worksheet s) {
  s.Cells().Font().setName("Arial");
  s.Cells().Font().setSize(10);
  s.Columns(1).setColumnWidth(2);

  excel::Range heading = s.Cells(L::kHeadingRow, L::kFirstColumn);
  heading.setValue(vb::Variant("Calendar Data"));
  heading.Font().setBold(true);
  heading.Font().setSize(12);
  name(s, "TableDateRangeHeading", heading);

  struct Column {
    const char* header;
    const char* name;
    const char* format;
    double width;
  };
  // The order is the column order: the first 7 entries are the table's own, the last 8 the Outlook
  // block. An entry too few would still compile, zero-filled, and its null pointers would be read
  // below. "@" is Excel's text format, which keeps a subject such as "1-2" from turning into a
  // date; an empty format leaves the cells as they are.
  static constexpr std::array<Column, L::kOwnColumns + L::kOutlookColumns> columns{{
      {"Date", "TableDate", "ddd, mmm d, yyyy", 16},
      {"Start", "TableStart", "h:mm AM/PM", 10},
      {"Duration", "TableDuration", "", 9},
      {"Subject", "TableSummary", "@", 23},
      {"Location", "TableLocation", "@", 13},
      {"Calendar", "TableSource", "@", 12},
      {"Description", "TableDetail", "@", 25},
      {"Categories", "Categories", "@", 10},
      {"Billing", "Billing", "@", 10},
      {"Sensitivity", "Sensitivity", "@", 10},
      {"Resources", "Resources", "@", 10},
      {"Recurring", "IsRecurring", "@", 10},
      {"Organizer", "Organizer", "@", 10},
      {"Required", "RequiredAttendees", "@", 10},
      {"Optional", "OptionalAttendees", "@", 10},
  }};
  for (long i = 0; i < static_cast<long>(columns.size()); ++i) {
    const Column& c = columns[static_cast<std::size_t>(i)];
    const long column = L::kFirstColumn + i;
    s.Cells(L::kFilterRow, column).setValue(vb::Variant(c.header));
    // The format covers both data rows, 5 and 6, while the name marks only the cell in row 5.
    // Duration, at i = 2, lands in column 4: D5:D6 is its data and D5 is "TableDuration".
    excel::Range data = s.Range(s.Cells(L::kFirstData, column), s.Cells(L::kProtoRow, column));
    if (*c.format) data.setNumberFormat(c.format);
    name(s, c.name, s.Cells(L::kFirstData, column));
    s.Columns(column).setColumnWidth(c.width);
  }
  excel::Range header = s.Range(s.Cells(L::kFilterRow, L::kFirstColumn), s.Cells(L::kFilterRow, kLastColumn));
  header.Interior().setColor(kHeaderFill);
  header.Font().setColor(0xFFFFFF);
  header.Font().setBold(true);
  name(s, "AutoFilterRow", header);

  const long outlookLeft = L::kFirstColumn + L::kOwnColumns;
  excel::Range placeholder = s.Cells(L::kPlaceholderRow, outlookLeft);
  placeholder.setValue(vb::Variant("Outlook details appear here when a calendar shows them"));
  placeholder.Font().setItalic(true);
  name(s, "Daylo_NoOutlookAdditional", placeholder);
  // I3:P6, from the placeholder down to the prototype row, so one name covers the whole block's
  // width.
  name(s, "AddtionalCols", s.Range(s.Cells(L::kPlaceholderRow, outlookLeft), s.Cells(L::kProtoRow, kLastColumn)));

  excel::Range data = s.Range(s.Cells(L::kFirstData, L::kFirstColumn), s.Cells(L::kProtoRow, kLastColumn));
  data.setVerticalAlignment(excel::xlTop);
  data.Borders(excel::xlInsideHorizontal).setLineStyle(excel::xlContinuous);
  data.Borders(excel::xlEdgeBottom).setLineStyle(excel::xlContinuous);
  name(s, "TableData", data);
  name(s, "TableProtRow", s.Cells(L::kProtoRow, L::kFirstColumn));
  // Without arguments AutoFilter switches the drop-down arrows, so a second call on the sheet
  // would take them away again.
  header.AutoFilter();

  excel::PageSetup page = s.PageSetup();
  page.setOrientation(1);
  page.setPrintArea(s.Range(s.Cells(L::kHeadingRow, L::kFirstColumn), s.Cells(L::kProtoRow, kLastColumn)).Address());

  // The sheet has to be active first, because the window's split and freeze apply to the sheet it
  // shows. The split is set before freezing, which fixes rows 1 to 4 in place and no columns.
  s.Activate();
  excel::Window window = s.Parent().ActiveWindow();
  window.setSplitColumn(0);
  window.setSplitRow(L::kFilterRow);
  window.setFreezePanes(true);
}

}  // namespace addin_workbook
