// The tray program's steady costs: one tick of its 110 ms poll with no key down (on the X server when
// there is one, as the program runs), and a day change: the day's icon file read and handed to the
// desktop's tray over a private session bus.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "platform/forms/Headless.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/notify/StatusNotifier.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "tests/support/PrivateBus.h"
#include "tools/install/Install.h"
#include "tray/FormDayloCaller.h"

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

}  // namespace
