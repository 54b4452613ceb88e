#include "platform/vb/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace vb {
namespace {

// Days between 1899-12-30 and 1970-01-01.
constexpr double kUnixEpochSerial = 25569.0;

std::function<void()>& doEventsHook() {
  static std::function<void()> hook;
  return hook;
}

void runDoEventsHook() {
  if (auto& hook = doEventsHook()) hook();
}

class SystemClock : public Clock {
 public:
  Date now() override {
    using namespace std::chrono;
    const auto t = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(t);
    std::tm local{};
    ::tzset();  // localtime_r alone does not notice a changed TZ
    localtime_r(&secs, &local);
    const double frac = duration<double>(t.time_since_epoch()).count() - static_cast<double>(secs);
    // Local wall time as if it were UTC, so the serial reads as the local date and time.
    const double localSecs = static_cast<double>(secs) + static_cast<double>(local.tm_gmtoff);
    return kUnixEpochSerial + (localSecs + frac) / 86400.0;
  }
  std::uint32_t tickMs() override {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void sleepMs(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void doEvents() override { runDoEventsHook(); }
};

std::shared_ptr<SystemClock>& systemClock() {
  static auto c = std::make_shared<SystemClock>();
  return c;
}

std::shared_ptr<Clock>& currentClock() {
  static std::shared_ptr<Clock> c = systemClock();
  return c;
}

}  // namespace

Clock& clock() { return *currentClock(); }

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c) {
  auto previous = currentClock();
  currentClock() = c ? std::move(c) : std::shared_ptr<Clock>(systemClock());
  return previous;
}

void setDoEventsHook(std::function<void()> hook) { doEventsHook() = std::move(hook); }

void ManualClock::doEvents() { runDoEventsHook(); }

ManualClock::ManualClock(Date start) : now_(start) {}

void ManualClock::advanceMs(std::uint32_t ms) {
  tick_ += ms;
  now_ += ms / 86400000.0;
}

void ManualClock::advanceSeconds(double s) {
  tick_ += static_cast<std::uint32_t>(std::llround(s * 1000.0));
  now_ += s / 86400.0;
}

ScopedManualClock::ScopedManualClock(Date start)
    : clock_(std::make_shared<ManualClock>(start)), previous_(setClock(clock_)) {}

ScopedManualClock::~ScopedManualClock() { setClock(previous_); }

Date Now() { return clock().now(); }

Date Today() { return std::floor(Now()); }

Date Time() {
  const Date n = Now();
  return n - std::floor(n);
}

double Timer() {
  // VB's Timer: seconds since midnight, at hundredths.
  return std::round(Time() * 86400.0 * 100.0) / 100.0;
}

std::uint32_t timeGetTime() { return clock().tickMs(); }

void Sleep(std::uint32_t ms) { clock().sleepMs(ms); }

void DoEvents() { clock().doEvents(); }

}  // namespace vb
