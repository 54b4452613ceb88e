// The calendar on a real screen: a wheel notch, a click, a right click and a menu choice made with
// real input reach the host form's handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/MiscFunctions.h"
#include "control/ScrollingCalendar.h"
#include "platform/forms/Form.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Prefix.h"
#include "platform/win/Windows.h"
#include "tests/support/Waits.h"

// X11 last: its macros clash with the model's names.
#include "tests/support/XPerson.h"

namespace dayloom {
namespace {

using forms::testing::Person;
using forms::testing::settle;
using forms::testing::until;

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
  person.moveTo(at.x, at.y);
  ASSERT_TRUE(until([&] { return c.value() == day; }));
  person.click(1);
  ASSERT_TRUE(until([&] { return !log.empty(); }));
  EXPECT_EQ(log.front(), "DayClick " + dateKey(day));

  const vb::Date first = c.firstVisibleDate();
  person.click(5);  // a notch down
  ASSERT_TRUE(until([&] { return c.firstVisibleDate() == first + 7; }));

  // The menu's own loop reads the keys: the fifth item shown is the customize command.
  const vb::Date now = c.value();
  const win::POINT middle = centre(c.PictureOuter);
  person.moveTo(middle.x, middle.y);
  settle();
  person.click(3);
  for (int i = 0; i < 5; ++i) person.tap(XK_Down);
  person.tap(XK_Return);
  ASSERT_TRUE(until([&] { return log.back() == "userRequestCustomize"; })) << log.back() << " " << dateKey(now);
  host.unload();
}

}  // namespace
}  // namespace dayloom
