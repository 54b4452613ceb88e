#pragma once
// Events of a calendar and their occurrences as instants. An event's values keep their own frame
// (UTC, a zone, floating, or a date); expansion runs in the start's frame and converts each
// occurrence, so EXDATE, RDATE, UNTIL and DTEND are all compared as instants whatever frame they
// were written in.
#include <cstdint>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/ical/ContentLines.h"
#include "platform/ical/Recurrence.h"
#include "platform/ical/Values.h"
#include "platform/ical/Zones.h"

namespace ical {

struct Event {
  std::string uid, summary, location, description;  // unescaped (newlines as "\n")
  std::optional<DateTimeValue> start, end, recurrenceId;
  std::optional<Duration> duration;
  std::optional<Rule> rule;
  std::string ruleText;   // as written, when a rule was given
  std::string ruleError;  // why the rule was refused
  std::vector<DateTimeValue> rdates, exdates;
  std::int64_t sequence = 0;  // SEQUENCE: the revision, higher is newer
};

// The VEVENT's properties; names and parameters in any case, parameters never part of a text.
Event readEvent(const Component& vevent);

// The VEVENT components of the calendars in order. VTODO, VJOURNAL and VALARM are never entered.
std::vector<const Component*> findEvents(const std::vector<Component>& roots);

// A point in time: an instant (UTC seconds) unless floating, or a whole date (civil seconds).
struct Moment {
  std::int64_t seconds = 0;
  bool floating = false;
  bool date = false;
  bool operator==(const Moment&) const = default;
};

struct Occurrence {
  Moment start;
  std::int64_t lengthSeconds = 0;
};

struct ExpandOptions {
  // Occurrences that end at or after `from` and start before `to` (UTC seconds; floating and date
  // values are compared as if written in UTC, which callers widen their window for).
  std::int64_t from = std::numeric_limits<std::int64_t>::min();
  std::int64_t to = std::numeric_limits<std::int64_t>::max();
  // At most this many, the earliest: a caller whose table has room for n rows needs no more.
  std::size_t maxOccurrences = std::numeric_limits<std::size_t>::max();
};

struct ExpandReport {
  bool ok = true;              // false: no start, an unusable rule, or unreadable
  bool unreadable = false;     // a value no zone could convert (years before 100): nothing given
  std::string problem;         // why, for the log
  bool unknownZone = false;    // a TZID neither defined nor in the tz database: read as floating
  bool subDaily = false;       // HOURLY and finer: not expanded
  ExpandEnd end = ExpandEnd::Exhausted;
};

// The occurrences of one event in the window, by start. A single event yields itself; so does a
// modified occurrence (one with a RECURRENCE-ID), whatever rule or RDATE it carries. Never throws
// for what the file says: a value no zone can convert is reported as not ok.
std::vector<Occurrence> expandEvent(const Event& event, const ZoneSet& zones, const ExpandOptions& options,
                                    ExpandReport* report = nullptr);

// Whether the list (the event's EXDATEs, say) names the occurrence `when` of the event: as a day
// for a date in either, else as an instant, floating values read in the event's start frame.
bool listsOccurrence(const Event& event, const std::vector<DateTimeValue>& list, const DateTimeValue& when,
                     const ZoneSet& zones);

// The instant (or floating/date moment) of one value.
Moment momentOf(const DateTimeValue& value, const ZoneSet& zones, bool* unknownZone = nullptr);

}  // namespace ical
