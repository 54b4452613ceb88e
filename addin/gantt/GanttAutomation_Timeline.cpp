// The day-per-column timeline: built once at insertion, shaded for today, the past and the weekends
// before bars are drawn again, and its weekend columns shown or squeezed.
#include <algorithm>
#include <cmath>

#include "addin/gantt/FormGanttTimeline.h"
#include "addin/gantt/GanttAutomation.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProj_Excel_Comments.h"
#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/SaveSettings.h"
#include "platform/excel/Application.h"
#include "platform/excel/Names.h"
#include "platform/excel/ObjectViews.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Math.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

// Excel keeps red in the lowest byte, so the hex digits read blue, green, red: D5 is 213, 8D is
// 141 and 53 is 83.
constexpr long kHeaderFont = 0xD58D53;    // RGB(83, 141, 213)
constexpr long kHeaderPast = 0xD7B395;    // RGB(149, 179, 215)
constexpr long kWhite = 0xFFFFFF;
// Narrow but not zero: a width of 0 would hide the column, and LastVisibleDateCell would pass over
// it.
constexpr double kSqueezedWeekend = 0.16;
// Both the change made by one widen or narrow step and the smallest width that narrowing reaches.
constexpr double kWidthStep = 0.15;
// Passed as the width to ask for one step from the stored width.
constexpr double kNoWidth = -1;

// Dates are compared as whole days, so a small rounding error in a serial can't make two equal
// days differ.
long dayNumber(double serial) { return static_cast<long>(vb::roundHalfEven(serial)); }

// The time of day is cut off, not rounded, so late Friday evening doesn't count as Saturday.
bool isWeekend(double serial) {
  const int day = vb::Weekday(vb::Date(std::floor(serial)));
  return day == vb::vbSunday || day == vb::vbSaturday;
}

// The border macro of the add-in workbook; without the add-in (or when it fails) no border is drawn.
void runBorderMacro(excel::Application& app, const char* macro, const excel::Range& column, bool flag) {
  try {
    app.Run(macro, {excel::rangeObject(column), vb::Variant(flag)});
  } catch (const vb::Error&) {
  }
}

}  // namespace

// Fits the sheet's prototype timeline to the dates asked for and returns an empty text, or the
// error text on failure. The order matters: the dates must still be live formulas while weeks are
// added, and must be plain values before the leading columns go.
std::string GanttAutomation::BuildTimelineHeader(const excel::Worksheet& sheet, vb::Date& startDate, vb::Date endDate) {
  try {
    excel::Range chart = sheet.Range("Dayloom.GanttChart");
    excel::Range body = sheet.Range("Dayloom.GanttChartBody");
    excel::Range line = sheet.Range("Dayloom.DateLine");
    const vb::Date sunday = weekStartDate(startDate);
    sheet.Range("Dayloom.TimeLineFirstSunday").setValue(vb::Variant::date(sunday));
    sheet.Calculate();

    // Looks the range up on each call, because inserting and deleting columns changes where the
    // date line ends.
    const auto lastDate = [&] {
      const excel::Range l = sheet.Range("Dayloom.DateLine");
      return vb::CDbl(l.Cells(1, l.ColumnsCount()).Value2());
    };
    if (dayNumber(lastDate()) != dayNumber(endDate)) {
      // Lengthened whenever the end lies past the last day, also by 1 to 7 days, so the timeline
      // always reaches the end asked for.
      const long missing = dayNumber(endDate) - dayNumber(lastDate());
      if (missing > 0) {
        // Rounds up to whole weeks: 8 missing days give (8 + 6) / 7 = 2 weeks, or 14 columns, and
        // the 6 surplus days are cut off below.
        const long weeks = (missing + 6) / 7;
        excel::Range week = sheet.Range("Dayloom.PrototypeWeek");
        const double width = week.Columns(1).ColumnWidth();
        // Taken before the insertion, because the new columns start where the prototype week stood
        // and push it to the right.
        const long at = week.Column();
        week.Copy();
        week.Resize(week.RowsCount(), weeks * 7).Insert();
        // The new day columns as wide as the week they copy.
        sheet.Range(sheet.Cells(1, at), sheet.Cells(1, at + weeks * 7 - 1)).EntireColumn().setColumnWidth(width);
        sheet.Calculate();
      }
      const long extra = dayNumber(lastDate()) - dayNumber(endDate);
      if (extra > 0) {
        excel::Range link = sheet.Range("Dayloom.GanttLink");
        link.Copy(link.Offset(0, -(extra + 1)));
        body = sheet.Range("Dayloom.GanttChartBody");
        // Removes the last columns of the body: with 35 columns and 3 extra days, deletion starts
        // at column 33.
        body.Columns(body.ColumnsCount() - extra + 1).Resize(body.RowsCount(), extra).EntireColumn().Delete();
      }
    }
    line = sheet.Range("Dayloom.DateLine");
    // Replaces the formulas by their results, so dates that were computed from the leading columns
    // survive the deletion of those columns.
    line.setValue(line.Value());
    // The timeline was laid out from a Sunday. A start on Wednesday gives a lead of 3, and Sunday
    // to Tuesday are removed.
    const long lead = dayNumber(startDate) - dayNumber(sunday);
    if (lead > 0) sheet.Range("Dayloom.GanttChartBody").Columns(1).Resize(1, lead).EntireColumn().Delete();

    line = sheet.Range("Dayloom.DateLine");
    chart = sheet.Range("Dayloom.GanttChart");
    const long count = line.ColumnsCount();
    const vb::Variant values = line.Value2();
    vb::Array captions(1, 1, 1, count);
    // Excel returns a single value, not an array, for a range of one cell.
    const auto dateAt = [&](long i) { return count == 1 ? vb::CDbl(values) : vb::CDbl(values.array()(1, i)); };
    // The apostrophe keeps the caption as text; without it Excel would turn a month and year into
    // a date.
    const auto caption = [](double serial) { return "'" + vb::Format(vb::Variant::date(serial), "Mmmm YYYY"); };
    for (long i = 1; i < count; ++i) {
      if (vb::Day(dateAt(i)) != 1) continue;
      captions(1, i) = vb::Variant(caption(dateAt(i)));
      // The month border belongs to the right edge of the day before the first, so a timeline that
      // begins on the first gets none there.
      if (i > 1) runBorderMacro(sheet.getApplication(), "GanttBorderRight", chart.Columns(i - 1), false);
    }
    const int firstDay = vb::Day(dateAt(1));
    // A timeline that starts within a month names it over its first day, unless the next month's
    // caption would follow too closely. A start on the 22nd leaves at least 7 columns, even in
    // February. A start on the first was handled in the loop.
    if (firstDay > 1 && firstDay < 23) captions(1, 1) = vb::Variant(caption(dateAt(1)));
    line.Offset(-1, 0).setValue(vb::Variant(captions));
    return "";
  } catch (const vb::Error& e) {
    return vb::errorText(e);
  }
}

