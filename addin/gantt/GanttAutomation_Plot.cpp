// Redrawing: each task row's dates completed (a finish from start and duration, or start or duration
// after a finish edit) and its day cells painted in its category's style, with its label and the
// milestone mark.
#include <cmath>

#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/SaveSettings.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellFormat.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Math.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

// Turns each task row's start and length into a span of day columns and paints it.
// RecalcAllAndRedraw binds the sheet, loads the model, reads the plot settings and hands them to
// ReCalcAndRedrawOnly, which clears the plot area, completes the dates and calls plotRow for rows
// with a usable start and length. plotRow relies on m_ and dateLine_, so LoadGanttModel must have
// succeeded beforehand. Row and column indexes count from 1 inside the named ranges, while
// dateLine_ counts from 0.
const char* const kMilestone = "\u25C6";


// Four decimals of a day are about 8.6 seconds, enough to drop the noise that subtracting date
// serials leaves.
double round4(double x) { return vb::Round(x, 4); }

// The last day a task covers: a task ending at (or within a minute of) midnight covers the day
// before that midnight, never a day before its start.
double lastDayCovered(double start, double duration) {
  // Start 45000 with 3 days ends at 45003, a midnight, so the last day is 45002. With 2.5 days the
  // end 45002.5 is returned as it is, time included. With 0 days the day before would be 44999, so
  // the start is returned.
  const double end = start + duration;
  if (!isDateOnly(vb::Date(end), true)) return end;
  // Rounding instead of flooring matters for an end just short of midnight: 45002.9999 must count
  // as 45003.
  const double day = std::round(end) - 1;
  return day < std::floor(start) ? start : day;
}

// A start cell's value as a date: a date value, or a text that reads as one; a plain number is none.
std::optional<double> startOf(const vb::Variant& v) {
  if (v.isDate()) return v.dateValue();
  if (v.isString() && vb::IsDate(v)) return vb::CDate(v);
  return std::nullopt;
}

// Each step of a row after its position is found stands alone: a failure skips that step.
template <class F>
void step(F&& f) {
  try {
    f();
  } catch (const vb::Error&) {
  }
}

// Clears the row's texts (styles stay) and leaves the empty-text mark in its first cell.
void clearTexts(excel::Range& row) {
  row.ClearContents();
  row.Cells(1, 1).setText("");
}

}  // namespace

// The finish is the last day covered, not the midnight that ends the task. Callers must test ok,
// because the 0 returned on failure is itself a valid date serial.
vb::Date GanttAutomation::FinishFromDuration(vb::Date start, double duration, bool& ok) {
  ok = false;
  // Written as a negated comparison so that NaN is refused along with negative durations.
  if (!(duration >= 0) || !std::isfinite(start) || !std::isfinite(duration)) return 0;
  ok = true;
  return lastDayCovered(start, duration);
}

