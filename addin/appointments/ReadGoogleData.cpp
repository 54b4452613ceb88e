#include "addin/appointments/ReadGoogleData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <limits>
#include <new>
#include <unordered_map>
#include <unordered_set>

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
#include "platform/win/Files.h"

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
  // Every repair below starts with one of these bytes; most texts hold neither.
  if (s.find_first_of("\xC3\x0C") == std::string::npos) return s;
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

// The file as UTF-8. Its bytes are taken as they are when they are valid UTF-8 once folds are joined
// (a fold may split a character, so the bytes cannot be decoded line by line first); otherwise the
// shared UTF-8 reader decodes them, each invalid sequence becoming U+FFFD. No other encoding is
// guessed.
std::string readCalendarText(const std::string& path) {
  std::ifstream in(win::windowsToHost(path), std::ios::binary);
  if (!in) return readUTF8File(path);
  std::string bytes = win::readRest(in);
  // ASCII stays ASCII however its folds are joined.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return bytes;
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
                              std::int32_t feedRow, bool includeLongDesc, bool includeLocation, MacroHost* app,
                              std::size_t maxRows) {
  const std::string text = readCalendarText(path);
  return ReadGoogleDataText(text, lowerLimitDate, upperLimitDate, feedRow, includeLongDesc, includeLocation, app, maxRows);
}

