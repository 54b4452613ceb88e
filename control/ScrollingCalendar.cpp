// Building the control, Show, Redraw, Resize, Terminate, the two timers, the forced hover path and
// the day menu's captions.
#include "control/ScrollingCalendar.h"

#include <cmath>

#include "common/ScrollingDayloV3_Translation.h"
#include "control/MiscFunctions.h"
#include "control/ModCatchWheelScroll.h"
#include "control/frmSelectMonth.h"
#include "control/dateFunctions.h"
#include "platform/com/Dispatch.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Convert.h"
#include "platform/forms/Form.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Math.h"

namespace dayloom {
namespace {

constexpr forms::OleColor kTodayOval = 0x8080FF;
// A fraction of a day: 0.0014 x 86400 is about 121 seconds without mouse movement.
constexpr double kHideBoxAfterDays = 0.0014;
// The year buttons lie in front of the year, one on each side, in a header no wider than the month
// strip: at 8 points only about 100 twips a side are left beside the year's digits.
constexpr double kYearButtonWidth = 90;

void designLabel(forms::Label& l, forms::OleColor back, forms::OleColor fore, bool bold, int backStyle) {
  l.setBackColor(back);
  l.setForeColor(fore);
  l.font().setName("Arial");
  l.font().setSize(8.25);
  l.font().setBold(bold);
  l.setBackStyle(backStyle);
  l.setAlignment(forms::vbCenter);
}

// The day menu's items: name, English caption, Spanish, Portuguese, and the command word a choice
// leaves in the menu's Tag (none for the note item, which runs at once, and the separators).
struct MenuItem {
  const char* name;
  const char* english;
  const char* spanish;
  const char* portuguese;
  const char* command;
};
const MenuItem kMenuItems[] = {
    {"ShowHolInfo", "Show Holiday &Info\tI", "Mostrar &Información Sobre Día Feriado\tI",
     "Mostrar &Informações sobre o Dia Feriado\tI", "ShowHolInfo"},
    {"ShowInHolidayCalendar", "Show in &Holiday Calendar\tH", "Mostrar en &Calendario de Días Feriados\tC",
     "Mostrar em um &Calendário\tC", "ShowInHolidayCalendar"},
    {"Addnonworkingday", "Add &Note\tN", "Agregar &Nota\tN", "Adicionar &Nota\tN", nullptr},
    {"DeleteNoteX", "Delete Note", "Eliminar Nota", "Exclua Nota", "DeleteNoteX"},
    {"bankrow2", "-", nullptr, nullptr, nullptr},
    {"GotoTodayX", "Goto &Today\tT", "Ir Al Día de &Hoy\tH", "Ir à data de &Hoje\tH", "GotoTodayX"},
    {"GotoAdate", "&Goto Date...\tG", "Ir A &Fecha...\tF", "Ir à &Data...\tD", "GotoAdate"},
    {"GotoCurrentValueX", "Goto Current &Value\tV", "&Valor Actual\tV", "Ir à data conjunto &Atual\tA",
     "GotoCurrentValueX"},
    {"BlankRow", "-", nullptr, nullptr, nullptr},
    {"CustomizeCalendar", "Customize Calendar ...", "Personalizar Calendario...", "Personalize...", "CustomizeCalendar"},
    {"BlankRow3", "-", nullptr, nullptr, nullptr},
    {"About", "About Dayloom", "Acerca De Dayloom", "Cerca De Dayloom", "ShowAbout"},
};

}  // namespace

// Sets the look of every part first, then connects the events, and finally calls initialise for
// the starting values. Cells, month labels and month lines start hidden, since no dates are laid
// out yet.
ScrollingCalendar::ScrollingCalendar() {
  // Design values of the constituent controls.
  PictureOuter.setBorderStyle(0);
  PictureInner.setBorderStyle(0);
  PictureInner.move(0, kCanvasTop, kCanvasWidth, kCanvasHeight);
  PictureInner.setBackColor(forms::vbActiveTitleBar);
  for (auto* cell : Label1.all()) {
    designLabel(*cell, forms::vbWindowBackground, forms::vbWindowText, false, forms::vbOpaque);
    cell->setVisible(false);
  }
  for (auto* label : LabelMonth.all()) {
    designLabel(*label, forms::vbWindowBackground, 0x400000, true, forms::vbTransparent);
    label->setWordWrap(true);
    label->setVisible(false);
  }
  LabelMonthBack.setBackColor(0xC0FFFF);
  const char* letters[] = {"S", "M", "T", "W", "T", "F", "S"};
  for (int i = 0; i < 7; ++i) {
    designLabel(LabelDayOfWeek(i), forms::vbHighlight, 0xFFFFFF, true, forms::vbTransparent);
    LabelDayOfWeek(i).setCaption(letters[i]);
    LabelDayOfWeekBk(i).setBackColor(forms::vbHighlight);
    LabelDayOfWeekBk(i).setBackStyle(forms::vbOpaque);
  }
  designLabel(LabelYear, forms::vbHighlight, forms::vbHighlightText, true, forms::vbOpaque);
  LabelYearBk.setBackColor(forms::vbHighlight);
  for (forms::Line* line : {&LineLeftEdge, &LineRightEdge, &LineTopEdge, &LineTopLeftVertical, &LineTopRightVertical}) {
    line->setBorderColor(forms::vbActiveTitleBar);
    line->setBorderWidth(2);
  }
  for (auto* line : Line1.all()) {
    line->setBorderColor(forms::vbActiveTitleBar);
    line->setBorderWidth(2);
    line->setVisible(false);
  }
  ShapeToday.setShape(forms::vbShapeOval);
  ShapeToday.setBorderColor(kTodayOval);
  ShapeToday.setBorderWidth(2);
  ShapeToday.setVisible(false);
  SelDateBox.setShape(forms::vbShapeRectangle);
  SelDateBox.setBorderColor(0x00FF00);
  SelDateBox.setBorderWidth(2);
  SelDateBox.setVisible(false);
  CommandScrollUp.setArrow(PzHovButton::Arrow::Up);
  CommandScrollDown.setArrow(PzHovButton::Arrow::Down);
  CommandSpinYearDown.setArrow(PzHovButton::Arrow::Left);
  CommandSpinYearUp.setArrow(PzHovButton::Arrow::Right);
  for (PzHovButton* b : {&CommandSpinYearDown, &CommandSpinYearUp}) b->setWidth(kYearButtonWidth);
  Timer_CheckForTodayChange.setInterval(60000);
  // Both timers stay off until the first successful show, where checkForTodayChange and
  // hideBoxTick switch them on and set their intervals again.
  Timer_CheckForTodayChange.setEnabled(false);
  TimerHideBox.setInterval(20000);
  TimerHideBox.setEnabled(false);

  for (auto* cell : Label1.all()) {
    // The cells share one set of handlers; the index tells them which cell is meant.
    cell->MouseMove = [this](int index, int button, int shift, double x, double y) { dayHover(index, button, shift, x, y); };
    cell->MouseDown = [this](int index, int button, int, double, double) { dayMouseDown(index, button); };
    cell->MouseUp = [this](int index, int button, int, double, double) { dayMouseUp(index, button); };
    cell->DblClick = [this](int index) { dayDoubleClick(index); };
  }
  CommandScrollDown.Press = [this] { scrollButtonPress(true); };
  CommandScrollUp.Press = [this] { scrollButtonPress(false); };
  // PzHovButton drops repeated enter and leave reports, so one stay of the pointer asks for one
  // start and one stop.
  CommandScrollDown.PointerEnter = [this] { startAutoScroll(true); };
  CommandScrollUp.PointerEnter = [this] { startAutoScroll(false); };
  CommandScrollDown.PointerLeave = [this] { stopAutoScroll(); };
  CommandScrollUp.PointerLeave = [this] { stopAutoScroll(); };
  CommandSpinYearUp.Press = [this] { yearButtonPress(true); };
  CommandSpinYearDown.Press = [this] { yearButtonPress(false); };
  for (PzHovButton* b : {&CommandScrollUp, &CommandScrollDown, &CommandSpinYearUp, &CommandSpinYearDown})
    b->ButtonKeyDown = [this](int keyCode, int shift) { keyDown(keyCode, shift); };
  for (forms::PictureBox* p : {&PictureOuter, &PictureInner}) p->KeyDown = [this](int& keyCode, int shift) { keyDown(keyCode, shift); };
  Timer1.setEnabled(false);
  Timer1.Tick = [this] { autoScrollTick(); };
  // This is the default action of the note menu item, and the member can be given another one.
  editNoteOfValue = [this] { addNoteViaUserInput(); };
  for (auto* label : LabelMonth.all()) {
    label->MouseMove = [this](int index, int, int, double, double) { monthHover(index); };
    label->MouseUp = [this](int index, int button, int, double, double) { monthMouseUp(index, button); };
    label->DblClick = [this](int index) { monthDoubleClick(index); };
  }
  LabelMonthBack.MouseMove = [this](int, int, double, double) { underlineMonthLabel(0, true); };
  LabelMonthBack.Click = [this] { closeMonthPopup(); };
  EnterFocus = [this] { focusEnter(); };
  // The control itself holds the focus when it got it before its viewport could (while showing):
  // its keys are the viewport's.
  KeyDown = [this](int& keyCode, int shift) { keyDown(keyCode, shift); };
  GotFocus = [this] {
    try {
      PictureOuter.setFocus();
    } catch (...) {
    }
  };
  ExitFocus = [this] { focusLeave(); };
  Timer_CheckForTodayChange.Tick = [this] { checkForTodayChange(); };
  TimerHideBox.Tick = [this] { hideBoxTick(); };
  InitProperties = [this] { onInitProperties(); };
  ReadProperties = [this](forms::PropertyBag& bag) { onReadProperties(bag); };
  WriteProperties = [this](forms::PropertyBag& bag) { onWriteProperties(bag); };
  Show = [this] { onShow(); };
  Resize = [this] { onResize(); };
  Hide = [this] {
    // Another calendar may have shown itself since and become the target; its claim must not be
    // cleared.
    if (wheel::target() == this) wheel::setTarget(nullptr);
  };

  initialise();
}

// Terminate: everything goes past every failure; the rings, tracker, stores and font objects are
// members and go with the object.
ScrollingCalendar::~ScrollingCalendar() {
  monthPopup_.reset();
  // The hook keeps a plain pointer to its target, so it has to be cleared before this object is
  // gone.
  if (wheel::target() == this) wheel::setTarget(nullptr);
  // There is one hook for all calendars. It is taken out only when it sits on the window this
  // calendar recorded, so another calendar's hook stays in place.
  if (wheel::installed() && wheelWindow_ != 0 && wheel::hookedWindow() == wheelWindow_) wheel::remove();
  aStdFontWatch_.reset();
  aStdFontDayHeadWatch_.reset();
  aStdFontMWatch_.reset();
  destroyControls();
}

void ScrollingCalendar::initialise() {
  try {
    errorStep_ = 1;
    startStopwatch();
    errorStep_ = 2;
    // Reads the colour the constructor gave the cells, so this has to run after the design values
    // are set.
    dayBackColor_ = Label1(0).backColor();
    weekendBackColor_ = 14410722;
    errorStep_ = 10;
    busy_ = true;
    value_ = currentValue_ = vb::Today();
    displayWeeksCount_ = 13;
    // One row more than the weeks shown: 7 x 13 + 7 = 98, the same rule onResize uses.
    usedCellCount_ = 98;
    busy_ = false;
    errorStep_ = 11;
    // Stays set until onShow clears it, so size changes before the first show do not lay out rows.
    sizingControl_ = true;
    errorStep_ = 15;
    PictureInner.setTop(kCanvasTop);
  } catch (...) {
  }
}

void ScrollingCalendar::makeMenu() {
  // The menu is built once; translateMenu calls this on every show.
  if (rightClickDay_) return;
  rightClickDay_ = &addMenu("RightClickDay", "RightClickDay");
  rightClickDay_->setVisible(false);
  for (const auto& item : kMenuItems) {
    forms::Menu& m = rightClickDay_->add(item.name, item.english);
    if (item.command) {
      m.Click = [this, command = std::string(item.command)] { rightClickDay_->setTag(command); };
    } else if (std::string_view(item.name) == "Addnonworkingday") {
      m.Click = [this] {
        // Looked up at the click, not when the menu is built, so a handler assigned later is used
        // and an empty one does nothing.
        if (editNoteOfValue) editNoteOfValue();
      };
    }
  }
}

void ScrollingCalendar::translateMenu() {
  makeMenu();
  if (!rightClickDay_) return;
  const int language = GetLanguageNumber();
  // For other languages the captions stay as they are.
  if (language != 2 && language != 3) return;
  for (const auto& item : kMenuItems) {
    // The try is inside the loop so that one item that fails does not leave the rest untranslated.
    try {
      if (!item.spanish) continue;
      if (forms::Menu* m = rightClickDay_->findItem(item.name)) m->setCaption(language == 2 ? item.spanish : item.portuguese);
    } catch (...) {
    }
  }
}

// Builds the whole view from value_: rings, empty cells, the date of the top row, sizes, row
// positions, then the drawing. busy_ keeps onResize from running in the middle of it. An exception
// leaves busy_ set, and onShow clears it.
void ScrollingCalendar::rebuild() {
  busy_ = true;
  createRings();
  clearCalendar();
  computeTopRowDate();
  // Skipped when redrawFromTop was asked to keep the present sizes.
  if (!keepMetrics_) layoutCalendar();
  track().setShowWeeks(shownRows());
  positionRows(0);
  drawCalendar_LinesAndText(0);
  // The hover box onto the value.
  const int offset = static_cast<int>(std::lround(wholeDay(value_) - wholeDay(firstVisibleDate_)));
  int cell = dayCellRing_->AddForward(7, offset);
  // A value before the first visible date, or one the ring has no cell for, puts the box on cell 8
  // instead.
  if (offset < 0 || cell < 1) cell = 8;
  dayCellRing_->indexOfFirstTopLeftVisible = 7;
  forceHoverOn(cell);
  busy_ = false;
}

// Runs at each show and also for Redraw. It claims the wheel, prepares the menu and builds the
// view before it lets resizing through, because onResize needs cell sizes and rows that are
// already in place. The today check and the hide timer come last, as they work on the drawn cells.
void ScrollingCalendar::onShow() {
  wheel::setTarget(this);
  translateMenu();
  if (builtByInitProperties_) {
    // The view was already built, so one rebuild is saved; the flag is used up and later shows
    // rebuild.
    builtByInitProperties_ = false;
  } else {
    try {
      rebuild();
    } catch (...) {
      // A failed rebuild ends Show; the next rebuild starts from a clean state.
      busy_ = false;
      return;
    }
  }
  sizingControl_ = false;
  if (resizeOnShow_) {
    // Cleared first, so the postponed resize is done once.
    resizeOnShow_ = false;
    onResize();
  }
  checkForTodayChange();
  hideBoxTick();
}

void ScrollingCalendar::Redraw() { redrawFromTop(false); }

// Forgets how far the view was scrolled and the date of the top row, then goes through onShow so
// that rebuild works both out again. keepMetrics_ is set only around that call; left on, it would
// make later shows skip the layout.
void ScrollingCalendar::redrawFromTop(bool keepMetrics) {
  track().weeksPositionedAbove = 0;
  track().weeksPositionedBelow = 0;
  topRowDateValid_ = false;
  keepMetrics_ = keepMetrics;
  onShow();
  keepMetrics_ = false;
}

// Turns the control's height into a number of week rows, within 4 and kMaxLaidOutRows, and redraws
// when that number changes. Setting the height in here raises Resize again, and the two flags
// tested at the top make that nested call return at once.
void ScrollingCalendar::onResize() {
  startStopwatch();
  if (sizingControl_ || busy_) return;
  busy_ = true;
  try {
    // The height that is not available to week rows: both scroll buttons and the year header.
    const double chrome = CommandScrollUp.height() + LabelYearBk.height() + CommandScrollDown.height();
    const double maxH = chrome + rowsHeight(kMaxLaidOutRows);
    const double minH = chrome + rowsHeight(4);
    int rows = 0;
    // A row count set through the property wins over the height, and the limits below are then not
    // applied.
    if (rowsFromProperty_) {
      rows = displayWeeksCount_;
    } else if (height() > maxH) {
      sizingControl_ = true;
      setHeight(maxH);
      sizingControl_ = false;
      rows = kMaxLaidOutRows;
    } else if (height() < minH) {
      sizingControl_ = true;
      setHeight(minH);
      sizingControl_ = false;
      rows = 4;
    } else {
      // Each row takes its cell plus one pixel line, and one more line closes the grid. With 15
      // twips a pixel, cells of 240 and 2055 twips left for rows, (2055 - 15) / 255 gives 8 rows;
      // 2200 twips give 8.57, rounded to 9.
      rows = static_cast<int>(vb::roundHalfEven((height() - chrome - twipsPerPixelY()) / (cellH_ + twipsPerPixelY())));
    }
    if (rowsFromProperty_ || rows != displayWeeksCount_) {
      displayWeeksCount_ = rows;
      // The extra row again: 8 weeks use 63 cells.
      usedCellCount_ = 7 * rows + 7;
      track().setShowWeeks(shownRows());
      propertyChanged("DisplayWeeksCount");
      clearCalendar();
      positionRows(0);
      drawCalendar_LinesAndText(0);
    }
    // Called even when the row count is unchanged, since the height may still lie between two
    // whole rows.
    fitControlToRows();
  } catch (...) {
    // If setHeight throws, the flag would stay set and block every later resize.
    sizingControl_ = false;
  }
  busy_ = false;
}

// Runs the hover path without a pointer, so that the box, the year and the value are set in one
// place. The flag lifts the tests for user mode and for a pointer that has not moved. Failures are
// swallowed so that the flag is cleared in every case.
void ScrollingCalendar::forceHoverOn(int index) {
  forceHover_ = true;
  try {
    dayHover(index, 0, 0, 0, 0);
  } catch (...) {
  }
  forceHover_ = false;
}

void ScrollingCalendar::dayHover(int index, int /*button*/, int /*shift*/, double x, double y) {
  // Noted before any early return, so movement inside one cell also keeps the box from being
  // hidden by hideBoxTick.
  lastMouseTime_ = vb::Time();
  if (!forceHover_ && !ambientUserMode()) return;
  if (!wheel::installed()) focusEnter();
  if (!forceHover_) {
    // Windows can send mouse moves while the pointer rests, for example when a window changes
    // beneath it; these must not select a day.
    if (x == lastMouseX_ && y == lastMouseY_) return;
    lastMouseX_ = x;
    lastMouseY_ = y;
  }
  try {
    // errorStep_ records how far the work has got, and the error report below prints it.
    errorStep_ = 60;
    if (ambientUserMode() && anotherControlHasTheFocus()) setFocusQuietly();
    errorStep_ = 70;
    closeMonthPopup();
    errorStep_ = 75;
    // Within the same cell only the focus and the open month popup are dealt with.
    if (index == hoverCellIndex_) return;
    underlineMonthLabel(0, true);
    const auto d = cellDate(index);
    // A cell without a date leaves the value and the box alone.
    if (!d) return;
    // Hovering alone changes the value, so the menu commands that use value_ act on the day last
    // pointed at.
    value_ = *d;
    errorStep_ = 78;
    placeHoverBox(*d, index);
    // Set only after the box has been placed; if placing it throws, the next move over this cell
    // tries again.
    hoverCellIndex_ = index;
    errorStep_ = 80;
    const std::string year = std::to_string(vb::Year(*d));
    if (LabelYear.caption() != year) LabelYear.setCaption(year);
    // Raised last, so a handler finds the value, the box and the year already up to date.
    DayMouseMove(*d);
  } catch (const std::exception& e) {
    std::string host = "none";
    if (formIfAny()) host = parentForm().caption();
    ReportError("Calendar MouseMove err:" + std::to_string(errorStep_) + "  : " + e.what() +
                "\n typename(Extender.Parent):" + host);
  }
}

// The host form's active control, asked late-bound: another control holds the focus when its default
// value is not this control's value. A host without that member is not asked; a form without a
// late-bound face is asked directly.
bool ScrollingCalendar::anotherControlHasTheFocus() {
  try {
    forms::Form* form = formIfAny();
    if (!form) return false;
    auto host = extenderParent();
    if (!host) {
      forms::Control* active = form->activeControl();
      return active && active != this;
    }
    errorStep_ = 64;
    const vb::Variant active = host->get("ActiveControl");
    if (!active.isObject() || !active.object()) return false;
    errorStep_ = 66;
    const vb::Variant value = com::objectOf(active)->invoke(com::DISPID_VALUE, com::CallType::Get, {});
    errorStep_ = 68;
    // A default value that is not a date cannot be this calendar's, so it counts as another
    // control.
    return value.type() != vb::VarType::Date || vb::CDate(value) != value_;
  } catch (...) {
    // When the host cannot be asked, the answer is no and the focus is not taken from anyone.
    return false;
  }
}

void ScrollingCalendar::setFocusQuietly() {
  try {
    setFocus();
  } catch (...) {
  }
}

// Fits the box inside the lines of a cell, one pixel in from its left and top. Where the month
// ends below or to the right of the day, the box gives up one more pixel on that side.
void ScrollingCalendar::placeHoverBox(vb::Date d, int cell) {
  const int tppx = twipsPerPixelX(), tppy = twipsPerPixelY();
  forms::Label& c = Label1(cell);
  // Hidden while it moves, so that it is not seen at a half-changed place or size.
  if (SelDateBox.visible()) SelDateBox.setVisible(false);
  SelDateBox.zOrder(0);
  // The day below belongs to the next month: 25 June + 7 is 2 July, so that box is two pixels
  // lower than its cell is high, while 10 June loses one.
  const bool lastWeekOfMonth = vb::Month(d + 7) != vb::Month(d);
  const bool lastDay = vb::Month(d + 1) != vb::Month(d);
  const int lastColumnDay = startWithMonday_ ? vb::vbSunday : vb::vbSaturday;
  const double h = lastWeekOfMonth ? c.height() - 2 * tppy : c.height() - tppy;
  // Friday 31 May 2024 loses two pixels of width in a week that starts on Sunday. Saturday 31
  // August 2024 loses one, because the last column has no neighbour on its right.
  const double w = (lastDay && vb::Weekday(d) != lastColumnDay) ? c.width() - 2 * tppx : c.width() - tppx;
  // Very small cells would otherwise give a negative size.
  SelDateBox.move(c.left() + tppx, c.top() + tppy, std::max(0.0, w), std::max(0.0, h));
  SelDateBox.setVisible(true);
}

void ScrollingCalendar::checkForTodayChange() {
  try {
    // The time is a fraction of a day: at 18:00 it is 0.75, which leaves 360 minutes.
    const float minutes = static_cast<float>((1.0 - vb::Time()) * 24.0 * 60.0);
    minutesToMidnight_ = static_cast<int>(vb::roundHalfEven(minutes));
    const auto shown = todayCellIndex_ >= 0 ? cellDate(todayCellIndex_) : std::nullopt;
    // The mark is set again when no cell carries it or when the marked cell no longer shows
    // today's date, as happens after midnight.
    if (!shown || *shown != vb::Today()) setMarkToday(markToday_);
    // Twice a second from about ten minutes before midnight to five minutes after it, otherwise
    // every two seconds, so the change of day shows quickly.
    Timer_CheckForTodayChange.setInterval(minutesToMidnight_ <= 10 || minutesToMidnight_ >= 1435 ? 500 : 2000);
    Timer_CheckForTodayChange.setEnabled(true);
  } catch (...) {
  }
}

// Also called directly by onShow, which is how the timer gets started.
void ScrollingCalendar::hideBoxTick() {
  try {
    TimerHideBox.setInterval(20000);
    TimerHideBox.setEnabled(true);
    if (vb::Time() - lastMouseTime_ > kHideBoxAfterDays) SelDateBox.setVisible(false);
  } catch (...) {
  }
}

// Both commands pass the current value, which follows the pointer, and differ only in the switch.
void ScrollingCalendar::ShowInHolidayCal() { launchHolidayCalendar(value_, "/U"); }
void ScrollingCalendar::ShowHolInf() { launchHolidayCalendar(value_, "/H"); }

}  // namespace dayloom
