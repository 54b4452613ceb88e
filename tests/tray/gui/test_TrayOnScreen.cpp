// The tray program started as a person starts it: its icon reaches the desktop's tray, Ctrl+Shift+C
// over another program's window opens the picker, and WM_CLOSE from another program ends it. What the
// panel, the menu, the boxes and the picker show is held against golden pictures; the programs run on
// a fixed day (a clock preloaded into them), so the day's icon and the picker's month stay the same.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/vb/DateTime.h"
#include "platform/win/Files.h"
#include "platform/win/Messages.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/VbSettings.h"
#include "platform/win/Windows.h"
#include "tests/support/BackgroundProgram.h"
#include "tests/support/Pictures.h"
#include "tests/support/PrivateBus.h"
#include "platform/win/Environment.h"
#include "tools/install/Install.h"
#include "tests/support/XPerson.h"

namespace {

namespace fs = std::filesystem;

const vb::Date kTheDay = vb::DateSerial(2026, 12, 10) + vb::TimeSerial(10, 0, 0);

class TrayOnScreen : public ::testing::Test {
 protected:
  win::ScopedEnv locale{"LC_ALL", "en_US.UTF-8"};  // the prefix's regional settings follow it
  win::ScopedPrefix prefix;
  testsupport::PrivateBus daemon;
  testsupport::Watcher watcher{daemon.connect()};
  forms::testing::Person person;

  void SetUp() override {
    ASSERT_TRUE(person.display()) << "no X display: run under xvfb-run";
    ASSERT_TRUE(watcher.bus) << "dbus-daemon did not start";
    const fs::path program = win::windowsToHost(win::programFolder());
    ASSERT_GT(dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder()), 0);
    dayloom::install::installToolbarPictures(DAYLOOM_PICTURES_FOLDER, program);
    ASSERT_EQ(dayloom::install::installTrayIcons(fs::path(DAYLOOM_PICTURES_FOLDER) / "tray", program / "icons"), 31);
    ASSERT_FALSE(win::registerBuiltModules().empty());
    win::SaveSetting("Dayloom", "FormDatePicker2", "isFirstRun", "0");  // the picker without its welcome
    watcher.start();
  }

