#include "platform/win/EventLog.h"

#include <ctime>
#include <string>

#include "platform/win/AtomicFile.h"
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
    appendInOneWrite(eventLogFile(), line);
  } catch (...) {
    // the log is a help, never a reason to fail
  }
}

}  // namespace win
