// Task rows added at the selection, the frozen views of the sheet's headers, and the filter row shown
// or hidden.
#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/SaveSettings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Names.h"
#include "platform/excel/Window.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {


// Adjusts the sheet around the task rows: adding rows, freezing headers and hiding the filter row.
// AddLineItem inserts copies of an existing row, stretches names at the edges, reloads the model
// and only then empties and shades the new rows, because the ranges in m_ must reflect the
// insertion. View changes run through the helper below, which drops errors, so a failure leaves
// the rest of that step undone without a message.
template <class F>
void ignoring(F&& f) {
  try {
    f();
  } catch (const vb::Error&) {
  }
}

}  // namespace

void GanttAutomation::ShowTotals(bool dohide) {
  ignoring([&] {
    if (GanttWorkSheet) GanttWorkSheet->Range("Dayloom.GanttAutoFilter").EntireRow().setHidden(dohide);
  });
}

// View 2 freezes rows and columns, 3 only the rows above the chart, 4 only the columns left of it;
// other values just remove the freeze.
void GanttAutomation::SetView(int view) {
  if (!GanttWorkSheet) return;
  const excel::Worksheet sheet = *GanttWorkSheet;
  excel::Application& app = sheet.getApplication();
  SaveSettings guard;
  ignoring([&] { guard.init(app, false); });
  std::optional<excel::Range> selection;
  ignoring([&] { selection = app.Selection(); });
  ignoring([&] {
    excel::Window window = app.ActiveWindow();
    window.setFreezePanes(false);
    window.setSplitRow(0);
    window.setSplitColumn(0);
    if (view < 2 || view > 4) return;
    // Freezing counts from the window's visible corner, so rows or columns scrolled out of view
    // would become unreachable.
    window.setScrollRow(1);
    window.setScrollColumn(1);
    const excel::Range firstRow = sheet.Range("Dayloom.GanttChartBody").Rows(1);
    excel::Range anchor = firstRow.Cells(1, 1);
    // Hidden leading columns are passed over; if the lookup fails, the first cell stays the
    // anchor.
    ignoring([&] { anchor = firstRow.SpecialCells(excel::xlCellTypeVisible).Cells(1, 1); });
    // An anchor in row 8 keeps the 7 rows above it fixed.
    window.setSplitRow(view == 4 ? 0 : anchor.Row() - 1);
    window.setSplitColumn(view == 3 ? 0 : anchor.Column() - 1);
    window.setFreezePanes(true);
  });
  ignoring([&] {
    if (selection) selection->Select();
  });
}

void GanttAutomation::AddLineItem(bool addBelow) {
  std::optional<excel::Range> target;
  ignoring([&] {
    if (!GanttWorkSheet) return;
    const excel::Range selection = GanttWorkSheet->getApplication().Selection();
    if (!(selection.Parent() == *GanttWorkSheet)) return;
    target = excel::Intersect(GanttWorkSheet->Range("Dayloom.GanttBody"), selection);
  });
  if (!target) {
    MsgBoxLang(vb::Variant(vb::Array::of({vb::Variant("Please select the target location first"),
                                          vb::Variant("Por favor seleccione primero la ubicación de destino"), vb::Variant(""),
                                          vb::Variant("")})),
               0);
    return;
  }
  const excel::Worksheet sheet = *GanttWorkSheet;
  SaveSettings guard;
  try {
    guard.init(sheet.getApplication(), false);
    const excel::Range body = sheet.Range("Dayloom.GanttBody");
    const long firstBody = body.Row(), lastBody = body.Row() + body.RowsCount() - 1;
    long prototype = target->Row();
    // The row to copy is kept off the body's edges where possible: in a body of rows 10 to 20,
    // selecting 10 copies 11 and selecting 20 copies 19.
    if (prototype == firstBody) ++prototype;
    if (prototype == lastBody) --prototype;
    if (body.RowsCount() < 2) {
      LoadGanttModel(false);
      return;
    }
    const long count = target->RowsCount();
    // Adding below goes after the first selected row, even when several are selected.
    const long at = target->Row() + (addBelow ? 1 : 0);
    // With a row on the clipboard, Insert places copies of it, so the new rows bring its formats
    // and formulas.
    sheet.Rows(prototype).Copy();
    sheet.Range(sheet.Rows(at), sheet.Rows(at + count - 1)).Insert(excel::xlShiftDown);
    // Rows added right above the first or right below the last task row join the task rows, as rows
    // inserted inside do: above, the names that start at the first task row (the insertion moved
    // them down); below, the names that end at the last task row and cover the task rows.
    const bool above = at == firstBody, below = at == lastBody + 1;
    if (above || below) {
      for (excel::Name& name : sheet.getNames().items()) {
        std::optional<excel::Range> r;
        // A name that holds a constant has no range; it stays empty and is passed over.
        ignoring([&] { r = name.RefersToRange(); });
        if (!r || !(r->Parent() == sheet)) continue;
        const long top = r->Row(), bottom = r->Row() + r->RowsCount() - 1;
        // Adding 2 rows above a body of 10 to 20 moves its names to 12 to 22, and they are
        // stretched back to 10 to 22. Adding 2 below stretches 10 to 20 into 10 to 22.
        const bool moved = above && top == firstBody + count && bottom == lastBody + count;
        const bool ending = below && bottom == lastBody && top <= firstBody;
        if (!moved && !ending) continue;
        const excel::Range grown = r->Offset(above ? -count : 0, 0).Resize(r->RowsCount() + count, r->ColumnsCount());
        name.setRefersTo("='" + vb::Replace(sheet.Name(), "'", "''") + "'!" + grown.Address());
      }
    }
    LoadGanttModel(true);
    const excel::Range added = sheet.Range(sheet.Rows(at), sheet.Rows(at + count - 1));
    if (const std::optional<excel::Range> cells = excel::Intersect(sheet.Range("Dayloom.Gantt"), added)) {
      excel::Range clear = *cells;
      // Removes the copied values and formulas but keeps the formats, and only within the Gantt's
      // own columns.
      clear.ClearContents();
    }
    const bool grayPast = VariableValue(nameGrayPast()) == "1";
    // Uses the reloaded body, so the index is right even when the body's first row has changed.
    long first = at - m_.body->Row() + 1, last = first + count - 1;
    unPlotAndResetWeekendShading(false, first, last, grayPast, TodayColumnGet());
  } catch (const vb::Error& e) {
    ReportError("AddLineItem error:  " + vb::errorText(e), "");
  }
}

}  // namespace dayloom
