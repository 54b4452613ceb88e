#include "platform/win/Process.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/vb/Error.h"
#include "platform/win/BrowserAddress.h"
#include "platform/win/CommandLine.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/Paths.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Programs.h"
#include "platform/win/SystemProcessRunner.h"

namespace fs = std::filesystem;

namespace win {
namespace {

struct RunnerSlot {
  std::mutex mutex;
  std::shared_ptr<ProcessRunner> runner;
};

RunnerSlot& slot() {
  static RunnerSlot s;
  return s;
}

bool isKnownStyle(int style) { return (style >= 0 && style <= 4) || style == 6; }

bool existsInPrefix(const std::string& candidate) {
  if (candidate.find_first_of("\\/") == std::string::npos) return false;
  try {
    std::error_code ec;
    return fs::is_regular_file(windowsToHost(candidate), ec);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int startupShowCommand() {
  const char* v = std::getenv(kShowWindowVariable);
  if (!v || !*v) return 1;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return (*end == '\0' && n >= 0 && n <= 11) ? static_cast<int>(n) : 1;
}

bool isStartable(std::string_view program) {
  if (isOurProgram(program)) return true;
  const std::string name = fileNameOf(program);
  for (const char* standIn : {"taskkill", "taskkill.exe", "regsvr32", "regsvr32.exe", "hh", "hh.exe", "notepad", "notepad.exe"})
    if (sameFileName(name, standIn)) return true;
  return false;
}

std::optional<std::string> openableTarget(const std::string& target) {
  if (auto address = browserAddress(target)) return address;
  std::error_code ec;
  if (!hasUrlScheme(target) && fs::path(target).is_absolute() && fs::exists(target, ec)) return target;
  return std::nullopt;
}

ProcessRunner& processRunner() {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  if (!s.runner) s.runner = std::make_shared<SystemProcessRunner>();
  return *s.runner;
}

std::shared_ptr<ProcessRunner> setProcessRunner(std::shared_ptr<ProcessRunner> runner) {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  auto previous = std::move(s.runner);
  s.runner = std::move(runner);
  return previous;
}

ScopedProcessRunner::ScopedProcessRunner(std::shared_ptr<ProcessRunner> runner)
    : previous_(setProcessRunner(std::move(runner))) {}

ScopedProcessRunner::~ScopedProcessRunner() { setProcessRunner(std::move(previous_)); }

Launch launchFor(std::string_view commandLine, int showCommand) {
  const std::string_view text = commandLine.substr(std::min(commandLine.find_first_not_of(" \t"), commandLine.size()));
  // As Windows does for an unquoted path with blanks: first a file that exists, then a startable
  // name written out in full, then a startable name once ".exe" is added.
  ProgramCommand pc = splitProgram(text, existsInPrefix);
  if (!pc.matched)
    pc = splitProgram(text, [&](const std::string& c) { return text.starts_with(c) && isStartable(c); });
  if (!pc.matched) pc = splitProgram(text, [](const std::string& c) { return isStartable(c); });
  return Launch{pc.program, splitArguments(pc.arguments), showCommand, {}};
}

std::uint32_t Shell(std::string_view commandLine, int windowStyle) {
  if (!isKnownStyle(windowStyle)) vb::raise(vb::err::InvalidProcedureCall);
  return processRunner().start(launchFor(commandLine, windowStyle));
}

std::uint32_t Shell(std::string_view commandLine, WindowStyle style) {
  return Shell(commandLine, static_cast<int>(style));
}

ProcessHandle OpenProcess(std::uint32_t, bool, std::uint32_t pid) {
  if (pid == 0) return {};
  if (processRunner().status(pid)) return {pid, {}, true};
  if (auto record = findProcess(pid)) return {pid, record->stamp, false};
  return {};
}

std::uint32_t WaitForSingleObject(const ProcessHandle& process, std::uint32_t milliseconds) {
  if (!process) return WAIT_FAILED;
  if (process.startedHere) {
    const auto timeout = milliseconds == INFINITE ? std::nullopt
                                                  : std::optional<std::chrono::milliseconds>(milliseconds);
    return processRunner().wait(process.pid, timeout) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
  const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(process.pid), 0);
  if (fd < 0) return WAIT_OBJECT_0;  // gone already
  std::uint32_t result = WAIT_OBJECT_0;
  if (isAlive(process.stamp)) {  // the pidfd holds this very process
    pollfd p{static_cast<int>(fd), POLLIN, 0};
    const int ms = milliseconds == INFINITE ? -1 : static_cast<int>(std::min<std::uint32_t>(milliseconds, INT_MAX));
    int n;
    do n = ::poll(&p, 1, ms);
    while (n < 0 && errno == EINTR);
    result = n > 0 ? WAIT_OBJECT_0 : n == 0 ? WAIT_TIMEOUT : WAIT_FAILED;
  }
  ::close(static_cast<int>(fd));
  return result;
}

bool GetExitCodeProcess(const ProcessHandle& process, std::uint32_t& exitCode) {
  if (!process) return false;
  if (process.startedHere) {
    const auto s = processRunner().status(process.pid);
    if (!s) return false;
    exitCode = s->running ? STILL_ACTIVE : s->exitCode;
    return true;
  }
  exitCode = isAlive(process.stamp) ? STILL_ACTIVE : 0;
  return true;
}

bool CloseHandle(ProcessHandle& process) {
  const bool was = static_cast<bool>(process);
  process = {};
  return was;
}

}  // namespace win
