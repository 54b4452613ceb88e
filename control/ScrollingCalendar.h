#pragma once
// The scrolling calendar: an endless, vertically scrolling list of weeks drawn into a fixed pool of
// recycled day cells on a tall canvas. No control is made after the control is built: 392 day cells
// (56 rows of 7), 41 month lines and 13 month labels are the whole pool, handed out by three rings.
//
// The pool is kept at 392 cells, so at most 54 rows are laid out: a layout needs a border row above
// and below the visible ones. `displayWeeksCount` still stores up to 80; the grid shows at most 54.
//
// All positions are twips; lengths from text sizes are snapped to whole pixels (tppx, tppy), halves
// to the even neighbour. Dates in cell tags and store keys are ISO texts (dateKey).
//
// The code is split by topic: ScrollingCalendar.cpp (building, Show, Redraw, Resize, timers, hover),
// _Layout (pool, metrics, rows), _Draw (dates, labels, lines, today mark, value row),
// _Properties, _Store (holidays and notes) and _Persistence (property bag).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "control/IndexMgr.h"
#include "control/PzHovButton.h"
#include "control/TrackDoneWeeks.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/Timer.h"
#include "platform/forms/UserControl.h"
#include "platform/vb/Clock.h"

namespace dayloom {

class frmSelectMonth;

enum MarkType { pzCal_None = 0, pzCal_Circle = 1, pzCal_Inverse = 2 };

class ScrollingCalendar : public forms::UserControl {
 public:
  static constexpr int kDayCells = 392;
  static constexpr int kMonthLines = 41;
  static constexpr int kMonthLabels = 13;
  static constexpr int kMaxLaidOutRows = TrackDoneWeeks::kRowsBesideBorders;
  static constexpr double kCanvasWidth = 9000;
  static constexpr double kCanvasHeight = 245745;
  static constexpr double kCanvasTop = -122880;

  ScrollingCalendar();
  ~ScrollingCalendar() override;
  const char* typeName() const override { return "ScrollingCalendar"; }

  // ---- Events, in the order of the interface ----
  forms::Event<vb::Date> DayDoubleClick;
  forms::Event<vb::Date> DayClick;
  forms::Event<vb::Date> DayMouseMove;
  forms::Event<> userRequestCustomize;
  forms::Event<vb::Date, std::string> holidayAdded;
  forms::Event<vb::Date, std::string> noteRemoved;
  forms::Event<> YearChange;
  forms::Event<> Scroll;

