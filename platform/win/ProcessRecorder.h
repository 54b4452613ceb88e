#pragma once
// Test double for the process runner: records what would have been started or opened, with the
// arguments and window style, and plays scripted exit codes. It admits only what the real runner
// admits, so a test also sees an attempt to start a program that is not ours.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/win/Process.h"

namespace win {

class ProcessRecorder : public ProcessRunner {
 public:
  struct Started {
    Launch launch;
    std::uint32_t pid = 0;
  };

  std::uint32_t start(const Launch& launch) override;
  void open(const std::string& target) override;
  std::optional<ProcessStatus> status(std::uint32_t pid) override;
  // A process kept running ends only by finish(); waiting for it without a limit is a test error
  // (std::logic_error), waiting with one gives false at once.
  bool wait(std::uint32_t pid, std::optional<std::chrono::milliseconds> timeout) override;

  // Scripts, by program file name ("UNinstallDayloom.exe"), without regard to case.
  void setExitCode(const std::string& fileName, std::uint32_t exitCode);  // default 0
  void keepRunning(const std::string& fileName);                          // until finish()
  void failToStart(const std::string& fileName);                          // start raises 53
  void finish(std::uint32_t pid, std::uint32_t exitCode);

  std::vector<Started> started() const;
  std::vector<std::string> opened() const;  // as the opener would get them (addresses encoded)

 private:
  mutable std::mutex mutex_;
  std::vector<Started> started_;
  std::vector<std::string> opened_;
  std::map<std::string, std::uint32_t> exitCodes_;
  std::set<std::string> keepRunning_;
  std::set<std::string> failing_;
  std::map<std::uint32_t, std::optional<std::uint32_t>> processes_;
  std::uint32_t nextPid_ = 10000;
};

}  // namespace win
