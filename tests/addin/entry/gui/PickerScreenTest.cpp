// The picker and the pages of its options dialog in real X windows, as a person sees them: the
// window's pixels against golden pictures. A fixed day (10 December 2026), a fresh machine set up
// as the installer leaves it, the US holidays with the Jewish ones and two notes, so the pictures
// only change when the picker does. Runs under xvfb-run (label gui).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "addin/entry/FormCalOptions.h"
#include "addin/entry/FormDatePicker2.h"
#include "addin/entry/PickerHolder.h"
#include "addin/entry/PickerSettings.h"
#include "addin/entry/Windows_Calendar.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Settings.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Locale.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "tests/support/Pictures.h"
#include "tools/install/Install.h"

// X11 last: its macros clash with the model's names.
#include "tests/support/XWindows.h"

#include <X11/extensions/XTest.h>

namespace dayloom {
namespace {

// The X server seen from a connection of the test's own.
class Server {
 public:
  Server() : d_(XOpenDisplay(nullptr)) {}
  ~Server() {
    if (d_) XCloseDisplay(d_);
  }
  // The pointer in a corner, away from every window: no cell is hovered.
  void parkPointer() {
    const Screen* s = DefaultScreenOfDisplay(d_);
    XTestFakeMotionEvent(d_, -1, WidthOfScreen(s) - 1, HeightOfScreen(s) - 1, 0);
    XSync(d_, False);
  }
  Window findWindow(const std::string& windowClass) { return forms::testing::findTopLevel(d_, windowClass, true); }
  win::Picture grab(Window w) { return forms::testing::grabWindow(d_, w); }

 private:
  Display* d_;
};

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
    server_.parkPointer();
  }

  static void option(const std::string& key, const std::string& value) { WriteSetting(kSettingsApp, "FormCalOptions", key, value); }

  // Runs the program's loop until the condition holds (false after two seconds), then a little more
  // so that every paint has reached the server.
  static bool until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool held = false;
    while (!held && std::chrono::steady_clock::now() < end) {
      forms::Runtime::instance().backend().doEvents();
      held = done();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 20; ++i) {
      forms::Runtime::instance().backend().doEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return held;
  }

  // The form's window, once shown, as a picture.
  win::Picture windowOf(const std::string& windowClass) {
    Window w = 0;
    EXPECT_TRUE(until([&] { return (w = server_.findWindow(windowClass)) != 0; })) << windowClass << " is not on the screen";
    return w ? server_.grab(w) : win::Picture{};
  }

  win::ScopedEnv locale_{"LC_ALL", "en_US.UTF-8"};
  win::ScopedEnv office_{"DAYLOOM_OFFICE_VERSION", "16"};
  win::ScopedPrefix prefix_;
  vb::ScopedLocale vbLocale_{"en-US"};
  vb::ScopedManualClock clock_{vb::DateSerial(2026, 12, 10) + vb::TimeSerial(10, 0, 0)};
  Server server_;
};

TEST_F(PickerScreenTest, ThePickerShowsThisMonthWithHolidaysAndNotes) {
  Windows_Calendar w;
  w.ShowCalendar(StartUpPosition_PerSetOptions, true);
  FormDatePicker2* picker = CurrentPicker();
  ASSERT_NE(picker, nullptr);
  // Wholly on the screen, wherever the options put it: the server only gives what it shows.
  picker->move(1500, 1500, picker->width(), picker->height());
  forms::testing::expectMatchesGolden(windowOf("FormDatePicker2"), "picker");
  w.Unload_me();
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
