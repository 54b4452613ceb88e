/*
 * Reads the VTIMEZONE parts of a calendar into records and uses them to bring property lines to
 * local time. Each record holds the raw fields and, where the component could be read as a zone, a
 * shared ical::Zone; zoneOf prefers that zone and otherwise builds calendar text from the fields
 * and parses it. A value in a zone of the file goes from that zone's wall clock to UTC and then to
 * the machine's local time, so Read_VTIMEZONE has to run first to supply the map.
 */
#include "addin/appointments/VTIMEZONE.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "addin/appointments/iCal_Functions.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "platform/ical/Civil.h"
#include "platform/ical/ContentLines.h"
#include "platform/ical/Values.h"
#include "platform/ical/Zones.h"
#include "platform/vb/Error.h"

namespace dayloom {

namespace {

std::string stamp(vb::Date d) { return ical::basicStamp(ical::fromSerial(d)); }

// An unreadable value gives 0, the same as a field that was never set.
vb::Date dateOf(const ical::Property& p) {
  const auto v = ical::parseDateTime(p.value);
  return v ? ical::toSerial(v->seconds) : 0;
}

// Walks down the component tree until it meets a VTIMEZONE, so zones are found at any depth; a
// zone without a TZID is dropped without a log entry, as no property could refer to it.
void collect(const ical::Component& c, VTimeZones& out) {
  if (c.name != "VTIMEZONE") {
    for (const auto& child : c.children) collect(child, out);
    return;
  }
  VTIMEZONE r;
  if (const auto* id = c.property("TZID")) r.TZID = id->value;
  if (r.TZID.empty() || out.count(r.TZID)) {
    if (!r.TZID.empty()) WriteLog("Duplicate timezone " + r.TZID + " ignored", "Read_VTIMEZONE");
    return;
  }
  for (const auto& part : c.children) {
    const bool daylight = part.name == "DAYLIGHT";
    if (!daylight && part.name != "STANDARD") continue;
    for (const auto& p : part.properties) {
      // The conditional yields the field itself, so one chain fills either half of the record.
      if (p.name == "TZOFFSETFROM") (daylight ? r.DAYLIGHT_TZOFFSETFROM : r.STANDARD_TZOFFSETFROM) = p.value;
      else if (p.name == "TZOFFSETTO") (daylight ? r.DAYLIGHT_TZOFFSETTO : r.STANDARD_TZOFFSETTO) = p.value;
      else if (p.name == "DTSTART") (daylight ? r.DAYLIGHT_DTSTART : r.STANDARD_DTSTART) = dateOf(p);
      else if (p.name == "RRULE") (daylight ? r.DAYLIGHT_RRULE : r.STANDARD_RRULE) = "RRULE:" + p.value;
    }
  }
  // Without a value here observances stays null and zoneOf falls back on the fields.
  if (auto z = ical::Zone::fromComponent(c)) r.observances = std::make_shared<const ical::Zone>(std::move(*z));
  if (IsDebugMode()) WriteLog("Found timezone: " + r.TZID, "");
  out.emplace(r.TZID, std::move(r));
}

}  // namespace

void Clear_VTIMEZONE(VTIMEZONE& record) { record = VTIMEZONE{}; }

VTimeZones Read_VTIMEZONE(std::string_view text) {
  VTimeZones out;
  for (const auto& root : ical::parseComponents(text)) collect(root, out);
  return out;
}

ical::Zone zoneOf(const VTIMEZONE& r) {
  if (r.observances) return *r.observances;
  std::string text = "BEGIN:VTIMEZONE\r\nTZID:" + (r.TZID.empty() ? std::string("zone") : r.TZID) + "\r\n";
  auto part = [&](const char* name, const std::string& from, const std::string& to, vb::Date start,
                  const std::string& rule) {
    // A half with neither offset is left out; with just one, that offset serves as both FROM and
    // TO.
    if (to.empty() && from.empty()) return;
    // A DTSTART of 0 means unset and is written as serial 2, 1 January 1900.
    text += std::string("BEGIN:") + name + "\r\nDTSTART:" + stamp(start == 0 ? 2 : start) + "\r\nTZOFFSETFROM:" +
            (from.empty() ? to : from) + "\r\nTZOFFSETTO:" + (to.empty() ? from : to) + "\r\n";
    if (!rule.empty()) text += rule + "\r\n";
    text += std::string("END:") + name + "\r\n";
  };
  part("DAYLIGHT", r.DAYLIGHT_TZOFFSETFROM, r.DAYLIGHT_TZOFFSETTO, r.DAYLIGHT_DTSTART, r.DAYLIGHT_RRULE);
  part("STANDARD", r.STANDARD_TZOFFSETFROM, r.STANDARD_TZOFFSETTO, r.STANDARD_DTSTART, r.STANDARD_RRULE);
  text += "END:VTIMEZONE\r\n";
  const auto roots = ical::parseComponents(text);
  std::string error;
  if (!roots.empty())
    if (auto z = ical::Zone::fromComponent(roots.front(), &error)) return *z;
  vb::raise(5, "zone " + r.TZID + " has no usable offsets");
}

vb::Date convert_DateTime_ToLocal(const std::string& line, const VTimeZones& zones) {
  ical::Property p;
  if (!ical::parseContentLine(line, p)) return 0;
  const auto v = ical::parseDateTimeProperty(p);
  if (!v) return 0;
  const vb::Date written = ical::toSerial(v->seconds);
  switch (v->kind) {
    case ical::DateTimeValue::Kind::Date:
    case ical::DateTimeValue::Kind::Floating: return written;
    case ical::DateTimeValue::Kind::Utc: return UTC_To_Local(written);
    case ical::DateTimeValue::Kind::Zoned: break;
  }
  std::string name = v->tzid;
  auto it = zones.find(name);
  if (it == zones.end()) {
    // Quotes are stripped only after the exact name fails, and the stripped name serves the later
    // lookups and the log.
    std::erase(name, '"');
    it = zones.find(name);
  }
  if (it == zones.end())  // written carelessly: blanks, a trailing ':', another case
    it = std::find_if(zones.begin(), zones.end(), [&](const auto& z) {
      return ical::equalsAscii(ical::cleanTzid(z.first), ical::cleanTzid(name));
    });
  if (it != zones.end()) return UTC_To_Local(Foriegn_To_UTC(written, it->second));
  // A Windows zone name or a tz database name.
  if (const ical::Zone* known = ical::ZoneSet().find(name))
    return UTC_To_Local(ical::toSerial(known->toUtc(ical::fromSerial(written))));
  WriteLog("Timezone definition for Zone '" + name + "' not found in ical!", "convert_DateTime_ToLocal");
  return written;
}

vb::Date AfterColonDateTime(std::string& line) {
  for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto colon = line.find(':');
  if (colon == std::string::npos) {
    ReportError("No colon found for line: " + line, "AfterColonDateTime");
    return 0;
  }
  // Any zone mark is ignored: DTSTART:20240105T093000Z gives 09:30 as written, unconverted.
  const auto v = ical::parseDateTime(std::string_view(line).substr(colon + 1));
  return v ? ical::toSerial(v->seconds) : 0;
}

std::string AfterColonText(const std::string& line) {
  const auto colon = line.find(':');
  // Cuts at the first colon only: "SUMMARY:Lunch: noon" gives "Lunch: noon".
  return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}

}  // namespace dayloom
