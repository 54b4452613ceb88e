#include "platform/win/EventLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/win/Prefix.h"

namespace win {

std::filesystem::path eventLogFile() { return prefixRoot() / "events.log"; }

void logEvent(std::string_view source, std::string_view text) {
  try {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
    std::string line = stamp;
    line.append(source).append(": ");
    for (const char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
    line += '\n';
    const int fd = ::open(eventLogFile().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // One write keeps lines of several processes whole.
    [[maybe_unused]] const auto written = ::write(fd, line.data(), line.size());
    ::close(fd);
  } catch (...) {
    // the log is a help, never a reason to fail
  }
}

}  // namespace win
