#pragma once
// Tests that run one of our programs as a person would: in a child process with an argument vector,
// its standard output captured (and its standard error with it when asked; else left to the test's).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
  int exitCode = -1;  // -1 when the program did not end by itself
  std::string out;
  int signal = 0;  // the signal that ended it, if one did
};

// maxAddressSpace, when not 0, caps the child's address space in bytes (a machine short of memory).
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                             bool withErrors = false, std::size_t maxAddressSpace = 0) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (maxAddressSpace) {
      const rlimit limit{maxAddressSpace, maxAddressSpace};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    ::dup2(fds[1], STDOUT_FILENO);
    if (withErrors) ::dup2(fds[1], STDERR_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  ProgramRun run;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Starts one run of the program per argument list, all at once, and waits for every one. Each run's
// standard output and error go to a file of its own in `folder` and come back in its out.
inline std::vector<ProgramRun> runTogether(const std::string& program, const std::vector<std::vector<std::string>>& runs,
                                           const std::filesystem::path& folder) {
  std::vector<pid_t> pids;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string output = (folder / ("run-" + std::to_string(i) + ".out")).string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const auto& a : runs[i]) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    pids.push_back(pid);
  }
  std::vector<ProgramRun> ends(runs.size());
  for (std::size_t i = 0; i < pids.size(); ++i) {
    int status = 0;
    if (pids[i] < 0 || ::waitpid(pids[i], &status, 0) != pids[i]) continue;
    ends[i].exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ends[i].signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    std::ifstream in(folder / ("run-" + std::to_string(i) + ".out"), std::ios::binary);
    ends[i].out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return ends;
}

}  // namespace testsupport
