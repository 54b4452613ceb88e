// The pointer on the days, the day menu and its commands, the wheel hook, the keys and go-to-date.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "control/MiscFunctions.h"
#include "control/ModCatchWheelScroll.h"
#include "platform/forms/Constants.h"
#include "platform/forms/TextBox.h"
#include "platform/vb/Convert.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "tests/control/CalendarFixture.h"

namespace dayloom::testing {
namespace {

// A host with a text box beside the calendar, which takes the focus first.
class TwoControlHost : public HostForm {
 public:
  // The member initialiser of box has already run when this body starts, so the text box exists
  // and can be placed here.
  TwoControlHost() { box.move(4000, 0, 1200, 300); }
  forms::TextBox& box = add<forms::TextBox>("Text1");
};

// Each handler turns its event into one line of text, the event's name and the day's key, and
// appends it to events. A test can then compare the kind, the day and the order of events with a
// plain list of strings.
class InputTest : public CalendarTest {
 protected:
  // The handlers are attached last, after the control has been started, shown and given the focus.
  // Whatever the calendar raises during start-up is therefore absent from events, and each test
  // begins with an empty list.
  void SetUp() override {
    host = std::make_unique<TwoControlHost>();
    host->cal.initNew();
    host->show();
    host->cal.setFocus();
    auto& c = host->cal;
    c.DayClick = [this](vb::Date d) { events.push_back("DayClick " + dateKey(d)); };
    c.DayDoubleClick = [this](vb::Date d) { events.push_back("DayDoubleClick " + dateKey(d)); };
    c.DayMouseMove = [this](vb::Date d) { events.push_back("DayMouseMove " + dateKey(d)); };
    c.userRequestCustomize = [this] { events.push_back("userRequestCustomize"); };
    c.YearChange = [this] { events.push_back("YearChange"); };
    c.noteRemoved = [this](vb::Date d, std::string text) { events.push_back("noteRemoved " + dateKey(d) + " " + text); };
  }
  ScrollingCalendar& cal() { return host->cal; }
  // A day outside the visible rows has index -1. The check then fails without stopping the test,
  // and label 0 stands in so that the returned reference is still valid.
  forms::Label& cell(vb::Date d) {
    const int i = cal().cellIndexOfDate(d);
    EXPECT_GE(i, 0) << dateKey(d);
    return cal().Label1(i < 0 ? 0 : i);
  }
  // Sets the hover through the calendar itself, without a mouse message. The day must be visible,
  // since the index is passed on unchecked; tests that compare events clear the list afterwards.
  void hover(vb::Date d) { cal().forceHoverOn(cal().cellIndexOfDate(d)); }

