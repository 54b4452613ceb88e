#pragma once
// Bounds the shared services put on what feeds and files hand them.
namespace dayloom {

// Appointment tables: a feed's own estimate never reserves more than this up front (an RRULE-heavy
// text would otherwise ask for millions of rows before one is parsed) ...
inline constexpr long kAptTableReservedRowsMax = 20'000;
// ... and a table stops growing here, the most rows any calendar output can use.
inline constexpr long kAptTableRowsMax = 1'000'000;

}  // namespace dayloom
