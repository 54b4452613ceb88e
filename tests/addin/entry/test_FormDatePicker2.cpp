// The picker window on its own: options applied at load, the notes it shows, where it stands on the
// screen, and the first-run greeting.
#include "PickerFixture.h"

#include "addin/entry/FormWelcome.h"
#include "addin/entry/Windows_Calendar.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/win/Input.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

class FormDatePicker2Test : public PickerTest {
 protected:
  FormDatePicker2& standAlone() {
    Shared().HostMode = 3;
    return EnsurePicker();
  }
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
  for (const Case& c : {Case{nullptr, nullptr, nullptr, 14, 10}, Case{"60", "True", nullptr, 52, 8},
                        Case{"4.5", nullptr, "True", 4, 12}, Case{"abc", "False", "False", 14, 10},
                        Case{"2", "True", "True", 4, 8}}) {
    SCOPED_TRACE(c.rows ? c.rows : "absent");
    for (const char* key : {"TextShowRows", "OptionSmall", "OptionLarge"}) option(key, "");
    // An empty value reads as a missing one would: not a number, not a flag.
    if (c.rows) option("TextShowRows", c.rows);
    if (c.small) option("OptionSmall", c.small);
    if (c.large) option("OptionLarge", c.large);
    FormDatePicker2& p = standAlone();
    EXPECT_EQ(vb::CLng(p.ScrollingCalendar1.get("displayWeeksCount")), c.shownRows);
    for (const char* font : {"DayFont", "DayHeadingFont", "monthAndYearFont"}) EXPECT_EQ(fontSize(p, font), c.size) << font;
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
  writeNotes("18500704\tOld\r\n20240301\tNow\r\n25000101\tFar\r\nbad line\r\n");
  FormDatePicker2& p = standAlone();
  for (auto [date, text] : {std::pair{DateSerial(1850, 7, 4), "Old"}, std::pair{DateSerial(2024, 3, 1), "Now"},
                            std::pair{DateSerial(2500, 1, 1), "Far"}})
    EXPECT_TRUE(p.ScrollingCalendar1.call("hasNote", {vb::Variant::date(date)}).boolValue()) << text;
}

TEST_F(FormDatePicker2Test, ARememberedPlaceIsKeptInsideTheScreen) {
  option("OptionRememberLast", "True");
  FormDatePicker2& p = standAlone();
  const double screenW = forms::Screen::width(), screenH = forms::Screen::height();
  p.move(0, 0, 4000, 5000);
  const double lowestTop = screenH - 5000 - 1000;
  const double rightmostLeft = screenW - 4000 - 1000;
  struct Case {
    double left, top;
    double expectedLeft, expectedTop;
  };
  for (const Case& c : {Case{0, 1000, 0, 1000}, Case{screenW, lowestTop + 1, rightmostLeft, lowestTop},
                        Case{-3000, -200, -3000, 500}, Case{rightmostLeft, lowestTop, rightmostLeft, lowestTop}}) {
    SCOPED_TRACE(std::to_string(c.left) + ", " + std::to_string(c.top));
    WriteSetting(kSettingsApp, kPickerSection, "Left", IntText(vb::Variant(c.left)));
    WriteSetting(kSettingsApp, kPickerSection, "Top", IntText(vb::Variant(c.top)));
    p.setScreenPosition(true);
    EXPECT_EQ(p.left(), c.expectedLeft);
    EXPECT_EQ(p.top(), c.expectedTop);
  }
  // Once placed, an unforced placement leaves the window alone.
  WriteSetting(kSettingsApp, kPickerSection, "Left", "100");
  p.setScreenPosition(false);
  EXPECT_EQ(p.left(), rightmostLeft);
}

TEST_F(FormDatePicker2Test, ALeftOffEveryMonitorIsBroughtBackButALeftMonitorKeepsIt) {
  option("OptionRememberLast", "True");
  FormDatePicker2& p = standAlone();
  p.move(0, 0, 4000, 5000);
  auto& devices = dynamic_cast<win::ScriptedInput&>(win::input());
  const auto primaryOnly = devices.monitors();
  auto withLeft = primaryOnly;
  withLeft.push_back({{-1280, 0, 0, 1024}, {-1280, 0, 0, 1000}, false});
  const double tx = forms::Screen::twipsPerPixelX();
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
  for (const Case& c : {Case{3, StartUpPosition_PerSetOptions, 300, 600}, Case{3, StartUpPosition_ForceAtMouse, 100 * tx, 200 * ty},
                        Case{4, StartUpPosition_PerSetOptions, 100 * tx, 200 * ty}}) {
    Shared().HostMode = c.mode;
    Shared().StartPosition = c.position;
    FormDatePicker2& p = EnsurePicker();
    p.setScreenPosition(true);
    EXPECT_EQ(p.left(), c.left) << c.mode << " " << c.position;
    EXPECT_EQ(p.top(), c.top) << c.mode << " " << c.position;
    UnloadPicker();
  }
}

TEST_F(FormDatePicker2Test, TheFirstShowGreetsOnceAndCentresTheGreetingOnThePicker) {
  RemoveSetting(kSettingsApp, kPickerSection, "isFirstRun");
  Windows_Calendar w;
  w.ShowCalendar(StartUpPosition_PerSetOptions, true);
  FormDatePicker2& p = *CurrentPicker();
  EXPECT_EQ(pickerSetting("isFirstRun"), "0");
  bool greeted = false;
  ui().then([&] {
    auto* welcome = dynamic_cast<FormWelcome*>(forms::Screen::activeForm());
    ASSERT_NE(welcome, nullptr);
    greeted = true;
    EXPECT_EQ(welcome->caption(), " Welcome to Dayloom!");
    EXPECT_EQ(welcome->top(), p.top() + p.height() / 2 - welcome->height() / 2);
    EXPECT_EQ(welcome->left(), p.left() - (welcome->width() - p.width()) / 2);
    ui().click(welcome->CommandOK);
  });
  ui().advanceMs(300);
  EXPECT_EQ(greeted, !ClassIsLapTop().isLaptopRunning());
  ui().activate(p);
  ui().advanceMs(1000);
  EXPECT_EQ(ui().pendingSteps(), 0u);
}

TEST(ClassIsLapTopTest, OnlyAKnownBatteryLifeMeansRunningOnBattery) {
  struct Case {
    bool callSucceeds;
    std::uint32_t lifeTime;
    bool laptop;
  };
  for (const Case& c : {Case{true, win::BATTERY_LIFE_UNKNOWN, false}, Case{true, 5400, true}, Case{true, 0, true},
                        Case{false, 5400, false}}) {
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
  ~CustomizeTest() override { SetOptionsDialogRunner({}); }
};

TEST_F(CustomizeTest, ConfirmedOptionsRebuildThePickerOnTheSameDayCancelledOnesChangeNothing) {
  Shared().HostMode = 1;
  FormDatePicker2& p = EnsurePicker();
  p.show();
  p.setValue(DateSerial(2015, 4, 9));
  writeNotes("20150410\tLate note\r\n");
  struct Case {
    bool ok;
    int rows;
    bool noteShown;
  };
  for (const Case& c : {Case{false, 14, false}, Case{true, 20, true}}) {
    bool hiddenMeanwhile = false;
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
    option("TextShowRows", "14");
  }
}

}  // namespace
}  // namespace dayloom::testing
