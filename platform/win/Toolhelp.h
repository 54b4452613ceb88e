#pragma once
// The process snapshot (CreateToolhelp32Snapshot, Process32First, Process32Next) over the table of
// our running programs: it lists our programs and nothing else.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/ProcessTable.h"

namespace win {

inline constexpr std::uint32_t TH32CS_SNAPPROCESS = 0x00000002;
inline constexpr std::uint32_t kProcessEntrySize = 296;  // sizeof(PROCESSENTRY32) of the ANSI calls
inline constexpr std::size_t MAX_PATH = 260;

struct PROCESSENTRY32 {
  std::uint32_t dwSize = 0;  // the caller sets it to kProcessEntrySize before the first call
  std::uint32_t cntUsage = 0;
  std::uint32_t th32ProcessID = 0;
  std::uint32_t th32ModuleID = 0;
  std::uint32_t cntThreads = 0;
  std::uint32_t th32ParentProcessID = 0;
  std::int32_t pcPriClassBase = 0;
  std::uint32_t dwFlags = 0;
  std::string szExeFile;  // the image name, at most MAX_PATH - 1 characters
};

class ToolhelpSnapshot {
 public:
  explicit ToolhelpSnapshot(std::vector<ProcessRecord> processes) : processes_(std::move(processes)) {}
  const std::vector<ProcessRecord>& processes() const { return processes_; }
  std::size_t next = 0;

 private:
  std::vector<ProcessRecord> processes_;
};

// nullptr (INVALID_HANDLE_VALUE) for any kind of snapshot other than processes.
using SnapshotHandle = std::shared_ptr<ToolhelpSnapshot>;
SnapshotHandle CreateToolhelp32Snapshot(std::uint32_t flags, std::uint32_t processId);

// False (ERROR_BAD_LENGTH) when entry.dwSize is below kProcessEntrySize, and at the end of the list.
bool Process32First(const SnapshotHandle& snapshot, PROCESSENTRY32& entry);
bool Process32Next(const SnapshotHandle& snapshot, PROCESSENTRY32& entry);
bool CloseHandle(SnapshotHandle& snapshot);

}  // namespace win
