// The picker window on its own: options applied at load, the notes it shows, where it stands on the
// screen, and the first-run greeting.
#include "PickerFixture.h"

#include <functional>
#include <iterator>

#include <memory>

#include "addin/entry/FormWelcome.h"
#include "addin/entry/Windows_Calendar.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Strings.h"
#include "platform/win/Input.h"
#include "platform/win/Windows.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

// Each test writes its options first and then loads the picker, because the options are applied at
// load. A test that runs several cases unloads the picker at the end of each one, so that the next
// case starts from its own options.
class FormDatePicker2Test : public PickerTest {
 protected:
  // HostMode lives in shared state and is set before the picker is asked for. After UnloadPicker a
  // caller has to come here again for a new reference instead of keeping the old one.
  FormDatePicker2& standAlone() {
    Shared().HostMode = 3;
    return EnsurePicker();
  }
  // The font comes back from the calendar as a late-bound object, so its Size is a variant that is
  // converted before it is compared with a double.
  static double fontSize(FormDatePicker2& p, const char* font) {
    return vb::CDbl(p.ScrollingCalendar1.get(font).object()->get("Size"));
  }
};

TEST_F(FormDatePicker2Test, RowsAndFontSizesFollowTheOptions) {
  struct Case {
    const char* rows;  // nullptr: absent
    const char* small;
    const char* large;
    int shownRows;
    double size;
  };
  // Row counts are held between 4 and 52: "60" gives 52 and "2" gives 4. "4.5" gives 4, and "abc"
  // falls back to 14, as an absent value does. When both size flags are "True" the small one wins,
  // so the last case expects 8 and not 12.
  for (const Case& c : {Case{nullptr, nullptr, nullptr, 14, 10}, Case{"60", "True", nullptr, 52, 8},
                        Case{"4.5", nullptr, "True", 4, 12}, Case{"abc", "False", "False", 14, 10},
                        Case{"2", "True", "True", 4, 8}}) {
    SCOPED_TRACE(c.rows ? c.rows : "absent");
    // Options outlive a case, so all three are emptied first. Otherwise the "True" left in
    // OptionSmall by the "60" case would still hold in the "4.5" case, and its fonts would come
    // out at 8 instead of 12.
    for (const char* key : {"TextShowRows", "OptionSmall", "OptionLarge"}) option(key, "");
    // An empty value reads as a missing one would: not a number, not a flag.
    if (c.rows) option("TextShowRows", c.rows);
    if (c.small) option("OptionSmall", c.small);
    if (c.large) option("OptionLarge", c.large);
    FormDatePicker2& p = standAlone();
    EXPECT_EQ(vb::CLng(p.ScrollingCalendar1.get("displayWeeksCount")), c.shownRows);
    for (const char* font : {"DayFont", "DayHeadingFont", "monthAndYearFont"}) EXPECT_EQ(fontSize(p, font), c.size) << font;
    // The next case changes only the stored options, and it takes a fresh load for the calendar to
    // pick them up.
    UnloadPicker();
  }
}

TEST_F(FormDatePicker2Test, HolidayTipsAndMonthClicksByTheTipOption) {
  option("OptionShowHolidaysInWebPage", "True");
  struct Case {
    const char* tips;
    bool noTips;
    bool web;
  };
  // The absent case has to stay first: the loop never removes CheckHolidayInToolTip, so once "0"
  // has been written no later case could find it missing. With it absent, month clicks do not open
  // the web calendar although OptionShowHolidaysInWebPage is "True"; with "0" or "1" they do.
  for (const Case& c : {Case{nullptr, false, false}, Case{"0", true, true}, Case{"1", false, true}}) {
    SCOPED_TRACE(c.tips ? c.tips : "absent");
    if (c.tips) option("CheckHolidayInToolTip", c.tips);
    FormDatePicker2& p = standAlone();
    EXPECT_EQ(p.ScrollingCalendar1.get("NoHolidayInToolTip").boolValue(), c.noTips);
    EXPECT_EQ(p.ScrollingCalendar1.get("WebCalendarOnMonthClick").boolValue(), c.web);
    UnloadPicker();
  }
}

