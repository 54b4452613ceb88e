#include "platform/win/ProcessStamp.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/win/Prefix.h"

namespace fs = std::filesystem;

namespace win {
namespace {

struct StatLine {
  char state = '?';
  std::uint64_t startTicks = 0;
};

std::optional<StatLine> readStat(std::uint32_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  // The command name sits in parentheses and may itself hold spaces or parentheses.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(close + 1));
  StatLine s;
  rest >> s.state;  // field 3
  std::string skip;
  for (int field = 4; field < 22; ++field) rest >> skip;
  rest >> s.startTicks;  // field 22
  if (!rest) return std::nullopt;
  return s;
}

bool ownedByUs(std::uint32_t pid) {
  struct stat st {};
  return ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0 && st.st_uid == ::getuid();
}

}  // namespace

ProcessStamp currentProcess() {
  const auto pid = static_cast<std::uint32_t>(::getpid());
  const auto s = readStat(pid);
  return {pid, s ? s->startTicks : 0};
}

std::optional<ProcessStamp> stampOf(std::uint32_t pid) {
  if (pid == 0) return std::nullopt;
  const auto s = readStat(pid);
  if (!s || s->state == 'Z' || s->state == 'X' || !ownedByUs(pid)) return std::nullopt;
  return ProcessStamp{pid, s->startTicks};
}

bool isAlive(const ProcessStamp& stamp) {
  const auto now = stampOf(stamp.pid);
  return now && *now == stamp;
}

bool signalProcess(const ProcessStamp& stamp, int signal) {
  const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(stamp.pid), 0);
  if (fd < 0) return false;
  bool sent = false;
  if (isAlive(stamp))  // the pidfd now holds this very process, whatever happens to the pid
    sent = ::syscall(SYS_pidfd_send_signal, static_cast<int>(fd), signal, nullptr, 0) == 0;
  ::close(static_cast<int>(fd));
  return sent;
}

fs::path runFolder(const char* name) {
  const fs::path run = prefixRoot() / "run";
  const fs::path folder = run / name;
  std::error_code ec;
  for (const auto& p : {run, folder})
    if (fs::create_directory(p, ec)) ::chmod(p.c_str(), 0700);
  if (!fs::is_directory(folder)) throw std::system_error(errno, std::generic_category(), "cannot create " + folder.string());
  return folder;
}

}  // namespace win
