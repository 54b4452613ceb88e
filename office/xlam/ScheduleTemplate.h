#pragma once
// The schedule template sheet of the add-in workbook: a seven-day grid of 15-minute rows, two
// columns a day, under a date header and a block of all-day rows.
#include <string>

#include "platform/excel/Worksheet.h"

namespace addin_workbook {

struct ScheduleLayout {
  static constexpr long kTitleRow = 3;    // rows 1 and 2 stay free above the grid
  static constexpr long kHeaderRow = 4;   // the dates, first row of "WeekSchedule"
  static constexpr long kAllDayRows = 20;  // a holiday row and 19 all-day rows
  static constexpr long kFirstAllDay = kHeaderRow + 1;
  static constexpr long kFirstSlot = kFirstAllDay + kAllDayRows;
  static constexpr long kSlots = 96;       // 15 minutes each
  static constexpr long kLastSlot = kFirstSlot + kSlots - 1;
  static constexpr long kLookUpColumn = 2;  // "TimeLookUp": two columns left of the labels
  static constexpr long kLabelColumn = 4;
  static constexpr long kFirstDay = 5;
  static constexpr long kDays = 7;
  static constexpr long kLastDay = kFirstDay + 2 * kDays - 1;
  static constexpr long kRightHelper = kLastDay + 1;
};

// The time text of slot k (from 0) as the insertion dialog writes times: "12 am", "12:15 am" … "8 am".
std::string scheduleSlotText(long slot);

// Fills the sheet (named "Schedule") with the grid, its names and the title row.
void buildScheduleTemplate(excel::Worksheet sheet);

}  // namespace addin_workbook
