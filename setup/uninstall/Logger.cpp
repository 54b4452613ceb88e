/*
 * Writes timed messages to a log file that is opened, appended to and closed again for each one,
 * so what was logged is on disk if the run stops. The constructor starts the clock and empties the
 * file.
 */
#include "setup/uninstall/Logger.h"

#include <exception>
#include <fstream>

#include "platform/vb/Clock.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"

namespace dayloom::uninstall {
namespace {

bool openFile(const std::string& windowsPath, std::ios::openmode mode, std::ofstream& out) {
  try {
    out.open(win::windowsToHost(windowsPath), std::ios::binary | mode);
    return out.is_open();
  } catch (const std::exception&) {
    return false;  // no temporary folder, or one outside the machine
  }
}

}  // namespace

Logger::Logger() : logPath_(win::Environ("TEMP") + "\\DayloomV4UninstallLog.txt") {
  StartTimer();
  std::ofstream out;
  (void)openFile(logPath_, std::ios::trunc, out);
}

void Logger::StartTimer() { startTime_ = vb::timeGetTime(); }

std::string Logger::endtimer() const {
  // The tick wraps; unsigned subtraction still gives the time between.
  const std::uint32_t elapsed = vb::timeGetTime() - startTime_;
  return vb::Format(vb::Variant(elapsed / 1000.0), "0,000.000");
}

void Logger::LogMsg(std::string_view message) {
  const std::string t = endtimer();
  std::ofstream out;
  if (!openFile(logPath_, std::ios::app, out)) return;
  // At 1.234 s and 1.290 s both times begin "0,001.2", so the second message joins the first one's
  // line; 1.301 s begins "0,001.3" and starts a new one. Below 10,000 s this groups by tenths.
  if (vb::Left(t, 7) != vb::Left(lastTimeText_, 7))
    out << '\n' << t << ": " << message;
  else
    out << ", " << message;
  out.close();
  lastTimeText_ = t;
}

}  // namespace dayloom::uninstall
