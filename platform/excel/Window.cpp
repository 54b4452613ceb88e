#include "platform/excel/Window.h"

#include <cmath>

#include "platform/excel/Application.h"
#include "platform/excel/Errors.h"
#include "platform/excel/ExtrasModel.h"
#include "platform/excel/Sizes.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Error.h"

namespace excel {

namespace {
[[noreturn]] void cannotSet(const char* property) {
  raiseApplicationError(std::string("Unable to set the ") + property + " property of the Window class");
}
}  // namespace

namespace {
double columnPoints(const detail::SheetData& sheet, int column) { return detail::columnPixels(sheet, column) * kPointsPerPixel; }
}  // namespace

detail::WorkbookData& Window::book() const {
  if (book_->closed) vb::raise(424, "Object required");
  return *book_;
}

detail::SheetView& Window::view() const {
  detail::WorkbookData& b = book();
  auto sheet = b.activeSheet.lock();
  if (!sheet) sheet = b.sheets.front();
  return detail::extrasOf(*sheet).view;
}

long Window::ScrollRow() const { return view().scrollRow; }

void Window::setScrollRow(long row) {
  if (row < 1 || row > kMaxRows) cannotSet("ScrollRow");
  view().scrollRow = row;
}

long Window::ScrollColumn() const { return view().scrollColumn; }

void Window::setScrollColumn(long column) {
  if (column < 1 || column > kMaxColumns) cannotSet("ScrollColumn");
  view().scrollColumn = column;
}

bool Window::FreezePanes() const { return view().freezePanes; }

void Window::setFreezePanes(bool on) {
  detail::SheetView& v = view();
  if (!on) {
    v.freezePanes = false;
    v.splitRow = v.splitColumn = 0;
    return;
  }
  if (v.splitRow == 0 && v.splitColumn == 0) {
    const Application& app = *book().app->owner;
    const Range cell = app.ActiveCell();
    v.splitRow = std::max<long>(0, cell.Row() - v.scrollRow);
    v.splitColumn = std::max<long>(0, cell.Column() - v.scrollColumn);
    if (v.splitRow == 0 && v.splitColumn == 0) {
      const Range shown = VisibleRange();
      v.splitRow = shown.RowsCount() / 2;
      v.splitColumn = shown.ColumnsCount() / 2;
    }
  }
  v.freezePanes = true;
}

long Window::SplitRow() const { return view().splitRow; }

void Window::setSplitRow(long rows) {
  if (rows < 0 || rows >= kMaxRows) cannotSet("SplitRow");
  view().splitRow = rows;
}

long Window::SplitColumn() const { return view().splitColumn; }

void Window::setSplitColumn(long columns) {
  if (columns < 0 || columns >= kMaxColumns) cannotSet("SplitColumn");
  view().splitColumn = columns;
}

Range Window::VisibleRange() const {
  detail::WorkbookData& b = book();
  auto sheet = b.activeSheet.lock();
  if (!sheet) sheet = b.sheets.front();
  const detail::SheetView& v = detail::extrasOf(*sheet).view;
  const detail::WorkbookExtras& w = detail::extrasOf(b);
  const double scale = v.zoom / 100;
  // Frozen rows and columns stay in view above and left of the scrolled part.
  auto extent = [&](long first, long limit, double room, auto size) {
    long last = first;
    double used = 0;
    for (long i = first; i <= limit; ++i) {
      used += size(i) * scale;
      last = i;
      if (used >= room) break;
    }
    return last;
  };
  const long firstRow = v.freezePanes && v.splitRow ? 1 : v.scrollRow;
  const long firstColumn = v.freezePanes && v.splitColumn ? 1 : v.scrollColumn;
  const long lastRow = extent(v.scrollRow, kMaxRows, w.usableHeight - [&] {
    double frozen = 0;
    if (v.freezePanes) for (long r = 1; r <= v.splitRow; ++r) frozen += detail::rowPoints(*sheet, static_cast<int>(r)) * scale;
    return frozen;
  }(), [&](long r) { return detail::rowPoints(*sheet, static_cast<int>(r)); });
  const long lastColumn = extent(v.scrollColumn, kMaxColumns, w.usableWidth - [&] {
    double frozen = 0;
    if (v.freezePanes) for (long c = 1; c <= v.splitColumn; ++c) frozen += columnPoints(*sheet, static_cast<int>(c)) * scale;
    return frozen;
  }(), [&](long c) { return columnPoints(*sheet, static_cast<int>(c)); });
  return Range(sheet, {RangeRef::of({static_cast<int>(firstRow), static_cast<int>(firstColumn)},
                                    {static_cast<int>(lastRow), static_cast<int>(lastColumn)})});
}

bool Window::DisplayGridlines() const { return view().displayGridlines; }
void Window::setDisplayGridlines(bool on) { view().displayGridlines = on; }

int Window::WindowState() const { return detail::extrasOf(book()).windowState; }

void Window::setWindowState(int state) {
  if (state != xlMaximized && state != xlMinimized && state != xlNormal) cannotSet("WindowState");
  detail::extrasOf(book()).windowState = state;
}

double Window::Zoom() const { return view().zoom; }

void Window::setZoom(double percent) {
  if (percent < 10 || percent > 400) cannotSet("Zoom");
  view().zoom = percent;
}

double Window::UsableWidth() const { return detail::extrasOf(book()).usableWidth; }
double Window::UsableHeight() const { return detail::extrasOf(book()).usableHeight; }

void Window::setUsableSize(double widthPoints, double heightPoints) {
  detail::WorkbookExtras& w = detail::extrasOf(book());
  w.usableWidth = widthPoints;
  w.usableHeight = heightPoints;
}

Window Workbook::ActiveWindow() const { return Window(open()); }

Window Workbook::Windows(long index) const {
  if (index != 1) vb::raise(vb::err::SubscriptOutOfRange);
  return Window(open());
}

Window Application::ActiveWindow() const {
  if (!d_->active) vb::raise(vb::err::ObjectVariableNotSet);
  return Window(*d_->active);
}

void Application::Goto(const Range& reference, bool scroll) {
  Worksheet sheet = reference.Parent();
  sheet.Parent().Activate();
  sheet.Activate();
  reference.Select();
  Window window = ActiveWindow();
  const Range shown = window.VisibleRange();
  // Without scroll the window moves only when the cell is out of view.
  if (scroll || !Intersect(shown, reference.Cells(1, 1))) {
    window.setScrollRow(reference.Row());
    window.setScrollColumn(reference.Column());
  }
}

void Application::Goto(std::string_view reference, bool scroll) { Goto(EvaluateRange(reference), scroll); }

}  // namespace excel