  std::unique_ptr<TwoControlHost> host;
  std::vector<std::string> events;
};

TEST_F(InputTest, HoverRaisesOnlyForAnotherDayAndTakesTheFocusFromTheHost) {
  auto& c = cal();
  const vb::Date d = c.firstVisibleDate() + 10;
  // The text box gets the focus first, so that the mouse move below has a focus to take away.
  host->box.setFocus();
  ASSERT_EQ(host->activeControl(), &host->box);
  ui().mouseMove(cell(d), 30, 30);
  EXPECT_EQ(events, (std::vector<std::string>{"DayMouseMove " + dateKey(d)}));
  EXPECT_EQ(host->activeControl(), &c);
  // The value follows the hovered day without any click; a click is what sets currentValue, as the
  // press test shows.
  EXPECT_EQ(c.value(), d);
  ui().mouseMove(cell(d), 30, 30);   // the same place
  ui().mouseMove(cell(d), 60, 40);   // the same day
  EXPECT_EQ(events.size(), 1u);
}

// Separates what a press does from what a release does: the left press selects the day and makes
// its cell bold, and the release raises DayClick.
TEST_F(InputTest, PressesAndReleasesOnADay) {
  auto& c = cal();
  const vb::Date d = c.firstVisibleDate() + 16;
  ui().mouseDown(cell(d), 30, 30, forms::vbLeftButton);
  EXPECT_EQ(c.value(), d);
  EXPECT_EQ(c.currentValue(), d);
  EXPECT_TRUE(cell(d).font().bold());
  EXPECT_EQ(c.boldCellIndex(), c.cellIndexOfDate(d));
  ui().mouseUp(cell(d), 30, 30, forms::vbLeftButton);
  // A middle press changes nothing, its release clicks; a right release never clicks.
  const vb::Date other = d + 1;
  ui().mouseDown(cell(other), 30, 30, forms::vbMiddleButton);
  // The middle press has moved over another day, yet the selected day is still the one pressed
  // with the left button.
  EXPECT_EQ(c.currentValue(), d);
  ui().mouseUp(cell(other), 30, 30, forms::vbMiddleButton);
  // The reply to a menu is queued before the release that opens it, because the pop-up is answered
  // while mouseUp is still running.
  ui().dismissPopup();
  ui().mouseUp(cell(other), 30, 30, forms::vbRightButton);
  ui().doubleClick(cell(other));
  const std::vector<std::string> clicks{"DayClick " + dateKey(d), "DayClick " + dateKey(other),
                                        "DayDoubleClick " + dateKey(other)};
  std::vector<std::string> seen;
  // Going from one day to the next also raises hover events. They are left out here by a
  // starts-with test: rfind from position 0 can match at the front of the text alone.
  for (const auto& e : events)
    if (e.rfind("DayMouseMove", 0) != 0) seen.push_back(e);
  // The double click's own releases click as well.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], clicks[0]);
  EXPECT_EQ(seen[1], clicks[1]);
  // Counted rather than looked up by position, since the number of DayClick lines around the
  // double click is left open.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), clicks[2]), 1);
  // The one menu comes from the right release; the left and middle releases and the double click
  // opened none.
  EXPECT_EQ(ui().popups().size(), 1u);
}

// Each row puts the calendar on a day, right-clicks it and compares the whole menu, item by item
// and in order, with the expected list.
TEST_F(InputTest, DayMenuShowsTheItemsThatApply) {
  struct Case {
    const char* name;
    vb::Date day;
    bool note, holiday, setByHost;
    std::vector<std::string> items;
  };
  const std::vector<std::string> common{"-", "Goto &Today\tT", "&Goto Date...\tG"};
  // Builds an expected menu from the items that depend on the day, the common items, the optional
  // item for the current value and the fixed tail. The list comes in by value, so it can be moved
  // and extended freely.
  auto items = [&](std::vector<std::string> head, bool current) {
    std::vector<std::string> all = std::move(head);
    all.insert(all.end(), common.begin(), common.end());
    if (current) all.push_back("Goto Current &Value\tV");
    for (const char* tail : {"-", "Customize Calendar ...", "-", "About Dayloom"}) all.push_back(tail);
    return all;
  };
  const vb::Date d2015 = vb::DateSerial(2015, 3, 20);
  // The rows differ in one respect at a time where they can. The day in 2008 lacks the holiday
  // calendar item that the days in 2015 and 2050 have, and a note turns Add into Edit and brings
  // Delete with it.
  const Case cases[] = {
      {"plain day", d2015, false, false, false, items({"Show in &Holiday Calendar\tH", "Add &Note\tN"}, false)},
      {"noted holiday set by the host", d2015, true, true, true,
       items({"Show Holiday &Info\tI", "Show in &Holiday Calendar\tH", "Edit &Note\tN", "Delete Note"}, true)},
      {"2008", vb::DateSerial(2008, 6, 11), false, false, false, items({"Add &Note\tN"}, false)},
      {"2050", vb::DateSerial(2050, 6, 15), false, false, false, items({"Show in &Holiday Calendar\tH", "Add &Note\tN"}, false)},
  };
  for (const auto& k : cases) {
    // A new host for each row keeps a value set by one row from adding the current value item to
    // the menu of the next.
    auto fresh = std::make_unique<TwoControlHost>();
    auto& c = fresh->cal;
    c.initNew();
    fresh->show();
    // Two ways to reach the same value: setValue makes it the host's own and brings the Goto
    // Current Value item, while going to the date and hovering over it does not.
    if (k.setByHost) {
      c.setValue(k.day);
    } else {
      vb::Date target = k.day;
      c.gotoDate(target);
      c.forceHoverOn(c.cellIndexOfDate(k.day));
    }
    if (k.note) c.addNote(k.day, "Dentist");
    if (k.holiday) c.addHoliday(k.day, "Feast");
    // Both branches must have ended on the row's day, or the menu would be compared for a
    // different one.
    ASSERT_EQ(c.value(), k.day) << k.name;
    ui().dismissPopup();
    ui().mouseUp(c.Label1(c.cellIndexOfDate(k.day)), 30, 30, forms::vbRightButton);
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(ui().popups().empty());
    EXPECT_EQ(ui().popups().back().items, k.items) << k.name;
    // After a dismissed pop-up the menu is hidden again and its tag is empty, so no command is
    // left over for the next time.
    EXPECT_FALSE(c.RightClickDay()->visible()) << k.name;
    EXPECT_EQ(c.RightClickDay()->tag(), "") << k.name;
  }
}

// The language settings are saved when the calendar is already running, so the Spanish caption
// shows that they are read after start-up. With automatic choice off, LanguageValue decides.
TEST_F(InputTest, SpanishNoteItem) {
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageValue", "2");
  auto& c = cal();
  const vb::Date d = c.value();
  // Without a note the item would offer to add one; the note makes it the edit item that is
  // checked below.
  c.addNote(d, "Cita");
  ui().dismissPopup();
  ui().mouseUp(cell(d), 30, 30, forms::vbRightButton);
  // The item named Addnonworkingday is the note item, whatever its caption says at the moment.
  EXPECT_EQ(c.RightClickDay()->findItem("Addnonworkingday")->caption(), "Editar &Nota\tN");
}

// Three commands are chosen in turn from the same day's menu. Each choice is queued before the
// right release, which opens the menu and picks the queued item.
TEST_F(InputTest, MenuCommandsRunAfterTheMenuClosed) {
  auto& c = cal();
  const vb::Date clicked = c.firstVisibleDate() + 20;
  c.addNote(clicked, "Dentist");
  hover(clicked);
  // Drops the hover event, so that the exact comparison below sees the menu's event alone.
  events.clear();

  // Customize: one event, raised once the pop-up has returned.
  bool popupShowingAtEvent = true;
  // Replaces the fixture's handler to record whether the pop-up is still up at the time of the
  // event. The flag starts as true, so a handler that is never called fails the test as well.
  c.userRequestCustomize = [&] {
    events.push_back("userRequestCustomize");
    popupShowingAtEvent = host->popupShowing();
  };
  ui().choosePopupItem(*c.RightClickDay()->findItem("CustomizeCalendar"));
  ui().mouseUp(cell(clicked), 30, 30, forms::vbRightButton);
  EXPECT_EQ(events, (std::vector<std::string>{"userRequestCustomize"}));
  EXPECT_FALSE(popupShowingAtEvent);

  // The note item opens the note routine at once and leaves no command.
  int notesOpened = 0;
  // A counter takes the place of the note routine, so choosing the item can be checked without a
  // note window.
  c.editNoteOfValue = [&] { ++notesOpened; };
  ui().choosePopupItem(*c.RightClickDay()->findItem("Addnonworkingday"));
  ui().mouseUp(cell(clicked), 30, 30, forms::vbRightButton);
  EXPECT_EQ(notesOpened, 1);
  // Still the single event of the first choice: opening the note raised none, and the customize
  // command was not run a second time.
  EXPECT_EQ(events.size(), 1u);

  // Delete removes the note of the right-clicked day, even when the value moved meanwhile.
  ui().choosePopupItem(*c.RightClickDay()->findItem("DeleteNoteX"));
  ui().mouseUp(cell(clicked), 30, 30, forms::vbRightButton);
  EXPECT_FALSE(c.hasNote(clicked));
  // The event carries the text of the note along with its day, although the note is already gone.
  EXPECT_EQ(events.back(), "noteRemoved " + dateKey(clicked) + " Dentist");
}

// The sign of the delta gives the direction and its size is ignored: 960 goes back one week just
// as 120 does, and -1 goes forward one week just as -120 does. Zero moves nothing. SmallScroll is
// set to 5 to show that the wheel does not use it.
TEST_F(InputTest, WheelMovesOneWeekANotchWhateverItsSize) {
  auto& c = cal();
  c.setSmallScroll(5);
  struct Case {
    int delta;
    int weeks;
  };
  const Case cases[] = {{-240, 1}, {-120, 1}, {0, 0}, {120, -1}, {960, -1}, {-1, 1}};
  for (const auto& k : cases) {
    // Read again for each row, because the rows scroll the same calendar one after the other.
    const vb::Date before = c.firstVisibleDate();
    ui().wheel(c.PictureOuter, k.delta);
    EXPECT_EQ(c.firstVisibleDate(), before + 7.0 * k.weeks) << k.delta;
  }
}

TEST_F(InputTest, WheelHookPassesEveryMessageOnAndLeavesWithTheFocus) {
  auto fresh = std::make_unique<TwoControlHost>();
  auto& c = fresh->cal;
  std::vector<win::UINT> seen;
  // Set before the calendar is started and focused, so that this is the procedure the hook finds
  // in place and has to pass messages on to.
  win::setWindowProc(c.hWnd(), [&](win::HWND, win::UINT m, win::WPARAM, win::LPARAM) {
    seen.push_back(m);
    return false;
  });
  c.initNew();
  fresh->show();
  // The focus goes to the text box and back, so that the calendar really gains it and installs the
  // hook.
  fresh->box.setFocus();
  c.setFocus();
  ASSERT_TRUE(wheel::installed());
  EXPECT_EQ(wheel::hookedWindow(), c.hWnd());
  const vb::Date first = c.firstVisibleDate();
  ui().wheel(c.PictureOuter, -120);
  EXPECT_EQ(c.firstVisibleDate(), first + 7);
  win::callWindowProc(c.hWnd(), win::WM_USER + 1, 0, 0);
  // The wheel message arrives here even though the calendar has already scrolled for it, and a
  // message the hook has no use for arrives too, each exactly once.
  EXPECT_EQ(seen, (std::vector<win::UINT>{win::WM_MOUSEWHEEL, win::WM_USER + 1}));

  // Losing the focus is what removes the hook.
  fresh->box.setFocus();
  EXPECT_FALSE(wheel::installed());
  win::callWindowProc(c.hWnd(), win::WM_USER + 2, 0, 0);  // the old procedure is back
  EXPECT_EQ(seen.back(), win::WM_USER + 2u);
  // Hidden, the control no longer takes wheel messages, even through a hook.
  fresh->hide();
  EXPECT_EQ(wheel::target(), nullptr);
}

// Each row hovers over a day, presses one key and checks how far the value and the view have
// moved. The arrows stop at the side columns but scroll one week past the top and bottom rows.
TEST_F(InputTest, KeysMoveTheHoverAndScroll) {
  struct Case {
    const char* name;
    // The column is the offset modulo 7: offset 6 is the last column of the first row, and 7 the
    // first column of the second row.
    int hoverOffset;  // from firstVisibleDate; Sunday weeks, so 0 is the first column
    int key;
    int shift;
    int valueMoves;   // days
    // With 99 the first visible date must become later, as for page down, and with -99 earlier, as
    // for page up; the distance is left open.
    int viewMoves;    // weeks; 99: any scroll up, -99: any scroll down
    bool yearChange;
  };
  const int rows = 13;
  // In the bottom row case the offset is 7 * 12 + 2 = 86. One week on is 93, past the last visible
  // offset of 90, so the view follows by one week and the value still moves by 7 days.
  const Case cases[] = {
      {"right", 3, 39, 0, 1, 0, false},
      {"right in the last column", 6, 39, 0, 0, 0, false},
      {"left", 3, 37, 0, -1, 0, false},
      {"left in the first column", 7, 37, 0, 0, 0, false},
      {"down", 10, 40, 0, 7, 0, false},
      {"down in the bottom row", 7 * (rows - 1) + 2, 40, 0, 7, 1, false},
      {"up", 10, 38, 0, -7, 0, false},
      {"up in the top row", 2, 38, 0, -7, -1, false},
      {"page down", 10, 34, 0, 0, 99, false},
      {"page up", 10, 33, 0, 0, -99, false},
      {"shift page up", 10, 33, forms::vbShiftMask, 0, 0, true},
      {"ctrl page down", 10, 34, forms::vbCtrlMask, 0, 0, true},
      {"unknown key", 10, 65, 0, 0, 0, false},
      {"home", 10, 36, 0, 0, 0, false},
  };
  for (const auto& k : cases) {
    auto fresh = std::make_unique<TwoControlHost>();
    auto& c = fresh->cal;
    c.initNew();
    fresh->show();
    c.setFocus();
    int yearChanges = 0;
    c.YearChange = [&] { ++yearChanges; };
    const vb::Date first = c.firstVisibleDate();
    c.forceHoverOn(c.cellIndexOfDate(first + k.hoverOffset));
    const vb::Date value = c.value();
    ui().press(k.key, k.shift);
    EXPECT_EQ(yearChanges, k.yearChange ? 1 : 0) << k.name;
    if (k.yearChange) {
      // The change is one year in either direction; which key goes which way is not checked here.
      EXPECT_EQ(std::abs(vb::Year(c.value()) - vb::Year(value)), 1) << k.name;
      // A year's jump also moves the view, so the week and day columns of the table do not apply
      // to these rows.
      continue;
    }
    if (k.viewMoves == 99)
      EXPECT_GT(c.firstVisibleDate(), first) << k.name;
    else if (k.viewMoves == -99)
      EXPECT_LT(c.firstVisibleDate(), first) << k.name;
    else
      EXPECT_EQ(c.firstVisibleDate(), first + 7.0 * k.viewMoves) << k.name;
    // After a page key the value is not compared, since the table does not say how far the page
    // went.
    if (std::abs(k.viewMoves) != 99) {
      EXPECT_EQ(c.value(), value + k.valueMoves) << k.name;
      // The hover must sit on the cell that shows the value, also when a scroll has given the
      // dates to other cells.
      EXPECT_EQ(c.hoverCellIndex(), c.cellIndexOfDate(c.value())) << k.name;
    }
  }
}

TEST_F(InputTest, EnterClicksTheHoveredDay) {
  auto& c = cal();
  const vb::Date d = c.firstVisibleDate() + 12;
  hover(d);
  // The hover has raised its own event; without this the list would hold two.
  events.clear();
  ui().press(13);
  EXPECT_EQ(events, (std::vector<std::string>{"DayClick " + dateKey(d)}));
  EXPECT_EQ(c.currentValue(), d);
}

// A date of 0 makes gotoDate ask the user. Replies are queued first and used in order: abc is
// refused with a message, the question comes again, and the text false ends it like a cancel.
TEST_F(InputTest, GotoDateAsksUntilADateOrACancel) {
  auto& c = cal();
  const vb::Date first = c.firstVisibleDate();
  ui().answerInputBox("abc");
  ui().answerMsgBox(forms::vbOK, "not recognized");
  ui().answerInputBox("false");
  vb::Date none = 0;
  c.gotoDate(none);
  // Two questions prove that the refused text led to a second one; this also guards the index used
  // below.
  ASSERT_EQ(ui().inputBoxes().size(), 2u);
  EXPECT_EQ(ui().inputBoxes()[0].title, "Korvel Works Dayloom");
  EXPECT_EQ(ui().inputBoxes()[0].prompt, "Enter goto date in any date format:");
  EXPECT_EQ(ui().inputBoxes()[0].defaultText, vb::CStr(vb::Variant::date(vb::Today())));
  // 64 is the information icon with a lone OK button.
  EXPECT_EQ(ui().messageBoxes().back().buttons, 64);
  EXPECT_EQ(c.firstVisibleDate(), first);
  // Giving up leaves the caller's variable at 0 and the view where it was.
  EXPECT_EQ(none, 0);

  ui().cancelInputBox();
  c.gotoDate(none);
  EXPECT_EQ(c.firstVisibleDate(), first);
}

TEST_F(InputTest, GotoDateRestsThePointerOnTheDay) {
  auto& c = cal();
  const vb::Date first = c.firstVisibleDate();
  // Visible: the view stays and the pointer goes to the cell's centre.
  vb::Date visible = first + 30;
  c.gotoDate(visible);
  EXPECT_EQ(c.firstVisibleDate(), first);
  win::RECT r{};
  // The window rectangle is in screen pixels while labels are measured in twips, so the expected
  // position is converted before it is added.
  ASSERT_TRUE(win::GetWindowRect(c.PictureOuter.hWnd(), r));
  const forms::Label& l = cell(visible);
  const int tpp = twipsPerPixelX();
  // The centre is worked out in twips and then cut to whole pixels: at 15 twips a pixel, a left of
  // 450 and a width of 300 give 600 / 15 = 40 pixels. Vertically the top of PictureInner is added,
  // because the labels lie inside it and it is shifted within the viewport.
  EXPECT_EQ(ui().cursor().x, r.left + static_cast<int>((l.left() + l.width() / 2) / tpp));
  EXPECT_EQ(ui().cursor().y, r.top + static_cast<int>((c.PictureInner.top() + l.top() + l.height() / 2) / tpp));
  // The pointer now rests there: the ordinary hover follows.
  events.clear();
  // Lets the pending mouse move arrive; the value is checked after it.
  ui().doEvents();
  EXPECT_EQ(c.value(), visible);

  // Out of view: the grid is laid out around it first.
  vb::Date far = vb::DateSerial(2031, 7, 9);
  c.gotoDate(far);
  EXPECT_NE(c.cellIndexOfDate(far), -1);
  // Out of range: nothing.
  c.setMaxScrollDate(vb::DateSerial(2032, 1, 1));
  const vb::Date shown = c.firstVisibleDate();
  vb::Date beyond = vb::DateSerial(2040, 1, 1);
  c.gotoDate(beyond);
  EXPECT_EQ(c.firstVisibleDate(), shown);
  // A date past the limit changes neither the view nor the value, which is still the day reached
  // before.
  EXPECT_EQ(c.value(), far);
}

}  // namespace
}  // namespace dayloom::testing
