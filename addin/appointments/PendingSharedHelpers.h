#pragma once
// Small table and path helpers the appointment sources need before their shared versions land; same
// names and meanings, so the shared ones replace these one for one.
#include <cstdint>
#include <string>

#include "platform/vb/Variant.h"

namespace dayloom::pending {

// A table whose first dimension's last index is at least 1. Never fails.
bool IsFilledArray(const vb::Variant& value) noexcept;

// Rows 0..n (row 0 empty) by columns 1..13 holding the first n rows of the table: columns 1-6 and
// 8-13 copied, column 7 an empty text. A negative n raises Invalid procedure call (5).
vb::Variant ShrinkAptArray(const vb::Variant& table, std::int32_t n);

// The row's start (column 1) and duration (column 5) both have no fractional part.
bool IsAllDayApt(const vb::Variant& table, std::int32_t row);

// %TEMP%\dyltmpimp.csv, the import dialog's hand-over file.
std::string TempImportCsvPath();

}  // namespace dayloom::pending
