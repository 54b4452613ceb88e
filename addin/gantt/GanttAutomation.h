#pragma once
// GanttAutomation: drives one Gantt worksheet, whose whole model lives in the sheet's own names: ranges
// that mark its blocks and columns, and text settings ("1" means on). This header holds the object's
// state and the members built so far; each topic has its own GanttAutomation_*.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "addin/gantt/GanttInsertOptions.h"
#include "addin/holidays/HolidayArray.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/excel/Application.h"
#include "platform/excel/Events.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// One row of arrayOfColumnsAndRangeNames: a visible data column's heading and the column's name; both
// empty for a row that was not filled.
struct GanttColumnName {
  std::string heading;
  std::string name;
};

class SaveSettings;
struct ColorCategoryRow;

class GanttAutomation {
 public:
  GanttAutomation();
  ~GanttAutomation();
  GanttAutomation(const GanttAutomation&) = delete;
  GanttAutomation& operator=(const GanttAutomation&) = delete;

  // ---- Public members (the class's COM interface) ----
  bool isTrunning() const;                   // developer mode
  bool isDayloomGanttSheet(const std::optional<excel::Worksheet>& sheet, bool quiet) const;
  void ShowViewManager(bool quiet) const;
  std::string SheetName() const;             // "" without a sheet
  bool HighliteRowsOfSelection() const { return highliteRows_; }
  void setHighliteRowsOfSelection(bool on) { highliteRows_ = on; }

  // ---- The sheet model ----
  // Binds the model to the sheet's names and checks it; false (and not automated) when the sheet is
  // protected or a required name is missing. Quiet: no box, no newer-version note.
  bool LoadGanttModel(bool quiet);
  // The text of a per-sheet setting; "" (and a log line) when it is missing or not a text.
  std::string VariableValue(const std::string& name) const;
  // Redefines the data block and its headings after data columns moved, reloads quietly and drops the
  // names that lost their cells.
  void resetDataRanges();
  // One row per column of the data block: visible columns fill rows from the top (a visible column
  // without a heading keeps its row empty); the rest stay empty. Empty on failure.
  std::vector<GanttColumnName> arrayOfColumnsAndRangeNames();
  // The local name of the first sheet name whose reference is exactly the address; "" when none.
  std::string FindSheetName(const std::string& address) const;
  bool SheetNameExists(const std::string& name) const;

  // ---- Timeline ----
  // Builds the day columns of a freshly inserted sheet for startDate to endDate (startDate is cut to its
  // day). "" when done, else the failure's description.
  std::string BuildTimelineHeader(const excel::Worksheet& sheet, vb::Date& startDate, vb::Date endDate);
  // Covers the old bars of body rows firstRow..lastRow (1-based) with the past, weekend and white
  // shading; with resetHeader the whole body, and the header marks today.
  void unPlotAndResetWeekendShading(bool resetHeader, long& firstRow, long& lastRow, bool grayPast, long todayColumn);
  bool ShowWeekends() const;
  void setShowWeekends(bool show);
  std::optional<excel::Range> TimelineFirstCell() const;
  std::optional<excel::Range> TimelineLastCell() const;
  // The first date cell in a visible column, and the last one whose column has a width; the timeline's
  // own first and last cells when none can be found.
  std::optional<excel::Range> FirstVisibleDateCell() const;
  std::optional<excel::Range> LastVisibleDateCell() const;
  // The visible day columns widened or narrowed by one step from the stored width (narrowing stops at
  // the step), or set to a width given (any but -1); squeezed weekends stay squeezed. Failures are told.
  void doWiddenTimeline(double toValueWidth = -1);
  void doNarrowTimeline(double toValueWidth = -1);
  // Only the days from startDate to endDate left visible. Failures reach the caller.
  void ApplyTimelineSettings(vb::Date startDate, vb::Date endDate);
  // The timeline dialog for the sheet (its model loaded first when the sheet is not the one held);
  // true when its OK applied the choices.
  bool ShowSetTimeLine(const excel::Worksheet& aGanttSheet);

