#pragma once
// What an insertion of a Gantt sheet is asked for: the arguments of insertGantt after the application.
#include <optional>
#include <string>

#include "platform/excel/Worksheet.h"
#include "platform/vb/Clock.h"

namespace dayloom {

struct GanttInsertOptions {
  vb::Date startDate = 0;
  vb::Date endDate = 0;
  std::string plotWhatName;
  bool plotTextInBars = false;  // accepted, not used
  bool showAutoFilter = false;
  std::optional<excel::Worksheet> TargetSheetAfter;  // none: a new workbook
  bool importOutlook = false;
  bool showUserNotes = false;
  bool importICal = false;
  bool importFileorRange = false;
  bool dontShowWeekends = false;
};

}  // namespace dayloom