  // ---- Properties. Writers return what they stored, which the late-bound face writes back into
  //      the caller's argument (clamped numbers, the truncated value). ----
  std::string DAY_HEADERS_DEFAULT_STARTMONDAY() const;
  std::string DAY_HEADERS_DEFAULT() const;
  bool LastDayOnMonthClick() const { return lastDayOnMonthClick_; }
  void setLastDayOnMonthClick(bool on) { lastDayOnMonthClick_ = on; }
  bool StartWithMonday() const { return startWithMonday_; }
  void setStartWithMonday(bool on);
  forms::OleColor LineColor() const;
  void setLineColor(forms::OleColor c);
  forms::OleColor DayLineColor() const;
  void setDayLineColor(forms::OleColor c);
  forms::OleColor monthBackColor() const;
  void setMonthBackColor(forms::OleColor c);
  forms::OleColor monthForeColor() const;
  void setMonthForeColor(forms::OleColor c);
  forms::OleColor DayBackColor() const { return dayBackColor_; }
  void setDayBackColor(forms::OleColor c);
  forms::OleColor WeekendBackColor() const { return weekendBackColor_; }
  void setWeekendBackColor(forms::OleColor c);
  forms::OleColor dayForeColor() const { return dayForeColor_; }
  void setDayForeColor(forms::OleColor c);
  forms::OleColor DayOfTheWeekBackColor() const;
  void setDayOfTheWeekBackColor(forms::OleColor c);
  forms::OleColor DayOfTheWeekForeColor() const;
  void setDayOfTheWeekForeColor(forms::OleColor c);
  forms::OleColor YearBackColor() const;
  void setYearBackColor(forms::OleColor c);
  forms::OleColor YearForeColor() const;
  void setYearForeColor(forms::OleColor c);
  forms::OleColor HolidayForeColor() const { return holidayForeColor_; }
  void setHolidayForeColor(forms::OleColor c);
  forms::OleColor NoteForeColor() const { return noteForeColor_; }
  void setNoteForeColor(forms::OleColor c);
  std::string DaysOfTheWeek() const;
  void setDaysOfTheWeek(std::string text);
  vb::Date value() const { return value_; }
  vb::Date setValue(vb::Date d);
  int displayWeeksCount() const { return displayWeeksCount_; }
  int setDisplayWeeksCount(int count);
  vb::Date MaxScrollDate() const { return maxScrollDate_; }
  void setMaxScrollDate(vb::Date d);
  vb::Date MinScrollDate() const { return minScrollDate_; }
  void setMinScrollDate(vb::Date d);
  forms::OleColor HoverBoxColor() const;
  void setHoverBoxColor(forms::OleColor c);
  bool HighLightOnHover() const { return highLightOnHover_; }
  void setHighLightOnHover(bool on);
  std::int32_t ScrollDelay() const { return scrollDelay_; }
  std::int32_t setScrollDelay(std::int32_t ms);
  std::int32_t AutoScrollDelay() const { return autoScrollDelay_; }
  std::int32_t setAutoScrollDelay(std::int32_t ms);
  std::int32_t DelayBeforeAutoScroll() const { return delayBeforeAutoScroll_; }
  std::int32_t setDelayBeforeAutoScroll(std::int32_t ms);
  float Version() const { return 3.0f; }
  vb::Date firstVisibleDay() const;
  vb::Date lastVisibleDay() const;
  std::int32_t ValueInRow() const { return valueInRow_; }
  std::int32_t setValueInRow(std::int32_t k);
  // The font objects stay the control's own; a change on them restyles the labels at once.
  std::shared_ptr<forms::StdFont> DayFont();
  void setDayFont(const forms::StdFont& f);
  std::shared_ptr<forms::StdFont> DayHeadingFont();
  void setDayHeadingFont(const forms::StdFont& f);
  std::shared_ptr<forms::StdFont> monthAndYearFont();
  void setMonthAndYearFont(const forms::StdFont& f);
  MarkType markToday() const { return markToday_; }
  void setMarkToday(MarkType m);
  std::int32_t SmallScroll() const { return smallScroll_; }
  std::int32_t setSmallScroll(std::int32_t rows);
  std::int32_t LargeScroll() const { return largeScroll_; }
  std::int32_t setLargeScroll(std::int32_t rows);
  int BorderStyle() const { return borderStyle(); }
  void setBorderStyleProperty(int style);
  bool AutoScroll() const { return autoScroll_; }
  void setAutoScroll(bool on);
  bool WebCalendarOnMonthClick() const { return webCalendarOnMonthClick_; }
  void setWebCalendarOnMonthClick(bool on) { webCalendarOnMonthClick_ = on; }
  bool NoHolidayInToolTip() const { return noHolidayInToolTip_; }
  void setNoHolidayInToolTip(bool on) { noHolidayInToolTip_ = on; }

  // ---- Methods ----
  void Redraw();
  int displayWeeksInMonth(vb::Date refDate) const;
  bool isHoliday(vb::Date aDate, std::string* returnDesc = nullptr) const;
  bool hasNote(vb::Date aDate, std::string* returnDesc = nullptr) const;
  void removeHoliday(vb::Date aDate);
  void removeNote(vb::Date aDate);
  void addNote(vb::Date aDate, std::string tag);
  void addHoliday(vb::Date aDate, std::string tag);
  void clearNotes();
  void clearHolidays();
  // Shows the day's holiday calendar page through the launcher.
  void ShowInHolidayCal();
  void ShowHolInf();
  // Brings a date into view and rests the pointer on it; 0 asks the user for one. The date as used
  // goes back into the argument.
  void gotoDate(vb::Date& targetDate);
  void GotoToday();
  void GotoCurrentValue();
  void positionMouseAtValueDate() { GotoCurrentValue(); }
  // Called by the wheel hook: one week for any non-zero delta.
  void MouseWheel(int fwKeys, int zDelta, int xPos, int yPos);

