// The calendar on a real screen: a wheel notch, a click, a right click and a menu choice made with
// real input reach the host form's handlers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "control/MiscFunctions.h"
#include "control/ScrollingCalendar.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Prefix.h"
#include "platform/win/Windows.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace dayloom {
namespace {

// The person at the screen, through XTest on a connection of its own.
class Person {
 public:
  Person() : d_(XOpenDisplay(nullptr)) {}
  ~Person() {
    if (d_) XCloseDisplay(d_);
  }
  void moveTo(win::POINT p) {
    XTestFakeMotionEvent(d_, -1, p.x, p.y, 0);
    XSync(d_, False);
  }
  void click(int b) {
    XTestFakeButtonEvent(d_, static_cast<unsigned>(b), True, 0);
    XTestFakeButtonEvent(d_, static_cast<unsigned>(b), False, 0);
    XSync(d_, False);
  }
  void tap(KeySym sym) {
    XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, sym), True, 0);
    XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, sym), False, 0);
    XSync(d_, False);
  }

 private:
  Display* d_;
};

class Host : public forms::Form {
 public:
  explicit Host(std::vector<std::string>& log) {
    setCaption("Picker");
    cal.move(0, 0, 3000, 4000);
    cal.DayClick = [&log](vb::Date d) { log.push_back("DayClick " + dateKey(d)); };
    cal.userRequestCustomize = [&log] { log.push_back("userRequestCustomize"); };
  }
  ScrollingCalendar& cal = add<ScrollingCalendar>("ScrollingCalendar1");
};

bool until(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end) {
    forms::Runtime::instance().backend().doEvents();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

void settle() {
  for (int i = 0; i < 20; ++i) {
    forms::Runtime::instance().backend().doEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

win::POINT centre(const forms::Control& c) {
  win::RECT r{};
  win::GetWindowRect(c.hWnd(), r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(CalendarScreen, WheelClickAndDayMenuReachTheHost) {
  forms::openScreen();
  win::ScopedPrefix prefix;
  std::vector<std::string> log;
  Host host(log);
  host.cal.initNew();
  host.move(1500, 1500, 3500, 4500);
  host.show();
  settle();
  auto& c = host.cal;

  // A day cell has no window of its own: aim through the viewport.
  const vb::Date day = c.firstVisibleDate() + 9;
  const forms::Label& cell = c.Label1(c.cellIndexOfDate(day));
  win::RECT outer{};
  ASSERT_TRUE(win::GetWindowRect(c.PictureOuter.hWnd(), outer));
  const win::POINT at{outer.left + static_cast<int>((cell.left() + cell.width() / 2) / 15),
                      outer.top + static_cast<int>((c.PictureInner.top() + cell.top() + cell.height() / 2) / 15)};
  Person person;
  person.moveTo(at);
  ASSERT_TRUE(until([&] { return c.value() == day; }));
  person.click(1);
  ASSERT_TRUE(until([&] { return !log.empty(); }));
  EXPECT_EQ(log.front(), "DayClick " + dateKey(day));

  const vb::Date first = c.firstVisibleDate();
  person.click(5);  // a notch down
  ASSERT_TRUE(until([&] { return c.firstVisibleDate() == first + 7; }));

  // The menu's own loop reads the keys: the fifth item shown is the customize command.
  const vb::Date now = c.value();
  person.moveTo(centre(c.PictureOuter));
  settle();
  person.click(3);
  for (int i = 0; i < 5; ++i) person.tap(XK_Down);
  person.tap(XK_Return);
  ASSERT_TRUE(until([&] { return log.back() == "userRequestCustomize"; })) << log.back() << " " << dateKey(now);
  host.unload();
}

}  // namespace
}  // namespace dayloom