TEST_F(FormDatePicker2Test, NotesAnywhereInTheScrollRangeAreShown) {
  // Each note is a yyyymmdd date, a tab and the text, ended by CR LF. The last line has neither
  // date nor tab, and the notes before it must still be shown. The notes are written before the
  // picker loads, since a loaded picker does not take up later ones by itself.
  writeNotes("18500704\tOld\r\n20240301\tNow\r\n25000101\tFar\r\nbad line\r\n");
  FormDatePicker2& p = standAlone();
  // Only the presence of a note on the day is tested; the text serves as the label of a failure.
  for (auto [date, text] : {std::pair{DateSerial(1850, 7, 4), "Old"}, std::pair{DateSerial(2024, 3, 1), "Now"},
                            std::pair{DateSerial(2500, 1, 1), "Far"}})
    EXPECT_TRUE(p.ScrollingCalendar1.call("hasNote", {vb::Variant::date(date)}).boolValue()) << text;
}

TEST_F(FormDatePicker2Test, ARememberedPlaceIsKeptInsideTheScreen) {
  option("OptionRememberLast", "True");
  FormDatePicker2& p = standAlone();
  const double screenW = forms::Screen::width(), screenH = forms::Screen::height();
  // The size is fixed at 4000 by 5000 so that the limits below can be worked out from the screen
  // size alone.
  p.move(0, 0, 4000, 5000);
  // The furthest place allowed leaves 1000 twips free below the window, and likewise to its right.
  // A top of lowestTop + 1 is pulled back by one, while lowestTop itself is kept.
  const double lowestTop = screenH - 5000 - 1000;
  const double rightmostLeft = screenW - 4000 - 1000;
  struct Case {
    double left, top;
    double expectedLeft, expectedTop;
  };
  // The limits are not symmetrical: a left of -3000 is kept because part of the window is still on
  // the screen, but a top of -200 is moved down to 500.
  for (const Case& c : {Case{0, 1000, 0, 1000}, Case{screenW, lowestTop + 1, rightmostLeft, lowestTop},
                        Case{-3000, -200, -3000, 500}, Case{rightmostLeft, lowestTop, rightmostLeft, lowestTop}}) {
    SCOPED_TRACE(std::to_string(c.left) + ", " + std::to_string(c.top));
    WriteSetting(kSettingsApp, kPickerSection, "Left", IntText(vb::Variant(c.left)));
    WriteSetting(kSettingsApp, kPickerSection, "Top", IntText(vb::Variant(c.top)));
    // The same window is placed again for each case, so a forced placement has to read the stored
    // Left and Top afresh every time.
    p.setScreenPosition(true);
    EXPECT_EQ(p.left(), c.expectedLeft);
    EXPECT_EQ(p.top(), c.expectedTop);
  }
  // Once placed, an unforced placement leaves the window alone.
  WriteSetting(kSettingsApp, kPickerSection, "Left", "100");
  // The last case left the window at rightmostLeft. The stored 100 would move it if this call read
  // the setting, so an unchanged left shows that it did not.
  p.setScreenPosition(false);
  EXPECT_EQ(p.left(), rightmostLeft);
}

TEST_F(FormDatePicker2Test, ALeftOffEveryMonitorIsBroughtBackButALeftMonitorKeepsIt) {
  option("OptionRememberLast", "True");
  FormDatePicker2& p = standAlone();
  p.move(0, 0, 4000, 5000);
  // The monitors can be changed only on the scripted input. The cast is to a reference, so any
  // other input object throws here and fails the test at once.
  auto& devices = dynamic_cast<win::ScriptedInput&>(win::input());
  const auto primaryOnly = devices.monitors();
  auto withLeft = primaryOnly;
  // The added monitor lies directly left of the primary one, from pixel -1280 to 0.
  withLeft.push_back({{-1280, 0, 0, 1024}, {-1280, 0, 0, 1000}, false});
  // Monitors are measured in pixels and windows in twips. At 15 twips per pixel the left monitor
  // begins at -19200, so the third case puts the window at -24200 to -20200, beyond both monitors,
  // and expects it back at 0.
  const double tx = forms::Screen::twipsPerPixelX();
  // A left of -5000 puts the right edge at -1000. With the primary monitor alone nothing of the
  // window shows and it returns to 0; with the left monitor present it stays where it is.
  struct Case {
    bool leftMonitor;
    double left, expected;
  };
  // The window is 4000 wide: at -3000 its right part is on the primary monitor.
  for (const Case& c : {Case{false, -5000, 0}, Case{true, -5000, -5000}, Case{true, -1280 * tx - 5000, 0},
                        Case{false, -3000, -3000}}) {
    SCOPED_TRACE(std::to_string(c.left) + (c.leftMonitor ? " with a left monitor" : ""));
    devices.setMonitors(c.leftMonitor ? withLeft : primaryOnly);
    WriteSetting(kSettingsApp, kPickerSection, "Left", IntText(vb::Variant(c.left)));
    // This top is within the allowed range, so only the left side decides the outcome.
    WriteSetting(kSettingsApp, kPickerSection, "Top", "1000");
    p.setScreenPosition(true);
    EXPECT_EQ(p.left(), c.expected);
  }
}

