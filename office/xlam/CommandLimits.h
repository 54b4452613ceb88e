#pragma once
// What a command line may ask for, each limit with its reason. All are checked while the command
// line is read, before anything is built or saved.
#include <chrono>
#include <cstddef>

namespace addin_workbook {

// Dates are typed with four-digit years from 1900, where the workbooks' date serials begin, to
// 9998: a build looks a little past its last day (the rest of a week, the next month's first day),
// and 9999 leaves no room for that.
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 9998;

// A monthly run is a sheet a month: ten years is a workbook of 120 sheets (some seconds to build),
// past which nobody prints or pages through it.
inline constexpr long kMaxMonths = 120;
// A weekly calendar is one sheet: ten years of weeks is some 10,000 rows of it.
inline constexpr long kMaxWeeks = 520;
// An agenda or table lists every day of its range on one sheet: ten years of days.
inline constexpr long kMaxRangeDays = 3660;
// A schedule gives every day a column of its own, on one page-wide sheet: a year at most.
inline constexpr long kMaxScheduleDays = 366;

// Edits of one gantt edit run: each is a Change with its redraw; a thousand is more than anybody
// types, and keeps a run's command line and time bounded.
inline constexpr std::size_t kMaxGanttEdits = 1000;

// How long a run waits for another run to finish with a workbook it wants to change, before it
// refuses: long enough for a year's build, short enough not to look like a hang.
inline constexpr std::chrono::seconds kWorkbookLockWait{10};

}  // namespace addin_workbook
