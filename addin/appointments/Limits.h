#pragma once
// Bounds on what one calendar feed may put into the appointment table.
#include <cstddef>

namespace dayloom::ical_limits {

// Rows one feed may add to the table. Far above any real calendar's range; a feed that reaches it
// is logged and the user told, so nothing is dropped silently.
inline constexpr std::size_t kMaxRowsPerFeed = 1'000'000;

}  // namespace dayloom::ical_limits