  // ---- Hooks for the later pieces (the note dialog, the scroll engine) ----
  // The note routine: the note dialog for `value` (addNoteViaUserInput unless a test replaces it).
  std::function<void()> editNoteOfValue;
  void addNoteViaUserInput();

  // ---- The constituent controls (the renderer and the tests read them) ----
  forms::PictureBox& PictureOuter = add<forms::PictureBox>("PictureOuter");
  forms::PictureBox& PictureInner = add<forms::PictureBox>("PictureInner", &PictureOuter);
  forms::Label& LabelMonthBack = add<forms::Label>("LabelMonthBack", &PictureInner);
  forms::ControlArray<forms::Label>& Label1 = addArray<forms::Label>("Label1", kDayCells, &PictureInner);
  forms::ControlArray<forms::Line>& Line1 = addArray<forms::Line>("Line1", kMonthLines, &PictureInner);
  forms::ControlArray<forms::Label>& LabelMonth = addArray<forms::Label>("LabelMonth", kMonthLabels, &PictureInner);
  forms::Line& LineLeftEdge = add<forms::Line>("LineLeftEdge", &PictureInner);
  forms::Line& LineRightEdge = add<forms::Line>("LineRightEdge", &PictureInner);
  forms::Shape& ShapeToday = add<forms::Shape>("ShapeToday", &PictureInner);
  forms::Shape& SelDateBox = add<forms::Shape>("SelDateBox", &PictureInner);
  forms::Label& LabelYearBk = add<forms::Label>("LabelYearBk");
  forms::ControlArray<forms::Label>& LabelDayOfWeekBk = addArray<forms::Label>("LabelDayOfWeekBk", 7);
  forms::ControlArray<forms::Label>& LabelDayOfWeek = addArray<forms::Label>("LabelDayOfWeek", 7);
  forms::Label& LabelYear = add<forms::Label>("LabelYear");
  PzHovButton& CommandSpinYearDown = add<PzHovButton>("CommandSpinYearDown");
  PzHovButton& CommandSpinYearUp = add<PzHovButton>("CommandSpinYearUp");
  PzHovButton& CommandScrollUp = add<PzHovButton>("CommandScrollUp");
  PzHovButton& CommandScrollDown = add<PzHovButton>("CommandScrollDown");
  forms::Line& LineTopEdge = add<forms::Line>("LineTopEdge");
  forms::Line& LineTopLeftVertical = add<forms::Line>("LineTopLeftVertical");
  forms::Line& LineTopRightVertical = add<forms::Line>("LineTopRightVertical");
  forms::Timer& Timer_CheckForTodayChange = add<forms::Timer>("Timer_CheckForTodayChange");
  forms::Timer& TimerHideBox = add<forms::Timer>("TimerHideBox");
  // Auto-scroll; its Tag holds the direction ("True" for down).
  forms::Timer& Timer1 = add<forms::Timer>("Timer1");
  // The day menu, the control's own pop-up.
  forms::Menu* RightClickDay() const { return rightClickDay_; }

