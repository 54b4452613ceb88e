// The schedule's entries: holidays and all-day parts into the rows above the grid, timed parts
// into the 15-minute grid, two side by side a day and the rest kept for the list under the grid.
// Every outside text goes in literally, so a subject such as "=1+1" or "3/4" stays what it was.
#include <cmath>
#include <string>

#include "addin/builder/BuilderSteps.h"
#include "addin/builder/DayFill.h"
#include "addin/builder/ScheduleSlots.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/Globals_OptionLists.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProj_Excel_Cells.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

// These colours hold red in the lowest byte and blue in the highest. 0x0000FF is therefore pure
// red, and 0x993333 is a dark blue with 0x99 blue and 0x33 each of green and red.
constexpr ColorLong kBankHolidayFont = 0x0000FF;
constexpr ColorLong kHolidayFont = 0x993333;
constexpr const char* kContinued = "...";

// Null is caught before CStr, which raises an error on it. Empty, Null and "" thus all count as no
// value in the checks below.
std::string text(const vb::Variant& v) { return v.isEmpty() || v.isNull() ? std::string() : vb::CStr(v); }
bool hasValue(const vb::Variant& v) { return !v.isEmpty() && !v.isNull() && text(v) != ""; }

// Whether any cell of the range's first column holds something other than the empty text.
bool subColumnHasText(const excel::Range& range) {
  for (long r = 1; r <= range.RowsCount(); ++r)
    if (hasValue(range.Cells(r, 1).Value())) return true;
  return false;
}

// The first all-day row, from row from on, whose cells [column, column + width) are all blank;
// past the area's last row when none is.
long firstFreeSlot(const excel::Range& area, long column, long from, long width) {
  // Callers recognise a full area by a result above RowsCount. In an area of 10 rows that is 11. A
  // search that starts below the last row gives its start back and also counts as full.
  const long rows = area.RowsCount();
  long slot = from;
  while (slot <= rows && !IsBlankCellArea(area.Cells(slot, column).Resize(1, width))) ++slot;
  return slot;
}

// Column 13 holds the font colour and column 12 the fill. A given font colour wins; a contrasting
// one is chosen only when there is a fill without it. Call this after setStyle, which would
// overwrite both.
void colourEntry(excel::Range& cells, const vb::Array& row) {
  const bool font = hasValue(row(1, 13));
  if (font) cells.Font().setColor(vb::CLng(row(1, 13)));
  if (hasValue(row(1, 12))) {
    const ColorLong fill = vb::CLng(row(1, 12));
    cells.Interior().setColor(fill);
    if (!font) SetContrastFontColor(cells, fill);
  }
}

template <class Step>
void reportedAt(const char* location, Step&& step) {
  // Reports without a host and outside scheduleRoad's counter, so failures of single entries do
  // not bring the build nearer to its report limit.
  builder::reported(std::forward<Step>(step), [&](const std::string& d) { ReportError(d, location, nullptr); });
}

// Once in a builder's life: the user hears that the all-day rows were full.
void tellAllDayRowsFull(bool& shown, excel::Workbook* addin) {
  if (shown) return;
  // Set before the message is shown, so a failure while showing it does not bring it up again for
  // the next entry.
  shown = true;
  if (addin) {
    ExcelAppAdapter host(addin->getApplication());
    CloseStatusForm(&host);
  }
  MsgBoxLang(vb::Variant(TranslateText(
                 "The maximum amount of daily appointments (19) has been exceeded.  Some appointments will not be populated.",
                 "El número máximo de citas diarias (19) ha sido superado. Algunas citas no serán pobladas")),
             64, vb::Variant("Dayloom"));
}

vb::Variant partRow(const vb::Array& apt, long r, const schedule::EntryPart& part, const std::string& entry) {
  // Keeps the column numbers of the appointment table, so the placing methods read the same
  // positions. Columns 3 and 6 are already part of the entry text and column 4 has given the style
  // name, so they stay empty.
  vb::Array row(1, 1, 1, 13);
  row(1, 1) = vb::Variant::date(part.start);
  row(1, 2) = vb::Variant(entry);
  row(1, 5) = vb::Variant(part.duration);
  for (long c : {7L, 8L, 11L, 12L, 13L}) row(1, c) = apt(r, c);
  return vb::Variant(std::move(row));
}

}  // namespace

