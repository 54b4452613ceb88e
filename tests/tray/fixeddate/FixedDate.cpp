// Preloaded (LD_PRELOAD) into one of our programs that a window test starts: its clock starts at the
// date and time in DAYLOOM_TEST_NOW (a serial, days since 30 December 1899) and runs on from there, so
// that what the program shows of today is the same on every day the test runs. The tick, sleeps and
// DoEvents stay the system clock's.
#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/vb/Clock.h"

namespace {

class StartedClock : public vb::Clock {
 public:
  StartedClock(std::shared_ptr<vb::Clock> system, vb::Date start) : system_(std::move(system)), start_(start) {}
  vb::Date now() override {
    const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - started_;
    return start_ + ran.count() / 86400.0;
  }
  std::uint32_t tickMs() override { return system_->tickMs(); }
  void sleepMs(std::uint32_t ms) override { system_->sleepMs(ms); }
  void doEvents() override { system_->doEvents(); }

 private:
  std::shared_ptr<vb::Clock> system_;
  vb::Date start_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

__attribute__((constructor)) void startTheClock() {
  const char* text = std::getenv("DAYLOOM_TEST_NOW");
  if (!text || !*text) return;
  char* end = nullptr;
  const double start = std::strtod(text, &end);
  if (end == text || *end) return;
  auto system = vb::setClock(nullptr);  // the system clock, which nothing replaced yet
  vb::setClock(std::make_shared<StartedClock>(std::move(system), start));
}

}  // namespace