  // ---- Insertion ----
  // A new Gantt sheet for the range, from the template in the program folder, after the sheet given
  // (or in a new workbook), with the gathered appointments as task rows, drawn once. The result is
  // the active sheet's print area. A start after the end or a range wider than a sheet is refused
  // (with a box) before anything is made.
  std::optional<excel::Range> insertGantt(excel::Application& ExcelApp, GanttInsertOptions options);
  // Why a range cannot be a Gantt, or nothing when it can.
  static std::optional<std::string> refusedRange(vb::Date start, vb::Date end);
  // Advances the style index setting (64 is followed by 1) and records it on the sheet given.
  void incrementStyleIndex(const std::optional<excel::Worksheet>& sheet);
  // A comment and an input-only validation titled "Holiday" on each holiday's date cell.
  void AddHolidaysToGanttTimeLine(const excel::Worksheet& sheet, const HolidayArray& holidays);
  // ---- Automation ----
  // Automate: attaches the sheet (its events then reach this object) and switches its automation on,
  // when its model loads, or off. Without a sheet: a box, and nothing changes.
  void setAutomate(const std::optional<excel::Worksheet>& sheet, bool on);
  void removeGanttRightClick();
  // The handlers of the attached sheet's events.
  void GanttWorkSheet_BeforeDoubleClick(const excel::Range& target, bool& cancel);
  void GanttWorkSheet_BeforeRightClick(const excel::Range& target, bool& cancel);
  void GanttWorkSheet_Change(const excel::Range& target);
  // One edit: each edited column's rows recalculated once, then the cells that depend on them.
  void GanttWorkSheetChange_WithPreventRedoSame(const excel::Range& target, bool isTopLevel);
  long TodayColumnGet();
  // How a double click asks for a date: the date picker by default; tests script it.
  using DatePick = std::function<vb::Date(excel::Application&, vb::Date)>;
  void setDatePick(DatePick pick) { pickDate_ = std::move(pick); }

  // ---- Task rows, views, totals ----
  // As many empty task rows as selected, copies of a task row, above the selection's first row (or
  // right below it), shaded for weekends and the past. Outside the task rows: a box.
  void AddLineItem(bool addBelow);
  // 1 no frozen panes; 2 the headers above and left of the chart frozen; 3 those above; 4 those left.
  void SetView(int view);
  // Hides (true) or shows the filter row.
  void ShowTotals(bool dohide);

  // ---- Plot options ----
  // The plot options dialog on the held sheet; the chart is redrawn after it when a plot option was
  // changed. Quiet has no effect.
  void ShowOptions(bool quiet = false);
  // The last ShowOptions ended with OK, so its choices were written.
  bool optionsAccepted() const { return optionsAccepted_; }

  // ---- Redrawing ----
  // Makes the sheet this object's, loads its model and redraws every task row.
  void RecalcAllAndRedraw(const excel::Worksheet& sheet, bool quiet = false);
  // Recalculates and redraws all task rows, or those of the changed range. kind: 1 Start, 2 Duration,
  // 3 Finish, 4 Category (or everything).
  void ReCalcAndRedrawOnly(bool allRows, const std::optional<excel::Range>& changed, int kind, const std::string& plotItem, bool inside,
                           bool distributed, bool grayPast, long todayColumn, bool adjustDuration);
  // The finish a row shows: the last day covered; ok false for a negative duration.
  static vb::Date FinishFromDuration(vb::Date start, double duration, bool& ok);
  void plotRow(vb::Date start, double duration, long rowIndex, const std::string& category, const std::string& plotItem, bool inside,
               bool distributed);
  // 0 before the timeline, its day count + 1 after it, else today's day column.
  long todayColumn() const;

