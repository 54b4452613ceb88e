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
  // The handler may end its own form (a modal box inside it outlives the form that showed it), and
  // the timer with it: only a timer still registered is touched afterwards.
  const std::uint64_t id = id_;
  struct Reset {
    Timer* timer;
    std::uint64_t id;
    ~Reset() {
      if (Runtime::instance().hasTimer(id)) timer->inHandler_ = false;
    }
  } reset{this, id};
  Tick.raise(index());
}

void Timer::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const Timer&>(other);
  interval_ = o.interval_;
  Tick = o.Tick;
}

}  // namespace forms
