#include "platform/excel/ExtrasModel.h"

#include "platform/excel/Shapes.h"  // Shapes
#include "platform/excel/WorkbookModel.h"

namespace excel::detail {

SheetExtras& extrasOf(SheetData& sheet) {
  if (!sheet.extras) sheet.extras = std::make_shared<SheetExtras>();
  return *sheet.extras;
}

WorkbookExtras& extrasOf(WorkbookData& book) {
  if (!book.extras) book.extras = std::make_shared<WorkbookExtras>();
  return *book.extras;
}

ApplicationExtras& extrasOf(ApplicationData& app) {
  if (!app.extras) app.extras = std::make_shared<ApplicationExtras>();
  return *app.extras;
}

void copySheetExtras(const SheetData& from, SheetData& to) {
  if (!from.extras) return;
  SheetExtras& x = extrasOf(to);
  x.pageSetup = from.extras->pageSetup;
  x.view = from.extras->view;
  x.backgroundFile = from.extras->backgroundFile;
  x.background = from.extras->background;
  copyShapes(from, to);  // Shapes
}

}  // namespace excel::detail