void XLCalendarCreator::addScheduleAptsAndHolidays(const excel::Worksheet& sheet, vb::Date startDate, vb::Date endDate,
                                                   const ScheduleOptions& o) {
  // Without both areas there is nowhere to place anything, so a failure to find either one ends
  // the fill.
  std::optional<excel::Range> grid, allDay;
  try {
    grid = sheet.Range("AptTable");
    allDay = sheet.Range("DailyAptTable");
  } catch (const vb::Error& e) {
    const std::string d = builder::describe(e);
    ReportError(d + " AHOA   " + d, "", nullptr);
    return;
  }
  excel::Application* app = addinWorkbook_ ? &addinWorkbook_->getApplication() : nullptr;
  vb::Variant apts;
  // If the appointments cannot be read, apts stays empty and the holidays are still entered.
  builder::ignored([&] {
    apts = rangeAppointments(startDate, endDate, o.showUserNotes, o.importOutlook, o.doImportGoogle, o.importFileorRange, false,
                             app);
  });

  const bool showR = builder::settingOn("FormInsertCalendar", "CheckShowHolidaysR", false);
  // Holidays go in before the appointments and may use row 1 of the all-day area, while all-day
  // entries start at row 2. A day with two holidays therefore pushes its entries down to row 3.
  if (o.showHolidays || showR)
    builder::ignored([&] {
      HolidayArray list;
      if (builder::settingOn("FormInsertCalendar", "CheckShowHolidays", true))
        list = holidayProvider().holidays(HolidayCallerKey() +
                                          ReadSetting(kSettingsApp, "FormCalOptions", "ComboHolidayDat", "DAYLODAT.DAT"));
      if (showR) {
        const HolidayArray religion =
            holidayProvider().holidays(HolidayCallerKey() + ReadSetting(kSettingsApp, "FormInsertCalendar", "ComboHolidayR", "Christian"));
        // With only one set loaded it is used as it is; a merge happens only when both have
        // entries.
        list = list.empty() ? religion : Holiday::mergeHolidays(list, religion);
      }
      if (!list.empty()) AddScheduleHolidays(list, startDate, endDate, *allDay);
    });

  if (IsFilledArray(apts)) {
    const std::string pattern = GetExcelTimeFormat(ReadSetting(kSettingsApp, "FormCommon", "ComboTimeFormatE", "1p"));
    const bool isHC = pattern == "HC";
    // A pattern with a semicolon carries two formats: "h;h:mm" splits into "h" and "h:mm". Without
    // one, both variables hold the same pattern. The HC choice leaves both blank and is passed on
    // as a flag.
    std::string fmtWhole = pattern, fmtMinutes = pattern;
    if (isHC) fmtWhole = fmtMinutes = "";
    else if (const auto cut = pattern.find(';'); cut != std::string::npos) {
      fmtWhole = pattern.substr(0, cut);
      fmtMinutes = pattern.substr(cut + 1);
    }
    const int weekday = vb::Weekday(startDate);
    const bool weekendDay = startDate == endDate && (weekday == vb::vbSunday || weekday == vb::vbSaturday);
    const vb::Array& table = apts.array();
    for (long r = 1; r <= table.UBound(1); ++r) {
      // When the only day is a weekend that will be hidden, its columns are deleted later, so no
      // entry is placed. In longer ranges weekend entries are placed and go with their columns.
      if (o.dontShowWeekends && weekendDay) break;
      // One guard surrounds the row and another each of its parts. A row with an unreadable date
      // is lost alone, and a failing part does not take the entry's other parts with it.
      builder::ignored([&] {
        const std::string styleName = AptStyleName(vb::Variant(text(table(r, 4))));
        const std::string entry = schedule::entryText(text(table(r, 2)), text(table(r, 3)), text(table(r, 6)));
        const double duration = hasValue(table(r, 5)) ? vb::CDbl(table(r, 5)) : 0.0;
        for (const schedule::EntryPart& part : schedule::splitEntry(vb::CDate(table(r, 1)), duration))
          builder::ignored([&] {
            const vb::Variant row = partRow(table, r, part, entry);
            if (part.timed) AddScheduleApt_Time(row, startDate, endDate, *grid, styleName, isHC, fmtWhole, fmtMinutes);
            else AddScheduleApt_NoTime(row, startDate, endDate, *allDay, styleName);
          });
      });
    }
  }


  if (vb::InStr(1, vb::UCase(o.modeStr), "|OVULATION|") > 0 && Ovualtion)
    builder::ignored([&] {
      // This is an entire row and so starts at column A, which lets the sheet's column number of
      // an all-day cell serve as the index of its date.
      const excel::Range header = sheet.Range("StartScedDate").EntireRow();
      OvulationDayTargets days;
      for (long k = 1; k <= allDay->ColumnsCount(); k += 2) {
        const excel::Range cell = allDay->Cells(1, k);
        // Value2 gives the date as a plain number, so IsNumeric accepts it. The key is the whole
        // day as text, such as "45355", and each key leads to the merged area of that day.
        const vb::Variant date = header.Cells(1, cell.Column()).Value2();
        if (date.isEmpty() || !vb::IsNumeric(date)) continue;
        days.emplace(IntText(vb::Variant(std::floor(vb::CDbl(date)))), cell.MergeArea());
      }
      Ovualtion->addOvulationShading(days, false, startDate, endDate, "Excel");
    });
}

