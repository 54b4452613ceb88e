#pragma once
// The table of our running programs, shared by all our processes through the prefix
// (<prefix>/run/processes, one small file per process). The process snapshot, WMI's Win32_Process and
// taskkill see only this table, so they never see a process that is not ours. Records of processes
// that have ended (or whose pid now belongs to another program) are dropped when the table is read.
// A record tells whether the product started the process: only those may be ended by force (taskkill,
// Terminate); one of our programs that the user or the session started is listed, never killed.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/ProcessStamp.h"

namespace win {

struct ProcessRecord {
  ProcessStamp stamp;
  std::uint32_t parentPid = 0;
  std::string imageName;       // the Windows file name, "Dayloom.exe"
  std::string executablePath;  // the Windows path it was started by
  std::string commandLine;     // the Windows command line
  bool startedByProduct = false;
};

// Records a process (replacing a record the process made of itself); called by the launcher once it
// started one of our programs. Returns the record's file, which the launcher removes when it has seen
// the process end.
std::filesystem::path recordProcess(const ProcessRecord& record);

// Records this process, not started by the product (our programs call it at start, for when the user
// or the session started them). Nothing changes when it is recorded already, by its launcher say.
void recordCurrentProcess(const std::string& executablePath, const std::string& commandLine);

void forgetProcess(const ProcessStamp& stamp);

// Our processes that still run, oldest first.
std::vector<ProcessRecord> runningProcesses();

// The running process of ours with this pid.
std::optional<ProcessRecord> findProcess(std::uint32_t pid);

}  // namespace win
