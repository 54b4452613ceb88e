// The picker and the pages of its options dialog in real X windows, as a person sees them: the
// window's pixels against golden pictures. A fixed day (10 December 2026), a fresh machine set up
// as the installer leaves it, the US holidays with the Jewish ones and two notes, so the pictures
// only change when the picker does. Runs under xvfb-run (label gui).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../PickerFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "addin/entry/AboutD.h"
#include "addin/entry/FormCalOptions.h"
#include "addin/entry/FormWelcome.h"
#include "addin/entry/FormDatePicker2.h"
#include "addin/entry/PickerHolder.h"
#include "addin/entry/PickerSettings.h"
#include "addin/entry/Windows_Calendar.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Settings.h"
#include "platform/forms/Color.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Render.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Locale.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "tests/support/Pictures.h"
#include "tests/support/Waits.h"
#include "tools/install/Install.h"

// X11 last: its macros clash with the model's names.
#include "tests/support/XPerson.h"

namespace dayloom {
namespace {

class PickerScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { forms::openScreen(); }

  PickerScreenTest() {
    ResetSettingsCaches();
    Shared().HostMode = 0;
    Shared().StartPosition = 0;
  }
  ~PickerScreenTest() override {
    UnloadPicker();
    ReleaseSharedForms();
    ResetSettingsCaches();
  }
  void SetUp() override {
    ASSERT_EQ(win::regsvr32({"/s", win::programFolder() + "\\ScrollingDayloV3.ocx"}), win::kRegsvrOk);
    ASSERT_GT(install::installHolidayData(DAYLOOM_DATA_FOLDER, install::installedHolidayDataFolder()), 0);
    WriteSetting(kSettingsApp, kPickerSection, "isFirstRun", "0");
    option("CheckShowHolidays", "1");
    option("CheckShowHolidaysR", "1");
    option("ComboHolidayR", "Jewish");
    const auto notes = win::windowsToHost(UserNotesFile());
    std::filesystem::create_directories(notes.parent_path());
    std::ofstream(notes, std::ios::binary) << "20261203\tDentist\r\n20261217\tOffice party\r\n";
    person_.parkPointer();
  }

  static void option(const std::string& key, const std::string& value) { WriteSetting(kSettingsApp, "FormCalOptions", key, value); }

  // The form's window, once shown and every paint has reached the server, as a picture.
  win::Picture windowOf(const std::string& windowClass) {
    Window w = 0;
    EXPECT_TRUE(forms::testing::until([&] { return (w = person_.findWindow(windowClass, true)) != 0; }))
        << windowClass << " is not on the screen";
    forms::testing::settle();
    return w ? person_.grab(w) : win::Picture{};
  }

  win::ScopedEnv locale_{"LC_ALL", "en_US.UTF-8"};
  win::ScopedEnv office_{"DAYLOOM_OFFICE_VERSION", "16"};
  win::ScopedPrefix prefix_;
  vb::ScopedLocale vbLocale_{"en-US"};
  vb::ScopedManualClock clock_{vb::DateSerial(2026, 12, 10) + vb::TimeSerial(10, 0, 0)};
  forms::testing::Person person_;
};

// The channel (0 red, 1 green, 2 blue) that stands out of a clearly coloured pixel, -1 for greys and
// pale tints: anti-aliased text keeps its colour's leading channel.
int leadingChannel(int r, int g, int b) {
  if (std::max({r, g, b}) - std::min({r, g, b}) < 80) return -1;
  return r >= g && r >= b ? 0 : g >= b ? 1 : 2;
}

// Pixels of the colour's kind in the day's cell as the window shows it (the menu bar above the
// client area).
int pixelsInCell(const win::Picture& shot, FormDatePicker2& picker, vb::Date day, forms::OleColor colour) {
  const forms::Control& cell = testing::shownDayCell(picker, day);
  const double tpp = forms::Screen::twipsPerPixelX();
  const int bar = shot.height - static_cast<int>(std::lround(picker.scaleHeight() / tpp));
  const int x0 = static_cast<int>(std::lround(cell.formX() / tpp)), y0 = bar + static_cast<int>(std::lround(cell.formY() / tpp));
  const forms::OleColor rgb = forms::translateColor(colour);
  const int want = leadingChannel(forms::redOf(rgb), forms::greenOf(rgb), forms::blueOf(rgb));
  // Three pixels in from each side: the month's frame lines run along the cells' edges.
  const int w = static_cast<int>(cell.width() / tpp), h = static_cast<int>(cell.height() / tpp);
  int n = 0;
  for (int y = std::max(0, y0 + 3); y < std::min(shot.height, y0 + h - 3); ++y)
    for (int x = std::max(0, x0 + 3); x < std::min(shot.width, x0 + w - 3); ++x) {
      const std::uint32_t p = shot.pixels[static_cast<std::size_t>(y) * shot.width + x];
      n += want >= 0 && leadingChannel(static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)) == want;
    }
  return n;
}

