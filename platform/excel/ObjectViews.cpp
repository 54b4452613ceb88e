#include "platform/excel/ObjectViews.h"

#include <memory>

#include "platform/com/AutomationObject.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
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
  explicit WorkbookView(Workbook& book) : AutomationObject("Workbook"), book_(book) {
    property("Name", [&book](com::Args&) { return vb::Variant(book.Name()); });
    property("Parent", [&book](com::Args&) { return applicationObject(book.getApplication()); });
  }
  Workbook& book() const { return book_; }

 private:
  Workbook& book_;
};

class RangeView : public com::AutomationObject {
 public:
  explicit RangeView(Range range) : AutomationObject("Range"), range_(std::move(range)) {
    property("Address", [this](com::Args&) { return vb::Variant(range_.Address()); });
    property("Parent", [this](com::Args&) { return sheetObject(range_.Parent()); });
  }
  const Range& range() const { return range_; }

 private:
  Range range_;
};

class SheetView : public com::AutomationObject {
 public:
  explicit SheetView(Worksheet sheet) : AutomationObject("Worksheet"), sheet_(std::move(sheet)) {
    property("Name", [this](com::Args&) { return vb::Variant(sheet_.Name()); });
    property("Parent", [this](com::Args&) { return workbookObject(sheet_.Parent()); });
  }
  const Worksheet& sheet() const { return sheet_; }

 private:
  Worksheet sheet_;
};

}  // namespace

vb::Variant sheetObject(const Worksheet& sheet) { return vb::Variant(std::make_shared<SheetView>(sheet)); }
vb::Variant workbookObject(Workbook& book) { return vb::Variant(std::make_shared<WorkbookView>(book)); }
vb::Variant applicationObject(Application& app) { return vb::Variant(std::make_shared<ApplicationView>(app)); }
vb::Variant rangeObject(const Range& range) { return vb::Variant(std::make_shared<RangeView>(range)); }

Workbook* workbookOf(const vb::Variant& object) {
  if (!object.isObject() || object.isNothing()) return nullptr;
  const auto view = std::dynamic_pointer_cast<WorkbookView>(object.object());
  return view ? &view->book() : nullptr;
}

std::optional<Range> rangeOf(const vb::Variant& object) {
  if (!object.isObject() || object.isNothing()) return std::nullopt;
  const auto view = std::dynamic_pointer_cast<RangeView>(object.object());
  if (!view) return std::nullopt;
  return view->range();
}

std::optional<Worksheet> sheetOf(const vb::Variant& object) {
  if (!object.isObject() || object.isNothing()) return std::nullopt;
  const auto view = std::dynamic_pointer_cast<SheetView>(object.object());
  if (!view) return std::nullopt;
  return view->sheet();
}

Application* applicationOf(const vb::Variant& value) noexcept {
  if (!value.isObject() || value.isNothing()) return nullptr;
  const auto* view = dynamic_cast<const ApplicationView*>(value.object().get());
  return view ? &view->application() : nullptr;
}

}  // namespace excel
