#pragma once
// Time zones of a calendar: VTIMEZONE components read with every observance (each STANDARD and
// DAYLIGHT part with its DTSTART, RRULE including UNTIL and COUNT, and RDATEs) into a table of
// transitions, so every switch hour and every past rule converts exactly. A TZID that the file does
// not define but the tz database knows is used as such.
//
// Local times that do not exist (clocks go forward) are read with the offset before the gap; local
// times that occur twice (clocks go back) are their first occurrence, as RFC 5545 says.
//
// A VTIMEZONE whose TZID the tz database knows defines only the span of its own switches: before
// its first switch, and after its last when it switches at all, the database's offsets apply
// (exporters write a few years of switches, not the zone's history).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ical/ContentLines.h"
#include "platform/ical/Values.h"

namespace win {
class TimeZone;
}

namespace ical {

class ZoneSpans;

struct Transition {
  std::int64_t utc = 0;  // the instant of the switch
  int offsetFrom = 0;    // seconds east of UTC before it
  int offsetTo = 0;      // and after it
};

class Zone {
 public:
  // From a VTIMEZONE component; nullopt when it has no TZID or no usable observance.
  static std::optional<Zone> fromComponent(const Component& vtimezone, std::string* error = nullptr);
  static Zone fromTimeZone(const win::TimeZone& tz);
  static Zone fixed(std::string id, int offsetSeconds);

  const std::string& id() const { return id_; }
  const std::vector<Transition>& transitions() const { return transitions_; }

  std::int64_t toUtc(std::int64_t wallSeconds) const;
  std::int64_t toLocal(std::int64_t utcSeconds) const;
  int offsetAt(std::int64_t utcSeconds) const;  // seconds east of UTC

 private:
  friend class ZoneSet;  // gives tz database zones their shared offsets
  bool outsideSpan(std::int64_t utc) const;
  std::int64_t tableToUtc(std::int64_t wall) const;

  std::string id_;
  std::vector<Transition> transitions_;  // by instant
  int initialOffset_ = 0;                // before the first transition
  std::shared_ptr<const ZoneSpans> database_;  // the whole zone
  std::shared_ptr<const ZoneSpans> beyond_;    // outside the span of the transitions
};

// The zones of one calendar, keyed by TZID as written. A duplicate TZID keeps the first definition.
class ZoneSet {
 public:
  void add(Zone zone);  // ignored when the id is already there
  // Builds the zones of every VTIMEZONE below the components; problems go to the notes.
  static ZoneSet fromComponents(const std::vector<Component>& roots, std::vector<std::string>* notes = nullptr);

  // The zone of a TZID: defined in the file, also after removing surrounding quotes and blanks, a
  // leading '/' and a trailing ':', and then without regard to case; else a Windows zone name's
  // tz database zone; else a tz database name; nullptr when none.
  const Zone* find(std::string_view tzid) const;
  std::size_t size() const { return zones_.size(); }

 private:
  std::map<std::string, Zone, std::less<>> zones_;
  std::map<std::string, std::string, std::less<>> folded_;  // cleaned lower-case TZID → TZID
  mutable std::map<std::string, std::optional<Zone>, std::less<>> database_;
};

// A TZID as written, without surrounding quotes and blanks, a leading '/' or a trailing ':'.
std::string_view cleanTzid(std::string_view tzid);

}  // namespace ical
