#pragma once
// The monthly template sheet of the add-in workbook.
#include "platform/excel/Worksheet.h"

namespace addin_workbook {

// Where the blocks stand on the sheet; the builder finds them by name, the tests by these numbers.
struct MonthlyLayout {
  static constexpr long kStandardTop = 2;    // title row of the standard blocks
  static constexpr long kBands = 6;
  static constexpr long kLinesPerBand = 5;
  static constexpr long kStandardRows = 2 + kBands * (1 + kLinesPerBand) + 1;
  static constexpr long kSundayLeft = 2;     // "Monthly"
  static constexpr long kMondayLeft = 17;    // "MonthlyStartMonday"
  static constexpr long kCompactTop = 43;
  static constexpr long kCompactRows = 2 + kBands + 1;
  static constexpr long kCompactSundayLeft = 32;
  static constexpr long kCompactMondayLeft = 40;
  static constexpr long kFitColumn = 48;     // "TrickAutoFit", a column of its own
  static constexpr long kCellColumn = 50;    // "CalStart" and "UseColor"
};

// Fills the sheet (named "Monthly_Schedule") with the blocks, markers and names.
void buildMonthlyTemplate(excel::Worksheet sheet);

}  // namespace addin_workbook
