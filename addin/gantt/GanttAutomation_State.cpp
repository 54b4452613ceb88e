// The small public members that report the object's state.
#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/Settings.h"
#include "platform/vb/Error.h"

namespace dayloom {

bool GanttAutomation::isTrunning() const { return IsDeveloperRun(); }

// Every sheet answers false: a sheet is recognised by loading its model (Automate), not by this.
bool GanttAutomation::isDayloomGanttSheet(const std::optional<excel::Worksheet>&, bool) const { return false; }

void GanttAutomation::ShowViewManager(bool) const {}

std::string GanttAutomation::SheetName() const {
  try {
    return GanttWorkSheet ? GanttWorkSheet->Name() : "";
  } catch (const vb::Error&) {
    return "";
  }
}

}  // namespace dayloom