// Works in three stages: the span of day columns, then the styles, then the texts. A failure while
// finding the span is reported and leaves the row untouched; later failures skip just their own
// step.
void GanttAutomation::plotRow(vb::Date start, double duration, long rowIndex, const std::string& category, const std::string& plotItem,
                              bool inside, bool distributed) {
  long first = 0, last = 0;
  bool draw = true, beyondEnd = false;
  try {
    const long days = static_cast<long>(dateLine_.size());
    // Must precede front() and back(), which are undefined on an empty vector.
    if (days == 0) vb::raise(vb::err::SubscriptOutOfRange);
    const double lastDay = std::floor(lastDayCovered(start, duration));
    const double startDay = std::floor(start);
    const double firstDate = std::floor(vb::CDbl(dateLine_.front()));
    const double lastDate = std::floor(vb::CDbl(dateLine_.back()));
    const bool startsBefore = startDay < firstDate, startsAfter = !startsBefore && startDay > lastDate;
    const bool endsBefore = lastDay < firstDate, endsAfter = !endsBefore && lastDay > lastDate;
    // Tries the column that consecutive dates would give, so day 45004 on a line starting at 45000
    // is column 5. If that cell holds another date, as on a line with gaps, the whole line is
    // searched; a day not found raises.
    const auto position = [&](double day) -> long {
      const long guess = static_cast<long>(day - firstDate) + 1;
      if (guess >= 1 && guess <= days && std::floor(vb::CDbl(dateLine_[static_cast<std::size_t>(guess - 1)])) == day) return guess;
      for (long i = 1; i <= days; ++i)
        if (std::floor(vb::CDbl(dateLine_[static_cast<std::size_t>(i - 1)])) == day) return i;
      vb::raise(1004, "Unable to get the Match property of the WorksheetFunction class");
    };
    // A bar wholly outside the date line is not drawn; one that crosses an edge is cut there, and
    // beyondEnd records a cut on the right.
    if (startsBefore && endsBefore) {
      draw = false;
    } else if (startsAfter && endsAfter) {
      draw = false;
      beyondEnd = true;
    } else if (startsBefore && endsAfter) {
      first = 1, last = days, beyondEnd = true;
    } else if (startsBefore) {
      first = 1, last = position(lastDay);
    } else if (endsAfter) {
      first = position(startDay), last = days, beyondEnd = true;
    } else {
      first = position(startDay), last = position(lastDay);
    }
  } catch (const vb::Error& e) {
    ReportError("plotRow error " + vb::errorText(e), "");
    return;
  }

  excel::Range row = m_.chartBody->Rows(rowIndex);
  const long columns = row.ColumnsCount();
  std::string style;
  step([&] { style = StyleForCategory(category); });
  if (style.empty()) return;
  // Comes before the draw test, so the category cell gets its style even when the bar lies outside
  // the date line.
  step([&] { m_.category->Cells(rowIndex, 1).setStyle(style); });
  if (!draw) return;
  const bool milestone = duration <= 0;
  if (!milestone) {
    // Both ends are inclusive, hence the + 1: columns 3 to 5 make 3 cells.
    step([&] { row.Columns(first).Resize(1, last - first + 1).setStyle(style); });
    // A category holding both "file." and ".b" can carry its own fill colour as digits after the
    // ".b": "file.b255" fills with colour 255. This runs after the style is set, since the style
    // would otherwise replace the fill.
    step([&] {
      const std::string lower = vb::LCase(category);
      const std::size_t b = lower.find(".b");
      if (lower.find("file.") == std::string::npos || b == std::string::npos) return;
      const std::string digits = leadingDigits(category.substr(b + 2));
      if (!digits.empty()) row.Columns(first).Resize(1, last - first + 1).Interior().setColor(vb::CLng(vb::Variant(digits)));
    });
  }
  // With no label column chosen, old texts are still cleared and only the milestone mark is
  // written.
  if (plotItem.empty()) {
    step([&] { clearTexts(row); });
    if (milestone) step([&] { row.Cells(1, first).setText(kMilestone); });
    return;
  }
  std::string label;
  vb::Variant itemValue;
  step([&] {
    const excel::Range cell = GanttWorkSheet->Range(plotItem).Cells(rowIndex, 1);
    itemValue = cell.Value();
    label = cell.Text();
    // A column too narrow for its number shows ####, so the value is used instead. Error values
    // also begin with #, and for them the displayed text is kept.
    if (label.rfind('#', 0) == 0) label = itemValue.isError() ? label : vb::CStr(itemValue);
  });
  step([&] { clearTexts(row); });
  if (!inside) {
    // A bar cut at the right edge has no free day column after it for an outside label.
    if (beyondEnd) return;
    if (milestone) step([&] { row.Cells(1, first).setText(kMilestone); });
    // Each free day column is counted as 3.5 characters: with 2 columns left, a 10-character label
    // exceeds 7 and goes to the left of the bar.
    const long room = columns - last;
    // A label that would fall left of the first day column goes right of the bar.
    if (room * 3.5 < vb::Len(label) && first > 1) {
      step([&] {
        excel::Range cell = row.Cells(1, first - 1);
        cell.setText(label);
        // Right alignment keeps the end of the text against the bar and lets it run out to the
        // left.
        cell.setHorizontalAlignment(excel::xlRight);
      });
    } else {
      step([&] { row.Cells(1, last + 1).setText(label); });
    }
  } else if (distributed) {
    // A numeric item gets no label in this mode. An empty value also passes IsNumeric, hence the
    // second test.
    if (vb::IsNumeric(itemValue) && !itemValue.isEmpty()) return;
    step([&] { row.Cells(1, first).setText(label); });
  } else {
    step([&] { row.Cells(1, first).setText(milestone ? std::string(kMilestone) + label : label); });
  }
}

