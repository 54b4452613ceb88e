// The schedule template. Helper columns stand on both sides of the grid (the look-up texts on the
// left, a spare column on the right) so that the builder's column moves never reach the grid's
// neighbours.
#include "office/xlam/ScheduleTemplate.h"

#include <string>

#include "platform/excel/CellExtras.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"

namespace addin_workbook {
namespace {

using L = ScheduleLayout;
// Excel colours keep red in the lowest byte, so this is red 0, green 0x33, blue 0x66: a dark blue.
constexpr long kHeaderFill = 0x663300;
constexpr long kGridColor = 0xC0C0C0;

// Both corners belong to the block, so callers pass the last row and column, not one past them.
excel::Range block(const excel::Worksheet& s, long top, long left, long bottom, long right) {
  return s.Range(s.Cells(top, left), s.Cells(bottom, right));
}

void name(const excel::Worksheet& s, const std::string& n, const excel::Range& r) { s.getNames().Add(n, r); }

}  // namespace

// Slots are quarter hours counted from midnight. Slot 0 is "12 am"; slot 50 is hour 12 with 2 * 15
// minutes, "12:30 pm"; slot 53 is "1:15 pm". The minutes are 0, 15, 30 or 45, so no zero padding
// is needed.
std::string scheduleSlotText(long slot) {
  const long hour = slot / 4, minutes = (slot % 4) * 15;
  const long shown = hour % 12 == 0 ? 12 : hour % 12;
  std::string text = std::to_string(shown);
  if (minutes) text += ":" + std::to_string(minutes);
  return text + (hour < 12 ? " am" : " pm");
}

void buildScheduleTemplate(excel::Worksheet s) {
  // The sheet-wide font comes first; set later, it would overwrite the title's size of 12.
  s.Cells().Font().setName("Arial");
  s.Cells().Font().setSize(8);

  excel::Range title = block(s, L::kTitleRow, L::kLabelColumn, L::kTitleRow, L::kLastDay);
  s.Cells(L::kTitleRow, L::kLabelColumn).setValue(vb::Variant("Schedule"));
  title.Font().setBold(true);
  title.Font().setSize(12);
  name(s, "ScheduleTitle", title);

  excel::Range start = s.Cells(L::kHeaderRow, L::kFirstDay);
  start.setValue(vb::Variant::date(46097));  // Monday 16 March 2026; every build writes its own
  // Named before the loop below, whose formulas refer to it.
  name(s, "StartScedDate", start);
  for (long d = 0; d < L::kDays; ++d) {
    // Each day takes two columns, and its date goes in the left one because a merged cell keeps
    // the upper left value.
    const long column = L::kFirstDay + 2 * d;
    // Day 0 holds the date itself and the others add to it, as in "=StartScedDate + 3", so a new
    // start date moves the whole week.
    if (d) s.Cells(L::kHeaderRow, column).setValue(vb::Variant("=StartScedDate + " + std::to_string(d)));
    excel::Range day = block(s, L::kHeaderRow, column, L::kHeaderRow, column + 1);
    day.Merge();
    day.setHorizontalAlignment(excel::xlCenter);
    day.setNumberFormat("ddd m/d");
    block(s, L::kHeaderRow, column, L::kLastSlot, column + 1).BorderAround(excel::xlContinuous, excel::xlThin);
  }
  excel::Range header = block(s, L::kHeaderRow, L::kLabelColumn, L::kHeaderRow, L::kLastDay);
  header.Interior().setColor(kHeaderFill);
  header.Font().setColor(0xFFFFFF);
  header.Font().setBold(true);

  // The look-up column keeps the dialog's texts; the labels are times, so that the chosen time
  // display (a number format the build sets) shows them as it shows the entries.
  for (long k = 0; k < L::kSlots; ++k) {
    const long row = L::kFirstSlot + k;
    s.Cells(row, L::kLookUpColumn).setText(scheduleSlotText(k));
    // Times are fractions of a day: with 96 slots, k = 36 gives 0.375, shown as 9 AM. Only the
    // first slot of an hour gets a label.
    if (k % 4 == 0) s.Cells(row, L::kLabelColumn).setValue(vb::Variant(static_cast<double>(k) / L::kSlots));
  }
  // Hidden from view only; the TimeLookUp name below still reaches the texts.
  s.Columns(L::kLookUpColumn).setHidden(true);
  for (long h = 0; h < 24; ++h) {
    // An hour covers four rows and has a line just along its top: hour 9 begins 36 rows below the
    // first slot.
    excel::Range hour = block(s, L::kFirstSlot + 4 * h, L::kLabelColumn, L::kFirstSlot + 4 * h + 3, L::kLastDay);
    hour.Borders(excel::xlEdgeTop).setLineStyle(excel::xlContinuous);
    hour.Borders(excel::xlEdgeTop).setColor(kGridColor);
  }
  excel::Range labels = block(s, L::kFirstSlot, L::kLabelColumn, L::kLastSlot, L::kLabelColumn);
  labels.setNumberFormat("h AM/PM");
  labels.setHorizontalAlignment(excel::xlRight);
  labels.setVerticalAlignment(excel::xlTop);

  // The all-day rows end directly above the first slot, so this table and AptTable meet without
  // overlapping.
  name(s, "DailyAptTable", block(s, L::kFirstAllDay, L::kFirstDay, L::kFirstSlot - 1, L::kLastDay));
  block(s, L::kFirstSlot - 1, L::kLabelColumn, L::kFirstSlot - 1, L::kLastDay).Borders(excel::xlEdgeBottom).setLineStyle(excel::xlContinuous);
  excel::Range slots = block(s, L::kFirstSlot, L::kFirstDay, L::kLastSlot, L::kLastDay);
  slots.setVerticalAlignment(excel::xlTop);
  name(s, "AptTable", slots);
  name(s, "TimeLookUp", block(s, L::kFirstSlot, L::kLookUpColumn, L::kLastSlot, L::kLookUpColumn));
  name(s, "WeekSchedule", block(s, L::kHeaderRow, L::kLabelColumn, L::kLastSlot, L::kLastDay));
  // Same as WeekSchedule but with the title row on top; the print area below uses this same block,
  // so change the two together.
  name(s, "WeekScheduleAsPict", block(s, L::kTitleRow, L::kLabelColumn, L::kLastSlot, L::kLastDay));

  s.Columns(1).setColumnWidth(2);
  s.Columns(L::kLookUpColumn + 1).setColumnWidth(1);
  s.Columns(L::kLabelColumn).setColumnWidth(7);
  for (long c = L::kFirstDay; c <= L::kLastDay; ++c) s.Columns(c).setColumnWidth(9);
  s.Columns(L::kRightHelper).setColumnWidth(2);

  excel::PageSetup page = s.PageSetup();
  // 2 is Excel's xlLandscape.
  page.setOrientation(2);
  page.setPrintArea(block(s, L::kTitleRow, L::kLabelColumn, L::kLastSlot, L::kLastDay).Address());
}

}  // namespace addin_workbook
