#include "addin/appointments/ReadGoogleData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <unordered_map>

#include "addin/appointments/BlankApt.h"
#include "addin/appointments/ErrorBoxes.h"
#include "addin/appointments/Limits.h"
#include "addin/appointments/RepeatGoogApt.h"
#include "addin/appointments/iCal_Functions.h"
#include "addin/shared/GoodAnyProject_Files.h"
#include "addin/shared/Translation.h"
#include "platform/ical/Civil.h"
#include "platform/ical/Events.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "platform/win/TimeZone.h"

namespace dayloom {

namespace {

constexpr const char* kLocation = "ReadGoogleData";

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}

void showReadFailure(MacroHost* app) {
  vb::Array prompt(0, 3);
  prompt(0) = vb::Variant(std::string("Error reading iCal Calendar data.\nRefer to Dayloom help for more info."));
  prompt(1) = vb::Variant(std::string("Error al leer la data de iCal Calendar.\nReferirse a la ayuda de Dayloom para mas informacion."));
  prompt(2) = vb::Variant(std::string());
  prompt(3) = vb::Variant(std::string());
  showThrottledBox("ReadGoogleData", "elapsedTimeBetweenErrG", 2, vb::Variant(std::move(prompt)), 64, app);
}

ICalReadResult failed(MacroHost* app, const std::string& why) {
  WriteLog("iCal read failed: " + why, kLocation);
  showReadFailure(app);
  return {};
}

std::string textOf(const ical::Component& c, const char* name) {
  const ical::Property* p = c.property(name);
  return p ? unescapeICalText(p->value) : std::string();
}

}  // namespace

std::string unescapeICalText(const std::string& text) {
  std::string s = ical::unescapeText(text, "\r\n");
  replaceAll(s, "\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2", "\xE2\x80\x99");  // "â€™" → ’
  replaceAll(s, "\x0C", "");
  replaceAll(s, "\xC3\xA2\xE2\x82\xAC\xC5\x93", "\xE2\x80\x9C");      // "â€œ" → “
  replaceAll(s, "\xC3\xA2\xE2\x80\x94", "\xE2\x80\xA2");              // "â—" → •
  replaceAll(s, "\xC3\xA2\xE2\x82\xAC\xC2\xA2", "\xE2\x80\xA2");      // "â€¢" → •
  replaceAll(s, "\xC3\x82\xC2\xB7", "\xE2\x80\xA2");                  // "Â·" → •
  replaceAll(s, "\xC3\xA2\xE2\x82\xAC", "\xE2\x80\x9D");              // "â€" → ”
  return s;
}

namespace {

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The file's bytes when they are UTF-8 once folds are joined (a fold may split a character, so the
// bytes cannot be decoded line by line first); otherwise the shared reader's ANSI reading.
std::string readCalendarText(const std::string& path) {
  std::ifstream in(win::windowsToHost(path), std::ios::binary);
  if (!in) return readUTF8File(path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string joined;
  joined.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      std::size_t j = i + 1;
      if (c == '\r' && j < bytes.size() && bytes[j] == '\n') ++j;
      if (j < bytes.size() && (bytes[j] == ' ' || bytes[j] == '\t')) {
        i = j;
        continue;
      }
    }
    joined.push_back(c);
  }
  return validUtf8(joined) ? bytes : readUTF8File(path);
}

}  // namespace

ICalReadResult ReadGoogleData(const std::string& path, vb::Date lowerLimitDate, vb::Date upperLimitDate,
                              std::int32_t feedRow, bool includeLongDesc, bool includeLocation, MacroHost* app) {
  const std::string text = readCalendarText(path);
  return ReadGoogleDataText(text, lowerLimitDate, upperLimitDate, feedRow, includeLongDesc, includeLocation, app);
}

