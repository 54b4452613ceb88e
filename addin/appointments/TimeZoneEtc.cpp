/*
 * Turns the machine zone into calendar-file text and applies such text to dates. The switch rules
 * and their offsets come from the Windows zone record, the offset at a given instant from
 * win::TimeZone. Both are UTC minus local time, so zones west of Greenwich get a plus sign.
 */
#include "addin/appointments/TimeZoneEtc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "addin/appointments/iCal_Functions.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "platform/vb/Error.h"
#include "platform/win/TimeZone.h"

namespace dayloom {

namespace {

// wDay is the week of the month here, not a date: month 10, wDay 5, wDayOfWeek 0 gives
// BYMONTH=10;BYDAY=5SU.
std::string ruleOf(const win::SYSTEMTIME& t) {
  static const char* kDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
  return "RRULE:FREQ=YEARLY;BYMONTH=" + std::to_string(t.wMonth) + ";BYDAY=" + std::to_string(t.wDay) +
         kDays[t.wDayOfWeek % 7];
}

}  // namespace

void getLocalZoneRules(std::string& standardRule, std::string& daylightRule, std::string& standardOffset,
                       std::string& daylightOffset) {
  standardRule.clear();
  daylightRule.clear();
  standardOffset.clear();
  daylightOffset.clear();
  win::TIME_ZONE_INFORMATION tzi;
  const std::uint32_t r = win::GetTimeZoneInformation(&tzi);
  if (r > win::TIME_ZONE_ID_DAYLIGHT) return;
  // A nonzero year marks a one-time date that no yearly rule can express, and month 0 means no
  // switch.
  if (tzi.StandardDate.wYear == 0 && tzi.StandardDate.wMonth > 0) standardRule = ruleOf(tzi.StandardDate);
  if (tzi.DaylightDate.wMonth >= 1 && tzi.DaylightDate.wYear == 0) daylightRule = ruleOf(tzi.DaylightDate);
  standardOffset = timeZoneAdj_Single_to_Offset(static_cast<float>((tzi.Bias + tzi.StandardBias) / 60.0));
  // Bias is in minutes: 300 with a DaylightBias of -60 gives 4 hours, "+0400".
  daylightOffset = timeZoneAdj_Single_to_Offset(static_cast<float>((tzi.Bias + tzi.DaylightBias) / 60.0));
}

std::string timeZoneAdj_Single_to_Offset(float hours) {
  const long minutes = std::lround(static_cast<double>(hours) * 60.0);
  const long m = std::min(std::labs(minutes), 99L * 60 + 59);  // offsets are below a day
  char buf[32];
  // The sign comes from the total minutes, so -0.5 hours keeps it as "-0030".
  std::snprintf(buf, sizeof buf, "%c%02ld%02ld", minutes < 0 ? '-' : '+', m / 60, m % 60);
  return buf;
}

std::string UTC_To_Here_Adjustment(vb::Date utc) {
  try {
    if (utc == 0) utc = win::localToUtc(vb::Now());
    const int east = win::TimeZone::machine().utcOffsetSeconds(utc);
    return timeZoneAdj_Single_to_Offset(static_cast<float>(-east / 3600.0));
  } catch (const vb::Error& e) {
    ReportError(e.what(), "UTC_To_Here_Adjustment");
    return "+0000";
  }
}

vb::Date UTC_To_LocalStandard(vb::Date dateTime, const std::string& offsetText) {
  int h = 0, m = 0, s = 0;
  interpTZOffset(offsetText, h, m, &s);
  // Each part carries the sign: "-0330" gives -3 and -30, so 3.5 hours are added.
  return dateTime - (h * 3600.0 + m * 60.0 + s) / 86400.0;
}

}  // namespace dayloom
