#include "addin/shared/ClassTimer.h"

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"

namespace dayloom {

void ClassTimer::StartTimer() { start_ = vb::timeGetTime(); }

std::string ClassTimer::ElapsedTimer() const {
  // Unsigned subtraction gives the true interval across a wrap of the 32-bit tick counter.
  const std::uint32_t elapsedMs = vb::timeGetTime() - start_;
  return vb::CStr(vb::Variant(elapsedMs / 1000.0));
}

void ClassTimer::recordTimePerformance(const std::string& label) {
  report_ += label + ": " + ElapsedTimer() + "\n";
}

std::string ClassTimer::ElapsedTimer_plus_reset() {
  std::string elapsed = ElapsedTimer();
  StartTimer();
  return elapsed;
}

void ClassTimer::publishPerformance() {
  if (!IsSpeedTest()) return;
  WriteLog(report_, "publishPerformance");
  report_.clear();
  StartTimer();
}

}  // namespace dayloom
