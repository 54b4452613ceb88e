#pragma once
// Calendar arithmetic of the control library: week starts, month bounds, the weekend test, the
// week row of a day within its month, and the tail text of holiday tips. Weekdays 1 Sunday .. 7.
#include <string>

#include "platform/vb/Clock.h"

namespace dayloom {

// The whole day of a date: its time of day dropped (the fraction counts forward from midnight also
// before 1900, so the day is the serial cut towards zero).
vb::Date wholeDay(vb::Date d);
// The Sunday on or before d, keeping d's time of day.
vb::Date weekStartSunday(vb::Date d);
// The Monday on or before d, as a whole day.
vb::Date weekStartMonday(vb::Date d);
vb::Date weekStart(vb::Date d, bool startMonday);
int daysInMonth(vb::Date d);
vb::Date firstDayOfMonth(vb::Date d);
vb::Date lastDayOfMonth(vb::Date d);
// Saturday or Sunday, whatever day the weeks start on.
bool isWeekend(vb::Date d);
// The 1-based row of d in its month's calendar.
int weekOfMonth(vb::Date d, bool startMonday);
// "Holiday. Right-Click for Options" in the interface language.
std::string holidayTipText();

}  // namespace dayloom
