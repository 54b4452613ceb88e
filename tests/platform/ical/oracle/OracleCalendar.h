#pragma once
// Random recurring events, written as iCalendar text with the VTIMEZONE that libical writes from
// the tz database, for comparing our expansion with libical's.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace oracle {

// Zones the generated events use; every one has libical's VTIMEZONE in the text.
const std::vector<std::string>& zoneNames();
// Zones whose libical VTIMEZONE says something else than the tz database: its writer merges several
// years of date-based switches into one rule with a weekday (Cairo's "1 October" becomes
// BYDAY=SA;BYMONTHDAY=1, Tehran's 21 or 22 September BYDAY=SA;BYMONTHDAY=21,22, and Brazil's and
// Chile's Sundays lists of days that miss some years). RFC 5545 reads those rules as written, as
// we do, while libical's own conversions do not; generated events avoid them.
const std::vector<std::string>& lossyZones();
// The VTIMEZONE component libical writes for a tz database name.
std::string libicalVtimezone(const std::string& name);
// The TZID libical gives that zone in its VTIMEZONE.
std::string libicalTzid(const std::string& name);

struct GeneratedEvent {
  std::string rule;      // the RRULE value
  std::string calendar;  // the whole VCALENDAR text
  std::string startKind; // "utc", "floating", "zoned" or "date"
  std::string zone;      // for "zoned"
};

// One event from the generator's state. The rule's start is not yet synchronised.
GeneratedEvent generate(std::mt19937_64& rng);

// The occurrence starts libical gives for the calendar's event in [from, to) (UTC seconds; floating
// and dates read as UTC), at most `cap` of them.
std::vector<std::int64_t> libicalStarts(const std::string& calendar, std::int64_t from, std::int64_t to, std::size_t cap);

// The wall-clock starts (civil seconds in DTSTART's zone) of libical's rule iterator in [from, to),
// at most `cap`: its rule expansion without its zone conversions.
std::vector<std::int64_t> libicalWalls(const std::string& calendar, std::int64_t from, std::int64_t to, std::size_t cap);

std::uint64_t seedFromEnvironment(std::uint64_t fallback);
std::size_t countFromEnvironment(std::size_t fallback);

}  // namespace oracle
