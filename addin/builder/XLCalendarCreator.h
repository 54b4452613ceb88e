#pragma once
// XLCalendarCreator: the class through which the add-in workbook builds calendar sheets. The add-in
// creates one, calls init with itself and then the build members. Its sources are split by topic:
// the core (life, batch mode, style index, protection, naming), the monthly build, the block layout,
// the borders, the cell styles and the monthly fill.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/builder/AptGatherer.h"
#include "addin/holidays/HolidayArray.h"
#include "addin/holidays/OvulationGUI.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Variant.h"

namespace excel {
class Application;
class Workbook;
class Worksheet;
}  // namespace excel

namespace dayloom {

class Holiday;
class MacroHost;
class ScopedSettingsCache;

// The optional arguments of insertMonthlyCalendar; the build changes StartMonday and Size where the
// caller is meant to see it.
struct MonthlyCalendarOptions {
  bool StartMonday = false;
  std::int32_t Size = 0;
  bool excludeWeekends = false;
  bool asPicture = false;
  bool getOutlook = false;
  bool showHolidays = false;
  bool GetUserNotes = false;
  bool getGoogle = false;
  bool importFileorRange = false;
  bool isLandscape = false;
  std::string Mode;
};

// The optional arguments of insertWeeksCalendar.
struct WeeklyCalendarOptions {
  bool StartMonday = false;
  bool dontShowWeekends = false;
  std::int32_t Size = 0;
  bool asPicture = false;
  bool getOutlook = false;
  bool showHolidays = false;
  bool getNotes = false;
  bool getGoogle = false;
  bool importFileorRange = false;
  bool isLandscape = false;
  std::string Mode;
};

// The optional arguments of insertAgenda. A build with dontShowWeekends sets StartMonday;
// asPicture and modeStr are taken and ignored.
struct AgendaOptions {
  std::optional<excel::Worksheet> TargetSheetAfter;  // none: a new workbook
  bool StartMonday = false;
  bool dontShowWeekends = false;
  bool asPicture = false;
  bool importOutlook = false;
  bool showHolidays = false;
  bool showUserNotes = false;
  bool doImportGoogle = false;
  bool importFileorRange = false;
  bool isLandscape = false;
  std::string modeStr;
};

// The optional arguments of insertTable; modeStr is taken and ignored.
struct TableOptions {
  std::optional<excel::Worksheet> TargetSheetAfter;  // none, or an old-format workbook: a new workbook
  bool importOutlook = false;
  bool showUserNotes = false;
  bool doImportGoogle = false;
  bool importFileorRange = false;
  bool isLandscape = false;
  bool AutoFilter = true;
  std::string modeStr;
};

// The optional arguments of insertSchedule and insertSchedule_Excel12 are the agenda's; the schedule
// ignores StartMonday and leaves it as it was. Without TargetSheetAfter it goes to a new workbook.
using ScheduleOptions = AgendaOptions;

class XLCalendarCreator {
 public:
  XLCalendarCreator();
  ~XLCalendarCreator();
  XLCalendarCreator(const XLCalendarCreator&) = delete;
  XLCalendarCreator& operator=(const XLCalendarCreator&) = delete;

  // Public members. The ovulation shading object (so spelled); the add-in may replace it.
  std::shared_ptr<OvulationGUI> Ovualtion = std::make_shared<OvulationGUI>();
  vb::Variant BatchModeSet(bool TrueOrFalse, vb::Date startBatchDate, vb::Date endBatchDate);
  bool BatchMode() const { return batchModeOn_; }
  std::string getConstant(const std::string& IDString) const;
  void init(excel::Workbook& OfficeCalendarAddin);
  // The calendar range (and TargetTopLeftCell becomes it), the picture's cells in picture mode, or
  // nullopt when the build did not get that far.
  std::optional<excel::Range> insertMonthlyCalendar(excel::Range& TargetTopLeftCell, vb::Date MonthDate,
                                                    MonthlyCalendarOptions& options);
  // Whole weeks from startDate (moved back to its week's first day) for rowCount weeks (at most
  // 10000); the calendar range, or nullopt in picture mode and when the build stopped early.
  std::optional<excel::Range> insertWeeksCalendar(excel::Range& TargetTopLeftCell, vb::Date& startDate, std::int32_t& rowCount,
                                                  WeeklyCalendarOptions& options);
  // A day-by-day agenda on a new sheet: its "Print_Area", or nullopt when the sheet was not made.
  std::optional<excel::Range> insertAgenda(vb::Date& startDate, vb::Date& endDate, AgendaOptions& options);
  // One row an appointment on a new sheet: its "Print_Area", or nullopt when the sheet was not made.
  std::optional<excel::Range> insertTable(vb::Date& startDate, vb::Date& endDate, TableOptions& options);
  // A time grid of the days on a new sheet: its "WeekSchedule", or nullopt when the sheet was not made.
  std::optional<excel::Range> insertSchedule(vb::Date& startDate, vb::Date& endDate, ScheduleOptions& options);
  std::optional<excel::Range> insertSchedule_Excel12(vb::Date& startDate, vb::Date& endDate, ScheduleOptions& options);
  void removeRowsFromDefaultCalendar(std::int32_t rowsToRemove, excel::Range& targetRange);
  void addRowsToDefaultCalendar(std::int32_t rowsToAdd, excel::Range& targetRange);
  std::optional<excel::Range> getAllMonthCaptionCells(const excel::Worksheet& FromSheet, bool StartMonday, bool isWeekly) const;
  std::optional<excel::Range> getAllMonthHolCells(const excel::Worksheet& FromSheet, bool StartMonday, bool isWeekly) const;
  bool isTrunning() const;