  // Serves the watcher's end until done holds.
  bool serve(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      while (sd_bus_process(watcher.bus, nullptr) > 0) {
      }
      pollfd fd{sd_bus_get_fd(watcher.bus), POLLIN, 0};
      ::poll(&fd, 1, 20);
    }
    return true;
  }

  std::string toolTip(const std::string& item) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::string title = "?";
    if (sd_bus_get_property(watcher.bus, item.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ToolTip",
                            &error, &reply, "(sa(iiay)ss)") >= 0) {
      const char *icon = nullptr, *text = nullptr, *body = nullptr;
      sd_bus_message_enter_container(reply, 'r', "sa(iiay)ss");
      sd_bus_message_read(reply, "s", &icon);
      sd_bus_message_skip(reply, "a(iiay)");
      sd_bus_message_read(reply, "ss", &text, &body);
      title = text ? text : "?";
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return title;
  }

  bool hasOwner(const std::string& name) {
    sd_bus_message* reply = nullptr;
    int owned = 0;
    if (sd_bus_call_method(watcher.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", nullptr, &reply, "s", name.c_str()) >= 0)
      sd_bus_message_read(reply, "b", &owned);
    sd_bus_message_unref(reply);
    return owned != 0;
  }

  // One of our programs started on the test's day: the clock preloaded into it starts there.
  testsupport::BackgroundProgram onTheDay(const char* program, const std::vector<std::string>& arguments, const char* log) {
    const win::ScopedEnv preload("LD_PRELOAD", DAYLOOM_FIXED_DATE);
    const win::ScopedEnv now("DAYLOOM_TEST_NOW", std::to_string(kTheDay).c_str());
    return testsupport::BackgroundProgram(program, arguments, prefix.root() / log);
  }

  // The window once it stopped changing: every paint has reached the server.
  win::Picture steady(Window w) {
    win::Picture last = person.grab(w);
    forms::testing::waitFor([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      win::Picture now = person.grab(w);
      const bool same = now.width == last.width && now.height == last.height && now.pixels == last.pixels;
      last = std::move(now);
      return same;
    }, std::chrono::seconds(3));
    return last;
  }

  static bool pickerShown() {
    const win::HWND picker = win::FindWindow(std::nullopt, std::string("Dayloom"));
    return picker && win::IsWindowVisible(picker);
  }
};

TEST_F(TrayOnScreen, IconReachesTheTrayHotKeyOpensThePickerAndCloseEndsIt) {
  testsupport::BackgroundProgram tray(DAYLOOM_TRAY_PROGRAM, {"/q", "/c"}, prefix.root() / "tray.log");
  ASSERT_TRUE(serve([&] { return !watcher.items.empty(); })) << tray.output();
  const std::string item = watcher.items[0];
  EXPECT_TRUE(item.starts_with("org.kde.StatusNotifierItem-" + std::to_string(tray.pid()) + "-")) << item;
  EXPECT_EQ(toolTip(item), "Dayloom Quick Launch and hotkey listener (Ctrl-Shift-C)");
  const auto record = win::findProcess(static_cast<std::uint32_t>(tray.pid()));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->imageName, "DayloomV4_SysTray.exe");
  EXPECT_FALSE(record->startedByProduct);

  // Another program's window has the focus.
  Display* d = person.display();
  const Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 100, 100, 300, 200, 0, 0, 0xFFFFFF);
  XStoreName(d, other, "Terminal");
  XMapWindow(d, other);
  XSync(d, False);
  forms::testing::settle();
  XSetInputFocus(d, other, RevertToParent, CurrentTime);
  XSync(d, False);
  EXPECT_FALSE(pickerShown());
  for (KeySym k : {XK_Control_L, XK_Shift_L, XK_c}) person.key(k, true);
  forms::testing::waitFor([] { return pickerShown(); }, std::chrono::milliseconds(1500));
  for (KeySym k : {XK_c, XK_Shift_L, XK_Control_L}) person.key(k, false);
  EXPECT_TRUE(forms::testing::waitFor([] { return pickerShown(); }, std::chrono::seconds(10))) << tray.output();

  const win::HWND window = win::FindWindow(std::nullopt, std::string("FormDayloCaller"));
  ASSERT_TRUE(window);
  ASSERT_TRUE(win::PostMessage(window, win::WM_CLOSE, 0, 0));
  EXPECT_TRUE(tray.ended(std::chrono::seconds(10))) << tray.output();
  EXPECT_EQ(tray.exitCode(), 0);
  EXPECT_TRUE(serve([&] { return !hasOwner(item); }, std::chrono::seconds(3)));
  XDestroyWindow(d, other);
  XSync(d, False);
}

TEST_F(TrayOnScreen, WithoutABusTheHotKeyStillRunsAndOneLineSaysWhy) {
  const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/dayloom-bus", 1);
  testsupport::BackgroundProgram tray(DAYLOOM_TRAY_PROGRAM, {"/q", "/c"}, prefix.root() / "tray.log");
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  ASSERT_TRUE(forms::testing::waitFor([] { return win::FindWindow(std::nullopt, std::string("FormDayloCaller")) != 0; },
                                      std::chrono::seconds(10)))
      << tray.output();
  EXPECT_FALSE(tray.ended(std::chrono::milliseconds(300)));
  const std::string said = tray.output();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("hot key"), std::string::npos) << said;
  win::PostMessage(win::FindWindow(std::nullopt, std::string("FormDayloCaller")), win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(tray.ended(std::chrono::seconds(10)));
}

TEST_F(TrayOnScreen, WithoutADisplayItSaysSoAndEnds) {
  const std::string display = std::getenv("DISPLAY");
  ::unsetenv("DISPLAY");
  testsupport::BackgroundProgram tray(DAYLOOM_TRAY_PROGRAM, {"/q", "/c"}, prefix.root() / "tray.log");
  ::setenv("DISPLAY", display.c_str(), 1);
  ASSERT_TRUE(tray.ended(std::chrono::seconds(10)));
  EXPECT_EQ(tray.exitCode(), 1);
  EXPECT_NE(tray.output().find("DISPLAY"), std::string::npos) << tray.output();
}

