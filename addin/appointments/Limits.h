#pragma once
// Bounds on what one calendar feed may put into the appointment table.
#include <cstddef>

namespace dayloom::ical_limits {

// Rows one feed may add to the table. Far above any real calendar's range; a feed that reaches it
// is logged and the user told, so nothing is dropped silently.
inline constexpr std::size_t kMaxRowsPerFeed = 1'000'000;

// Memory one feed's rows may take, per row of room: a row is about 300 bytes, so only long texts
// repeated over many occurrences (a long description on a rule that fires every minute) reach it.
inline constexpr std::size_t kRowBytes = 1024;

}  // namespace dayloom::ical_limits
