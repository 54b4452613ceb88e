#pragma once
// The user's own Excel or Word, for the tests of programs that must leave it alone: xlhost or
// wordhost started as a person starts it (`open`, over a new file), in the test's prefix, until it
// shows in the process table and by its main window. close() asks it to end as Windows would
// (WM_CLOSE to that window); one that outlives the test is killed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/win/Messages.h"
#include "platform/win/ProcessStamp.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Windows.h"
#include "tests/support/Waits.h"

namespace testsupport {

class UserOfficeHost {
 public:
  // program: the built xlhost or wordhost; windowClass: "XLMAIN" or "OpusApp".
  UserOfficeHost(const std::string& program, std::string windowClass) : windowClass_(std::move(windowClass)) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(program.c_str(), program.c_str(), "open", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Ready once its window is up: it records itself and registers its object before that.
    ready_ = pid_ > 0 && forms::testing::waitFor([&] { return window() != 0; }, std::chrono::seconds(20));
  }
  ~UserOfficeHost() {
    if (pid_ > 0 && exitCode_ < 0) {
      ::kill(pid_, SIGKILL);  // ours: the test started it
      ::waitpid(pid_, nullptr, 0);
    }
  }
  UserOfficeHost(const UserOfficeHost&) = delete;
  UserOfficeHost& operator=(const UserOfficeHost&) = delete;

  bool ready() const { return ready_; }
  std::uint32_t pid() const { return static_cast<std::uint32_t>(pid_); }

  // Its main window among all top-level windows; 0 when it has none.
  win::HWND window() const {
    for (const win::HWND w : win::windowsOfProcess(pid()))
      if (win::GetClassName(w) == windowClass_) return w;
    return 0;
  }

  bool alive() {
    if (exitCode_ >= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return false;
  }

  // Asks its main window to close and waits for the end; its exit code, -1 when it did not end.
  int close() {
    const win::HWND w = window();
    if (!w || !win::PostMessage(w, win::WM_CLOSE, 0, 0)) return -1;
    forms::testing::waitFor([&] { return !alive(); }, std::chrono::seconds(10));
    return exitCode_;
  }

 private:
  std::string windowClass_;
  pid_t pid_ = -1;
  bool ready_ = false;
  int exitCode_ = -1;
};

}  // namespace testsupport