  // ---- State the other pieces and the tests read ----
  vb::Date currentValue() const { return currentValue_; }
  vb::Date firstVisibleDate() const { return firstVisibleDate_; }
  vb::Date topRowDate() const { return topRowDate_; }
  int todayCellIndex() const { return todayCellIndex_; }
  int boldCellIndex() const { return boldCellIndex_; }
  int hoverCellIndex() const { return hoverCellIndex_; }
  int usedCellCount() const { return usedCellCount_; }
  bool valueSetByHost() const { return valueSetByHost_; }
  double cellW() const { return cellW_; }
  double cellH() const { return cellH_; }
  double headerH() const { return headerH_; }
  const IndexMgr* dayCellRing() const { return dayCellRing_.get(); }
  const TrackDoneWeeks& trackDoneWeeks();
  // The date a cell shows; nullopt for a free cell.
  std::optional<vb::Date> cellDate(int index) const;
  // The visible rows the grid lays out: displayWeeksCount, at most 54.
  int shownRows() const;
  int rowsHeight(int rows) const;
  int cellIndexOfDate(vb::Date d) const;
  bool isMonthLabelShown(const std::string& tag) const;
  void positionRows(int k);
  void drawCalendar_LinesAndText(int rows);
  double edgeMonthLabelTop(int cell, vb::Date d) const;
  void markTodayCell(int i);
  void placeHoverBox(vb::Date d, int cell);
  // The day hover handler; the scroll engine, the keys and Show call it with forceHover.
  void dayHover(int index, int button, int shift, double x, double y);
  void forceHoverOn(int index);
  // Moves the view by whole weeks (later dates for positive n), laying out and drawing only the rows
  // that do not exist yet; the scroll engine's animation builds on it.
  void scrollWeeks(int n);
  // The one scroll routine: by forcedScrollWeeks, SmallScroll or to the next month boundary,
  // animated in six steps a week.
  void scrollCalendar(bool goingDown, double speedFactor);
  void changeYear(bool up);
  // What the four buttons do; the keys and the month labels run them too.
  void scrollButtonPress(bool down);
  void yearButtonPress(bool up);
  void startAutoScroll(bool down);
  void stopAutoScroll();
  void autoScrollTick();
  int forcedScrollWeeks() const { return forcedScrollWeeks_; }
  void setForcedScrollWeeks(int weeks) { forcedScrollWeeks_ = weeks; }
  bool autoScrollSuppressed() const { return autoScrollSuppressed_; }
  // The pointer and keys on the days.
  void dayMouseDown(int index, int button);
  void dayMouseUp(int index, int button);
  void dayDoubleClick(int index);
  void raiseDayClick(vb::Date d);
  void keyDown(int keyCode, int shift);
  void focusEnter();
  void focusLeave();
  // Asks the host form for its About box; a host without one is not asked.
  void showHostAbout();
  // The month labels and the month pop-up.
  void monthHover(int index);
  void monthMouseUp(int index, int button);
  void monthDoubleClick(int index);
  void underlineMonthLabel(int index, bool clearOnly);
  bool isHostTopmost() const;
  void gotoMonth(vb::Date monthDate);
  frmSelectMonth* monthPopup() const { return monthPopup_.get(); }
  bool monthPopupOpen() const;
  void closeMonthPopup();
  // The midnight and hide timers' ticks.
  void checkForTodayChange();
  void hideBoxTick();
  double lastMouseTime() const { return lastMouseTime_; }
  // Expires with the control, for a face that may outlive it.
  std::weak_ptr<void> lifetime() const { return lifetime_; }

 private:
  // The numeric setters store the bounded value, tell the container, and hand back what was stored.
  std::int32_t storeProperty(std::int32_t& field, std::int32_t bounded, std::string_view name);

  // Building and lifecycle.
  void initialise();
  void onInitProperties();
  void onReadProperties(forms::PropertyBag& bag);
  void onWriteProperties(forms::PropertyBag& bag);
  void onShow();
  // Draws the view anew from a fresh top row; keepMetrics skips laying the grid out again.
  void redrawFromTop(bool keepMetrics);
  void onResize();
  void rebuild();
  void translateMenu();
  void makeMenu();
  // Layout.
  void createRings();
  void clearCalendar();
  void layoutCalendar();
  void fitControlToRows();
  TrackDoneWeeks& track();
  // Drawing.
  void computeTopRowDate();
  void monthStart(int cell, vb::Date d, bool backward);
  forms::Label& takeMonthLabel(bool backward);
  forms::Line& takeLine(bool backward);
  double monthLabelLeft() const;
  forms::OleColor plainBackColor(vb::Date d) const;
  // Puts a cell back as drawing leaves it for its date (colours, bold, tips, marks), without the
  // today mark.
  void restyleCell(int i);
  // Holiday and note colours and tips, over whatever the cell shows.
  void applyStoreMarks(int i, vb::Date d);
  std::string holidayTip(vb::Date d, const std::string& text) const;
  void reapplyHolidayMarks();
  int firstCellOf(vb::Date d) const;
  using Store = std::optional<std::map<std::string, std::string>>;
  void clearStore(Store& store);
  // Files the tag under the date and marks the date's cell, if shown, with the tag and colour.
  void storeMark(Store& store, vb::Date aDate, const std::string& tag, forms::OleColor foreColor,
                 const char* errorPrefix);
  void recolourStoreCells(const Store& store, forms::OleColor c);
  // Fonts.
  std::shared_ptr<forms::StdFont> readFont(std::shared_ptr<forms::StdFont>& object, forms::Connection& watch,
                                           const forms::Label& source, void (ScrollingCalendar::*writer)(const forms::StdFont&));

