#pragma once
// The Gantt timeline dialog from the command line: the choices given typed and clicked into it as a
// person would, then OK, without a screen; no choices: the dialog on the screen for a person.
#include <filesystem>
#include <optional>

#include "platform/com/Dispatch.h"
#include "platform/excel/Worksheet.h"
#include "platform/excel/WorkbookCode.h"
#include "platform/vb/Variant.h"

namespace addin_workbook {

struct TimelineChoices {
  std::optional<vb::Date> from, to, today;  // today: 0 is "Auto"
  std::optional<bool> weekends, greyPast;
  std::optional<std::filesystem::path> screenshot;  // the dialog as shown, just before OK
  bool any() const { return from || weekends || greyPast || today; }
};

enum class DialogOutcome { Applied, NotApplied, Failed };

// Runs the dialog on the sheet the Gantt object holds. With choices (or a screenshot alone, which is
// then cancelled) it runs without a screen; otherwise it opens on the host's screen.
DialogOutcome runTimelineDialog(excel::CodeHost& host, com::Dispatch& gantt, const excel::Worksheet& sheet, const TimelineChoices& c);

}  // namespace addin_workbook
