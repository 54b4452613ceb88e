// The outer installer end to end: install into a fresh prefix, then remove it again, each as the built
// dayloom-setup runs (the setup programs' own pauses included), timed apart.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/win/Environment.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"

namespace {

// Runs dayloom-setup with its output thrown away; its exit code.
int runSetup(const char* command) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    char* argv[] = {const_cast<char*>(DAYLOOM_SETUP), const_cast<char*>(command), const_cast<char*>("--no-tray"), nullptr};
    if (std::string(command) != "install") argv[2] = nullptr;
    ::execv(DAYLOOM_SETUP, argv);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_InstallAndUninstallAFreshPrefix(benchmark::State& state) {
  const win::ScopedEnv noDisplay("DISPLAY", nullptr);
  double install = 0, uninstall = 0;
  for (auto _ : state) {
    const win::ScopedPrefix prefix;
    const win::ScopedEnv data("XDG_DATA_HOME", (prefix.root() / "data").string());
    const win::ScopedEnv config("XDG_CONFIG_HOME", (prefix.root() / "config").string());
    win::Registry::current();
    const auto start = std::chrono::steady_clock::now();
    if (runSetup("install") != 0) state.SkipWithError("install failed");
    const auto middle = std::chrono::steady_clock::now();
    if (runSetup("uninstall") != 0) state.SkipWithError("uninstall failed");
    const auto end = std::chrono::steady_clock::now();
    install += std::chrono::duration<double>(middle - start).count();
    uninstall += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["install_s"] = benchmark::Counter(install / static_cast<double>(state.iterations()));
  state.counters["uninstall_s"] = benchmark::Counter(uninstall / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_InstallAndUninstallAFreshPrefix)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