TEST_F(FormDatePicker2Test, AutomaticPlacementPutsAPickADateCallAtTheMouse) {
  option("OptionAutoPos", "True");
  WriteSetting(kSettingsApp, kPickerSection, "Left", "300");
  WriteSetting(kSettingsApp, kPickerSection, "Top", "600");
  win::input().setCursorPos({100, 200});
  const double tx = forms::Screen::twipsPerPixelX(), ty = forms::Screen::twipsPerPixelY();
  struct Case {
    int mode, position;
    double left, top;
  };
  // OptionAutoPos alone does not move a mode 3 picker: it takes the stored 300, 600 unless the
  // caller forces the mouse position. In mode 4 the same option is enough. The cursor is in
  // pixels, so at 15 twips per pixel 100, 200 becomes 1500, 3000.
  for (const Case& c : {Case{3, StartUpPosition_PerSetOptions, 300, 600}, Case{3, StartUpPosition_ForceAtMouse, 100 * tx, 200 * ty},
                        Case{4, StartUpPosition_PerSetOptions, 100 * tx, 200 * ty}}) {
    // Mode and start position are shared state, set before the picker is created; standAlone is
    // not used because it would fix the mode at 3.
    Shared().HostMode = c.mode;
    Shared().StartPosition = c.position;
    FormDatePicker2& p = EnsurePicker();
    p.setScreenPosition(true);
    EXPECT_EQ(p.left(), c.left) << c.mode << " " << c.position;
    EXPECT_EQ(p.top(), c.top) << c.mode << " " << c.position;
    UnloadPicker();
  }
}

TEST_F(FormDatePicker2Test, TheFirstShowStartsTheRowsOnTheChosenWeekday) {
  for (bool monday : {true, false}) {
    SCOPED_TRACE(monday ? "Monday" : "Sunday");
    option("CheckStartWithMonday", monday ? "True" : "False");
    Windows_Calendar w;
    w.ShowCalendar(StartUpPosition_PerSetOptions, true);
    FormDatePicker2& p = *CurrentPicker();
    // Under the first heading stand the chosen weekdays: 16 March 2015 is a Monday.
    const double first = dayCell(p, DateSerial(2015, 3, 16 - (monday ? 0 : 1))).left();
    // The days run from Monday 16 to Sunday 22 March. With a Monday start the 16th is itself the
    // leftmost cell; with a Sunday start the 22nd shares the column of the 15th. Hence "not less
    // than" and not "greater".
    for (int day = 1; day <= 7; ++day) EXPECT_GE(dayCell(p, DateSerial(2015, 3, 15 + day)).left(), first) << day;
    // "S" would fit Saturday too; the cell positions above rule that out.
    EXPECT_EQ(vb::Left(vb::CStr(p.ScrollingCalendar1.get("DaysOfTheWeek")), 1), monday ? "M" : "S");
    w.Unload_me();
  }
}

TEST_F(FormDatePicker2Test, TheStandAlonePickerLoadsWithoutAnErrorAndTheCalendarTakesTheFocus) {
  option("CheckShowHolidays", "0");  // no holiday data on this machine
  // The second round shows that loading again after an unload is as free of errors as the first
  // load.
  for (int round = 0; round < 2; ++round) {
    Windows_Calendar w;
    w.ShowCalendar(StartUpPosition_PerSetOptions, true);
    FormDatePicker2& p = *CurrentPicker();
    EXPECT_EQ(p.activeControl(), &p.ScrollingCalendar1.control());
    w.Unload_me();
  }
  const auto log = win::windowsToHost(LogFilePath());
  // A log that was never written leaves the stream unopened and the text empty, which passes both
  // checks.
  std::ifstream in(log, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("makeParentOfApplication"), std::string::npos) << text;
  EXPECT_EQ(text.find(">>>>>>"), std::string::npos) << text;
}

