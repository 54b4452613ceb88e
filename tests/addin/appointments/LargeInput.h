#pragma once
// For the tests of large and hostile input: an import file of many rows, and a child process with
// a memory ceiling and a time limit for the cases whose failure is a hang or an exhausted machine.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include <new>

namespace dayloom::test {

inline constexpr int kOutOfMemory = 3;

// An import file's text: a header, then `rows` timed rows in the given month of 2027.
inline std::string importRows(long rows, int month, bool header = true) {
  std::string csv = header ? "Subject,Start Date,Start Time,End Time,Description\r\n" : "";
  const std::string day = "2027-" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "-";
  for (long r = 0; r < rows; ++r)
    csv += "Row " + std::to_string(r) + "," + day + std::to_string(10 + r % 18) + "," + std::to_string(r % 12 + 8) + ":00," +
           std::to_string(r % 12 + 9) + ":00,notes\r\n";
  return csv;
}

// A file written under another prefix, seen from the current one's temporary folder (a child
// process works in a prefix of its own).
inline std::string linkIntoTemp(const std::filesystem::path& host, const std::string& name) {
  const std::string path = win::Environ("TEMP") + "\\" + name;
  const std::filesystem::path link = win::windowsToHost(path);
  std::filesystem::create_directories(link.parent_path());
  std::filesystem::create_symlink(host, link);
  return path;
}

// The address space the process holds now, in bytes.
inline std::size_t addressSpaceInUse() {
  std::size_t pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%zu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs body in a child process with headroomBytes more address space than the test holds, for at
// most seconds: the child's exit code is the answer, -1 when it was killed (the time ran out) and
// kOutOfMemory when std::bad_alloc reached its top.
inline int runInChild(std::size_t headroomBytes, unsigned seconds, const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit limit{addressSpaceInUse() + headroomBytes, addressSpaceInUse() + headroomBytes};
    ::setrlimit(RLIMIT_AS, &limit);
    ::alarm(seconds);
    int code = 0;
    try {
      code = body();
    } catch (const std::bad_alloc&) {
      code = kOutOfMemory;
    } catch (...) {
      code = 4;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace dayloom::test