namespace {

// One VEVENT as the reader needs it: the parsed event and its texts as the table shows them.
struct Item {
  ical::Event ev;
  std::string uid, subject, location, description;
};

// The identity of a modified occurrence within its series: its RECURRENCE-ID as written.
std::string recurrenceKey(const Item& item) {
  const ical::DateTimeValue& r = *item.ev.recurrenceId;
  return item.uid + '\x1f' + std::to_string(static_cast<int>(r.kind)) + '\x1f' + r.tzid + '\x1f' + std::to_string(r.seconds);
}

// Whether the file's revision a is replaced by b: the higher SEQUENCE, and of equals the later.
bool supersedes(const Item& b, const Item& a) { return b.ev.sequence >= a.ev.sequence; }

// Occurrences beyond the table's room that one event may expand: the window is widened by two days
// around the range for zone offsets, and what falls there is read but not written.
constexpr std::size_t kWindowSlack = 4096;

// The calendar years a table date may hold.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;
const vb::Date kFirstSerial = ical::toSerial(ical::civilSeconds(kFirstYear, 1, 1));
const vb::Date kAfterLastSerial = ical::toSerial(ical::civilSeconds(kLastYear + 1, 1, 1));

// What one row holds beyond its fixed part: the texts too long to sit inside their string.
std::size_t rowBytes(const AptRow& r) {
  auto heap = [](const std::string& t) { return t.capacity() > 15 ? t.capacity() + 1 : 0; };
  return sizeof(AptRow) + heap(r.subject) + heap(r.location) + heap(r.description);
}

}  // namespace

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

  // Every event first, so that revisions of one UID (a server that appends an updated copy) and
  // the series a modified occurrence belongs to are known before any row is written.
  std::vector<Item> items;
  for (const ical::Component* c : ical::findEvents(roots)) {
    Item item;
    item.ev = ical::readEvent(*c);
    // The table's texts are read below in its own form (CR LF, repaired punctuation); keep one copy.
    item.ev.summary = item.ev.location = item.ev.description = std::string();
    item.uid = textOf(*c, "UID");
    item.subject = textOf(*c, "SUMMARY");
    if (includeLocation) item.location = textOf(*c, "LOCATION");
    if (includeLongDesc) item.description = textOf(*c, "DESCRIPTION");
    items.push_back(std::move(item));
  }
  std::unordered_map<std::string, std::size_t> masters, overrides;  // UID / occurrence → latest revision
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.uid.empty()) continue;
    auto& latest = item.ev.recurrenceId ? overrides : masters;
    const std::string key = item.ev.recurrenceId ? recurrenceKey(item) : item.uid;
    const auto [it, fresh] = latest.emplace(key, i);
    if (!fresh && supersedes(item, items[it->second])) it->second = i;
  }
  auto isLatest = [&](std::size_t i) {
    const Item& item = items[i];
    if (item.uid.empty()) return true;
    const auto& latest = item.ev.recurrenceId ? overrides : masters;
    return latest.at(item.ev.recurrenceId ? recurrenceKey(item) : item.uid) == i;
  };
  auto masterOf = [&](const Item& item) -> const Item* {
    const auto it = masters.find(item.uid);
    return it == masters.end() ? nullptr : &items[it->second];
  };
  std::unordered_set<std::string> seriesWithOverrides;
  for (const auto& [key, i] : overrides) seriesWithOverrides.insert(items[i].uid);

  ICalReadResult result;
  std::vector<AptRow>& rows = result.table.rows();
  std::size_t bytes = 0;
  const std::size_t byteBudget = maxRows > std::numeric_limits<std::size_t>::max() / ical_limits::kRowBytes
                                     ? std::numeric_limits<std::size_t>::max()
                                     : maxRows * ical_limits::kRowBytes;
  OccurrenceIndex index;
  std::set<std::string> loggedZones;
  bool loggedSubDaily = false;
  const std::string blank = BLANK_APT();

  // A row is filled where it lies in the table: an entry's row is large, and building it apart
  // would move and destroy it once more for every occurrence.
  auto fillRow = [&](AptRow& r, vb::Date start, double length, const Item& item) {
    r.start = start;
    r.subject = item.subject.empty() ? blank : item.subject;
    r.location = item.location;
    r.source = vb::Variant(static_cast<std::int32_t>(feedRow));
    r.duration = length;
    r.description = item.description;
  };
  auto makeRow = [&](vb::Date start, double length, const Item& item) {
    AptRow r;
    fillRow(r, start, length, item);
    return r;
  };
  auto full = [&]() {
    if (rows.size() < maxRows && bytes < byteBudget) return false;
    if (!result.truncated) {
      result.truncated = true;
      const std::string n = std::to_string(rows.size());
      WriteLog("iCal feed " + std::to_string(feedRow) + " has more than " + n + " entries in the range; the rest are left out",
               kLocation);
      try {
        MsgBoxLang(vb::Variant("The iCal calendar " + std::to_string(feedRow) + " has more than " + n +
                               " entries in the chosen dates. Only the first ones are shown."),
                   48, vb::Variant(std::string("Dayloom")));
      } catch (const std::exception&) {
      }
    }
    return true;
  };
  auto skip = [&](const Item& item, const std::string& why) {
    WriteLog("event skipped, " + why + " (UID " + item.uid + ")", kLocation);
  };

  // One event: its rows, or a log line naming it when it cannot be read; the rest of the feed goes on.
  auto readOne = [&](const Item& item) {
    const ical::Event& ev = item.ev;
    if (!ev.start) return skip(item, "no readable DTSTART");
    const bool isOverride = ev.recurrenceId.has_value();
    const Item* master = isOverride ? masterOf(item) : nullptr;
    if (master && master->ev.sequence > ev.sequence &&
        ical::listsOccurrence(master->ev, master->ev.exdates, *ev.recurrenceId, zones)) {
      // The series was revised after this change and deletes the occurrence: the deletion stands.
      WriteLog("modified occurrence dropped, its series excludes it (UID " + item.uid + ")", kLocation);
      return;
    }
    if (ev.rule && ev.rule->subDaily() && !isOverride && !loggedSubDaily) {
      WriteLog("hourly and finer rules are read as a single event (UID " + item.uid + ")", kLocation);
      loggedSubDaily = true;
    }
    ical::ExpandReport report;
    ical::ExpandOptions opts = window;
    if (isOverride) opts = ical::ExpandOptions{};  // a modified occurrence is written wherever it lies
    // No more occurrences than the table has room for, and a few for those the widened window
    // adds around the range (read to the exact range below).
    const std::size_t room = maxRows - std::min(maxRows, rows.size());
    opts.maxOccurrences = room > std::numeric_limits<std::size_t>::max() - kWindowSlack ? room : room + kWindowSlack;
    const auto occurrences = ical::expandEvent(ev, zones, opts, &report);
    if (report.unreadable) return skip(item, report.problem);
    if (!report.ok) WriteLog(report.problem + ", read as a single event (UID " + item.uid + ")", kLocation);
    if (report.unknownZone && loggedZones.insert(ev.start->tzid).second)
      WriteLog("Timezone definition for Zone '" + ev.start->tzid + "' not found in ical! Read as local time.", kLocation);

    std::optional<vb::Date> overrideKey;
    if (isOverride) {
      if (master && master->ev.start && master->ev.start->isDate() && !ev.recurrenceId->isDate())
        // An all-day series names its day; servers that write a time with it mean the date written.
        overrideKey = ical::toSerial(ical::dayOf(ev.recurrenceId->seconds) * ical::kSecondsPerDay);
      else
        overrideKey = localOf(ical::momentOf(*ev.recurrenceId, zones));
    }
    const bool indexed = seriesWithOverrides.count(item.uid) > 0;
    // Rows grow by what this event can add at most, doubling when they grow (an exact reserve for
    // each event moves every row each time), but never past the room.
    if (const std::size_t need = rows.size() + std::min(occurrences.size(), room); !isOverride && need > rows.capacity())
      rows.reserve(std::max(need, std::min(rows.size() + room, 2 * rows.capacity())));
    for (const ical::Occurrence& o : occurrences) {
      const vb::Date start = localOf(o.start);
      double length = static_cast<double>(o.lengthSeconds) / 86400.0;
      if (start < kFirstSerial || start + length >= kAfterLastSerial)
        return skip(item, "a date or length outside the years 1900 to 9999");
      // A whole day is no length for an all-day entry or one starting at midnight; a timed entry
      // of exactly 24 hours keeps its day.
      if (std::fabs(length - 1.0) < 1e-9 && (o.start.date || start == std::floor(start))) length = 0;
      if (o.start.date && length < 1.0) length = 0;
      if (!isOverride) {
        const bool touches = start < afterLastDay && (start >= firstDay || start + length > firstDay);
        if (!touches) continue;
        if (indexed && index.findOccurrenceRow(item.uid, start) > 0) continue;  // a modified occurrence is there
        if (full()) return;
        fillRow(rows.emplace_back(), start, length, item);
        bytes += rowBytes(rows.back());
        if (indexed) index.remember(item.uid, start, static_cast<long>(rows.size()));
        continue;
      }
      if (const long row = index.findOccurrenceRow(item.uid, *overrideKey); row > 0) {
        rows[static_cast<std::size_t>(row - 1)] = makeRow(start, length, item);
        return;
      }
      if (full()) return;
      fillRow(rows.emplace_back(), start, length, item);
      bytes += rowBytes(rows.back());
      index.remember(item.uid, *overrideKey, static_cast<long>(rows.size()));
      return;  // one instance per override
    }
    // Occurrences were left unexpanded for want of room: say so, as when the table fills.
    if (occurrences.size() >= opts.maxOccurrences) {
      bytes = byteBudget;
      full();
    }
  };

  for (std::size_t i = 0; i < items.size() && !result.truncated; ++i) {
    if (!isLatest(i)) continue;
    try {
      readOne(items[i]);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      skip(items[i], e.what());
    }
  }
  if (rows.empty()) {
    result.status = ICalReadResult::Status::NoEvents;
    return result;
  }
  result.status = ICalReadResult::Status::Rows;
  return result;
}

}  // namespace dayloom
