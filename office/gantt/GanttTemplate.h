#pragma once
// The Gantt template's one sheet, built from the table of GanttTemplateTable.h.
#include "platform/excel/Workbook.h"

namespace gantt_template {

// Names and fills the workbook's first sheet and adds the two styles to the workbook.
void buildGanttTemplate(excel::Workbook& book);

}  // namespace gantt_template