// kind 3 means a finish was edited, so start or duration is worked out from it; for other kinds,
// and for rows with an empty finish, the finish follows from the duration. changed is needed only
// when allRows is false.
void GanttAutomation::ReCalcAndRedrawOnly(bool allRows, const std::optional<excel::Range>& changed, int kind, const std::string& plotItem,
                                          bool inside, bool distributed, bool grayPast, long todayColumn, bool adjustDuration) {
  try {
    if (!GanttWorkSheet || !m_.start || m_.start->RowsCount() < 2) {
      MsgBoxLang(vb::Variant(vb::Array::of(
                     {vb::Variant("Gantt Chart cannot be Redrawn as the number of Gantt Rows is too small or the Gantt meta names are corrupt."),
                      vb::Variant("Diagrama Gantt no puede ser dibujador de nuevo ya que el número de filas Gantt es muy pequeño, o los "
                                  "nombres Meta Gantt están corruptos."),
                      vb::Variant(""), vb::Variant("")})),
                 forms::vbInformation, vb::Variant("Dayloom"));
      ReportError("ReCalcAndRedrawOnly error ", "");
      return;
    }
    excel::Worksheet sheet = *GanttWorkSheet;
    excel::Application& app = sheet.getApplication();
    // Without automatic calculation, formulas in the date columns could still show old results.
    if (app.Calculation() != excel::xlCalculationAutomatic) sheet.Calculate();
    const long firstBodyRow = m_.body->Row();
    long firstIndex = 1, lastIndex = m_.start->RowsCount();
    if (allRows) {
      ExcelAppAdapter host(app);
      UpdateStatusForm(&host, TranslateText("Preparing Plot Area", "Preparando Area de Gráfico", "Preparando uma área do gráfico", ""));
      long a = 0, b = 0;
      unPlotAndResetWeekendShading(true, a, b, grayPast, todayColumn);
    } else {
      if (!changed) vb::raise(vb::err::ObjectVariableNotSet);
      // Sheet rows become indexes within the body: a change in row 12 of a body starting at row 10
      // is index 3.
      firstIndex = changed->Row() - firstBodyRow + 1;
      lastIndex = firstIndex + changed->RowsCount() - 1;
      unPlotAndResetWeekendShading(false, firstIndex, lastIndex, grayPast, todayColumn);
    }
    const long count = lastIndex - firstIndex + 1;
    // One read per column for the rows at hand.
    const auto read = [&](const std::optional<excel::Range>& column) {
      // Entries start out empty, so a column the sheet lacks reads as empty cells and the loop
      // needs no special case.
      std::vector<vb::Variant> values(static_cast<std::size_t>(count));
      if (!column) return values;
      const vb::Variant v = column->Rows(firstIndex).Resize(count, 1).Value();
      // A one-cell range gives a single value, not an array.
      if (!v.isArray()) {
        values[0] = v;
        return values;
      }
      const vb::Array& a = v.array();
      for (long i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = a(a.LBound(1) + i, a.LBound(2));
      return values;
    };
    const std::vector<vb::Variant> starts = read(m_.start), categories = read(m_.category), durations = read(m_.duration),
                                   finishes = read(m_.finish);
    ExcelAppAdapter host(app);
    for (long i = 0; i < count; ++i) {
      const long index = firstIndex + i;
      const long sheetRow = firstBodyRow + index - 1;
      const std::size_t at = static_cast<std::size_t>(i);
      const std::optional<double> start = startOf(starts[at]);
      // A row without a usable start date is neither completed nor plotted.
      if (!start) continue;
      double plotStart = *start, duration = 0;
      bool plot = false;
      if (kind == 3 && !finishes[at].isEmpty()) {
        // The finish names the last day covered: the task ends at the midnight after it.
        const double finishDay = std::floor(vb::CDate(finishes[at]));
        // Finish 45002 means the task ends at 45003; with start 45000 that makes 3 days, the
        // reverse of FinishFromDuration.
        const double end = finishDay + 1;
        // Either the start stays and the duration is recalculated, or the duration stays and the
        // start moves. Without a duration column only the first is possible.
        if (adjustDuration || !m_.duration) {
          if (std::floor(plotStart) <= finishDay) {
            duration = round4(end - plotStart);
          } else {
            // A finish earlier than the start collapses the task to a milestone on the finish day.
            duration = 0;
            plotStart = finishDay;
            m_.start->Cells(index, 1).setValue(vb::Variant::date(plotStart));
          }
          if (m_.duration) m_.duration->Cells(index, 1).setValue(vb::Variant(duration));
        } else {
          duration = vb::CDbl(durations[at]);
          // Finish 45002 with 3 days gives start 45000.
          plotStart = round4(end - duration);
          m_.start->Cells(index, 1).setValue(vb::Variant::date(plotStart));
        }
        if (m_.finish) {
          bool ok = false;
          const double finish = FinishFromDuration(plotStart, duration, ok);
          // The cell is written only when its date differs, so a finish that already agrees is
          // left alone.
          if (ok && !(finishes[at].isDate() && finishes[at].dateValue() == finish))
            m_.finish->Cells(index, 1).setValue(vb::Variant::date(finish));
        }
        plot = true;
      } else if (m_.duration) {
        step([&] {
          // A duration shown in a time format reads as a date: its number is the days.
          const vb::Variant& d = durations[at];
          // Emptiness is tested first because an empty value counts as numeric and would otherwise
          // plot as a zero-length milestone.
          if (d.isEmpty() || !(d.isDate() || vb::IsNumeric(d))) return;
          duration = vb::CDbl(d);
          bool ok = false;
          const double finish = FinishFromDuration(plotStart, duration, ok);
          // A negative duration leaves ok false, so the row is not plotted.
          plot = ok;
          if (ok && m_.finish && !(finishes[at].isDate() && finishes[at].dateValue() == finish))
            m_.finish->Cells(index, 1).setValue(vb::Variant::date(finish));
        });
      }
      if (!plot) continue;
      plotRow(plotStart, duration, index, categories[at].isError() ? "" : vb::CStr(categories[at]), plotItem, inside, distributed);
      if (sheetRow % 10 == 0 && sheetRow > 1)
        UpdateStatusForm(&host, TranslateText("Plotting row ", "Dibujando Fila ", "Desenhando a Linha ", "") + std::to_string(sheetRow));
    }
  } catch (const vb::Error& e) {
    ReportError("ReCalcAndRedrawOnly error " + vb::errorText(e), "");
  }
}

// Gives 0 when today lies before the date line and one past its last column when after it. In
// between, the column comes from subtraction, which takes the dates as consecutive: today 45004 on
// a line starting at 45000 is column 5.
long GanttAutomation::todayColumn() const {
  long today = 0;
  try {
    today = vb::CLng(vb::Variant(VariableValue(nameGanttToday())));
  } catch (const vb::Error&) {
  }
  // A blank or unreadable setting leaves 0, which means the computer's own date.
  if (today == 0) today = static_cast<long>(std::floor(vb::Now()));
  const long days = m_.dateLine ? m_.dateLine->ColumnsCount() : 0;
  if (dateLine_.empty()) return 0;
  const long first = static_cast<long>(std::floor(vb::CDbl(dateLine_.front())));
  const long last = static_cast<long>(std::floor(vb::CDbl(dateLine_.back())));
  if (today < first) return 0;
  if (today > last) return days + 1;
  return today - first + 1;
}

void GanttAutomation::RecalcAllAndRedraw(const excel::Worksheet& sheet, bool quiet) {
  // Must come before LoadGanttModel, which reads names from the bound sheet.
  setGanttWorkSheet(sheet);
  excel::Application& app = sheet.getApplication();
  {
    ExcelAppAdapter host(app);
    UpdateStatusForm(&host, TranslateText("Redrawing Gantt Chart", "Re-dibujando Diagrama Gantt", "Re-dibujando Diagrama Gantt", ""),
                     vb::Variant());
  }
  if (!LoadGanttModel(quiet)) return;
  SaveSettings guard;
  guard.init(app, false);
  const bool grayPast = VariableValue(nameGrayPast()) == "1";
  long today = 0;
  std::string plotItem;
  bool inside = false, distributed = false, adjust = false;
  try {
    today = todayColumn();
    plotItem = VariableValue(namePlotItem());
    inside = VariableValue(namePlotInBar()) == "1";
    distributed = VariableValue(namePlotDistributed()) == "1";
    adjust = VariableValue(nameAdjustDuration()) == "1";
  } catch (const vb::Error& e) {
    ReportError("RecalcAllAndRedraw error: " + vb::errorText(e), "");
  }
  // Any kind but 3 derives finishes from durations, so a full redraw never moves a start.
  ReCalcAndRedrawOnly(true, std::nullopt, 4, plotItem, inside, distributed, grayPast, today, adjust);
}

}  // namespace dayloom
