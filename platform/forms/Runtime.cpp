#include "platform/forms/Runtime.h"

#include <algorithm>
#include <cstdint>

#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Timer.h"
#include "platform/vb/Clock.h"

namespace forms {
namespace {

// Ticks wrap; "a is before b" is a signed difference.
std::int32_t ticksUntil(std::uint32_t from, std::uint32_t to) { return static_cast<std::int32_t>(to - from); }

}  // namespace

Runtime& Runtime::instance() {
  static Runtime runtime;
  return runtime;
}

Runtime::Runtime() {
  // DoEvents of the system clock pumps whatever backend is installed.
  vb::setDoEventsHook([] { Runtime::instance().backend().doEvents(); });
}

Backend& Runtime::backend() {
  if (!backend_) backend_ = std::make_shared<Headless>();
  return *backend_;
}

std::shared_ptr<Backend> Runtime::setBackend(std::shared_ptr<Backend> backend) {
  auto previous = std::move(backend_);
  backend_ = backend ? std::move(backend) : std::make_shared<Headless>();
  return previous;
}

Form* Runtime::frontModalForm() const {
  for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
    if ((*it)->visible()) return *it;
  return nullptr;
}

bool Runtime::acceptsInput(const Form& form) const {
  const Form* front = frontModalForm();
  return !front || front == &form;
}

void Runtime::formLoaded(Form& form) { forms_.push_back(&form); }

void Runtime::formUnloaded(Form& form) {
  std::erase(forms_, &form);
  std::erase(activations_, &form);
  if (active_ == &form) active_ = nullptr;
}

void Runtime::formDestroyed(Form& form) {
  formUnloaded(form);
  std::erase(modal_, &form);
}

void Runtime::setActive(Form* form) {
  active_ = form;
  if (!form) return;
  std::erase(activations_, form);
  activations_.push_back(form);
}

Form* Runtime::nextActiveAfter(const Form& leaving) const {
  if (Form* owner = leaving.owner(); owner && owner->isLoaded() && owner->visible()) return owner;
  for (auto it = activations_.rbegin(); it != activations_.rend(); ++it) {
    Form* f = *it;
    if (f != &leaving && f->isLoaded() && f->visible()) return f;
  }
  return nullptr;
}

void Runtime::popModal(Form& form) {
  const auto it = std::find(modal_.rbegin(), modal_.rend(), &form);
  if (it != modal_.rend()) modal_.erase(std::next(it).base());
}

Control* Screen::activeControl() {
  Form* f = Runtime::instance().activeForm();
  return f ? f->activeControl() : nullptr;
}

std::uint64_t Runtime::addTimer(Timer& timer) {
  const std::uint64_t id = ++nextTimerId_;
  timers_.emplace_back(id, &timer);
  return id;
}

void Runtime::removeTimer(std::uint64_t id) {
  std::erase_if(timers_, [id](const auto& entry) { return entry.first == id; });
}

bool Runtime::hasTimer(std::uint64_t id) const {
  return std::any_of(timers_.begin(), timers_.end(), [id](const auto& entry) { return entry.first == id; });
}

int Runtime::fireDueTimers() {
  const std::uint32_t now = vb::timeGetTime();
  struct Due {
    std::int32_t lateness;
    std::uint64_t id;
  };
  std::vector<Due> due;
  for (const auto& [id, timer] : timers_) {
    if (timer->running() && ticksUntil(timer->due(), now) >= 0) due.push_back({ticksUntil(timer->due(), now), id});
  }
  // The most overdue first; timers due together fire in the order they were made.
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.lateness > b.lateness; });

  int fired = 0;
  for (const Due& d : due) {
    // A handler may have stopped, restarted or destroyed any timer.
    const auto it = std::find_if(timers_.begin(), timers_.end(), [&](const auto& e) { return e.first == d.id; });
    if (it == timers_.end()) continue;
    Timer& timer = *it->second;
    if (!timer.running() || ticksUntil(timer.due(), now) < 0) continue;
    timer.fire(now);
    ++fired;
  }
  return fired;
}

std::optional<std::uint32_t> Runtime::nextTimerDue() const {
  const std::uint32_t now = vb::timeGetTime();
  std::optional<std::uint32_t> best;
  for (const auto& [id, timer] : timers_) {
    if (!timer->running()) continue;
    if (!best || ticksUntil(now, timer->due()) < ticksUntil(now, *best)) best = timer->due();
  }
  return best;
}

}  // namespace forms
