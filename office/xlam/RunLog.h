#pragma once
// What the main library logged while a command ran: its errors, counted, and the appointment
// sources that failed, each told as one line ("iCal feed https://host: why"), since the library
// only logs some failures and shows others once a minute at most.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace addin_workbook {

// The library's log, from where it ended when the watch began.
class LogWatch {
 public:
  LogWatch();
  const std::filesystem::path& file() const { return file_; }
  // The entries written since; a log started afresh meanwhile is read whole.
  std::string logged() const;

 private:
  std::filesystem::path file_;
  std::uintmax_t start_ = 0;
};

// The failed sources in entries of the log, one line each, naming the source as the log does (a
// web address by scheme and host only) and the reason.
std::vector<std::string> failedSources(const std::string& logged);
// The errors among entries of the log (those with "ERR: ").
int loggedErrors(const std::string& logged);

// After a command's build, however it ends: each failed source, then the count of errors, on stderr.
class RunReport {
 public:
  explicit RunReport(std::string command) : command_(std::move(command)) {}
  ~RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

 private:
  std::string command_;
  LogWatch log_;
};

}  // namespace addin_workbook