  // Services every builder calls on the same object.
  std::int32_t getOuterBorderWeight() const;
  std::int32_t getInnerBorderWeight() const;
  void readUseColorMode();
  void incrementStyleIndex();
  void unprotectAddinWorkbook();
  void protectAddinWorkbook();
  void nameCalendarRange(const excel::Range& range) const;
  // Block borders in the calendar colour; weekly or monthly layout.
  void setBorderColorAndWidth(const excel::Range& block, bool weeklyLayout);
  // The layout and source cell styles of a build, made once per workbook and style index.
  void createStyle(excel::Workbook& book, bool feeds, bool outlook, bool notes, double density, bool forceWrap,
                   std::int32_t target);

  // The layout steps of the monthly build.
  void setSizeMonthly(excel::Range& block, std::int32_t size, bool excludeWeekends, bool isLandscape,
                      std::int32_t maxPerDay, double aptFontSize);
  std::optional<excel::Range> getFlaggedCells(const excel::Range& column) const;
  void setBlankDatesStyle(const excel::Range& block) const;
  void MonthlyCalTrimSize(excel::Range& block, std::int32_t size, bool startMonday, bool excludeWeekends);
  void MonthlyCalSetTitle(excel::Range& block, std::int32_t size);
  void scaleColumnWidths(const excel::Range& range) const;

  // Holidays, notes and appointments into the block's day cells.
  void Add_Apts_Hols_Ovul_M(const vb::Variant& aptArray, bool showHolidays, excel::Range& block, bool startMonday,
                            vb::Date monthDate, std::int32_t size, bool asPicture, bool isOvulation);

  // The weekly layout and fill.
  void WeeklyCalendarDoMonthBorders(const excel::Range& body, std::int32_t weekRows);
  void setSizeWeekly(const excel::Worksheet& sheet, std::int32_t size, std::int32_t busiest, bool dontShowWeekends,
                     bool isLandscape);
  void setMonthLabel(const excel::Range& range, vb::Date monthDate, std::int32_t weekRows);
  void mergeMonths();
  void drawMonthTopBorder(const excel::Range& range);
  void drawMonthLeftBorder(const excel::Range& range);
  void AddHolidays_AND_OutlookAppointments(const vb::Variant& aptArray, bool showHolidays, const excel::Range& calendar,
                                           vb::Date firstDay, vb::Date lastDay, bool asPicture, bool startMonday,
                                           bool isOvulation);
  const std::vector<excel::Range>& monthLabelRanges() const { return monthLabelRanges_; }

  std::int32_t colorMode() const { return colorMode_; }
  std::int32_t stepNumber() const { return stepNumber_; }
  std::int32_t excelVersion() const { return excelVersion_; }
  excel::Workbook* addinWorkbook() const { return addinWorkbook_; }
  excel::Workbook* buildWorkbook() const { return buildWorkbook_; }
  // The gatherer of later builds (tests, and the appointments library once it is linked).
  void setAptGatherer(std::unique_ptr<AptGatherer> gatherer) { aptGatherer_ = std::move(gatherer); }

