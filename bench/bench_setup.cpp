// The setup programs' scans: every profile's start-up folder over 500 profiles, and the
// Office-running check over a table of 200 running processes, a whole install of a fresh prefix, and
// the uninstaller over a fresh prefix, with its fixed pauses and without them.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/SetupHelpers.h"
#include "platform/forms/Headless.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/ProcessStamp.h"
#include "platform/win/ProcessRecorder.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Registry.h"
#include "setup/install/ModuleInstallCode.h"
#include "setup/officerun/OfficeRunCheck.h"
#include "setup/uninstall/Form1.h"
#include "setup/uninstall/UninstallState.h"

namespace {

namespace fs = std::filesystem;

// The 500 profiles and their folders are built once, before the loop, so only the scan itself is
// timed.
void BM_StartupFoldersOf500Profiles(benchmark::State& state) {
  win::ScopedPrefix prefix;
  const std::string tail = "\\AppData\\Roaming\\Microsoft\\Word\\STARTUP";
  auto reg = win::Registry::current();
  for (int i = 0; i < 500; ++i) {
    const std::string folder = "C:\\Users\\user" + std::to_string(i);
    // The last part of each key runs from 2000 to 2499, so every profile gets its own subkey.
    const auto key = reg->createKey(win::Hive::LocalMachine,
                                    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-7-" +
                                        std::to_string(2000 + i));
    reg->setValue(key, "ProfileImagePath", win::RegValue::expandSz(folder));
    // every profile has its folders; half of them have Word's start-up folder
    fs::create_directories(win::windowsToHost(folder + (i % 2 == 0 ? tail : "\\AppData\\Roaming\\Microsoft\\Excel")));
  }
  // user0 has an even number, so this path is one of the 250 start-up folders made above.
  const std::string mine = "C:\\Users\\user0" + tail;
  std::size_t found = 0;
  // Each pass overwrites the count, and the counter reports the last one.
  for (auto _ : state) found = dayloom::setup::startupFoldersOfAllProfiles(mine, "user0").size();
  state.counters["folders"] = static_cast<double>(found);
}
BENCHMARK(BM_StartupFoldersOf500Profiles)->Unit(benchmark::kMillisecond);

// Real child processes stand behind the table, because each record needs the stamp of a live pid.
// They sleep 120 seconds, so setup and the timed loop must finish within that time for the table
// to stay full.
void BM_OfficeRunningCheckOver200Processes(benchmark::State& state) {
  win::ScopedPrefix prefix;
  std::vector<pid_t> children;
  for (int i = 0; i < 200; ++i) {
    const pid_t pid = ::fork();
    // The child must not return into the benchmark: it holds a copy of the ScopedPrefix. Leaving
    // through _exit when exec fails skips destructors and exit handlers, so the parent's prefix is
    // not cleaned up by a child.
    if (pid == 0) {
      ::execlp("sleep", "sleep", "120", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // A failed fork ends the launch early and the run goes on with fewer children; the "processes"
    // counter shows the size of the table actually used.
    if (pid < 0) break;
    children.push_back(pid);
  }
  // Only the last child is recorded under Word's program name. With 200 children, 0 to 198 become
  // program0.exe to program198.exe and 199 becomes WINWORD.EXE. A child without a stamp is left
  // out.
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto stamp = win::stampOf(static_cast<std::uint32_t>(children[i]));
    if (!stamp) continue;
    const std::string name = i + 1 == children.size() ? "WINWORD.EXE" : "program" + std::to_string(i) + ".exe";
    win::recordProcess({*stamp, 0, name, "C:\\Programs\\" + name, name});
  }
  for (auto _ : state) dayloom::officerun::Main();
  state.counters["processes"] = static_cast<double>(win::runningProcesses().size());
  // Each child is ended and then waited for, so that no zombie stays behind for later benchmarks.
  for (const pid_t pid : children) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
}
BENCHMARK(BM_OfficeRunningCheckOver200Processes)->Unit(benchmark::kMillisecond);

// The whole run on a prefix that holds no installation: every step looks and finds nothing. The
// Office-running check is the real program, started and waited for.
void BM_UninstallFreshPrefix(benchmark::State& state) {
  const bool pauses = state.range(0) != 0;
  forms::ScopedHeadless ui;
  dayloom::uninstall::state().pauses = pauses;
  int code = -1;
  for (auto _ : state) {
    // Making the prefix is kept out of the time. The timer runs from the form's construction to
    // its exit code and stops again before the inner scope closes, so destroying the form and then
    // the prefix is not counted either.
    state.PauseTiming();
    {
      win::ScopedPrefix prefix;
      state.ResumeTiming();
      dayloom::uninstall::Form1 form;
      form.show();
      code = form.exitCode();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  // The flag lives outside this function, so it is set back for whatever runs later in the same
  // process.
  dayloom::uninstall::state().pauses = true;
  state.counters["exit_code"] = code;
}
BENCHMARK(BM_UninstallFreshPrefix)->Arg(1)->Arg(0)->ArgName("pauses")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// ---- The installer: a whole run on a fresh prefix with three users ----
namespace {

// Each pass needs a prefix of its own, since an install changes the one it runs on.
void BM_InstallFreshPrefix(benchmark::State& state) {
  const bool pauses = state.range(0) != 0;
  auto recorder = std::make_shared<win::ProcessRecorder>();
  const win::ScopedProcessRunner runner(recorder);
  // Every message is answered with 1 at once, so the run never waits for a person.
  dayloom::install::setMessageBoxFunction([](const std::string&, int, const std::string&) { return 1; });
  int code = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto prefix = std::make_unique<win::ScopedPrefix>();
      auto reg = win::Registry::current();
      for (const char* user : {"ana", "ben"}) reg->addUser(user);
      const std::string folder = "C:\\Program Files\\Korvel Works\\Dayloom V4";
      fs::create_directories(win::windowsToHost(folder));
      for (const char* file : {"DayloomV4.xlam", "Dayloom.dotm"})
        std::ofstream(win::windowsToHost(folder + "\\" + file)) << std::string(200000, 'x');
      reg->setValue(reg->createKey(win::Hive::LocalMachine, dayloom::setup::kProductKey), "Directory", win::RegValue::sz(folder));
      std::unique_ptr<vb::ScopedManualClock> clock;
      // Only the run without pauses gets the manual clock, starting at 1 March 2027. With pauses
      // the pointer stays null and the reset below does nothing.
      if (!pauses) clock = std::make_unique<vb::ScopedManualClock>(vb::DateSerial(2027, 3, 1));
      state.ResumeTiming();
      code = dayloom::install::Main("1");
      state.PauseTiming();
      // The clock goes before the prefix, both while the timer is stopped.
      clock.reset();
      prefix.reset();
    }
    state.ResumeTiming();
  }
  dayloom::install::setMessageBoxFunction({});
  state.counters["exit"] = code;
}
BENCHMARK(BM_InstallFreshPrefix)->Arg(0)->Arg(1)->ArgName("pauses")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
