#include "addin/shared/Globals_ModuleState.h"

#include <utility>

#include "platform/com/Dispatch.h"
#include "platform/forms/Form.h"
#include "platform/vb/Error.h"

namespace dayloom {

namespace {

std::function<void()>& holidayCacheRelease() {
  static std::function<void()> release;
  return release;
}

// The variable is emptied before the object ends, so that the object's own end, calling back into
// ReleaseSharedForms, finds it already dropped.
template <class T>
void drop(std::shared_ptr<T>& variable) {
  std::shared_ptr<T> last = std::exchange(variable, nullptr);
  vb::resumeNext([&] { last.reset(); });
}

}  // namespace

ModuleState& Shared() {
  static ModuleState state;
  return state;
}

void SetHolidayFileCacheRelease(std::function<void()> release) { holidayCacheRelease() = std::move(release); }

void ReleaseSharedForms() noexcept {
  ModuleState& state = Shared();
  drop(state.DatePicker);
  vb::resumeNext([] {
    if (const auto& release = holidayCacheRelease()) release();
  });
  drop(state.OvulationForm);
  drop(state.PerfTimer);
  drop(state.HostApplication);
  drop(state.WordApplication);
}

}  // namespace dayloom