TEST_F(PickerScreenTest, ThePickerShowsThisMonthWithHolidaysAndNotes) {
  Windows_Calendar w;
  w.ShowCalendar(StartUpPosition_PerSetOptions, true);
  FormDatePicker2* picker = CurrentPicker();
  ASSERT_NE(picker, nullptr);
  // Wholly on the screen, wherever the options put it: the server only gives what it shows.
  picker->move(1500, 1500, picker->width(), picker->height());
  const win::Picture shot = windowOf("FormDatePicker2");
  forms::testing::expectMatchesGolden(shot, "picker");

  // A mark is a few dozen pixels, under the golden's tolerance: each is looked for where it belongs.
  const auto holiday = static_cast<forms::OleColor>(vb::CLng(picker->ScrollingCalendar1.get("HolidayForeColor")));
  const auto note = static_cast<forms::OleColor>(vb::CLng(picker->ScrollingCalendar1.get("NoteForeColor")));
  using vb::DateSerial;
  for (vb::Date day : {DateSerial(2026, 12, 25), DateSerial(2026, 12, 5), DateSerial(2027, 1, 1)})
    EXPECT_GT(pixelsInCell(shot, *picker, day, holiday), 5) << vb::CStr(vb::Variant::date(day)) << " shows no holiday";
  for (vb::Date day : {DateSerial(2026, 12, 3), DateSerial(2026, 12, 17)})
    EXPECT_GT(pixelsInCell(shot, *picker, day, note), 5) << vb::CStr(vb::Variant::date(day)) << " shows no note";
  for (vb::Date day : {DateSerial(2026, 12, 9), DateSerial(2026, 12, 16)}) {
    EXPECT_EQ(pixelsInCell(shot, *picker, day, holiday), 0) << vb::CStr(vb::Variant::date(day));
    EXPECT_EQ(pixelsInCell(shot, *picker, day, note), 0) << vb::CStr(vb::Variant::date(day));
  }
  w.Unload_me();
}

TEST_F(PickerScreenTest, WithMondayChosenTheRowsStartOnMonday) {
  option("CheckStartWithMonday", "True");
  Windows_Calendar w;
  w.ShowCalendar(StartUpPosition_PerSetOptions, true);
  FormDatePicker2* picker = CurrentPicker();
  ASSERT_NE(picker, nullptr);
  picker->move(1500, 1500, picker->width(), picker->height());
  forms::testing::expectMatchesGolden(windowOf("FormDatePicker2"), "picker_monday");
  w.Unload_me();
}

TEST_F(PickerScreenTest, CustomizeOnTheMenuBarOpensTheOptionsDialog) {
  Windows_Calendar w;
  w.ShowCalendar(StartUpPosition_PerSetOptions, true);
  FormDatePicker2* picker = CurrentPicker();
  ASSERT_NE(picker, nullptr);
  picker->move(1500, 1500, picker->width(), picker->height());
  const Window shown = person_.findWindow("FormDatePicker2", true);
  (void)windowOf("FormDatePicker2");
  const forms::Menu* customize = picker->findMenu("Customize");
  ASSERT_NE(customize, nullptr);
  int x = -1;
  for (const forms::MenuPlace& place : forms::menuBarLayout(*picker))
    if (place.item == customize) x = place.start + place.extent / 2;
  ASSERT_GE(x, 0);

  // The dialog runs its own loop inside the click: a second person, with a connection of their own,
  // watches for it, then cancels it and, once the stand-alone picker is back (modal), closes that too.
  bool dialogSeen = false;
  bool pickerBack = false;
  std::thread watcher([&] {
    forms::testing::Person other;
    // Keys go to the window under the pointer.
    auto escapeFrom = [&](const char* windowClass) {
      Window found = 0;
      const bool seen = forms::testing::waitFor([&] { return (found = other.findWindow(windowClass, true)) != 0; });
      if (found) {
        XWindowAttributes a;
        XGetWindowAttributes(other.display(), found, &a);
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(other.display(), found, DefaultRootWindow(other.display()), a.width / 2, a.height / 2, &rx, &ry, &child);
        other.moveTo(rx, ry);
      }
      other.tap(XK_Escape);
      return seen;
    };
    dialogSeen = escapeFrom("FormCalOptions");
    pickerBack = escapeFrom("FormDatePicker2");
  });
  person_.clickAt(shown, x, 5);
  const bool done = forms::testing::until([&] { return !picker->visible(); });
  watcher.join();
  EXPECT_TRUE(dialogSeen) << "no options dialog on the screen";
  EXPECT_TRUE(pickerBack);
  EXPECT_TRUE(done);
  w.Unload_me();
}

TEST_F(PickerScreenTest, TheAboutBoxAndTheWelcomeWindowShowTheirPictures) {
  ASSERT_GE(install::installToolbarPictures(DAYLOOM_PICTURES_FOLDER, win::windowsToHost(win::programFolder())), 4);
  AboutD about;
  about.show(forms::vbModeless);
  about.move(1500, 1500, about.width(), about.height());
  forms::testing::expectMatchesGolden(windowOf("AboutD"), "about");
  about.unload();
  FormWelcome welcome;
  welcome.show(forms::vbModeless);
  welcome.move(1500, 1500, welcome.width(), welcome.height());
  forms::testing::expectMatchesGolden(windowOf("FormWelcome"), "welcome");
  welcome.unload();
}

TEST_F(PickerScreenTest, EachPageOfTheOptionsDialog) {
  FormCalOptions dialog;
  dialog.show(forms::vbModeless);
  dialog.move(1500, 1500, dialog.width(), dialog.height());
  const char* const pages[] = {"options_general", "options_windows", "options_excel", "options_word"};
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(pages[page]);
    dialog.showPage(page);
    forms::testing::expectMatchesGolden(windowOf("FormCalOptions"), pages[page]);
  }
  dialog.unload();
}

}  // namespace
}  // namespace dayloom
