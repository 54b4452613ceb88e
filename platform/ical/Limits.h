#pragma once
// Bounds on what a calendar file or feed can make the reader and the expander do. Each is far above
// what real calendars use and keeps a hostile or broken file from exhausting time or memory.
#include <cstddef>
#include <cstdint>

namespace ical::limits {

// One unfolded content line; real lines (long descriptions, inline attachments) stay far below.
inline constexpr std::size_t kMaxLineBytes = 4u * 1024 * 1024;
// Nesting of BEGIN/END; RFC 5545 objects nest three deep (VCALENDAR, VEVENT, VALARM).
inline constexpr std::size_t kMaxComponentDepth = 16;
// Parameters on one property line.
inline constexpr std::size_t kMaxParameters = 64;
// Values in one list rule part (BYDAY, BYMONTHDAY ...) and in one RDATE or EXDATE line.
inline constexpr std::size_t kMaxListValues = 400;
// Occurrences one rule may produce before the expander stops it.
inline constexpr std::int64_t kMaxOccurrences = 1'000'000;
// Periods (days, weeks, months, years) the expander may step through for one rule.
inline constexpr std::int64_t kMaxPeriods = 4'000'000;
// A rule that produced nothing for this long is impossible (29 February recurs within 8 years).
inline constexpr std::int64_t kMaxBarrenDays = 10 * 366;
// Observance onsets read from one VTIMEZONE component for its transition table.
inline constexpr std::int64_t kMaxZoneTransitions = 4000;
// Years after which an open-ended zone rule is no longer tabulated (its last offset goes on).
inline constexpr int kZoneTableLastYear = 2200;
// The calendar years a date-time value may name.
inline constexpr int kMinYear = 1;
inline constexpr int kMaxYear = 9999;

}  // namespace ical::limits