TEST_F(FormDatePicker2Test, TheNoteDialogAndTheClipboardNoticeOpenCentredOverThePicker) {
  Windows_Calendar w;
  w.ShowCalendar(StartUpPosition_PerSetOptions, true);
  FormDatePicker2& p = *CurrentPicker();
  p.move(7200, 4800, p.width(), p.height());
  p.setValue(DateSerial(2015, 3, 20));
  // Each on top of other windows, as "CheckAlwaysOnTop" asks by default.
  const struct {
    const char* what;
    std::function<void()> open;
    const char* close;
  } cases[] = {{"note dialog", [&] { ui().press('N'); }, "Command2"},
               {"clipboard notice", [&] { ui().click(dayCell(p, DateSerial(2015, 3, 9))); }, "ComandOK"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool seen = false;
    // The step is queued before the window is opened and runs while it is up, and its last act is
    // to close it. A failed ASSERT leaves only this lambda, so "seen" stays false and the check
    // after open() reports it as well.
    ui().then([&] {
      forms::Form* shown = forms::Screen::activeForm();
      ASSERT_NE(shown, nullptr);
      ASSERT_NE(shown, &p);
      seen = true;
      // Halving widths and converting between twips and pixels loses fractions, so a difference of
      // 15 twips, one pixel here, is accepted.
      EXPECT_NEAR(shown->left() + shown->width() / 2, p.left() + p.width() / 2, 15);
      EXPECT_NEAR(shown->top() + shown->height() / 2, p.top() + p.height() / 2, 15);
      // The form's own numbers could be right while the real window stands elsewhere, so the
      // window rectangle is compared too, converted from pixels.
      win::RECT r;
      ASSERT_TRUE(win::GetWindowRect(shown->hWnd(), r));
      EXPECT_NEAR(r.left * 15.0, shown->left(), 15);
      EXPECT_NEAR(r.top * 15.0, shown->top(), 15);
      ui().click(*shown->findControl(c.close));
    });
    c.open();
    EXPECT_TRUE(seen);
  }
  w.Unload_me();
}

TEST_F(FormDatePicker2Test, TheFirstShowGreetsOnceAndCentresTheGreetingOnThePicker) {
  // Without the stored value the next load counts as a first run.
  RemoveSetting(kSettingsApp, kPickerSection, "isFirstRun");
  Windows_Calendar w;
  w.ShowCalendar(StartUpPosition_PerSetOptions, true);
  FormDatePicker2& p = *CurrentPicker();
  // The mark is written by the time the show returns, before the greeting has appeared.
  EXPECT_EQ(pickerSetting("isFirstRun"), "0");
  bool greeted = false;
  ui().then([&] {
    auto* welcome = dynamic_cast<FormWelcome*>(forms::Screen::activeForm());
    ASSERT_NE(welcome, nullptr);
    greeted = true;
    EXPECT_EQ(welcome->caption(), " Welcome to Dayloom!");
    EXPECT_EQ(welcome->top(), p.top() + p.height() / 2 - welcome->height() / 2);
    // This is the same centring as for the top, written differently: with a picker at 1000 that is
    // 4000 wide and a greeting 6000 wide, the left is 1000 - 2000 / 2 = 0.
    EXPECT_EQ(welcome->left(), p.left() - (welcome->width() - p.width()) / 2);
    ui().click(welcome->CommandOK);
  });
  ui().advanceMs(300);
  // No greeting is given on battery, so the expected result depends on the machine that runs the
  // test.
  EXPECT_EQ(greeted, !ClassIsLapTop().isLaptopRunning());
  ui().activate(p);
  ui().advanceMs(1000);
  EXPECT_EQ(ui().pendingSteps(), 0u);
}

// The tray may close Dayloom while the greeting is up: the picker goes with it, and nothing after the
// greeting touches it.
TEST_F(FormDatePicker2Test, APickerUnloadedWhileItGreetsIsLeftAlone) {
  if (ClassIsLapTop().isLaptopRunning()) GTEST_SKIP() << "no greeting on battery";
  RemoveSetting(kSettingsApp, kPickerSection, "isFirstRun");
  auto w = std::make_unique<Windows_Calendar>();
  w->ShowCalendar(StartUpPosition_PerSetOptions, true);
  // The picker has to exist here, or the null check at the end would prove nothing.
  ASSERT_NE(CurrentPicker(), nullptr);
  bool greeted = false;
  ui().then([&] {
    auto* welcome = dynamic_cast<FormWelcome*>(forms::Screen::activeForm());
    ASSERT_NE(welcome, nullptr);
    greeted = true;
    w->Unload_me();  // its owned greeting goes with it
  });
  ui().advanceMs(300);
  EXPECT_TRUE(greeted);
  EXPECT_EQ(CurrentPicker(), nullptr);
  // Running the clock on gives anything still due after the greeting its chance to touch the
  // unloaded picker.
  ui().advanceMs(1000);
}

TEST(ClassIsLapTopTest, OnlyAKnownBatteryLifeMeansRunningOnBattery) {
  struct Case {
    bool callSucceeds;
    std::uint32_t lifeTime;
    bool laptop;
  };
  // Zero seconds left is still a known battery life and counts as battery. When the call fails the
  // structure is ignored, even though it holds 5400.
  for (const Case& c : {Case{true, win::BATTERY_LIFE_UNKNOWN, false}, Case{true, 5400, true}, Case{true, 0, true},
                        Case{false, 5400, false}}) {
    // The power query is passed in, so the outcome does not depend on the machine's real battery.
    ClassIsLapTop test([&](win::SYSTEM_POWER_STATUS* s) {
      s->BatteryLifeTime = c.lifeTime;
      return c.callSucceeds;
    });
    EXPECT_EQ(test.isLaptopRunning(), c.laptop) << c.lifeTime;
  }
}

}  // namespace
}  // namespace dayloom::testing