  // ---- Colour categories ----
  // A short colour-category name for a calendar (and Outlook category), unique among those this object
  // gave out, the same again for the same description. Notes ("25") and the import ("26") rename the
  // calendar to "Daylo" and "File". "" after a failure.
  std::string ColorCatName_from_Cal_Info(std::string& calendarName, const std::string& sourceCode, const std::string& category,
                                         bool keepFullName);
  // The four stock styles "Daylo_<category>_N" the workbook lacks, recorded on the sheet; N is the
  // number given, or the style index setting for 0.
  void SetGanttStockStyles(excel::Workbook& book, double fontSize, std::string fontName, std::int32_t styleNumber);
  // The styles of the sources gathered: saved notes, the import, each Outlook calendar in use with
  // each of its coloured categories (categoryColours: per calendar, texts "name:colour", as the
  // gatherer fills them; may be nothing) and each iCal feed in use.
  void createStyle(excel::Workbook& book, bool importICal, bool importOutlook, bool showUserNotes, const vb::Variant& categoryColours);
  // The style of a row's category; the last name tried (which names no style) when none fits.
  std::string StyleForCategory(std::string category);
  void SetColorCategoriesDropDown(const excel::Worksheet& sheet);
  // The colour-category window for the sheet held (raises without one). Excel's alerts are off while
  // it is open and as before once it closes. On OK each named row gets its style "Daylo_<name>_N" (N
  // the sheet's style number) when the workbook lacks it, rows whose colours were picked recolour
  // theirs, each recorded as the other category styles, and the sheet is redrawn. True on OK.
  bool ShowColorCategories(bool quiet = false);
  // What OK of the colour-category window makes of its rows (see ShowColorCategories).
  void applyColorCategories(const std::vector<ColorCategoryRow>& rows);

  // The sheet this object drives. Assigning it leaves the model as the last load found it.
  const std::optional<excel::Worksheet>& ganttWorkSheet() const { return GanttWorkSheet; }
  // Turning to another sheet drops the style lookup: its styles are that sheet's.
  void setGanttWorkSheet(std::optional<excel::Worksheet> sheet);
  bool automated() const { return isAutomated; }
  // The date row's values as the last load read them, day 1 first.
  const std::vector<vb::Variant>& dateLineValues() const { return dateLine_; }

  // ---- Accessors for the class's own dialogs: the ranges of the last load, and the settings' names ----
  std::optional<excel::Worksheet> GanttSheet() const { return GanttWorkSheet; }
  std::optional<excel::Range> GanttRange() const { return m_.gantt; }
  std::optional<excel::Range> GanttChartRange() const { return m_.chart; }
  std::optional<excel::Range> GanttChartFutureRange() const { return m_.chartFuture; }
  std::optional<excel::Range> GanttDataRange() const { return m_.data; }
  std::optional<excel::Range> GanttBodyRange() const { return m_.body; }
  std::optional<excel::Range> GanttChartBodyRange() const { return m_.chartBody; }
  std::optional<excel::Range> GanttChartBodyWeekdayRange() const { return m_.chartBodyWeekday; }
  std::optional<excel::Range> DateLineRange() const { return m_.dateLine; }
  std::optional<excel::Range> DayOfTheWeekRange() const { return m_.dayOfTheWeek; }
  std::optional<excel::Range> DataHeadingsRange() const { return m_.dataHeadings; }
  std::optional<excel::Range> StartColumnRange() const { return m_.start; }
  std::optional<excel::Range> CategoryColumnRange() const { return m_.category; }
  std::optional<excel::Range> AutoFilterRange() const { return m_.autoFilter; }
  static std::string nameGanttToday() { return "Dayloom_Gantt_Today"; }
  static std::string nameGrayPast() { return "Dayloom_Gantt_Gray_Past"; }
  static std::string namePlotItem() { return "Dayloom_PlotItem"; }
  static std::string namePlotInBar() { return "Dayloom_PlotInBar"; }
  static std::string namePlotDistributed() { return "Dayloom_PlotDistributed"; }
  static std::string namePlotPctBar() { return "Dayloom_PlotPctBar"; }
  static std::string namePlotStyle() { return "Dayloom_Gantt_PlotStyle"; }
  static std::string nameFinish12am() { return "Dayloom_Gantt_Finish_12am"; }
  static std::string nameAdjustDuration() { return "Dayloom_Gantt_Adjust_Duration"; }

