#include "platform/win/ProcessStamp.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/win/Prefix.h"

namespace fs = std::filesystem;

namespace win {
namespace {

struct StatLine {
  char state = '?';
  std::uint64_t startTicks = 0;
};

// "/proc/<pid>" and what follows, without an allocation: the table is read for every record.
struct ProcPath {
  char text[32] = "/proc/";
  ProcPath(std::uint32_t pid, std::string_view tail) {
    char* end = std::to_chars(text + 6, text + 16, pid).ptr;  // ten digits at most
    *std::copy(tail.begin(), tail.end(), end) = '\0';
  }
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::optional<StatLine> readStat(std::uint32_t pid) {
  const int fd = ::open(ProcPath(pid, "/stat").text, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // The line is a few hundred characters; the fields read here come long before its end.
  char buffer[2048];
  std::size_t size = 0;
  while (size < sizeof buffer) {
    const ssize_t n = ::read(fd, buffer + size, sizeof buffer - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  std::string_view line(buffer, size);
  if (const auto end = line.find('\n'); end != std::string_view::npos) line = line.substr(0, end);
  // The command name sits in parentheses and may itself hold spaces or parentheses.
  const auto close = line.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(close + 1);
  // Whitespace-separated fields after the name, the first being field 3.
  const auto nextField = [&rest]() {
    while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
    std::size_t length = 0;
    while (length < rest.size() && !isSpace(rest[length])) ++length;
    const std::string_view field = rest.substr(0, length);
    rest.remove_prefix(length);
    return field;
  };
  StatLine s;
  while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  s.state = rest.front();  // field 3
  rest.remove_prefix(1);
  for (int field = 4; field < 22; ++field)
    if (nextField().empty()) return std::nullopt;
  const std::string_view ticks = nextField();  // field 22
  if (std::from_chars(ticks.data(), ticks.data() + ticks.size(), s.startTicks).ec != std::errc()) return std::nullopt;
  return s;
}

bool ownedByUs(std::uint32_t pid) {
  struct stat st {};
  return ::stat(ProcPath(pid, "").text, &st) == 0 && st.st_uid == ::getuid();
}

}  // namespace

ProcessStamp currentProcess() {
  const auto pid = static_cast<std::uint32_t>(::getpid());
  return {pid, startTicksOf(pid).value_or(0)};
}

std::optional<std::uint64_t> startTicksOf(std::uint32_t pid) {
  const auto s = readStat(pid);
  if (!s) return std::nullopt;
  return s->startTicks;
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
