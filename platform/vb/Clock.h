#pragma once
// The one clock behind Now, Date, Time, Timer, the millisecond tick, Sleep and DoEvents.
// Tests replace it with a ManualClock and move time by hand.
#include <cstdint>
#include <functional>
#include <memory>

namespace vb {

using Date = double;  // days since 30 December 1899, time of day as the fraction

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date now() = 0;                       // local date-time
  virtual std::uint32_t tickMs() = 0;           // milliseconds since an arbitrary start, wraps
  virtual void sleepMs(std::uint32_t ms) = 0;
  virtual void doEvents() = 0;                  // lets pending events of the host run
};

// The clock in use (the system clock unless a test set another). Not thread-safe to swap.
Clock& clock();
// Installs a clock; nullptr restores the system clock. Returns the previous one.
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c);

// Hook the forms layer sets so that DoEvents pumps its event loop, under any clock.
void setDoEventsHook(std::function<void()> hook);

// A clock that only moves when told; sleepMs advances it.
class ManualClock : public Clock {
 public:
  explicit ManualClock(Date start);
  Date now() override { return now_; }
  std::uint32_t tickMs() override { return tick_; }
  void sleepMs(std::uint32_t ms) override { advanceMs(ms); }
  void doEvents() override;  // runs the forms layer's hook, as the system clock does
  void set(Date d) { now_ = d; }
  void advanceMs(std::uint32_t ms);
  void advanceSeconds(double s);

 private:
  Date now_;
  std::uint32_t tick_ = 0;
};

// RAII: installs a ManualClock for the scope of a test.
class ScopedManualClock {
 public:
  explicit ScopedManualClock(Date start);
  ~ScopedManualClock();
  ManualClock& operator*() { return *clock_; }
  ManualClock* operator->() { return clock_.get(); }

 private:
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<Clock> previous_;
};

// Runtime functions on the clock.
Date Now();
Date Today();           // VB's Date function: today at midnight
Date Time();            // the time of day alone
double Timer();         // seconds since midnight, with fractions
std::uint32_t timeGetTime();
void Sleep(std::uint32_t ms);
void DoEvents();

}  // namespace vb
