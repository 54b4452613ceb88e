#pragma once
// One of our programs started as a person starts it and left running while the test works its
// windows: its output goes to a file (standard error too when asked), and it is killed should it
// outlive the test, so that a hung window never hangs the run.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/Waits.h"

namespace testsupport {

class BackgroundProgram {
 public:
  BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& output, bool withErrors = true)
      : output_(output) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, STDOUT_FILENO);
      if (withErrors) ::dup2(fd, STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
  }
  ~BackgroundProgram() {
    if (pid_ > 0 && exitCode_ < 0 && !ended(std::chrono::milliseconds(0))) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Whether it ended by itself within the time; its exit code (128 for a signal) in exitCode().
  bool ended(std::chrono::milliseconds within) {
    return forms::testing::waitFor(
        [&] {
          int status = 0;
          if (exitCode_ >= 0) return true;
          if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
          exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
          return true;
        },
        within);
  }
  int exitCode() const { return exitCode_; }
  std::string output() const {
    std::ifstream in(output_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path output_;
  pid_t pid_ = -1;
  int exitCode_ = -1;
};

}  // namespace testsupport
