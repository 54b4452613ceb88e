/*
 * Runs the list that picks a month within a fixed year. The constructor wires the events, init
 * supplies the calendar, colours and label sizes, and setValue then places the form using the size
 * init gave it. Mouse moves and arrow keys change selectedMonth_ and placeBox moves the frame
 * after it; a click or Enter goes through chooseMonth to the calendar. A choice, Escape and the
 * leave timer all end in closePopup.
 */
#include "control/frmSelectMonth.h"

#include <algorithm>

#include "control/MiscFunctions.h"
#include "control/ScrollingCalendar.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/win/Input.h"

namespace dayloom {
namespace {

constexpr int kLeaveCheckMs = 400;
constexpr int kKeyEnter = 13, kKeyEscape = 27, kKeyUp = 38, kKeyDown = 40;

}  // namespace

frmSelectMonth::frmSelectMonth() {
  setBorderStyle(forms::vbBSNone);
  setShowInTaskbar(false);
  setKeyPreview(true);
  setBackColor(0x80FF80);
  Shape1(0).setBorderWidth(2);
  Shape1(0).setVisible(false);
  Timer1.setEnabled(false);
  Text1.setVisible(false);
  for (int i = 0; i < 12; ++i) {
    forms::Label& l = Label1(i);
    l.font().setName("Arial");
    l.font().setSize(8.25);
    l.setAlignment(forms::vbCenter);
    l.setBackColor(0x8080FF);
  }
  try {
    // Only the month name is used; day 1 exists in every month, so no date rolls over.
    for (int i = 0; i < 12; ++i) Label1(i).setCaption(formatDateSafe(vb::DateSerial(2004, i + 1, 1), "MMM"));
  } catch (const std::exception& e) {
    ReportError(std::string("Form_Initialize Err:") + e.what());
  }

  Activate = [this] {
    try {
      // SetTopMost may have been called before there was a window, when it could only store the
      // setting.
      if (topMost_) setTopMostWindow(hWnd(), true);
      Timer1.setInterval(kLeaveCheckMs);
      Timer1.setEnabled(true);
    } catch (const std::exception& e) {
      ReportError(std::string("Form_Activate  ERr:") + e.what());
    }
  };
  Timer1.Tick = [this] { leaveTick(); };
  for (auto* l : Label1.all()) {
    l->MouseMove = [this](int index, int, int, double, double) {
      selectedMonth_ = index + 1;
      placeBox();
    };
    l->Click = [this](int index) { chooseMonth(index); };
  }
  KeyDown = [this](int& keyCode, int) {
    // The arrows stop at January and December without wrapping. selectedMonth_ counts from 1, the
    // label index from 0.
    if (keyCode == kKeyUp && selectedMonth_ > 1) --selectedMonth_;
    if (keyCode == kKeyDown && selectedMonth_ < 12) ++selectedMonth_;
    placeBox();
    if (keyCode == kKeyEnter) chooseMonth(selectedMonth_ - 1);
  };
  KeyPress = [this](int& keyAscii) {
    if (keyAscii == kKeyEscape) closePopup();
  };
}

frmSelectMonth::~frmSelectMonth() { destroyControls(); }

void frmSelectMonth::init(ScrollingCalendar* aCalendar, const forms::StdFont& monthFont, forms::OleColor monthBackColor,
                          forms::OleColor selectedBoxColor, forms::OleColor monthForeColor, forms::OleColor mybackcolor) {
  aCalendar_ = aCalendar;
  // The raw pointer is used only while this token lives, so a pop-up that outlasts its calendar
  // does not call into it.
  calendarAlive_ = aCalendar ? aCalendar->lifetime() : std::weak_ptr<void>();
  Shape1(0).setBorderColor(selectedBoxColor);
  setBackColor(mybackcolor);
  double w = 0, h = 0;
  for (auto* l : Label1.all()) {
    l->font().setName(monthFont.name());
    l->setBackColor(monthBackColor);
    l->setForeColor(monthForeColor);
    // Auto-size is on just long enough to measure each caption; the widest and tallest then set
    // one size for all twelve.
    l->setAutoSize(true);
    w = std::max(w, l->width());
    h = std::max(h, l->height());
    l->setAutoSize(false);
  }
  // Rows are h + 30 apart and h + 15 high, leaving a gap of 15 twips.
  for (int i = 0; i < 12; ++i) Label1(i).move(15, 15 + i * (h + 30), w + 60, h + 15);
  const double clientW = w + 90;
  const double clientH = Label1(11).top() + Label1(11).height() + 15;
  // width() - scaleWidth() is what the window adds around its client area, and likewise for the
  // height.
  move(left(), top(), clientW + (width() - scaleWidth()), clientH + (height() - scaleHeight()));
}

void frmSelectMonth::SetTopMost(bool setting) {
  topMost_ = setting;
  if (hWnd()) setTopMostWindow(hWnd(), setting);
}

void frmSelectMonth::setValue(vb::Date monthDate, int myLeft, int myTop) {
  const double tppx = forms::Screen::twipsPerPixelX(), tppy = forms::Screen::twipsPerPixelY();
  selectedMonth_ = vb::Month(monthDate);
  shownYear_ = vb::Year(monthDate);
  for (int i = 0; i < 12; ++i) Label1(i).font().setBold(i + 1 == selectedMonth_);
  // The right edge sits ten pixels left of the pointer: at 15 twips per pixel, x 400 and width 900
  // give 6000 - 900 - 150 = 4950 twips.
  double x = tppx * myLeft - width() - 10 * tppx;
  double y = tppy * myTop - height() / 2;
  // Inside the work area of the monitor under the pointer, on every edge; the left and top edges
  // win when the pop-up is larger than the area.
  win::MONITORINFO monitor;
  if (win::GetMonitorInfo(win::MonitorFromPoint({myLeft, myTop}, win::MONITOR_DEFAULTTONEAREST), monitor)) {
    const win::RECT& work = monitor.rcWork;
    x = std::min(x, work.right * tppx - width());
    y = std::min(y, work.bottom * tppy - height());
    x = std::max(x, work.left * tppx);
    y = std::max(y, work.top * tppy);
  }
  move(x, y, width(), height());
  placeBox();
}

void frmSelectMonth::placeBox() {
  // boxedMonth_ starts at 0, which is no month, so the first call draws the frame; later mouse
  // moves within one label do nothing.
  if (selectedMonth_ == boxedMonth_) return;
  const double tppx = forms::Screen::twipsPerPixelX(), tppy = forms::Screen::twipsPerPixelY();
  forms::Shape& box = Shape1(0);
  const forms::Label& l = Label1(selectedMonth_ - 1);
  box.setVisible(false);
  box.move(l.left() + tppx, l.top() + tppy, l.width() - tppx, l.height() - tppy);
  box.setVisible(true);
  boxedMonth_ = selectedMonth_;
}

void frmSelectMonth::chooseMonth(int index) {
  Label1(index).font().setBold(true);
  if (aCalendar_ && !calendarAlive_.expired()) aCalendar_->gotoMonth(vb::DateSerial(shownYear_, index + 1, 1));
  closePopup();
}

void frmSelectMonth::closePopup() {
  // The timer stops first, so no leave check runs on an unloaded form; the isLoaded test lets this
  // be called twice.
  Timer1.setEnabled(false);
  if (isLoaded()) unload();
}

void frmSelectMonth::leaveTick() {
  win::POINT p;
  // If the pointer cannot be read, the pop-up stays open until a later tick.
  if (!win::GetCursorPos(p)) return;
  const double tppx = forms::Screen::twipsPerPixelX(), tppy = forms::Screen::twipsPerPixelY();
  // The pointer may stray 1.8 widths to either side and 0.3 heights above or below. A left edge of
  // 4950 and width of 900 at 15 twips per pixel allow x from 222 to 498.
  const bool near = (left() - 1.8 * width()) / tppx <= p.x && p.x <= (left() + 2.8 * width()) / tppx &&
                    (top() - 0.3 * height()) / tppy <= p.y && p.y <= (top() + 1.3 * height()) / tppy;
  if (!near) closePopup();
}

}  // namespace dayloom