// Clears the drawn bars from the given rows by shading them afresh. With resetHeader the row
// arguments are overwritten to cover the whole body, and the caller sees the new values.
// todayColumn counts from 1; at or past the last day, everything is shaded as past.
void GanttAutomation::unPlotAndResetWeekendShading(bool resetHeader, long& firstRow, long& lastRow, bool grayPast, long todayColumn) {
  try {
    if (!m_.chartBody || !m_.dateLine || !m_.dayOfTheWeek) vb::raise(vb::err::ObjectVariableNotSet);
    const excel::Range body = *m_.chartBody;
    const long days = m_.dateLine->ColumnsCount();
    if (resetHeader) {
      firstRow = 1;
      lastRow = body.RowsCount();
      const excel::Worksheet sheet = *GanttWorkSheet;
      excel::Range header = sheet.Range(m_.dateLine->Cells(1, 1), m_.dayOfTheWeek->Cells(1, m_.dayOfTheWeek->ColumnsCount()));
      header.Font().setColor(kHeaderFont);
      header.Font().setBold(false);
      m_.dayOfTheWeek->ClearComments();
      // Today's column is made bold and labelled, and takes the past colour along with the days
      // before it.
      if (grayPast && todayColumn >= 1) {
        header.Columns(todayColumn).Font().setBold(true);
        formatTextBoxShape(m_.dayOfTheWeek->Cells(1, todayColumn), "Today");
        header.Columns(1).Resize(header.RowsCount(), todayColumn).Font().setColor(kHeaderPast);
      }
    }
    excel::Range block = body.Rows(firstRow).Resize(lastRow - firstRow + 1, body.ColumnsCount());
    if (todayColumn > 0 && grayPast) {
      // Handled apart because no column is left to the right of today. With 30 days and today in
      // column 10, the other branch shades 1 to 10 and whitens from 11 on.
      if (todayColumn >= days) {
        block.setStyle("Dayloom_Gantt_Past");
      } else {
        block.Columns(1).Resize(block.RowsCount(), todayColumn).setStyle("Dayloom_Gantt_Past");
        block.Columns(todayColumn + 1).Resize(block.RowsCount(), body.ColumnsCount() - todayColumn).Interior().setColor(kWhite);
      }
    } else {
      block.Interior().setColor(kWhite);
    }
    // Runs last so that weekends show on top of both the past shading and the white. The loop is
    // bounded by the stored dates as well as by the columns, since the two are counted separately.
    for (long i = 1; i <= days && i <= static_cast<long>(dateLine_.size()); ++i) {
      const vb::Variant& date = dateLine_[static_cast<std::size_t>(i - 1)];
      if ((date.isDate() || vb::IsNumeric(date)) && isWeekend(vb::CDbl(date))) {
        excel::Range column = block.Columns(i);
        column.setStyle("Dayloom_Gantt_Weekend");
      }
    }
  } catch (const vb::Error& e) {
    ReportError("unPlotAndResetWeekendShading error: " + vb::errorText(e), "");
  }
}

