/*
 * Does the schedule's time arithmetic and builds its texts without touching a sheet. splitEntry
 * cuts an entry at midnights into timed and all-day parts, and slotRows turns a time of day and a
 * length into grid rows. Day fractions are first rounded to whole seconds, so that midnight and
 * quarter-hour tests compare exact numbers. timePrefix picks a pattern for each time and leaves
 * the writing to clockText, which rounds to the minute in the same way.
 */
#include "addin/builder/ScheduleSlots.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"

namespace dayloom::schedule {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kSecondsPerSlot = 900;
constexpr double kMidnightTolerance = 60;  // a minute either side of midnight counts as midnight

// Whole seconds, so that sums of day fractions compare and floor as the clock reads them.
double seconds(double days) { return std::nearbyint(days * kSecondsPerDay); }
double toDays(double secs) { return secs / kSecondsPerDay; }
double wholeDay(double secs) { return std::floor(secs / kSecondsPerDay) * kSecondsPerDay; }
bool nearMidnight(double secs) {
  const double inDay = secs - wholeDay(secs);
  return inDay <= kMidnightTolerance || inDay >= kSecondsPerDay - kMidnightTolerance;
}

// Only the text is lowered, so the word must be given in lower case.
bool startsWith(const std::string& text, std::size_t at, const char* word) {
  for (std::size_t i = 0; word[i]; ++i)
    if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  return true;
}

std::string twoDigits(long v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

SlotRows slotRows(double timeOfDay, double duration) {
  const double t = seconds(timeOfDay);
  const double d = seconds(static_cast<float>(duration));
  SlotRows rows;
  // 09:00 is 32400 seconds, or 36 quarters, so it starts on row 37; with 45 minutes the end is
  // quarter 39 and the entry covers rows 37 to 39. 23:55 rounds to 96 quarters and would give row
  // 97 without the limit.
  rows.first = std::min(static_cast<long>(std::nearbyint(t / kSecondsPerSlot)) + 1, kSlotsPerDay);
  rows.last = static_cast<long>(std::nearbyint((t + d) / kSecondsPerSlot));
  // An entry too short to reach the next quarter ends one row before its start, and this step
  // gives it one row. The max below matters for a negative duration.
  if (rows.last < rows.first) ++rows.last;
  rows.last = std::min(rows.last, kSlotsPerDay);
  rows.last = std::max(rows.last, rows.first);
  return rows;
}

std::vector<EntryPart> splitEntry(vb::Date start, double duration) {
  const double s = seconds(start), d = seconds(duration), e = s + d;
  const double day = wholeDay(s), endDay = wholeDay(e);
  std::vector<EntryPart> parts;
  auto timed = [&](double from, double length) { parts.push_back({toDays(from), toDays(length), true}); };
  // Only the midnight cases can leave an all-day part of no whole day, which shows nothing.
  auto allDay = [&](double from, double days) {
    if (days > 0) parts.push_back({toDays(from), days, false});
  };
  const double wholeDays = std::floor(d / kSecondsPerDay);
  // This test comes first because a bare date also ends on its own day and would otherwise become
  // a timed part of no length. It is pushed directly, since allDay drops a part of 0 days.
  if (s == day && d == wholeDays * kSecondsPerDay) {
    // A date without a length (a date-only feed event or import row) is that one day.
    parts.push_back({toDays(s), wholeDays, false});
  } else if (endDay == day) {
    timed(s, d);
  } else if (nearMidnight(s)) {
    // Monday 00:00 for 36 hours gives Monday as one all-day part and 12 timed hours from Tuesday
    // 00:00. A start at 23:59 for one hour becomes a timed hour from the next midnight.
    allDay(s, wholeDays);
    timed(endDay, d - wholeDays * kSecondsPerDay);
  } else if (nearMidnight(e)) {
    // Monday 22:00 for two hours ends on Tuesday 00:00: the timed part runs to midnight and the
    // all-day part has 0 days, so it is dropped.
    timed(s, day + kSecondsPerDay - s);
    allDay(day + kSecondsPerDay, wholeDays);
  } else {
    timed(s, day + kSecondsPerDay - s);
    // Monday 18:00 for 60 hours ends on Thursday 06:00. Three midnights lie between, so two whole
    // days stand between the timed six hours on Monday and those on Thursday.
    allDay(day + kSecondsPerDay, (endDay - day) / kSecondsPerDay - 1);
    timed(endDay, e - endDay);
  }
  return parts;
}

std::string entryText(const std::string& subject, const std::string& location, const std::string& description) {
  auto blank = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
  std::string text;
  if (blank(location)) text = subject;
  else if (blank(subject)) text = "(" + location + ")";
  else text = subject + " (" + location + ")";
  if (!description.empty()) text += " " + description;
  return text;
}

std::string clockText(double timeOfDay, const std::string& pattern, bool hc) {
  // The remainder wraps a time that rounds up to midnight: 23:59:40 becomes minute 1440 and then
  // 0, not hour 24.
  const long minutesOfDay = static_cast<long>(std::nearbyint(seconds(timeOfDay - std::floor(timeOfDay)) / 60)) % 1440;
  const long hour = minutesOfDay / 60, minute = minutesOfDay % 60;
  const long hour12 = hour % 12 == 0 ? 12 : hour % 12;
  if (hc) return std::to_string(hour12) + ":" + twoDigits(minute);
  std::string lower = pattern;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The marker usually follows the hour in the pattern, so it is looked for before the first H is
  // written. 14:05 by "H:MM a/p" gives "2:05 p".
  const bool marker = lower.find("a/p") != std::string::npos || lower.find("am/pm") != std::string::npos;
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    if (startsWith(pattern, i, "am/pm")) {
      out += hour < 12 ? "am" : "pm";
      i += 5;
    } else if (startsWith(pattern, i, "a/p")) {
      out += hour < 12 ? "a" : "p";
      i += 3;
    } else if (startsWith(pattern, i, "mm")) {
      out += twoDigits(minute);
      i += 2;
    } else if (pattern[i] == 'H' || pattern[i] == 'h') {
      // Each H writes the full hour, so a pattern carries a single H.
      out += std::to_string(marker ? hour12 : hour);
      ++i;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

std::string timePrefix(vb::Date start, double duration, bool showEnd, bool hc, const std::string& fmtWhole,
                       const std::string& fmtMinutes) {
  auto one = [&](double when) {
    // Rounded as in clockText, so 8:59:40 counts as a whole hour and takes fmtWhole. 9:00 to 9:30
    // with "Ha/p" and "H:MMa/p" gives "9a-9:30a ".
    const long minute = static_cast<long>(std::nearbyint(seconds(when - std::floor(when)) / 60)) % 60;
    return clockText(when, minute > 0 ? fmtMinutes : fmtWhole, hc);
  };
  std::string prefix = one(start);
  if (showEnd) prefix += "-" + one(start + duration);
  return prefix + " ";
}

std::string conflictLine(vb::Date start, const std::string& text) {
  const vb::Variant d = vb::Variant::date(start);
  return vb::Format(d, "mmm") + ", " + std::to_string(vb::Day(start)) + " " + std::to_string(vb::Year(start)) + " " + text;
}

}  // namespace dayloom::schedule
