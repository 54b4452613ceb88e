#pragma once
// The agenda template sheet of the add-in workbook: a title, a heading row and a block of agenda
// rows whose five columns (day, start, end, bullet, event) run in parallel.
#include "platform/excel/Worksheet.h"

namespace addin_workbook {

struct AgendaLayout {
  static constexpr long kTitleRow = 2;
  static constexpr long kHeadingRow = 4;
  static constexpr long kFirstRow = 5;   // first row of the agenda block
  static constexpr long kLastRow = 14;   // the builder copies row 10, inside the block, to grow it
  static constexpr long kDay = 2;        // "HeadingLeft" stands over this column
  static constexpr long kStart = 3;      // "Time" heading: one column right of "HeadingLeft"
  static constexpr long kEnd = 4;
  static constexpr long kBullet = 5;
  static constexpr long kEvent = 6;      // "Event" heading: four columns right of "HeadingLeft"
};

// Fills the sheet (named "Agenda") with the block, its names and the print area.
void buildAgendaTemplate(excel::Worksheet sheet);

}  // namespace addin_workbook