ICalReadResult ReadGoogleDataText(const std::string& text, vb::Date lowerLimitDate, vb::Date upperLimitDate,
                                  std::int32_t feedRow, bool includeLongDesc, bool includeLocation, MacroHost* app,
                                  std::size_t maxRows) {
  if (text.empty()) return failed(app, "empty or unreadable file");
  ical::ParseReport parse;
  const auto roots = ical::parseComponents(text, &parse);
  if (std::none_of(roots.begin(), roots.end(), [](const ical::Component& c) { return c.name == "VCALENDAR"; }))
    return failed(app, "no VCALENDAR in the file");

  std::vector<std::string> notes;
  const ical::ZoneSet zones = ical::ZoneSet::fromComponents(roots, &notes);
  for (const auto& n : notes) WriteLog(n, kLocation);

  std::optional<win::TimeZone> machine;
  try {
    machine = win::TimeZone::machine();
  } catch (const vb::Error&) {
    machine = win::TimeZone::utc();
  }
  // Wall clock of the machine for a moment of the file: floating times and dates as written. Zone
  // offsets change only on quarter hours (since the tz database's local mean times ended), so one
  // look-up serves each quarter hour of a read.
  std::unordered_map<std::int64_t, int> offsets;
  auto localOf = [&](const ical::Moment& m) -> vb::Date {
    if (m.floating || m.date) return ical::toSerial(m.seconds);
    const std::int64_t quarter = ical::floorDiv(m.seconds, 900);
    auto it = offsets.find(quarter);
    if (it == offsets.end()) it = offsets.emplace(quarter, machine->utcOffsetSeconds(ical::toSerial(m.seconds))).first;
    return ical::toSerial(m.seconds + it->second);
  };

  const vb::Date firstDay = std::floor(lowerLimitDate);
  const vb::Date afterLastDay = std::floor(upperLimitDate) + 1;
  ical::ExpandOptions window;
  window.from = ical::fromSerial(machine->toUtc(firstDay)) - 2 * ical::kSecondsPerDay;
  window.to = ical::fromSerial(machine->toUtc(afterLastDay)) + 2 * ical::kSecondsPerDay;

  ICalReadResult result;
  std::vector<AptRow> rows;
  OccurrenceIndex index;
  std::set<std::string> loggedZones;
  bool loggedSubDaily = false;
  const std::string blank = BLANK_APT();

  auto makeRow = [&](vb::Date start, double length, const std::string& subject, const std::string& location,
                     const std::string& description) {
    AptRow r;
    r.start = start;
    r.subject = subject.empty() ? blank : subject;
    if (includeLocation) r.location = location;
    r.source = vb::Variant(static_cast<std::int32_t>(feedRow));
    r.duration = length;
    if (includeLongDesc) r.description = description;
    return r;
  };
  auto full = [&]() {
    if (rows.size() < maxRows) return false;
    if (!result.truncated) {
      result.truncated = true;
      WriteLog("iCal feed " + std::to_string(feedRow) + " has more than " +
                   std::to_string(maxRows) + " entries in the range; the rest are left out",
               kLocation);
      try {
        MsgBoxLang(vb::Variant("The iCal calendar " + std::to_string(feedRow) + " has more than " +
                               std::to_string(maxRows) + " entries in the chosen dates. Only the first ones are shown."),
                   48, vb::Variant(std::string("Dayloom")));
      } catch (const std::exception&) {
      }
    }
    return true;
  };

  for (const ical::Component* c : ical::findEvents(roots)) {
    const ical::Event ev = ical::readEvent(*c);
    const std::string uid = textOf(*c, "UID");
    const std::string subject = textOf(*c, "SUMMARY");
    const std::string location = textOf(*c, "LOCATION");
    const std::string description = textOf(*c, "DESCRIPTION");
    if (!ev.start) {
      WriteLog("event skipped, no readable DTSTART (UID " + uid + ")", kLocation);
      continue;
    }
    if (!ev.ruleText.empty() && !ev.rule) {
      WriteLog("event skipped, rule not usable: " + ev.ruleError + " (UID " + uid + ")", kLocation);
      continue;
    }
    if (ev.rule && ev.rule->subDaily()) {
      if (!loggedSubDaily) WriteLog("hourly and finer rules are not shown (UID " + uid + ")", kLocation);
      loggedSubDaily = true;
      continue;
    }
    ical::ExpandReport report;
    const bool isOverride = ev.recurrenceId.has_value();
    ical::ExpandOptions opts = window;
    if (isOverride) opts = ical::ExpandOptions{};  // a modified occurrence is written wherever it lies
    const auto occurrences = ical::expandEvent(ev, zones, opts, &report);
    if (report.unknownZone && loggedZones.insert(ev.start->tzid).second)
      WriteLog("Timezone definition for Zone '" + ev.start->tzid + "' not found in ical! Read as local time.", kLocation);

    std::optional<vb::Date> overrideKey;
    if (isOverride) {
      const ical::Moment rid = ical::momentOf(*ev.recurrenceId, zones);
      overrideKey = localOf(rid);
    }
    for (const ical::Occurrence& o : occurrences) {
      const vb::Date start = localOf(o.start);
      double length = static_cast<double>(o.lengthSeconds) / 86400.0;
      // A whole day is no length for an all-day entry or one starting at midnight; a timed entry
      // of exactly 24 hours keeps its day.
      if (std::fabs(length - 1.0) < 1e-9 && (o.start.date || start == std::floor(start))) length = 0;
      if (o.start.date && length < 1.0) length = 0;
      if (!isOverride) {
        const bool touches = start < afterLastDay && (start >= firstDay || start + length > firstDay);
        if (!touches) continue;
        if (index.findOccurrenceRow(uid, start) > 0) continue;  // a modified occurrence is already there
        if (full()) break;
        rows.push_back(makeRow(start, length, subject, location, description));
        index.remember(uid, start, static_cast<long>(rows.size()));
        continue;
      }
      const vb::Date key = *overrideKey;
      if (const long row = index.findOccurrenceRow(uid, key); row > 0) {
        rows[static_cast<std::size_t>(row - 1)] = makeRow(start, length, subject, location, description);
        continue;
      }
      if (full()) break;
      rows.push_back(makeRow(start, length, subject, location, description));
      index.remember(uid, key, static_cast<long>(rows.size()));
      break;  // one instance per override
    }
  }
  if (rows.empty()) {
    result.status = ICalReadResult::Status::NoEvents;
    return result;
  }
  result.status = ICalReadResult::Status::Rows;
  for (auto& r : rows) result.table.add(std::move(r));
  return result;
}

}  // namespace dayloom
