// The colour-category window over the sheet held, and what its OK does to the sheet.
#include "addin/gantt/FormGanttStyleMgr.h"
#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Error.h"

namespace dayloom {

bool GanttAutomation::ShowColorCategories(bool) {
  if (!GanttWorkSheet) vb::raise(vb::err::ObjectVariableNotSet);
  const excel::Worksheet sheet = *GanttWorkSheet;
  excel::Application& app = sheet.getApplication();
  // Alerts are off while the window is open; our host, unlike Excel, would keep them off after the
  // macro, and a later close would then drop unsaved work without asking.
  struct Alerts {
    excel::Application& app;
    bool was;
    ~Alerts() {
      vb::resumeNext([&] { app.setDisplayAlerts(was); });
    }
  };
  std::vector<ColorCategoryRow> rows;
  bool ok = false;
  {
    const Alerts alerts{app, app.DisplayAlerts()};
    app.setDisplayAlerts(false);
    FormGanttStyleMgr form;
    form.load();
    form.init(*this);
    form.show(forms::vbModal);
    ok = form.confirmed();
    if (ok) rows = form.rows();
    if (form.isLoaded()) vb::resumeNext([&] { form.unload(); });
  }
  if (!ok) return false;
  try {
    applyColorCategories(rows);
  } catch (const vb::Error& e) {
    ReportError("ShowColorCategories err: " + vb::errorText(e), "");
    return false;
  }
  RecalcAllAndRedraw(sheet, true);
  return true;
}

}  // namespace dayloom
