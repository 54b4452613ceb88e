#include "platform/win/Toolhelp.h"

namespace win {
namespace {

bool fill(const SnapshotHandle& snapshot, PROCESSENTRY32& entry) {
  if (!snapshot || entry.dwSize < kProcessEntrySize) return false;
  if (snapshot->next >= snapshot->processes().size()) return false;
  const ProcessRecord& p = snapshot->processes()[snapshot->next++];
  entry.th32ProcessID = p.stamp.pid;
  entry.th32ParentProcessID = p.parentPid;
  entry.cntThreads = 1;
  entry.pcPriClassBase = 8;  // normal priority
  entry.szExeFile = p.imageName.substr(0, MAX_PATH - 1);
  return true;
}

}  // namespace

SnapshotHandle CreateToolhelp32Snapshot(std::uint32_t flags, std::uint32_t) {
  if (!(flags & TH32CS_SNAPPROCESS)) return nullptr;
  return std::make_shared<ToolhelpSnapshot>(runningProcesses());
}

bool Process32First(const SnapshotHandle& snapshot, PROCESSENTRY32& entry) {
  if (!snapshot) return false;
  snapshot->next = 0;
  return fill(snapshot, entry);
}

bool Process32Next(const SnapshotHandle& snapshot, PROCESSENTRY32& entry) { return fill(snapshot, entry); }

bool CloseHandle(SnapshotHandle& snapshot) {
  const bool was = snapshot != nullptr;
  snapshot.reset();
  return was;
}

}  // namespace win
