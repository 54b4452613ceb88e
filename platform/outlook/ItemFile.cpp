/*
 * Turns the text of one iCalendar file into calendar items, and turns what it has to leave out
 * into problem strings. The text must first pass checks on the file as a whole, any of which ends
 * the reading with no items. After that, components are read one by one into entries and checked,
 * so a refused one costs only itself. Accepted entries are grouped by UID: the first master makes
 * the item and overrides attach to it. Overrides met before their master wait until the whole file
 * has been seen.
 */
#include "platform/outlook/ItemFile.h"

#include <algorithm>
#include <map>

#include "platform/ical/ContentLines.h"
#include "platform/ical/Values.h"
#include "platform/outlook/Limits.h"

namespace outlook {
namespace {

// Outside text quoted in a problem: printable, one line, short.
std::string quoted(std::string_view text) {
  std::string out;
  // The cast keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative where char is
  // signed and turning into '?'.
  for (char c : text.substr(0, 80)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  return out;
}

std::string addressOf(std::string_view value) {
  // The scheme is matched in either case, so "mailto:room1" and "MAILTO:room1" both give "room1";
  // a value without it is returned unchanged.
  if (value.size() >= 7 && ical::upperAscii(value.substr(0, 7)) == "MAILTO:") value.remove_prefix(7);
  return std::string(value);
}

// A person as Outlook names one: the common name, else the address.
std::string personOf(const ical::Property& p) {
  if (const std::string* cn = p.parameter("CN"); cn && !cn->empty()) return *cn;
  return addressOf(p.value);
}

// Skipping empty names leaves no stray separators: "A", "" and "B" give "A; B".
void append(std::string& list, const std::string& name) {
  if (name.empty()) return;
  if (!list.empty()) list += "; ";
  list += name;
}

int classOf(const std::string& component) {
  if (component == "VTODO") return olTask;
  if (component == "VJOURNAL") return olJournal;
  return olAppointment;
}

// Takes times, rule and main texts from ical::readEvent, then walks the raw properties for the
// rest. Repeated properties differ: CATEGORIES and ATTENDEE add up, the first ORGANIZER that
// yields a name stays, and the last CLASS or billing property wins.
Entry readEntry(const ical::Component& c) {
  Entry e;
  e.itemClass = classOf(c.name);
  e.event = ical::readEvent(c);
  e.subject = e.event.summary;
  e.location = e.event.location;
  e.body = e.event.description;
  for (const ical::Property& p : c.properties) {
    if (p.name == "CATEGORIES") {
      // The list is split before unescaping, as an unescaped comma inside a name could no longer
      // be told from a separator.
      for (std::string_view piece : ical::splitList(p.value)) {
        std::string name = ical::unescapeText(piece);
        const auto first = name.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        // Trims blanks at both ends: in " Work " first is 1 and the last non-blank is 4, so 4 - 1
        // + 1 = 4 characters are kept. A piece of blanks alone was skipped above, so both searches
        // find something here.
        name = name.substr(first, name.find_last_not_of(' ') - first + 1);
        e.categories.push_back(std::move(name));
      }
    } else if (p.name == "CLASS") {
      const std::string v = ical::upperAscii(p.value);
      e.sensitivity = v == "PRIVATE" ? olPrivate : v == "CONFIDENTIAL" ? olConfidential : olNormal;
    } else if (p.name == "ORGANIZER" && e.organizer.empty()) {
      e.organizer = personOf(p);
    } else if (p.name == "ATTENDEE") {
      const std::string* role = p.parameter("ROLE");
      const std::string* cutype = p.parameter("CUTYPE");
      const std::string type = cutype ? ical::upperAscii(*cutype) : "";
      const std::string r = role ? ical::upperAscii(*role) : "REQ-PARTICIPANT";
      // The type is tested before the role, so a room goes to the resources even when its role is
      // optional. An attendee with no ROLE counts as required.
      if (type == "ROOM" || type == "RESOURCE") append(e.resources, personOf(p));
      else if (r == "OPT-PARTICIPANT" || r == "NON-PARTICIPANT") append(e.optionalAttendees, personOf(p));
      else append(e.requiredAttendees, personOf(p));
    } else if (p.name == kBillingProperty) {
      e.billingInformation = ical::unescapeText(p.value);
    } else if (p.name == "DUE" && e.itemClass == olTask && !e.event.start) {
      // A task without a start shows at its due date.
      e.event.start = ical::parseDateTimeProperty(p);
    }
  }
  return e;
}

// Why an entry cannot be shown, or "".
std::string refusal(const Entry& e, const ical::ZoneSet& zones) {
  // The start comes first because later code relies on it: the expansion in Items.cpp dereferences
  // event.start without a check. A task that has only DUE passes, as readEntry has already copied
  // that into start.
  const ical::Event& ev = e.event;
  if (!ev.start) return "no DTSTART";
  // An empty optional is skipped, and only zoned values need a zone that the file's ZoneSet can
  // find.
  for (const auto* v : {&ev.start, &ev.end, &ev.recurrenceId}) {
    if (*v && (*v)->kind == ical::DateTimeValue::Kind::Zoned && !zones.find((*v)->tzid))
      return "unknown TZID \"" + quoted((*v)->tzid) + "\"";
  }
  // Rule text without a parsed rule means the rule could not be used; letting it through would
  // show the series as a single item.
  if (!ev.ruleText.empty() && !ev.rule) return "unusable RRULE (" + quoted(ev.ruleError) + ")";
  // A COUNT of exactly 1,000,000 is still accepted; 1,000,001 is refused.
  if (ev.rule && ev.rule->count && *ev.rule->count > limits::kMaxSeriesCount)
    return "RRULE COUNT above " + std::to_string(limits::kMaxSeriesCount);
  return "";
}

}  // namespace

ItemFileResult readItemFile(std::string_view text) {
  ItemFileResult out;
  if (text.find('\0') != std::string_view::npos) {
    out.problems.push_back("not an iCalendar file (binary content)");
    return out;
  }
  ical::ParseReport report;
  const std::vector<ical::Component> roots = ical::parseComponents(text, &report);
  const bool calendar = std::any_of(roots.begin(), roots.end(), [](const ical::Component& c) { return c.name == "VCALENDAR"; });
  if (!calendar) {
    out.problems.push_back("not an iCalendar file");
    return out;
  }
  if (report.unclosed > 0) {
    // A file cut short may have lost overrides or exceptions of what it still holds.
    out.problems.push_back("truncated (a component has no END)");
    return out;
  }
  // Built before any entry is checked, since refusal looks TZIDs up in it, and shared by all items
  // of the file.
  auto zones = std::make_shared<const ical::ZoneSet>(ical::ZoneSet::fromComponents(roots));

  std::vector<std::shared_ptr<CalendarItem>> items;
  // Maps a UID to its position in items, which stays valid while the vector grows. One map serves
  // all calendars in the text, so a UID repeated in a second VCALENDAR meets the same item.
  std::map<std::string, std::size_t> byUid;
  std::vector<Entry> orphans;
  for (const ical::Component& root : roots) {
    if (root.name != "VCALENDAR") continue;
    for (const ical::Component& c : root.children) {
      if (c.name != "VEVENT" && c.name != "VTODO" && c.name != "VJOURNAL") continue;
      Entry e = readEntry(c);
      // A refused master is never entered in byUid, so its overrides end up as orphans and become
      // items of their own.
      if (std::string why = refusal(e, *zones); !why.empty()) {
        out.problems.push_back(c.name + " \"" + quoted(e.event.uid) + "\": " + why);
        continue;
      }
      // Copied because e is moved from below while the UID is still needed as the map key.
      const std::string uid = e.event.uid;
      const bool isOverride = e.event.recurrenceId.has_value();
      // Entries without a UID never match one another; otherwise unrelated ones would merge into
      // one item.
      auto found = uid.empty() ? byUid.end() : byUid.find(uid);
      if (found == byUid.end()) {
        if (isOverride && !uid.empty()) {
          orphans.push_back(std::move(e));
          continue;
        }
        auto item = std::make_shared<CalendarItem>();
        item->master = std::move(e);
        item->zones = zones;
        if (!uid.empty()) byUid.emplace(uid, items.size());
        items.push_back(std::move(item));
        continue;
      }
      CalendarItem& item = *items[found->second];
      if (isOverride) item.overrides.push_back(std::move(e));
      else out.problems.push_back(c.name + " \"" + quoted(uid) + "\": a second master of the UID, left out");
    }
  }
  // Overrides written before their master, or without one.
  for (Entry& e : orphans) {
    // byUid is complete by now, so an override written ahead of its master finds it here. The map
    // is not extended in this loop: two overrides of the same absent series become two items.
    if (auto found = byUid.find(e.event.uid); found != byUid.end()) {
      items[found->second]->overrides.push_back(std::move(e));
      continue;
    }
    // An occurrence whose series is not in the file stands alone.
    auto item = std::make_shared<CalendarItem>();
    // With the recurrence id cleared, the entry is an ordinary master.
    e.event.recurrenceId.reset();
    item->master = std::move(e);
    item->zones = zones;
    items.push_back(std::move(item));
  }
  for (auto& i : items) out.items.push_back(std::move(i));
  return out;
}

}  // namespace outlook
