#include "platform/win/SystemProcessRunner.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "platform/vb/Error.h"
#include "platform/win/CommandLine.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/HelpViewer.h"
#include "platform/win/Paths.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Programs.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/TaskKill.h"

extern char** environ;

namespace fs = std::filesystem;

namespace win {

// Shared with the threads that reap the children, which may outlive the runner.
struct SystemProcessRunner::Children {
  std::mutex mutex;
  std::condition_variable ended;
  std::map<std::uint32_t, std::optional<std::uint32_t>> exitCodes;  // nullopt while running
  std::uint32_t nextPseudoPid = 0x70000000;  // stand-ins run here; real pids never reach this range
};

namespace {

bool isName(const std::string& name, const char* command) {
  return sameFileName(name, command) || sameFileName(name, std::string(command) + ".exe");
}

std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    bool replaced = false;
    for (const auto& [name, value] : set) replaced = replaced || entry.starts_with(name + "=");
    if (!replaced) env.emplace_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Spawns without a shell. Returns the errno of a failed start, 0 on success.
int spawn(const std::string& file, bool searchPath, std::vector<std::string> argv, std::vector<std::string> env,
          const fs::path& workingFolder, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  auto argp = pointers(argv);
  auto envp = pointers(env);
  const int rc = searchPath ? ::posix_spawnp(&pid, file.c_str(), &actions, &attr, argp.data(), envp.data())
                            : ::posix_spawn(&pid, file.c_str(), &actions, &attr, argp.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

}  // namespace

SystemProcessRunner::SystemProcessRunner(std::vector<std::string> opener)
    : children_(std::make_shared<Children>()), opener_(std::move(opener)) {}

SystemProcessRunner::~SystemProcessRunner() = default;

std::uint32_t SystemProcessRunner::finishedAtOnce(std::uint32_t exitCode) {
  std::lock_guard lock(children_->mutex);
  const std::uint32_t pid = children_->nextPseudoPid++;
  children_->exitCodes[pid] = exitCode;
  return pid;
}

std::uint32_t SystemProcessRunner::startStandIn(const std::string& name, const Launch& launch, bool& handled) {
  handled = true;
  if (isName(name, "taskkill")) return finishedAtOnce(taskkill(launch.arguments));
  if (isName(name, "regsvr32")) return finishedAtOnce(regsvr32(launch.arguments));
  if (isName(name, "hh")) {
    const auto page = helpPage(launch.arguments);
    if (page) open(page->string());
    return finishedAtOnce(page ? 0 : 1);
  }
  if (isName(name, "notepad")) {
    // Notepad takes the rest of its command line as the file name.
    std::string file;
    for (const auto& a : launch.arguments) file += (file.empty() ? "" : " ") + a;
    try {
      std::error_code ec;
      if (const fs::path host = windowsToHost(file); !file.empty() && fs::is_regular_file(host, ec)) {
        open(host.string());
        return finishedAtOnce(0);
      }
    } catch (const std::exception&) {
    }
    return finishedAtOnce(1);
  }
  handled = false;
  return 0;
}

std::uint32_t SystemProcessRunner::start(const Launch& launch) {
  const std::string name = fileNameOf(launch.program);
  bool handled = false;
  if (const auto pid = startStandIn(name, launch, handled); handled) return pid;

  if (!isOurProgram(launch.program))
    vb::raise(vb::err::FileNotFound, "File not found: " + name + " is not one of this product's programs");
  const auto binary = programBinary(launch.program);
  if (!binary) vb::raise(vb::err::FileNotFound, "File not found: " + launch.program);
  fs::path folder;
  if (!launch.workingFolder.empty()) {
    folder = windowsToHost(launch.workingFolder);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) vb::raise(vb::err::PathNotFound);
  }
  const bool hasFolder = launch.program.find_first_of("\\/") != std::string::npos;
  const std::string programPath = hasFolder ? parseWindowsPath(launch.program).text() : launch.program;

  std::vector<std::string> argv{launch.program};
  argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
  auto env = environmentWith({{kShowWindowVariable, std::to_string(launch.showCommand)},
                              {kProgramPathVariable, programPath}});
  pid_t pid = 0;
  if (const int rc = spawn(binary->string(), false, argv, std::move(env), folder, pid); rc != 0)
    vb::raise(rc == EACCES ? vb::err::PermissionDenied : vb::err::FileNotFound,
              "Cannot start " + launch.program + ": " + std::strerror(rc));

  const auto upid = static_cast<std::uint32_t>(pid);
  {
    std::lock_guard lock(children_->mutex);
    children_->exitCodes[upid] = std::nullopt;
  }
  // Until it is reaped the child cannot be replaced under its pid, so its stamp is its own.
  fs::path record;
  if (const auto stamp = stampOf(upid)) {
    try {
      record = recordProcess({*stamp, currentProcess().pid, name, programPath,
                              joinArguments({programPath}) +
                                  (launch.arguments.empty() ? "" : " " + joinArguments(launch.arguments)),
                              true});
    } catch (const std::exception&) {
      // the program runs all the same; it only stays out of the table
    }
  }
  std::thread([children = children_, pid, upid, record] {
    int status = 0;
    pid_t r;
    do r = ::waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    // A forced end leaves 1, as it does on Windows.
    const std::uint32_t code = r == pid && WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status)) : 1;
    if (!record.empty()) {
      std::error_code ec;
      fs::remove(record, ec);
    }
    std::lock_guard lock(children->mutex);
    children->exitCodes[upid] = code;
    children->ended.notify_all();
  }).detach();
  return upid;
}

void SystemProcessRunner::open(const std::string& target) {
  const auto argument = openableTarget(target);
  if (!argument) vb::raise(vb::err::InvalidProcedureCall, "Only web addresses (http, https) and existing files are opened");
  if (opener_.empty()) vb::raise(vb::err::FileNotFound, "No opener for addresses and files");

  std::vector<std::string> argv = opener_;
  argv.push_back(*argument);
  pid_t pid = 0;
  if (const int rc = spawn(opener_.front(), true, argv, environmentWith({}), {}, pid); rc != 0)
    vb::raise(vb::err::FileNotFound, "Cannot start " + opener_.front() + ": " + std::strerror(rc));
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

std::optional<ProcessStatus> SystemProcessRunner::status(std::uint32_t pid) {
  std::lock_guard lock(children_->mutex);
  const auto it = children_->exitCodes.find(pid);
  if (it == children_->exitCodes.end()) return std::nullopt;
  return it->second ? ProcessStatus{false, *it->second} : ProcessStatus{true, 0};
}

bool SystemProcessRunner::wait(std::uint32_t pid, std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(children_->mutex);
  const auto done = [&] {
    const auto it = children_->exitCodes.find(pid);
    return it == children_->exitCodes.end() || it->second.has_value();
  };
  if (!timeout) {
    children_->ended.wait(lock, done);
    return true;
  }
  return children_->ended.wait_for(lock, *timeout, done);
}

}  // namespace win
