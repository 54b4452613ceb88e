/*
 * Tests a Variant for a filled table and builds a temporary file's path.
 */
#include "addin/appointments/PendingSharedHelpers.h"

#include "platform/win/Environment.h"

namespace dayloom::pending {

bool IsFilledArray(const vb::Variant& value) noexcept {
  try {
    // Checking the type and dimensions first keeps UBound(1) meaningful.
    return value.isArray() && value.array().dimensions() >= 1 && value.array().UBound(1) >= 1;
  } catch (...) {
    return false;
  }
}

std::string TempImportCsvPath() { return win::Environ("TEMP") + "\\dyltmpimp.csv"; }

}  // namespace dayloom::pending
