#pragma once
// The machine's own time zone for the calendar readers: its switch rules in the form calendar files
// use, and the exact offset between UTC and local time at any instant (from the tz database rules of
// the machine zone, so the switch hour itself is exact).
#include <string>

#include "platform/vb/Clock.h"

namespace dayloom {

// The machine zone's switches as yearly rules ("RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU"; week 5 is
// the last such weekday) and its offsets as UTC minus local time ("+0500"). All four are empty when
// the zone cannot be read; the rules are empty for a zone without daylight time.
void getLocalZoneRules(std::string& standardRule, std::string& daylightRule, std::string& standardOffset,
                       std::string& daylightOffset);

// Hours (fractions allowed) as an offset text: 5 → "+0500", 5.75 → "+0545", -3.5 → "-0330".
std::string timeZoneAdj_Single_to_Offset(float hours);

// UTC minus local time at the UTC date-time, as an offset text; 0 means now.
std::string UTC_To_Here_Adjustment(vb::Date utc);

// The date-time minus the offset text.
vb::Date UTC_To_LocalStandard(vb::Date dateTime, const std::string& offsetText);

}  // namespace dayloom
