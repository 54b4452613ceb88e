#pragma once
// Small table and path helpers the appointment sources need before their shared versions land; same
// names and meanings, so the shared ones replace these one for one.
#include <string>

#include "platform/vb/Variant.h"

namespace dayloom::pending {

// A table whose first dimension's last index is at least 1. Never fails.
bool IsFilledArray(const vb::Variant& value) noexcept;

// %TEMP%\dyltmpimp.csv, the import dialog's hand-over file.
std::string TempImportCsvPath();

}  // namespace dayloom::pending
