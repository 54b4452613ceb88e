// The plot options dialog, opened on the held sheet.
#include <memory>

#include "addin/gantt/FormGO.h"
#include "addin/gantt/GanttAutomation.h"
#include "platform/forms/Constants.h"

namespace dayloom {

void GanttAutomation::ShowOptions(bool) {
  optionsAccepted_ = false;
  if (!GanttWorkSheet) return;
  // A sheet that is not automated may hold another sheet's ranges from an earlier load.
  if (!isAutomated && !LoadGanttModel(false)) return;
  const excel::Worksheet sheet = *GanttWorkSheet;
  bool changed = false;
  {
    auto form = std::make_unique<FormGO>();
    form->init(*this);
    form->show(forms::vbModal);
    changed = form->OptionsChanged();
    optionsAccepted_ = form->accepted();
  }
  if (changed) RecalcAllAndRedraw(sheet, false);
}

}  // namespace dayloom
