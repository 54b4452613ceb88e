#include "platform/excel/ObjectViews.h"

#include <memory>

#include "platform/com/AutomationObject.h"
#include "platform/excel/Application.h"
#include "platform/vb/Convert.h"

namespace excel {

namespace {

class ApplicationView : public com::AutomationObject {
 public:
  explicit ApplicationView(Application& app) : AutomationObject("Application"), app_(app) {
    property("Name", [&app](com::Args&) { return vb::Variant(app.Name()); });
    property("Caption", [&app](com::Args&) { return vb::Variant(app.Caption()); });
    property("Version", [&app](com::Args&) { return vb::Variant(app.Version()); });
    property("DisplayAlerts", [&app](com::Args&) { return vb::Variant(app.DisplayAlerts()); },
             [&app](com::Args&, const vb::Variant& v) { app.setDisplayAlerts(vb::CBool(v)); });
  }
  Application& application() const { return app_; }

 private:
  Application& app_;
};

class WorkbookView : public com::AutomationObject {
 public:
  explicit WorkbookView(Workbook& book) : AutomationObject("Workbook") {
    property("Name", [&book](com::Args&) { return vb::Variant(book.Name()); });
    property("Parent", [&book](com::Args&) { return applicationObject(book.getApplication()); });
  }
};

class SheetView : public com::AutomationObject {
 public:
  explicit SheetView(Worksheet sheet) : AutomationObject("Worksheet"), sheet_(std::move(sheet)) {
    property("Name", [this](com::Args&) { return vb::Variant(sheet_.Name()); });
    property("Parent", [this](com::Args&) { return workbookObject(sheet_.Parent()); });
  }

 private:
  Worksheet sheet_;
};

}  // namespace

vb::Variant sheetObject(const Worksheet& sheet) { return vb::Variant(std::make_shared<SheetView>(sheet)); }
vb::Variant workbookObject(Workbook& book) { return vb::Variant(std::make_shared<WorkbookView>(book)); }
vb::Variant applicationObject(Application& app) { return vb::Variant(std::make_shared<ApplicationView>(app)); }

Application* applicationOf(const vb::Variant& value) noexcept {
  if (!value.isObject() || value.isNothing()) return nullptr;
  const auto* view = dynamic_cast<const ApplicationView*>(value.object().get());
  return view ? &view->application() : nullptr;
}

}  // namespace excel
