#pragma once
// The table template sheet of the add-in workbook: a heading, a filter row of column headers and
// two data rows, the second of them the prototype the builder copies for further rows.
#include "platform/excel/Worksheet.h"

namespace addin_workbook {

struct TableLayout {
  static constexpr long kHeadingRow = 2;
  static constexpr long kPlaceholderRow = 3;  // "Daylo_NoOutlookAdditional", over the Outlook block
  static constexpr long kFilterRow = 4;
  static constexpr long kFirstData = 5;
  static constexpr long kProtoRow = 6;      // inside the data block, so inserted rows join it
  static constexpr long kFirstColumn = 2;   // the date column
  static constexpr long kOwnColumns = 7;    // date, start, duration, subject, location, calendar, description
  static constexpr long kOutlookColumns = 8;
};

// Fills the sheet (named "Table") with the headers, data rows, names, filter and frozen panes.
void buildTableTemplate(excel::Worksheet sheet);

}  // namespace addin_workbook
