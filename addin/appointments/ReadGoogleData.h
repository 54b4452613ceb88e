#pragma once
// The calendar-file reader: every VEVENT of an iCalendar file (RFC 5545) that touches a date range,
// one appointment-table row per event or occurrence, in the machine's local time.
//
// Properties are read in any order and case, folded lines and parameters as RFC 5545 says; VTODO,
// VJOURNAL and VALARM never reach an event. Zones convert with every observance; a TZID the file
// lacks is taken from the tz database (a Windows zone name through its tz database zone), else read
// as a floating time (logged once). Copies of one UID are revisions: the highest SEQUENCE, then the
// last, stands. A modified occurrence (RECURRENCE-ID) is one instance at its own start and replaces
// the occurrence it names, whichever comes first in the file, unless a later revision of its series
// excludes that occurrence. A rule the reader cannot use leaves a single event.
//
// Each event is read on its own: one that cannot be read (no start, a date or length outside the
// years 1900 to 9999) is logged with its UID and skipped, and the rest of the file goes on. A file
// that is no calendar fails the read.
#include <cstdint>
#include <string>

#include "addin/appointments/Limits.h"
#include "addin/shared/AptArray.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/vb/Clock.h"

namespace dayloom {

struct ICalReadResult {
  enum class Status { Rows, NoEvents, Failed };
  Status status = Status::Failed;
  AptArray table;        // rows 1..n when Rows
  bool truncated = false;  // the per-feed row bound was reached (logged and shown)
};

// The text of a TEXT value: escapes undone in one pass ("\n" becomes CR LF), then Windows-1252
// mis-decodings of typographic punctuation repaired.
std::string unescapeICalText(const std::string& text);

// Reads the file for lowerLimitDate .. upperLimitDate (whole days, local time). feedRow goes into
// column 4; the description and location columns are filled only when asked.
ICalReadResult ReadGoogleData(const std::string& path, vb::Date lowerLimitDate, vb::Date upperLimitDate,
                              std::int32_t feedRow, bool includeLongDesc, bool includeLocation,
                              MacroHost* app = nullptr, std::size_t maxRows = ical_limits::kMaxRowsPerFeed);

// The same over text already in memory, with the room the table has left: at most maxRows rows, of
// at most maxRows × ical_limits::kRowBytes bytes together; reaching either is logged and shown.
ICalReadResult ReadGoogleDataText(const std::string& text, vb::Date lowerLimitDate, vb::Date upperLimitDate,
                                  std::int32_t feedRow, bool includeLongDesc, bool includeLocation,
                                  MacroHost* app = nullptr, std::size_t maxRows = ical_limits::kMaxRowsPerFeed);

}  // namespace dayloom