// Weekends count as shown unless the sheet holds a number other than 1; a missing, faulty or
// non-numeric value means shown.
bool GanttAutomation::ShowWeekends() const {
  if (!GanttWorkSheet) return true;
  try {
    const vb::Variant v = sheetNameValue("Dayloom_Gantt_ShowWeekends");
    if (v.isError() || !vb::IsNumeric(v)) return true;
    return vb::CDbl(v) == 1;
  } catch (const vb::Error&) {
    return true;
  }
}

// Showing gives the visible columns one common width, while hiding only squeezes the weekends.
// Each step swallows its own failure, so the choice is stored even when the widths could not be
// set.
void GanttAutomation::setShowWeekends(bool show) {
  if (!GanttWorkSheet) return;
  const excel::Worksheet sheet = *GanttWorkSheet;
  const auto step = [](auto&& f) {
    try {
      f();
    } catch (const vb::Error&) {
    }
  };
  std::optional<excel::Range> visible;
  // Only visible days are considered, because setting a width on a column hidden by
  // ApplyTimelineSettings would bring it back.
  step([&] { visible = sheet.Range("Dayloom.DateLine").SpecialCells(excel::xlCellTypeVisible); });
  if (show) {
    double width = 0;
    // Val gives 0 for a text that holds no number, so an unusable stored width leads to 1.0 below.
    step([&] { width = vb::Val(VariableValue("Dayloom_Gantt_TimeLineColWidth")); });
    if (width == 0) width = 1.0;
    step([&] {
      if (!visible) return;
      const std::vector<excel::Range> areas = visible->Areas();
      const excel::Range last = areas.back();
      sheet.Range(areas.front().Cells(1, 1), last.Cells(1, last.ColumnsCount())).EntireColumn().setColumnWidth(width);
    });
  } else {
    SaveSettings guard;
    step([&] { guard.init(sheet.getApplication(), false); });
    step([&] {
      if (!visible) return;
      // Hidden columns split the visible cells into separate areas, so each area is walked by its
      // own index.
      for (const excel::Range& area : visible->Areas())
        for (long i = 1; i <= area.ColumnsCount(); ++i) {
          const vb::Variant date = area.Cells(1, i).Value2();
          if (vb::IsNumeric(date) && isWeekend(vb::CDbl(date))) area.Columns(i).EntireColumn().setColumnWidth(kSqueezedWeekend);
        }
    });
  }
  step([&] { addRangeNameLocal(sheet, "Dayloom_Gantt_ShowWeekends", std::nullopt, show ? "1" : "0"); });
}

// Shared by widening and narrowing. The new width is stored only after it has been applied, so a
// failed attempt doesn't shift the starting point of the next step.
void GanttAutomation::setTimelineWidth(double toValueWidth, double step, const char* failure) {
  SaveSettings guard;
  try {
    if (!GanttWorkSheet) vb::raise(vb::err::ObjectVariableNotSet);
    const excel::Worksheet sheet = *GanttWorkSheet;
    guard.init(sheet.getApplication(), false);
    // A width asked for is used as it is, also below the narrowing floor.
    double width = toValueWidth;
    if (toValueWidth == kNoWidth) {
      // Without a readable stored width there is nothing to step from: fail rather than guess.
      const std::string stored = VariableValue("Dayloom_Gantt_TimeLineColWidth");
      if (!vb::IsNumeric(vb::Variant(stored))) vb::raise(vb::err::TypeMismatch);
      width = vb::CDbl(vb::Variant(stored)) + step;
      // Narrowing stops at the floor: a stored 0.25 less 0.15 would be 0.1, so 0.15 is used.
      if (step < 0 && width < kWidthStep) width = kWidthStep;
    }
    const std::optional<excel::Range> first = FirstVisibleDateCell();
    const std::optional<excel::Range> last = LastVisibleDateCell();
    if (!first || !last) vb::raise(vb::err::ObjectVariableNotSet);
    sheet.Range(*first, *last).EntireColumn().setColumnWidth(width);
    // The width has just been spread over the weekends too, so they are squeezed again when they
    // are meant to be out of the way.
    if (!ShowWeekends()) setShowWeekends(false);
    addRangeNameLocal(sheet, "Dayloom_Gantt_TimeLineColWidth", std::nullopt, vb::CStr(vb::Variant(width)));
  } catch (const vb::Error& e) {
    ReportError(failure + vb::errorText(e), "");
  }
}

