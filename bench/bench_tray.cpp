// The tray program's steady costs: one tick of its 110 ms poll with no key down (on the X server when
// there is one, as the program runs), and a day change: the day's icon file read and handed to the
// desktop's tray over a private session bus. And the launcher as a person starts it: from the start
// of the process to the picker's first paint on the screen (DISPLAY, e.g. under xvfb-run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "platform/forms/Headless.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/notify/StatusNotifier.h"
#include "platform/win/Files.h"
#include "platform/win/Messages.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/VbSettings.h"
#include "platform/win/Windows.h"
#include "tests/support/BackgroundProgram.h"
#include "tests/support/PrivateBus.h"
#include "tools/install/Install.h"
#include "tray/FormDayloCaller.h"
#include "tests/support/XWindows.h"

namespace {

namespace fs = std::filesystem;

void installIcons() {
  const fs::path program = win::windowsToHost(win::programFolder());
  dayloom::install::installTrayIcons(fs::path(DAYLOOM_TRAY_ICONS), program / "icons");
}

void BM_TimerTickNoKeyDown(benchmark::State& state) {
  win::ScopedPrefix prefix;
  installIcons();
  std::optional<forms::ScopedHeadless> headless;
  if (std::getenv("DISPLAY"))
    forms::openScreen();
  else
    headless.emplace();
  const auto previous = win::setNotificationArea(std::make_shared<win::NotifyIconRecorder>());
  {
    dayloom::FormDayloCaller form("/q");
    form.load();
    for (auto _ : state) form.Timer1_Timer();
    form.unload();
  }
  win::setNotificationArea(previous);
}
BENCHMARK(BM_TimerTickNoKeyDown);

void BM_DayChangeOverTheBus(benchmark::State& state) {
  win::ScopedPrefix prefix;
  installIcons();
  forms::ScopedHeadless ui;
  testsupport::PrivateBus bus;
  testsupport::Watcher watcher{bus.connect()};
  watcher.start();
  std::string why;
  auto tray = notify::StatusNotifier::connect(&why);
  if (!tray) {
    state.SkipWithError(why.c_str());
    return;
  }
  const auto previous = win::setNotificationArea(tray);
  {
    dayloom::FormDayloCaller form("/q");
    form.load();
    for (auto _ : state) {
      form.setIcon();
      tray->process();
    }
    form.unload();
  }
  win::setNotificationArea(previous);
}
BENCHMARK(BM_DayChangeOverTheBus);

// Whether the window shows something drawn: an unpainted window is one flat colour.
bool painted(const win::Picture& p) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < p.pixels.size() && colours.size() < 3; i += 7) colours.insert(p.pixels[i]);
  return colours.size() >= 3;
}

// `Dayloom` without arguments, cold each time (a new process reads the holiday files and draws the
// picker), timed from its start until the picker's window shows its first paint.
void BM_LauncherToPickerFirstPaint(benchmark::State& state) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  Display* d = display.get();
  if (!d) return state.SkipWithError("no display: run under xvfb-run");
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window looked at as it comes and goes
  win::ScopedPrefix prefix;
  dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
  dayloom::install::installToolbarPictures(DAYLOOM_PICTURES_FOLDER, win::windowsToHost(win::programFolder()));
  win::registerBuiltModules();
  win::SaveSetting("Dayloom", "FormDatePicker2", "isFirstRun", "0");
  const auto log = prefix.root() / "launcher.log";
  for (auto _ : state) {
    testsupport::BackgroundProgram launcher(DAYLOOM_LAUNCHER, {}, log);
    Window picker = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(picker = forms::testing::findTopLevel(d, "FormDatePicker2", true)) || !painted(forms::testing::grabWindow(d, picker))) {
      if (std::chrono::steady_clock::now() > end || launcher.ended(std::chrono::milliseconds(0)))
        return state.SkipWithError("the picker did not show");
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    state.PauseTiming();
    win::PostMessage(win::FindWindow(std::nullopt, std::string("Dayloom")), win::WM_CLOSE, 0, 0);
    if (!launcher.ended(std::chrono::seconds(10))) return state.SkipWithError("the launcher did not end");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LauncherToPickerFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
