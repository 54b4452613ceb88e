/*
 * Keeps one process-wide dialog maker that can be swapped, and builds each dialog through it.
 */
#include "addin/appointments/SetupDialogs.h"

#include "platform/vb/Error.h"

namespace dayloom {

namespace {
SetupDialogFactory& factory() {
  static SetupDialogFactory f;
  return f;
}
}  // namespace

SetupDialogFactory SetSetupDialogFactory(SetupDialogFactory f) {
  SetupDialogFactory previous = std::move(factory());
  factory() = std::move(f);
  return previous;
}

std::unique_ptr<SetupDialog> CreateSetupDialog(SetupDialogKind kind) {
  std::unique_ptr<SetupDialog> dialog = factory() ? factory()(kind) : nullptr;
  // Reached both with no maker set and with a maker that returned null.
  if (!dialog) vb::raise(vb::err::CantCreateObject);
  return dialog;
}

}  // namespace dayloom
