#pragma once
// The uninstaller's timed log, "DayloomV4UninstallLog.txt" in the temporary folder: each message
// follows the seconds since the start ("0,000.000" in the user's separators); messages whose times
// agree in their first 7 characters share one line, separated by ", ".
#include <cstdint>
#include <string>
#include <string_view>

namespace dayloom::uninstall {

class Logger {
 public:
  // Starts the timer and creates the file empty (an earlier run's log is replaced).
  Logger();

  void StartTimer();
  // Seconds since the start, formatted.
  std::string endtimer() const;
  // Failures lose the line and nothing else.
  void LogMsg(std::string_view message);

  // The Windows path of the file.
  const std::string& logPath() const { return logPath_; }

 private:
  std::uint32_t startTime_ = 0;
  std::string logPath_;
  std::string lastTimeText_;
};

}  // namespace dayloom::uninstall
