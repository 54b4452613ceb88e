/*
 * Parses the small value texts of calendar lines and converts times between UTC, a file's zone and
 * the machine's zone. The date and duration parsers hand the work to the ical library and turn its
 * result into day-based numbers, giving 0 or adding nothing when it fails. OccurrenceIndex links a
 * UID and start to a table row, so a row must be remembered before it can be found.
 */
#include "addin/appointments/iCal_Functions.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "addin/shared/ErrorsAndLogger.h"
#include "platform/ical/Civil.h"
#include "platform/ical/ContentLines.h"
#include "platform/ical/Values.h"
#include "platform/vb/Error.h"
#include "platform/win/TimeZone.h"

namespace dayloom {

namespace {

std::string upper(std::string_view s) { return ical::upperAscii(s); }

}  // namespace

std::string getRuleParam(std::string_view ruleText, std::string_view partName) {
  const auto colon = ruleText.find(':');
  const auto eq = ruleText.find('=');
  // Drops a leading "RRULE:" but leaves a colon that comes after the first '=', which belongs to a
  // value.
  if (colon != std::string_view::npos && (eq == std::string_view::npos || colon < eq)) ruleText.remove_prefix(colon + 1);
  const std::string want = upper(partName);
  std::size_t pos = 0;
  // A pos equal to the size is one last empty part; the step past end then stops the loop.
  while (pos <= ruleText.size()) {
    std::size_t end = ruleText.find(';', pos);
    if (end == std::string_view::npos) end = ruleText.size();
    const std::string_view part = ruleText.substr(pos, end - pos);
    const auto e = part.find('=');
    if (e != std::string_view::npos && upper(part.substr(0, e)) == want) return std::string(part.substr(e + 1));
    pos = end + 1;
  }
  return {};
}

void interpTZOffset(const std::string& offset, int& hours, int& minutes, int* seconds) {
  hours = minutes = 0;
  if (seconds) *seconds = 0;
  const auto v = ical::parseUtcOffset(offset);
  if (!v) {
    ReportError("not an offset  aTZOFFSET is: " + offset, "interpTZOffset");
    return;
  }
  const int sign = *v < 0 ? -1 : 1;
  const int a = std::abs(*v);
  // "-0330" is -12600 seconds and gives -3 and -30, so adding the parts needs no separate sign.
  hours = sign * (a / 3600);
  minutes = sign * (a / 60 % 60);
  if (seconds) *seconds = sign * (a % 60);
}

vb::Date UTC_To_Local(vb::Date utc) { return win::utcToLocal(utc); }
vb::Date UTC_To_Here(vb::Date utc) { return UTC_To_Local(utc); }

vb::Date Foriegn_To_UTC(vb::Date wall, const VTIMEZONE& zone) {
  try {
    const ical::Zone z = zoneOf(zone);
    return ical::toSerial(z.toUtc(ical::fromSerial(wall)));
  } catch (const std::exception& e) {
    ReportError(e.what(), "Foriegn_To_UTC");
    return 0;
  }
}

double parseDuration(std::string_view text) {
  // The last colon is taken, since parameters may hold colons but a duration never does; -PT15M
  // gives -900 / 86400 days.
  if (const auto colon = text.rfind(':'); colon != std::string_view::npos) text.remove_prefix(colon + 1);
  const auto d = ical::parseDuration(text);
  return d ? static_cast<double>(d->totalSeconds()) / 86400.0 : 0.0;
}

vb::Date parseDateTimeValue(std::string_view line) {
  ical::Property p;
  if (!ical::parseContentLine(line, p)) return 0;
  const auto v = ical::parseDateTimeProperty(p);
  return v ? ical::toSerial(v->seconds) : 0;
}

void addExceptionDates(std::string_view line, std::vector<vb::Date>& dates) {
  ical::Property p;
  if (!ical::parseContentLine(line, p)) return;
  for (const auto& v : ical::parseDateTimeList(p)) dates.push_back(ical::toSerial(v.seconds));
}

std::string OccurrenceIndex::key(const std::string& uid, vb::Date start) {
  // The separator keeps UID "A1" with start 23 apart from UID "A12" with start 3.
  return uid + '\x1f' + std::to_string(ical::fromSerial(start));
}

long OccurrenceIndex::findOccurrenceRow(const std::string& uid, vb::Date start) const {
  if (uid.empty()) return 0;
  const auto it = rows_.find(key(uid, start));
  return it == rows_.end() ? 0 : it->second;
}

void OccurrenceIndex::remember(const std::string& uid, vb::Date start, long row) {
  // emplace keeps the first row given for a key; a row of 0 would read as not found.
  if (!uid.empty()) rows_.emplace(key(uid, start), row);
}

}  // namespace dayloom