  // The rings and the week tracker.
  std::unique_ptr<IndexMgr> dayCellRing_, lineRing_, monthLabelRing_;
  std::unique_ptr<TrackDoneWeeks> track_;
  forms::Menu* rightClickDay_ = nullptr;
  // Lays out the rows a scroll of n weeks needs (afresh when the canvas has no room left).
  void layOutRowsFor(int n);
  void freshLayoutAroundView();
  int monthJumpWeeks(bool goingDown, int* testedOffset) const;
  void hoverValueAfterScroll(bool goingDown);
  void runMenuCommand(const std::string& command, vb::Date clickedDate);
  bool anotherControlHasTheFocus();
  void setFocusQuietly();

  // Shared private state.
  vb::Date value_ = 0;
  vb::Date currentValue_ = 0;
  vb::Date firstVisibleDate_ = 0;
  vb::Date topRowDate_ = 0;
  bool topRowDateValid_ = false;
  int todayCellIndex_ = -1;
  // The first and last dates that day cells have been keyed with since the calendar was last
  // cleared (last < first: none): a date outside has no cell, found without looking at any.
  vb::Date keyedFirst_ = 1, keyedLast_ = 0;
  int boldCellIndex_ = 0;
  int hoverCellIndex_ = -1;
  int usedCellCount_ = 98;
  bool busy_ = false;
  bool sizingControl_ = false;
  bool rowsFromProperty_ = false;
  bool keepMetrics_ = false;
  bool builtByInitProperties_ = false;
  bool resizeOnShow_ = false;
  bool forceHover_ = false;
  int errorStep_ = 0;
  bool monthSizeRecorded_ = false;
  double recordedMonthFontSize_ = 0;
  double recordedMonthWidth_ = 0;
  double cellW_ = 0, cellH_ = 0, headerH_ = 0;
  double lastMouseX_ = -1, lastMouseY_ = -1;
  double lastMouseTime_ = 0;
  int minutesToMidnight_ = 0;
  int forcedScrollWeeks_ = 0;
  std::unique_ptr<frmSelectMonth> monthPopup_;
  int underlinedMonthIndex_ = 0;
  std::string underlinedMonthTag_;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
  win::HWND wheelWindow_ = 0;
  bool autoScrollSuppressed_ = false;

  // Properties.
  bool valueSetByHost_ = false;
  vb::Date minScrollDate_ = 0;
  vb::Date maxScrollDate_ = 0;
  forms::OleColor dayForeColor_ = 0;
  forms::OleColor dayBackColor_ = forms::vbWindowBackground;
  forms::OleColor weekendBackColor_ = 14410722;
  forms::OleColor holidayForeColor_ = 255;
  forms::OleColor noteForeColor_ = 0xFF00FF;
  bool startWithMonday_ = false;
  bool lastDayOnMonthClick_ = false;
  bool webCalendarOnMonthClick_ = false;
  bool noHolidayInToolTip_ = false;
  bool highLightOnHover_ = true;
  bool autoScroll_ = true;
  int displayWeeksCount_ = 13;
  std::int32_t scrollDelay_ = 28;
  std::int32_t autoScrollDelay_ = 100;
  std::int32_t delayBeforeAutoScroll_ = 500;
  std::int32_t smallScroll_ = 0;
  std::int32_t largeScroll_ = 0;
  std::int32_t valueInRow_ = 0;
  MarkType markToday_ = pzCal_Circle;
  std::shared_ptr<forms::StdFont> aStdFont_, aStdFontDayHead_, aStdFontM_;
  forms::Connection aStdFontWatch_, aStdFontDayHeadWatch_, aStdFontMWatch_;
  bool copyingFont_ = false;

  // The store: keys are dateKey texts.
  Store holidays_;
  Store notes_;
};

}  // namespace dayloom
