#pragma once
// Helpers around the appointment table: style names of its sources, whether a value is a filled
// table, cutting and growing tables, all-day entries, the appointment font size and the number of
// rows to reserve for an iCal text.
#include <cstdint>
#include <string_view>

#include "platform/vb/Variant.h"

namespace dayloom {

// The cell style of a source (column 4): feeds (20 or less) "Dayloom_Google<n>", 25
// "Dayloom_Notes", 26 "Dayloom_Import", each with the module state's StyleSuffix; any other number bare, with no
// suffix; a text with the suffix.
std::string AptStyleName(const vb::Variant& kind);

// An array whose first dimension reaches 1 or more.
bool IsFilledArray(const vb::Variant& value) noexcept;

// Rows 1 to rowCount of the table, columns 1 to 13, with column 7 (the occurrence key) emptied.
// Raises when the table has fewer rows or is none.
vb::Variant ShrinkAptArray(const vb::Variant& table, long rowCount);

// Rows to reserve before parsing: the estimate, but no more than the bounded start.
long AptTableReserveRows(std::int32_t estimate) noexcept;
// Makes sure row `row` exists in a table of 13 columns (1-based), growing it by doubling. At the
// bound of rows no table passes, the failure is logged with `location` and the answer is false: the
// caller stops adding and keeps what it has.
bool EnsureAptTableRow(vb::Array& table, long row, std::string_view location);

// Start (column 1) and end (column 5, empty counting as midnight) at midnight. A start or end that
// is not a number raises.
bool IsAllDayApt(const vb::Variant& table, long row);

// "ComboFontSizeE" of section "FormCommon": empty gives FontSizeForScale(scale); "9.x" gives 9.5
// whatever x is, in any locale; anything else its number. A text that is no number raises.
float AptFontSize(double scale);
// 9 below 0.5, then 8.5, 8, 7.5, 7, 6.5, 6, 5.5 below 0.75, 1.25, 1.75, 2.25, 3, 4, 5; 5 from 5 on.
float FontSizeForScale(double scale);

// 366 for each "RRULE" and 1 for each "SUMMARY" (case-sensitive), plus 366 below 2000 or 3660 below
// 20000. 5000000 when the count leaves 32 bits.
std::int32_t EstimateICalRowCount(std::string_view text);

}  // namespace dayloom
