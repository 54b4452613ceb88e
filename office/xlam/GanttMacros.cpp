// "GanttAddLines" and "GanttAddLinesBelow": the macros the Gantt's right-click entries run. They add
// task rows through the Gantt object that automates the sheet, which the add-in holds while it does.
#include <memory>

#include "office/xlam/AddinCode.h"
#include "platform/com/Creation.h"
#include "platform/excel/Macros.h"
#include "platform/vb/Error.h"

namespace addin_workbook {
namespace {

std::weak_ptr<com::Dispatch>& heldGantt() {
  static std::weak_ptr<com::Dispatch> gantt;
  return gantt;
}

// Without a sheet automated a new object answers, which asks for a selection of task rows.
void addLines(bool below) {
  std::shared_ptr<com::Dispatch> gantt = heldGantt().lock();
  if (!gantt) gantt = com::CreateObject("DayloomV4.GanttAutomation");
  gantt->call("AddLineItem", {vb::Variant(below)});
}

}  // namespace

GanttHold::GanttHold(std::shared_ptr<com::Dispatch> gantt) : previous_(heldGantt()) { heldGantt() = gantt; }
GanttHold::~GanttHold() { heldGantt() = previous_; }

void addGanttMacros(excel::Workbook& book) {
  book.Macros().add("GanttAddLines", [](std::vector<vb::Variant>&) {
    addLines(false);
    return vb::Variant();
  });
  book.Macros().add("GanttAddLinesBelow", [](std::vector<vb::Variant>&) {
    addLines(true);
    return vb::Variant();
  });
}

}  // namespace addin_workbook