TEST_F(TrayOnScreen, SecondLauncherBringsTheOpenPickerToThePointerInsideTheScreen) {
  person.moveTo(300, 200);  // the picker opens wholly on the screen, where the server keeps all it shows
  testsupport::BackgroundProgram first = onTheDay(DAYLOOM_LAUNCHER, {}, "first.log");
  ASSERT_TRUE(forms::testing::waitFor([] { return pickerShown(); }, std::chrono::seconds(10))) << first.output();
  Window shown = 0;
  ASSERT_TRUE(forms::testing::waitFor([&] { return (shown = person.findWindow("FormDatePicker2", true)) != 0; }))
      << first.output();
  forms::testing::expectMatchesGolden(steady(shown), "launcher_picker");

  const win::HWND picker = win::FindWindow(std::nullopt, std::string("Dayloom"));
  win::RECT before;
  ASSERT_TRUE(win::GetWindowRect(picker, before));
  Display* d = person.display();
  const ::Screen* screen = DefaultScreenOfDisplay(d);
  const int width = WidthOfScreen(screen), height = HeightOfScreen(screen);
  person.moveTo(width - 2, height - 2);
  testsupport::BackgroundProgram second = onTheDay(DAYLOOM_LAUNCHER, {}, "second.log");
  ASSERT_TRUE(second.ended(std::chrono::seconds(10)));
  EXPECT_EQ(second.exitCode(), 0) << second.output();
  win::RECT after;
  ASSERT_TRUE(forms::testing::waitFor([&] { return win::GetWindowRect(picker, after) && after != before; }, std::chrono::seconds(5)));
  EXPECT_EQ(after.width(), before.width());
  EXPECT_EQ(after.right, width);  // clamped to the screen's right and bottom edges
  EXPECT_EQ(after.bottom, height);
  // The screen's corner as a person sees it: the whole picker, flush with both edges.
  const win::Picture whole = steady(DefaultRootWindow(d));
  win::Picture corner;
  corner.width = after.width() + 40;
  corner.height = after.height() + 40;
  for (int y = height - corner.height; y < height; ++y)
    for (int x = width - corner.width; x < width; ++x) corner.pixels.push_back(whole.pixels[static_cast<std::size_t>(y) * width + x]);
  forms::testing::expectMatchesGolden(corner, "launcher_picker_corner");
  EXPECT_FALSE(first.ended(std::chrono::milliseconds(0)));  // the first still waits in its picker
  win::PostMessage(picker, win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(first.ended(std::chrono::seconds(10))) << first.output();
}

// With a tray host that draws its items: the panel shows today's icon and the tip, a click opens the
// picker, and the host's menu runs the tray's commands.
class TrayHostPanel : public TrayOnScreen {
 protected:
  void SetUp() override {
    TrayOnScreen::SetUp();
    // Menus and boxes come and go while the test looks at the screen's windows.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    sd_bus_slot_unref(watcher.slot);  // the panel is the watcher here
    watcher.slot = nullptr;
    sd_bus_release_name(watcher.bus, "org.kde.StatusNotifierWatcher");
    sd_bus_flush(watcher.bus);
  }
  Window overrideRedirect() {
    Display* d = person.display();
    return forms::testing::firstTopLevel(d, [&](Window w) {
      XWindowAttributes a{};
      return XGetWindowAttributes(d, w, &a) && a.override_redirect && a.map_state == IsViewable && a.width > 50;
    });
  }
  // The box the tray shows, as it shows it; then answered with a key (the box has the focus).
  win::Picture answerBox(KeySym answer) {
    Window box = 0;
    EXPECT_TRUE(forms::testing::waitFor([&] { return (box = person.findWindow("#32770", true)) != 0; }, std::chrono::seconds(10)));
    if (!box) return {};
    const win::Picture shown = steady(box);
    XSetInputFocus(person.display(), box, RevertToParent, CurrentTime);
    XSync(person.display(), False);
    person.tap(answer);
    EXPECT_TRUE(forms::testing::waitFor([&] { return person.findWindow("#32770", true) == 0; }, std::chrono::seconds(5)));
    return shown;
  }
  static void language(const char* value) {
    win::SaveSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
    win::SaveSetting("Dayloom", "FormCalOptions", "LanguageValue", value);
  }
  // The tray's three languages: the setting's number and the pictures' suffix.
  static constexpr std::pair<const char*, const char*> kLanguages[] = {{"1", "en"}, {"2", "es"}, {"3", "pt"}};
};

TEST_F(TrayHostPanel, PanelShowsTheIconAndTipAndItsMenuRunsTheTraysCommands) {
  testsupport::BackgroundProgram host(DAYLOOM_TRAYHOST, {}, prefix.root() / "host.log");
  ASSERT_TRUE(forms::testing::waitFor([&] { return person.findWindow("Trayhost", true) != 0; }, std::chrono::seconds(10)))
      << host.output();
  const Window panel = person.findWindow("Trayhost", true);
  testsupport::BackgroundProgram tray = onTheDay(DAYLOOM_TRAY_PROGRAM, {"/q", "/c"}, "tray.log");
  // The icon's red band, drawn at (8, 8) in the panel.
  ASSERT_TRUE(forms::testing::waitFor([&] {
    const win::Picture p = person.grab(panel);
    return p.width > 40 && (p.pixels[static_cast<std::size_t>(12 * p.width + 32)] & 0xFFFFFF) == 0xC62828;
  }, std::chrono::seconds(10))) << tray.output() << host.output();
  forms::testing::expectMatchesGolden(steady(panel), "tray_panel");  // the 10th's icon and the tip

  Window child;
  int px = 0, py = 0;
  XTranslateCoordinates(person.display(), panel, DefaultRootWindow(person.display()), 32, 32, &px, &py, &child);
  person.moveTo(px, py);
  person.click(1);
  EXPECT_TRUE(forms::testing::waitFor([] { return pickerShown(); }, std::chrono::seconds(10))) << tray.output();
  win::ShowWindow(win::FindWindow(std::nullopt, std::string("Dayloom")), win::SW_HIDE);
  ASSERT_TRUE(forms::testing::waitFor([] { return !pickerShown(); }, std::chrono::seconds(5)));

  // "Close Dayloom" asks first, in the user's language: cancelled it leaves the tray running, the
  // last one is answered OK and ends it.
  for (const auto& [value, suffix] : kLanguages) {
    SCOPED_TRACE(suffix);
    language(value);
    person.moveTo(px, py);
    person.click(3);
    Window menu = 0;
    ASSERT_TRUE(forms::testing::waitFor([&] { return (menu = overrideRedirect()) != 0; }, std::chrono::seconds(5)));
    if (std::string(suffix) == "en") forms::testing::expectMatchesGolden(steady(menu), "tray_menu");
    XWindowAttributes m{};
    XGetWindowAttributes(person.display(), menu, &m);
    int mx = 0, my = 0;
    XTranslateCoordinates(person.display(), menu, DefaultRootWindow(person.display()), m.width / 2, m.height * 7 / 8, &mx, &my, &child);
    person.moveTo(mx, my);  // the last of the four items: "Close Dayloom"
    forms::testing::settle();
    person.click(1);
    const bool last = std::string(suffix) == "pt";
    forms::testing::expectMatchesGolden(answerBox(last ? XK_Return : XK_Escape), std::string("tray_close_") + suffix);
    if (!last) {
      EXPECT_FALSE(tray.ended(std::chrono::milliseconds(300))) << tray.output();
    }
  }
  EXPECT_TRUE(tray.ended(std::chrono::seconds(10))) << tray.output();
  EXPECT_EQ(tray.exitCode(), 0) << tray.output();
}

TEST_F(TrayHostPanel, SecondStartSaysTheTrayRunsInTheUsersLanguage) {
  testsupport::BackgroundProgram first(DAYLOOM_TRAY_PROGRAM, {"/q", "/c"}, prefix.root() / "tray.log");
  ASSERT_TRUE(forms::testing::waitFor([] { return win::FindWindow(std::nullopt, std::string("FormDayloCaller")) != 0; },
                                      std::chrono::seconds(10)));
  for (const auto& [value, suffix] : kLanguages) {
    SCOPED_TRACE(suffix);
    language(value);
    testsupport::BackgroundProgram second(DAYLOOM_TRAY_PROGRAM, {"/c"}, prefix.root() / "second.log");
    forms::testing::expectMatchesGolden(answerBox(XK_Return), std::string("tray_already_running_") + suffix);
    EXPECT_TRUE(second.ended(std::chrono::seconds(10))) << second.output();
    EXPECT_EQ(second.exitCode(), 0);
  }
  EXPECT_FALSE(first.ended(std::chrono::milliseconds(0)));
  win::PostMessage(win::FindWindow(std::nullopt, std::string("FormDayloCaller")), win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(first.ended(std::chrono::seconds(10)));
}

}  // namespace