void XLCalendarCreator::AddScheduleApt_Time(const vb::Variant& rowApt, vb::Date startDate, vb::Date endDate,
                                            const excel::Range& grid, const std::string& styleName, bool isHC,
                                            const std::string& fmtWhole, const std::string& fmtMinutes) {
  const vb::Array& row = rowApt.array();
  const vb::Date start = vb::CDate(row(1, 1));
  const double duration = hasValue(row(1, 5)) ? vb::CDbl(row(1, 5)) : 0.0;
  // Counts days from 0 and drops parts outside the range. A start of 45356.5 with a first day of
  // 45355 gives day 1, and so column 3 of the grid.
  const double day = std::floor(start) - startDate;
  if (day < 0 || std::floor(start) > endDate) return;
  const schedule::SlotRows rows = schedule::slotRows(start - std::floor(start), duration);
  const bool showEnd = hasValue(row(1, 8)) && vb::CBool(row(1, 8));
  const std::string prefix = schedule::timePrefix(start, duration, showEnd, isHC, fmtWhole, fmtMinutes);
  const std::string cellText = prefix + text(row(1, 2));

  // Both rows belong to the block: first 37 and last 40 make a height of 4.
  const long column = 2 * static_cast<long>(day) + 1, height = rows.last - rows.first + 1;
  std::optional<excel::Range> block;
  // A half of the day is free only if every slot of the entry's height is blank in it. Entries
  // that follow each other can thus share the left half, while an overlap moves to the right one.
  // A third overlapping entry becomes a line for the list under the grid and gets no block.
  reportedAt("AddScheduleApt_Time", [&] {
    const excel::Range first = grid.Cells(rows.first, column).Resize(height, 1);
    if (!subColumnHasText(first)) block = first;
    else if (const excel::Range second = first.Offset(0, 1); !subColumnHasText(second)) block = second;
    else {
      if (!conflictingApts_) conflictingApts_.emplace();
      conflictingApts_->push_back(schedule::conflictLine(start, cellText));
    }
  });
  if (!block) return;
  // Unmerging the left half is enough for either block, because splitting part of a merged area
  // splits all of it.
  reportedAt("AddScheduleApt_Time", [&] { grid.Cells(rows.first, column).Resize(height, 1).UnMerge(); });
  reportedAt("AddScheduleApt_Time", [&] {
    // The dots mark every slot as taken. Were the lower cells left blank, a later entry starting
    // inside this one would find the half free and write into it.
    block->setText(kContinued);
    block->Cells(1, 1).setLiteral(cellText);
  });
  reportedAt("AddScheduleApt_Time", [&] { block->setStyle(styleName); });
  reportedAt("AddScheduleApt_Time", [&] { colourEntry(*block, row); });
  // Only the time in front is made bold: a prefix of 3 characters covers characters 1 to 3. This
  // comes after the style, which would set the font back.
  if (hasValue(row(1, 11)) && vb::CBool(row(1, 11)) && !prefix.empty())
    reportedAt("AddScheduleApt_Time", [&] {
      block->Cells(1, 1).Characters(1, vb::Len(prefix)).Font().setBold(true);
    });
  // scheduleRoad merges and borders these blocks later, so they must be recorded even when a style
  // or colour failed.
  aptBlocks_.push_back(*block);
}