 private:
  Holiday& holidayProvider();
  // The builder's one gatherer, made on first use.
  AptGatherer& aptGatherer();
  // The appointments of a range outside batch mode, for the agenda, table and schedule, each from a
  // gatherer of its own.
  vb::Variant rangeAppointments(vb::Date startDate, vb::Date endDate, bool notes, bool outlook, bool google, bool import,
                                bool split, excel::Application* app);
  void tableBody(const excel::Worksheet& sheet, const vb::Variant& apts, bool formatted, bool isLandscape,
                 const std::function<void(std::function<void()>)>& step);
  void agendaBody(const excel::Worksheet& sheet, vb::Date startDate, vb::Date endDate, bool isLandscape,
                  const HolidayArray& holidays, const vb::Variant& apts, bool formatted, bool includeNoEvents,
                  MacroHost* host, const std::function<void(std::function<void()>)>& step);
  void closeBuildWorkbook() noexcept;

  // The schedule's steps, in the order the road calls them.
  std::optional<excel::Range> scheduleRoad(vb::Date& startDate, vb::Date& endDate, ScheduleOptions& o, bool excel12);
  void Sched_Add_More_Columns_Maybe(const excel::Worksheet& sheet, std::int32_t dayCount);
  void addScheduleAptsAndHolidays(const excel::Worksheet& sheet, vb::Date startDate, vb::Date endDate, const ScheduleOptions& o);
  void AddScheduleApt_Time(const vb::Variant& rowApt, vb::Date startDate, vb::Date endDate, const excel::Range& grid,
                           const std::string& styleName, bool isHC, const std::string& fmtWhole, const std::string& fmtMinutes);
  void AddScheduleHolidays(const HolidayArray& list, vb::Date startDate, vb::Date endDate, const excel::Range& area);
  void AddScheduleApt_NoTime(const vb::Variant& rowApt, vb::Date startDate, vb::Date endDate, const excel::Range& area,
                             const std::string& styleName);
  void TrimSched(const excel::Worksheet& sheet, std::int32_t dayCount);
  std::vector<excel::Range> MergeScheduleCells(const excel::Worksheet& sheet);
  void setSchedColWidths(const excel::Worksheet& sheet, const std::vector<excel::Range>& twoColumnDays, bool isLandscape);
  void SetPrimarySchedColor(const excel::Worksheet& sheet);
  void AptBordersAround_Sched(excel::Range block);
  void formatScheduleTimeLabels(const excel::Worksheet& sheet);
  void listScheduleConflicts(const excel::Worksheet& sheet, bool excel12, MacroHost* host);
  void writeScheduleTitle(const excel::Worksheet& sheet, const std::string& title);
  void removeScheduleHelpers(const excel::Worksheet& sheet);
  void schedulePicture(const excel::Worksheet& sheet, excel::Application& app);

  std::vector<excel::Range> aptBlocks_;
  std::optional<std::vector<std::string>> conflictingApts_;
  bool capacityMessageShown_ = false;

  std::int32_t colorMode_ = 0;
  excel::Workbook* addinWorkbook_ = nullptr;
  std::unique_ptr<AptGatherer> aptGatherer_;
  std::unique_ptr<Holiday> holidayProvider_;
  excel::Workbook* buildWorkbook_ = nullptr;
  bool batchModeOn_ = false;
  std::unique_ptr<ScopedSettingsCache> batchSettings_;  // the settings stay as read for the whole batch
  vb::Date batchStart_ = 0;
  vb::Date batchEnd_ = 0;
  std::vector<excel::Range> monthLabelRanges_;
  std::int32_t monthLabelCount_ = 0;
  std::int32_t stepNumber_ = 0;
  std::int32_t excelVersion_ = 0;
};

// The agenda's sheet name ("Agenda Mmm d", " - Mmm d" when the range has two ends) and its title.
std::string AgendaSheetName(vb::Date startDate, vb::Date endDate);
std::string AgendaTitle(vb::Date startDate, vb::Date endDate);

// The schedule's sheet name and title; englishOnly for the Excel12 member.
std::string ScheduleSheetName(vb::Date startDate, vb::Date endDate, bool englishOnly);
std::string ScheduleTitle(vb::Date startDate, vb::Date endDate, bool englishOnly);

// The table's heading, sheet name and the number format of a duration of v days.
std::string TableHeading(vb::Date startDate, vb::Date endDate);
std::string TableSheetName(vb::Date startDate, vb::Date endDate);
std::string TableDurationFormat(double v);

// The style index as text ("_" is not included): the setting, "1" by default.
std::string StyleIndexText();
// The name part of an Outlook calendar's style and settings section: letters, digits and single
// spaces, at most 100 characters.
std::string outlookCalendarStyleName(const std::string& calendarEntry);

}  // namespace dayloom