namespace dayloom::testing {
namespace {

class CustomizeTest : public FormDatePicker2Test {
 protected:
  // The runner installed by the test captures its locals by reference, so it has to be taken out
  // before another test could call it.
  ~CustomizeTest() override { SetOptionsDialogRunner({}); }
};

TEST_F(CustomizeTest, ConfirmedOptionsRebuildThePickerOnTheSameDayCancelledOnesChangeNothing) {
  Shared().HostMode = 1;
  FormDatePicker2& p = EnsurePicker();
  p.show();
  p.setValue(DateSerial(2015, 4, 9));
  // The note is written after the picker has loaded, so it shows up only if the picker reads its
  // notes again.
  writeNotes("20150410\tLate note\r\n");
  struct Case {
    bool ok;
    int rows;
    bool noteShown;
  };
  // The cancelled case comes first: once a confirmed one has reloaded the notes, the note could no
  // longer be expected to be missing.
  for (const Case& c : {Case{false, 14, false}, Case{true, 20, true}}) {
    bool hiddenMeanwhile = false;
    // This stands in for the options dialog. It stores 20 rows whatever the answer, so in the
    // cancelled case the count of 14 shows that a changed option is not applied without
    // confirmation.
    SetOptionsDialogRunner([&] {
      hiddenMeanwhile = !p.visible();
      option("TextShowRows", "20");
      return c.ok;
    });
    ui().choose(*p.findMenu("Customize"));
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(p.visible());
    EXPECT_FALSE(p.isModal());
    EXPECT_EQ(vb::CLng(p.ScrollingCalendar1.get("displayWeeksCount")), c.rows);
    EXPECT_EQ(p.ScrollingCalendar1.value(), DateSerial(2015, 4, 9));
    EXPECT_EQ(p.ScrollingCalendar1.call("hasNote", {vb::Variant::date(DateSerial(2015, 4, 10))}).boolValue(), c.noteShown);
    // Putting 14 back means that the 20 rows of the next round can come only from that round's
    // runner.
    option("TextShowRows", "14");
  }
}

}  // namespace
}  // namespace dayloom::testing
