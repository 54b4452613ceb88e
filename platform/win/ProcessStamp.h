#pragma once
// Identity of a process on this machine: its pid and its start time. Our tables (processes, windows,
// running objects) record stamps, so a pid that the kernel has since handed to another program never
// passes for the process we recorded, and nothing is ever signalled by a bare pid.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace win {

struct ProcessStamp {
  std::uint32_t pid = 0;
  std::uint64_t startTicks = 0;  // start time in clock ticks since boot, as the kernel reports it
  friend bool operator==(const ProcessStamp&, const ProcessStamp&) = default;
};

// This process.
ProcessStamp currentProcess();

// The running process with this pid that belongs to our user; nullopt when there is none (a zombie
// counts as gone).
std::optional<ProcessStamp> stampOf(std::uint32_t pid);

// The start time of the process with this pid, whoever owns it and even when it has ended but is not
// yet reaped; nullopt when there is no such pid.
std::optional<std::uint64_t> startTicksOf(std::uint32_t pid);

// True while the very process of the stamp runs.
bool isAlive(const ProcessStamp& stamp);

// Sends a signal to the process of the stamp, and only to it: the process is pinned through a pidfd
// before its start time is checked, so a reused pid is never hit. False when it is gone or differs.
bool signalProcess(const ProcessStamp& stamp, int signal);

// <prefix>/run/<name>: a private folder for the run-time state our processes share (created 0700).
std::filesystem::path runFolder(const char* name);

}  // namespace win