  // Columns the model loads beyond the accessors.
  std::optional<excel::Range> DurationColumnRange() const { return m_.duration; }
  std::optional<excel::Range> FinishColumnRange() const { return m_.finish; }
  std::optional<excel::Range> ItemNoColumnRange() const { return m_.itemNo; }
  std::optional<excel::Range> PctCompleteColumnRange() const { return m_.pctComplete; }

 private:
  // The visible day columns set to a width: toValueWidth, or the stored width moved by step.
  void setTimelineWidth(double toValueWidth, double step, const char* failure);
  // What one insertion carries from stage to stage.
  struct Insertion {
    vb::Variant apts;
    vb::Variant categoryColours;  // per Outlook calendar, its coloured categories, as gathered
    long count = 0;
    std::vector<std::string> categoryNames;
    excel::Workbook* book = nullptr;
    std::optional<excel::Worksheet> sheet;
    bool newWorkbook = false;
    bool outlookExtraShown = false;
    bool outlookColumnsRemoved = false;
  };
  void writeTaskRows(excel::Application& app, MacroHost& host, Insertion& in, const GanttInsertOptions& options);
  std::optional<excel::Range> finishInsertion(excel::Application& app, MacroHost& host, Insertion& in);

  // Where a source style takes its look from: the settings of its dialog.
  struct SourceStyle {
    std::string name, section, textKey, fillKey;
    long fillDefault, noFill;  // noFill: the fill when the setting means none (-1: no interior)
    std::string boldKey, boldDefault;
    bool boldLeftWhenUnclear, boldAsBoolean;
    std::string italicKey;
    const char* routine;
    // An Outlook category: its own fill, and a text colour that stays readable on it.
    std::optional<long> categoryFill = std::nullopt;
    // Outlook's styles keep palette entry 20 apart from their fill.
    bool sparePalette20 = false;
  };
  void makeSourceStyle(excel::Workbook& book, const SourceStyle& source);
  // An Outlook calendar's style and one for each coloured category of it.
  void SetoutlookAptStyle(excel::Workbook& book, const vb::Variant& categoryColours);
  // Records a style as it now is under the category's name.
  void recordCategoryStyle(const excel::Style& style, const std::string& category, std::int32_t number);
  void CategoryStyleName(const std::string& name, long textColour, long fillColour, const std::string& fontName, bool bold,
                         bool italic, std::int32_t& styleNumber);
  std::int32_t sheetStyleNumber() const;
  // A per-sheet name as Excel evaluates it on the sheet held; raises without one.
  vb::Variant sheetNameValue(const std::string& name) const;
  void dropStyleLookup() {
    styleByCategory_.clear();
    styleNumber_ = 0;
  }

  // The key under which the case-blind collections keep a text; plain ASCII text skips the Unicode
  // fold, since every plotted row asks.
  static std::string caseKey(std::string text);

  struct ModelRanges {
    std::optional<excel::Range> gantt, chart, chartFuture, data, body, chartBody, chartBodyWeekday, dateLine, dayOfTheWeek,
        dataHeadings, start, category, duration, finish, autoFilter, itemNo, pctComplete;
  };

  std::optional<excel::Worksheet> GanttWorkSheet;
  bool isAutomated = false;
  bool highliteRows_ = false;
  bool optionsAccepted_ = false;
  ModelRanges m_;
  std::vector<vb::Variant> dateLine_;
  std::unordered_map<std::string, std::string> colorCatNameByInfo_;  // keys in lower case
  std::unordered_set<std::string> usedColorCatNames_;                // in lower case
  std::unordered_map<std::string, std::string> styleByCategory_;     // keys in lower case
  std::int32_t styleNumber_ = 0;
  DatePick pickDate_;
  std::vector<excel::Subscription> events_;
  std::unordered_set<std::string> rowsDone_, cellsDone_;
  std::unique_ptr<SaveSettings> batchGuard_;
};

}  // namespace dayloom
