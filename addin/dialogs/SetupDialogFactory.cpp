#include "addin/dialogs/SetupDialogFactory.h"

#include "addin/appointments/SetupDialogs.h"

namespace dayloom {

void registerSetupDialogs() {
  SetSetupDialogFactory([](SetupDialogKind) -> std::unique_ptr<SetupDialog> { return nullptr; });
}

}  // namespace dayloom
