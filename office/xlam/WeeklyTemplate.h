#pragma once
// The weekly template sheet of the add-in workbook: one prototype week that the builder copies down.
#include "platform/excel/Worksheet.h"

namespace addin_workbook {

struct WeeklyLayout {
  static constexpr long kTop = 2;         // header row of "WeeklyCalendar"
  static constexpr long kLabelColumn = 2;  // month labels
  static constexpr long kFirstDay = 3;     // date column of the first day
  static constexpr long kColumns = 1 + 14;
  static constexpr long kFitColumn = 20;   // "TrickAutoFit"
  static constexpr long kCellColumn = 22;  // "CalStart"
};

// Fills the sheet (named "Weekly_Schedule") with the prototype week, markers and names.
void buildWeeklyTemplate(excel::Worksheet sheet);

}  // namespace addin_workbook
