#pragma once
// Waiting in the window tests (label gui) for what a person's input or another program brings about:
// the screen answers later, never at once.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/forms/Runtime.h"

namespace forms::testing {

// Looks until the condition holds, false once the time is up; a last look at the deadline, so a
// timeout of zero looks once. For what other programs do: this one's loop does not run.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// Runs this program's loop until the condition holds (false after two seconds): its windows'
// events reach the model only through the loop.
inline bool until(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end) {
    Runtime::instance().backend().doEvents();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Lets the loop run a little: events already sent arrive, and every paint reaches the server.
inline void settle() {
  for (int i = 0; i < 20; ++i) {
    Runtime::instance().backend().doEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace forms::testing