void XLCalendarCreator::AddScheduleHolidays(const HolidayArray& list, vb::Date startDate, vb::Date endDate,
                                            const excel::Range& area) {
  const bool wrap = builder::settingOn("FormCommon", "CheckWrapTextE", true);
  for (const HolidayRow& h : list.rows()) {
    if (h.date < startDate || h.date > endDate) continue;
    const long column = 2 * static_cast<long>(h.date - startDate) + 1;
    // Starting at 0 keeps two failures apart. If the search itself raises an error, slot stays 0
    // and no message appears; only a slot past the last row means that the day is full.
    long slot = 0;
    bool placed = false;
    reportedAt("AddScheduleApt_NoTime", [&] {
      slot = firstFreeSlot(area, column, 1, 2);
      if (slot > area.RowsCount()) return;
      area.Cells(slot, column).setLiteral(h.name);
      placed = true;
    });
    if (!placed) {
      if (slot > area.RowsCount()) tellAllDayRowsFull(capacityMessageShown_, addinWorkbook_);
      continue;
    }
    // Separate from the writing, so a colour or row height that fails leaves the holiday's name in
    // place. Holidays are not added to aptBlocks_ and get no border from the later loop.
    reportedAt("AddScheduleApt_NoTime nb", [&] {
      excel::Range cell = area.Cells(slot, column);
      cell.Font().setColor(h.bankHoliday == 1 ? kBankHolidayFont : kHolidayFont);
      if (wrap) {
        cell.setWrapText(true);
        cell.EntireRow().AutoFitRows();
      }
    });
  }
}

void XLCalendarCreator::AddScheduleApt_NoTime(const vb::Variant& rowApt, vb::Date startDate, vb::Date endDate,
                                              const excel::Range& area, const std::string& styleName) {
  reportedAt("AddScheduleApt_NoTime", [&] {
    const vb::Array& row = rowApt.array();
    const vb::Date begin = vb::CDate(row(1, 1));
    const vb::Date end = begin + (hasValue(row(1, 5)) ? vb::CDbl(row(1, 5)) : 0.0);
    std::int32_t dayIndex = 0, daySpan = 0;
    std::string ignoredLabels;
    if (!formatDateRangeText(begin, end, startDate, endDate, dayIndex, daySpan, ignoredLabels)) return;
    if (daySpan < 1) daySpan = 1;
    // dayIndex counts from 1, so day 3 starts in column 5. A span of 3 days then needs 6 free
    // cells side by side in one row.
    const long column = (dayIndex - 1) * 2 + 1;
    const long slot = firstFreeSlot(area, column, 2, 2L * daySpan);
    if (slot > area.RowsCount()) {
      tellAllDayRowsFull(capacityMessageShown_, addinWorkbook_);
      return;
    }
    // A one-day entry is a single cell, which the later loop borders without merging. A longer one
    // covers both columns of each of its days and is merged there.
    excel::Range block = daySpan > 1 ? area.Cells(slot, column).Resize(1, 2L * daySpan) : area.Cells(slot, column);
    if (daySpan > 1) {
      // Merged cells are split first so that each one takes the dots. These keep the row occupied
      // for later entries on any of the covered days.
      block.UnMerge();
      block.setText(kContinued);
    }
    block.Cells(1, 1).setLiteral(text(row(1, 2)));
    block.setStyle(styleName);
    colourEntry(block, row);
    aptBlocks_.push_back(block);
  });
}

}  // namespace dayloom
