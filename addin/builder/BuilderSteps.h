#pragma once
// The builders' way with failures: a step that fails is reported (or passed over) and the build
// goes on with the next one, so a damaged template costs only the steps that need it.
#include <exception>
#include <string>
#include <utility>

#include "platform/vb/Error.h"

namespace dayloom::builder {

inline std::string describe(const vb::Error& e) {
  return vb::errorText(e);
}

// Runs the step; a failure goes to report(description).
template <class Step, class Report>
void reported(Step&& step, Report&& report) {
  try {
    std::forward<Step>(step)();
  } catch (const vb::Error& e) {
    report(describe(e));
  } catch (const std::exception& e) {
    report(std::string(e.what()));
  }
}

template <class Step>
void ignored(Step&& step) noexcept {
  try {
    std::forward<Step>(step)();
  } catch (...) {
  }
}

}  // namespace dayloom::builder
