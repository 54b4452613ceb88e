#include "platform/win/ProcessRecorder.h"

#include <stdexcept>

#include "platform/vb/Error.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/Programs.h"

namespace win {

std::uint32_t ProcessRecorder::start(const Launch& launch) {
  const std::string key = foldFileName(fileNameOf(launch.program));
  std::lock_guard lock(mutex_);
  if (!isStartable(launch.program) || failing_.count(key))
    vb::raise(vb::err::FileNotFound, "File not found: " + launch.program);
  const std::uint32_t pid = nextPid_++;
  started_.push_back({launch, pid});
  if (keepRunning_.count(key)) {
    processes_[pid] = std::nullopt;
  } else {
    const auto it = exitCodes_.find(key);
    processes_[pid] = it == exitCodes_.end() ? 0u : it->second;
  }
  return pid;
}

void ProcessRecorder::open(const std::string& target) {
  const auto argument = openableTarget(target);
  if (!argument) vb::raise(vb::err::InvalidProcedureCall, "Only web addresses (http, https) and existing files are opened");
  std::lock_guard lock(mutex_);
  opened_.push_back(*argument);
}

std::optional<ProcessStatus> ProcessRecorder::status(std::uint32_t pid) {
  std::lock_guard lock(mutex_);
  const auto it = processes_.find(pid);
  if (it == processes_.end()) return std::nullopt;
  return it->second ? ProcessStatus{false, *it->second} : ProcessStatus{true, 0};
}

bool ProcessRecorder::wait(std::uint32_t pid, std::optional<std::chrono::milliseconds> timeout) {
  std::lock_guard lock(mutex_);
  const auto it = processes_.find(pid);
  if (it == processes_.end() || it->second) return true;
  if (!timeout) throw std::logic_error("waiting without limit for a recorded process that is kept running");
  return false;
}

void ProcessRecorder::setExitCode(const std::string& fileName, std::uint32_t exitCode) {
  std::lock_guard lock(mutex_);
  exitCodes_[foldFileName(fileName)] = exitCode;
}

void ProcessRecorder::keepRunning(const std::string& fileName) {
  std::lock_guard lock(mutex_);
  keepRunning_.insert(foldFileName(fileName));
}

void ProcessRecorder::failToStart(const std::string& fileName) {
  std::lock_guard lock(mutex_);
  failing_.insert(foldFileName(fileName));
}

void ProcessRecorder::finish(std::uint32_t pid, std::uint32_t exitCode) {
  std::lock_guard lock(mutex_);
  processes_[pid] = exitCode;
}

std::vector<ProcessRecorder::Started> ProcessRecorder::started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

std::vector<std::string> ProcessRecorder::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

}  // namespace win
