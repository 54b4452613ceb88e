#pragma once
// The schedule's arithmetic, kept off the sheet: which 15-minute rows a timed part covers, how an
// entry is cut into timed and all-day parts, and the texts written into the grid.
#include <string>
#include <vector>

#include "platform/vb/Variant.h"

namespace dayloom::schedule {

inline constexpr long kSlotsPerDay = 96;
// The template's grid starts at column 5 and keeps a helper column on its right, so a range of more
// days than this would run past the sheet's last column.
inline constexpr long kMaxScheduleDays = (16384 - 5) / 2;

struct SlotRows {
  long first = 1;  // 1 is 00:00, 96 is 23:45
  long last = 1;
};

// Starts and ends snap to the nearest quarter hour (a half to the even one). A start that would
// round past the last row is kept on it, so a late entry never lands below the grid.
SlotRows slotRows(double timeOfDay, double duration);

struct EntryPart {
  vb::Date start = 0;
  double duration = 0;
  bool timed = false;
};

// The parts an entry shows as: all-day parts for whole days, timed parts for the rest. A part ending
// at midnight brings no empty all-day part with it; a bare date (no time, no length) is one all-day
// part of length 0, shown on its day.
std::vector<EntryPart> splitEntry(vb::Date start, double duration);

// Subject, location in brackets and description, as the grid shows them.
std::string entryText(const std::string& subject, const std::string& location, const std::string& description);

// One time by a pattern of H, MM, a/p and am/pm; "hc" writes the 12-hour clock without a marker.
std::string clockText(double timeOfDay, const std::string& pattern, bool hc);

// The prefix in front of a timed entry: "start " or "start-end ".
std::string timePrefix(vb::Date start, double duration, bool showEnd, bool hc, const std::string& fmtWhole,
                       const std::string& fmtMinutes);

// A line of the list of entries without room: "Jan, 5 2024 " and the entry's text.
std::string conflictLine(vb::Date start, const std::string& text);

}  // namespace dayloom::schedule
