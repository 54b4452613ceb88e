#pragma once
// Limits of the Gantt sheets, each with its reason.

namespace dayloom {

// Day columns of one timeline: a worksheet has 16384 columns, and the data columns and the link
// column stand beside the days.
inline constexpr long kMaxGanttDays = 16000;

}  // namespace dayloom
