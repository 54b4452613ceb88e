#pragma once
// RFC 5545 value types the reader needs: DATE, DATE-TIME (floating, UTC, with a TZID), DURATION
// and UTC-OFFSET. Parsers return nullopt for malformed text or a date outside years 1-9999.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ical/ContentLines.h"

namespace ical {

struct DateTimeValue {
  enum class Kind { Date, Floating, Utc, Zoned };
  Kind kind = Kind::Floating;
  std::int64_t seconds = 0;  // civil seconds as written (UTC for Kind::Utc)
  std::string tzid;          // Kind::Zoned only

  bool isDate() const { return kind == Kind::Date; }
};

// "YYYYMMDD" or "YYYYMMDDTHHMM[SS][Z]". A date-time with a TZID is Zoned (a "Z" wins over it).
std::optional<DateTimeValue> parseDateTime(std::string_view text, std::string_view tzid = {});
// The value of a DTSTART/DTEND/RECURRENCE-ID/EXDATE/RDATE property: its VALUE and TZID
// parameters, and only the first value of a list.
std::optional<DateTimeValue> parseDateTimeProperty(const Property& p);
// Every value of an EXDATE or RDATE property (a PERIOD contributes its start).
std::vector<DateTimeValue> parseDateTimeList(const Property& p);

// A DURATION: a nominal part in days (weeks count seven) and an exact part in seconds, both
// negative for a negative duration. Added to a zoned start, the days move the wall clock and the
// seconds the instant, as RFC 5545 says.
struct Duration {
  std::int64_t days = 0;
  std::int64_t seconds = 0;
  std::int64_t totalSeconds() const { return days * 86400 + seconds; }
};
std::optional<Duration> parseDuration(std::string_view text);

// "+hhmm" or "-hhmm[ss]" to seconds east of UTC.
std::optional<int> parseUtcOffset(std::string_view text);

}  // namespace ical