void GanttAutomation::doWiddenTimeline(double toValueWidth) { setTimelineWidth(toValueWidth, kWidthStep, "doWiddenTimeline fail: "); }

void GanttAutomation::doNarrowTimeline(double toValueWidth) { setTimelineWidth(toValueWidth, -kWidthStep, "doNarrowTimeline fail: "); }

// Limits the view to the given dates by hiding day columns, without deleting any. Errors are not
// caught here, so the caller must handle them.
void GanttAutomation::ApplyTimelineSettings(vb::Date startDate, vb::Date endDate) {
  if (!GanttWorkSheet) vb::raise(vb::err::ObjectVariableNotSet);
  const excel::Worksheet sheet = *GanttWorkSheet;
  SaveSettings guard;
  guard.init(sheet.getApplication(), false);
  const excel::Range line = sheet.Range("Dayloom.DateLine");
  const long count = line.ColumnsCount();
  // Everything is shown first; otherwise days hidden by an earlier, narrower choice would stay
  // hidden.
  line.EntireColumn().setHidden(false);
  const long before = dayNumber(startDate) - dayNumber(vb::CDbl(line.Cells(1, 1).Value2()));
  // A line that begins on the 1st with a start on the 5th hides 4 columns. The count is capped, so
  // a start after the whole line stays within it.
  if (before > 0) line.Columns(1).Resize(1, std::min(before, count)).EntireColumn().setHidden(true);
  const long after = dayNumber(vb::CDbl(line.Cells(1, count).Value2())) - dayNumber(endDate);
  if (after > 0) {
    // With 31 days and an end 5 days before the last, hiding starts at column 27 and covers 5
    // columns. An end before the whole line is held at column 1.
    const long from = std::max(1L, count - after + 1);
    line.Columns(from).Resize(1, count - from + 1).EntireColumn().setHidden(true);
  }
}

// Switches to the given sheet when its name differs from the current one, loading its model first.
// False means that the load failed, the dialog could not start or nothing was applied.
bool GanttAutomation::ShowSetTimeLine(const excel::Worksheet& aGanttSheet) {
  if (!GanttWorkSheet || aGanttSheet.Name() != GanttWorkSheet->Name()) {
    setGanttWorkSheet(aGanttSheet);
    if (!LoadGanttModel(false)) return false;  // the loader has said why
  }
  FormGanttTimeline dialog;
  bool applied = false;
  if (dialog.init(GanttWorkSheet->getApplication(), *this)) {
    dialog.show(forms::vbModal);
    applied = dialog.applied();
  }
  // The outcome has already been read, so a failure while unloading can't change it.
  vb::resumeNext([&] { dialog.unload(); });
  return applied;
}

// When no visible cell can be found, the answer is the first day of the line, and that is empty
// only when there is no sheet or no date line.
std::optional<excel::Range> GanttAutomation::FirstVisibleDateCell() const {
  const std::optional<excel::Range> first = TimelineFirstCell();
  try {
    if (GanttWorkSheet) return GanttWorkSheet->Range("Dayloom.DateLine").SpecialCells(excel::xlCellTypeVisible).Cells(1, 1);
  } catch (const vb::Error&) {
  }
  return first;
}

// Walks in from the right because a hidden column reports a width of 0; a squeezed weekend still
// counts as visible. If every day is hidden, the last day of the line is returned.
std::optional<excel::Range> GanttAutomation::LastVisibleDateCell() const {
  try {
    if (GanttWorkSheet) {
      const excel::Range line = GanttWorkSheet->Range("Dayloom.DateLine");
      for (long i = line.ColumnsCount(); i >= 1; --i)
        if (line.Columns(i).ColumnWidth() != 0) return line.Cells(1, i);
    }
  } catch (const vb::Error&) {
  }
  return TimelineLastCell();
}

std::optional<excel::Range> GanttAutomation::TimelineFirstCell() const {
  try {
    if (GanttWorkSheet) return GanttWorkSheet->Range("Dayloom.DateLine").Cells(1, 1);
  } catch (const vb::Error&) {
  }
  return std::nullopt;
}

std::optional<excel::Range> GanttAutomation::TimelineLastCell() const {
  try {
    if (GanttWorkSheet) {
      const excel::Range line = GanttWorkSheet->Range("Dayloom.DateLine");
      return line.Cells(1, line.ColumnsCount());
    }
  } catch (const vb::Error&) {
  }
  return std::nullopt;
}

}  // namespace dayloom
