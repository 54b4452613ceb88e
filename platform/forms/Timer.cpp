#include "platform/forms/Timer.h"

#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Error.h"

namespace forms {

Timer::Timer() : id_(Runtime::instance().addTimer(*this)) {}

Timer::~Timer() { Runtime::instance().removeTimer(id_); }

void Timer::setInterval(int ms) {
  if (ms < 0 || ms > 65535) vb::raise(380, "Invalid property value");
  interval_ = ms;
  restart();
}

bool Timer::running() const {
  if (!enabled() || interval_ <= 0 || inHandler_) return false;
  const Form* f = formIfAny();
  return f && f->isLoaded();
}

void Timer::restart() { due_ = vb::timeGetTime() + static_cast<std::uint32_t>(interval_); }

void Timer::fire(std::uint32_t now) {
  due_ = now + static_cast<std::uint32_t>(interval_);
  inHandler_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inHandler_};
  Tick.raise(index());
}

void Timer::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const Timer&>(other);
  interval_ = o.interval_;
  Tick = o.Tick;
}

}  // namespace forms
