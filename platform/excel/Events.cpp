#include "platform/excel/Events.h"

#include "platform/excel/ExtrasModel.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/WorkbookModel.h"

namespace excel {

namespace {

// The application's events when they may be raised now.
ApplicationEvents* liveEvents(detail::ApplicationData& app) {
  detail::ApplicationExtras& x = detail::extrasOf(app);
  return x.enableEvents ? &x.events : nullptr;
}

}  // namespace

namespace detail {

void notifyChange(SheetData& sheet, const std::vector<RangeRef>& areas) {
  if (!sheet.book || areas.empty()) return;
  ApplicationEvents* app = liveEvents(*sheet.book->app);
  if (!app) return;
  const std::shared_ptr<SheetData> handle = sheet.book->sheetHandle(&sheet);
  if (!handle) return;
  const Range target(handle, areas);
  if (sheet.extras) sheet.extras->events.Change.raise(target);
  app->SheetChange.raise(Worksheet(handle), target);
}

void notifySelectionChange(const Range& selection) {
  SheetData& sheet = *selection.sheetData();
  if (!sheet.book) return;
  ApplicationEvents* app = liveEvents(*sheet.book->app);
  if (!app) return;
  if (sheet.extras) sheet.extras->events.SelectionChange.raise(selection);
  app->SheetSelectionChange.raise(Worksheet(selection.sheetData()), selection);
}

void notifySheetActivation(const std::shared_ptr<SheetData>& from, const std::shared_ptr<SheetData>& to) {
  if (from == to || !to || !to->book || !liveEvents(*to->book->app)) return;
  if (from && !from->deleted && from->extras) from->extras->events.Deactivate.raise();
  if (to->extras) to->extras->events.Activate.raise();
}

bool notifyBeforeClose(WorkbookData& book) {
  ApplicationEvents* app = liveEvents(*book.app);
  if (!app || !book.facade) return false;
  bool cancel = false;
  app->WorkbookBeforeClose.raise(*book.facade, cancel);
  return cancel;
}

}  // namespace detail

namespace {

bool userAction(const Range& target, Event<Range, bool&> WorksheetEvents::*sheetEvent,
                Event<Worksheet, Range, bool&> ApplicationEvents::*appEvent) {
  detail::SheetData& sheet = *target.sheetData();
  if (sheet.deleted || !sheet.book) return false;
  // A click on a cell outside the selection selects it first.
  const auto& current = sheet.book->app->selection;
  if (!current || !(*current == target)) target.Select();
  ApplicationEvents* app = liveEvents(*sheet.book->app);
  if (!app) return false;
  bool cancel = false;
  if (sheet.extras) (sheet.extras->events.*sheetEvent).raise(target, cancel);
  (app->*appEvent).raise(Worksheet(target.sheetData()), target, cancel);
  return cancel;
}

}  // namespace

WorksheetEvents& Worksheet::Events() const { return detail::extrasOf(sheet()).events; }

bool userDoubleClick(const Range& target) {
  return userAction(target, &WorksheetEvents::BeforeDoubleClick, &ApplicationEvents::SheetBeforeDoubleClick);
}

bool userRightClick(const Range& target) {
  return userAction(target, &WorksheetEvents::BeforeRightClick, &ApplicationEvents::SheetBeforeRightClick);
}

}  // namespace excel
