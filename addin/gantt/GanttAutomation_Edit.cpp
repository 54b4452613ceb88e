// Edits of an automated sheet: the rows of each edited Start, Duration, Category and Finish cell
// recalculated and redrawn once per edit, then the cells whose formulas read them.
#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/SaveSettings.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {
namespace {


// A column the model did not load, or an Intersect that raises, counts as not touched by the edit.
std::optional<excel::Range> intersectIgnoring(const excel::Range& a, const std::optional<excel::Range>& b) {
  if (!b) return std::nullopt;
  try {
    return excel::Intersect(a, *b);
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

}  // namespace

// Runs in two levels that share rowsDone_, cellsDone_ and batchGuard_. The top-level call empties
// the sets, creates the guard, redraws the edited rows, then calls itself with isTopLevel false
// for each dependent cell; those calls return before looking for dependents of their own. Pass
// false only while a top-level call is running, since batchGuard_ is dereferenced without a check.
void GanttAutomation::GanttWorkSheetChange_WithPreventRedoSame(const excel::Range& target, bool isTopLevel) {
  if (!GanttWorkSheet) return;
  const bool same = target.Parent().Name() == GanttWorkSheet->Name();
  if (isTopLevel) {
    if (!same) return;
    rowsDone_.clear();
    cellsDone_.clear();
    batchGuard_ = std::make_unique<SaveSettings>();
  }
  if (!same) return;
  const auto endBatch = [&] {
    batchGuard_.reset();
    rowsDone_.clear();
    cellsDone_.clear();
  };
  const excel::Worksheet sheet = *GanttWorkSheet;
  struct Entry {
    std::optional<excel::Range> cells;
    int kind;
  };
  // The order decides which kind wins, because rowsDone_ is keyed by rows and not by column: an
  // edit of Start and Duration in row 5 gives both entries the key "x$A$5", so only kind 1 runs.
  const Entry entries[] = {{intersectIgnoring(target, m_.start), 1},
                           {intersectIgnoring(target, m_.duration), 2},
                           {intersectIgnoring(target, m_.category), 4},
                           {intersectIgnoring(target, m_.finish), 3}};
  excel::Range base = target;
  bool settingsRead = false;
  std::string plotItem;
  bool inside = false, distributed = false, adjust = false, grayPast = false;
  long today = 0;
  try {
    for (const Entry& entry : entries) {
      if (!entry.cells) continue;
      if (isTopLevel) {
        // The rows' Start, Duration and Finish cells join the edited ones, so formulas reading any
        // of the three are found below. An edit outside the four columns leaves base as target,
        // and a Start formula that reads it is still reached.
        base = target;
        const excel::Range rows = target.EntireRow();
        for (const std::optional<excel::Range>* column : {&m_.start, &m_.duration, &m_.finish})
          if (const std::optional<excel::Range> part = intersectIgnoring(rows, *column)) base = excel::Union(base, *part);
      }
      const std::optional<excel::Range> first = intersectIgnoring(entry.cells->EntireRow(), sheet.Columns(1));
      const std::string key = "x" + (first ? first->Address() : entry.cells->Address());
      if (!rowsDone_.insert(key).second) continue;
      batchGuard_->init(sheet.getApplication(), false);
      if (!settingsRead) {
        plotItem = VariableValue(namePlotItem());
        inside = VariableValue(namePlotInBar()) == "1";
        distributed = VariableValue(namePlotDistributed()) == "1";
        adjust = VariableValue(nameAdjustDuration()) == "1";
        grayPast = VariableValue(nameGrayPast()) == "1";
        today = TodayColumnGet();
        settingsRead = true;
      }
      ReCalcAndRedrawOnly(false, entry.cells, entry.kind, plotItem, inside, distributed, grayPast, today, adjust);
    }
  } catch (const vb::Error& e) {
    ReportError("GanttWorkSheetChange_WithPreventRedoSame: " + vb::errorText(e), "");
    if (isTopLevel) endBatch();
    return;
  }
  if (!isTopLevel) return;
  std::optional<excel::Range> dependents;
  try {
    // Excel raises an error when a range has no dependents; that simply ends the edit here.
    dependents = base.Dependents();
  } catch (const vb::Error&) {
  }
  if (dependents) {
    for (const excel::Range& area : dependents->Areas())
      for (long i = 1; i <= area.Count(); ++i) {
        const excel::Range cell = area.Cells(i);
        if (cell.Parent().Name() != sheet.Name()) continue;
        if (!cellsDone_.insert(cell.Address()).second) continue;
        GanttWorkSheetChange_WithPreventRedoSame(cell, false);
      }
  }
  endBatch();
}

// With a timeline from 45000 to 45030, today 45010 gives 11, 44999 gives 0 and 45031 gives 32. A
// setting that is missing, not a number or 0 means the current date, its time cut off.
long GanttAutomation::TodayColumnGet() {
  long today = 0;
  try {
    today = vb::CLng(vb::Variant(VariableValue(nameGanttToday())));
  } catch (const vb::Error&) {
  }
  if (today == 0) today = static_cast<long>(vb::Now());
  long first = 0, last = 0;
  try {
    // A missing cell makes value() throw std::bad_optional_access, which is not a vb::Error, hence
    // the wider catch.
    first = vb::CLng(TimelineFirstCell().value().Value2());
  } catch (const std::exception& e) {
    ReportError(std::string("TodayColumnGet error ") + e.what(), "");
  }
  if (today < first) return 0;
  try {
    last = vb::CLng(TimelineLastCell().value().Value2());
  } catch (const std::exception& e) {
    ReportError(std::string("TodayColumnGet error ") + e.what(), "");
  }
  long count = 0;
  try {
    count = GanttWorkSheet->Range("Dayloom.DateLine").ColumnsCount();
  } catch (const vb::Error&) {
  }
  if (today > last) return count + 1;
  return today - first + 1;
}

}  // namespace dayloom
