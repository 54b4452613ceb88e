#pragma once
// The zone record of a calendar file and the date-time helpers of the event reader. The record keeps
// the nine fields as the file writes them; the conversion uses every observance of the zone it was
// read from, so old rules and switch hours convert exactly.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ical/Zones.h"
#include "platform/vb/Clock.h"

namespace dayloom {

struct VTIMEZONE {
  std::string TZID;
  std::string DAYLIGHT_TZOFFSETFROM;
  std::string DAYLIGHT_TZOFFSETTO;
  vb::Date DAYLIGHT_DTSTART = 0;
  std::string DAYLIGHT_RRULE;  // the whole line, "RRULE:" included
  std::string STANDARD_TZOFFSETFROM;
  std::string STANDARD_TZOFFSETTO;
  vb::Date STANDARD_DTSTART = 0;
  std::string STANDARD_RRULE;
  // Every observance of the component, for the conversion; empty for a record filled by hand, which
  // then converts from the fields above.
  std::shared_ptr<const ical::Zone> observances;
};

using VTimeZones = std::map<std::string, VTIMEZONE, std::less<>>;

void Clear_VTIMEZONE(VTIMEZONE& record);

// The zones of a calendar text, keyed by TZID. A TZID defined twice keeps its first definition.
// Fields keep the last value a later STANDARD or DAYLIGHT part gives.
VTimeZones Read_VTIMEZONE(std::string_view calendarText);

// The zone a record stands for.
ical::Zone zoneOf(const VTIMEZONE& record);

// The date-time of a property line ("RECURRENCE-ID;TZID=Europe/Paris:20240105T093000") in the
// machine's local time: UTC and zoned values converted, floating times and dates as written. A zone
// the file does not define is looked up in the tz database; failing that the value is read as a
// floating time and logged.
vb::Date convert_DateTime_ToLocal(const std::string& line, const VTimeZones& zones);

// The value after the first ':' read as yyyymmdd[Thhmmss]; upper-cases the line. A line without ':'
// is reported and gives 0.
vb::Date AfterColonDateTime(std::string& line);
std::string AfterColonText(const std::string& line);

}  // namespace dayloom
