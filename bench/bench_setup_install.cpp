// The outer installer end to end: install into a fresh prefix, then remove it again, each as the built
// dayloom-setup runs, timed apart: once with the setup programs it starts (and their pauses), once
// with those replaced by programs that end at once, which leaves the installer's own work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

namespace fs = std::filesystem;

// A build folder whose every part is the real build's but for the setup programs that pause, which
// end at once here.
class BuildWithoutPauses {
 public:
  BuildWithoutPauses() {
    const fs::path real = fs::path(DAYLOOM_SETUP).parent_path().parent_path().parent_path();
    for (const char* part : {"addin", "control", "outlookhelper", "platform", "office", "data", "icons", "help", "launcher",
                             "tray", "setup/officerun", "setup/install", "setup/uninstall"}) {
      if (!fs::exists(real / part)) continue;
      fs::create_directories((root_ / part).parent_path());
      fs::create_directory_symlink(real / part, root_ / part);
    }
    for (const char* program : {"setup/bitcheck/OfficeBitCheck", "setup/priorunreg/PriorUnreg"}) {
      fs::create_directories((root_ / program).parent_path());
      std::ofstream(root_ / program) << "#!/bin/sh\nexit 0\n";
      fs::permissions(root_ / program, fs::perms::owner_all);
    }
  }
  ~BuildWithoutPauses() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_ = fs::temp_directory_path() / ("dayloom-bench-build-" + std::to_string(::getpid()));
};

void BM_InstallAndUninstallAFreshPrefix(benchmark::State& state) {
  const win::ScopedEnv noDisplay("DISPLAY", nullptr);
  const BuildWithoutPauses quick;
  const win::ScopedEnv build("DAYLOOM_BUILD_DIR", state.range(0) ? nullptr : quick.root().c_str());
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
// 1: with the setup programs' pauses; 0: without.
BENCHMARK(BM_InstallAndUninstallAFreshPrefix)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
