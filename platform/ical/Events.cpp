/*
 * Reads a VEVENT's properties into typed values and expands them into occurrences sorted by start,
 * one per start second, inside a window. expandEvent resets the report and guards expandChecked,
 * which finds the start's zone, prepares the length and the excluded days and instants, and then
 * passes candidates from the start, the rule or the RDATEs through the same exclusion and window
 * tests. Candidates travel as wall-clock seconds of the start's frame, so that whole-day durations
 * and date EXDATEs follow the local calendar.
 */
#include "platform/ical/Events.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "platform/ical/Civil.h"
#include "platform/ical/Limits.h"
#include "platform/vb/Error.h"

namespace ical {

namespace {

std::string textOf(const Property& p) { return unescapeText(p.value); }

}  // namespace

// A repeated text or date property overwrites the one before, RDATE and EXDATE lines add up, and
// the first RRULE with a non-empty value wins. Properties with other names are passed over.
Event readEvent(const Component& vevent) {
  Event e;
  for (const Property& p : vevent.properties) {
    const std::string& n = p.name;
    if (n == "UID") e.uid = textOf(p);
    else if (n == "SUMMARY") e.summary = textOf(p);
    else if (n == "LOCATION") e.location = textOf(p);
    else if (n == "DESCRIPTION") e.description = textOf(p);
    else if (n == "DTSTART") e.start = parseDateTimeProperty(p);
    else if (n == "DTEND") e.end = parseDateTimeProperty(p);
    else if (n == "DURATION") e.duration = parseDuration(p.value);
    else if (n == "RECURRENCE-ID") e.recurrenceId = parseDateTimeProperty(p);
    else if (n == "SEQUENCE") {
      std::int64_t v = 0;
      const auto [ptr, ec] = std::from_chars(p.value.data(), p.value.data() + p.value.size(), v);
      if (ec == std::errc() && ptr == p.value.data() + p.value.size()) e.sequence = v;
    }
    else if (n == "RRULE" && e.ruleText.empty()) {
      // Kept even when parseRule refuses it: together with ruleError it lets expandChecked tell a
      // refused rule from an event that has none.
      e.ruleText = p.value;
      e.rule = parseRule(p.value, &e.ruleError);
    } else if (n == "RDATE") {
      for (auto& v : parseDateTimeList(p)) e.rdates.push_back(std::move(v));
    } else if (n == "EXDATE") {
      for (auto& v : parseDateTimeList(p)) e.exdates.push_back(std::move(v));
    }
  }
  return e;
}

std::vector<const Component*> findEvents(const std::vector<Component>& roots) {
  std::vector<const Component*> out;
  // The lambda receives itself as self because it cannot name itself. The pointers collected lead
  // into roots, so they hold only while that tree is alive and unchanged.
  auto visit = [&](const auto& self, const Component& c) -> void {
    if (c.name == "VEVENT") {
      out.push_back(&c);
      return;
    }
    if (c.name == "VTODO" || c.name == "VJOURNAL" || c.name == "VALARM" || c.name == "VTIMEZONE") return;
    for (const Component& child : c.children) self(self, child);
  };
  for (const Component& r : roots) visit(visit, r);
  return out;
}

Moment momentOf(const DateTimeValue& v, const ZoneSet& zones, bool* unknownZone) {
  Moment m;
  m.seconds = v.seconds;
  switch (v.kind) {
    case DateTimeValue::Kind::Date: m.date = true; break;
    case DateTimeValue::Kind::Floating: m.floating = true; break;
    case DateTimeValue::Kind::Utc: break;
    case DateTimeValue::Kind::Zoned:
      if (const Zone* z = zones.find(v.tzid)) {
        m.seconds = z->toUtc(v.seconds);
      } else {
        m.floating = true;
        // The flag is set here and not cleared elsewhere in this function, so one bool can gather
        // the answer over several calls.
        if (unknownZone) *unknownZone = true;
      }
      break;
  }
  return m;
}

bool listsOccurrence(const Event& event, const std::vector<DateTimeValue>& list, const DateTimeValue& when,
                     const ZoneSet& zones) {
  if (!event.start) return false;
  // A floating value without a frame of its own is in the start's zone.
  auto instant = [&](const DateTimeValue& v) {
    if (v.kind != DateTimeValue::Kind::Floating || event.start->kind != DateTimeValue::Kind::Zoned) return momentOf(v, zones).seconds;
    DateTimeValue inZone = v;
    inZone.kind = DateTimeValue::Kind::Zoned;
    inZone.tzid = event.start->tzid;
    return momentOf(inZone, zones).seconds;
  };
  try {
    for (const DateTimeValue& x : list) {
      if (x.isDate() || when.isDate() || event.start->isDate()) {
        if (dayOf(x.seconds) == dayOf(when.seconds)) return true;
      } else if (instant(x) == instant(when)) {
        return true;
      }
    }
  } catch (const vb::Error&) {
  }
  return false;
}

namespace {

std::vector<Occurrence> expandChecked(const Event& event, const ZoneSet& zones, const ExpandOptions& options,
                                      ExpandReport& rep);

}  // namespace

std::vector<Occurrence> expandEvent(const Event& event, const ZoneSet& zones, const ExpandOptions& options,
                                    ExpandReport* report) {
  ExpandReport local;
  ExpandReport& rep = report ? *report : local;
  rep = ExpandReport{};
  try {
    return expandChecked(event, zones, options, rep);
  } catch (const vb::Error& e) {  // a date the tz database cannot convert (before year 100)
    rep.ok = false;
    rep.unreadable = true;
    rep.problem = e.what();
    return {};
  }
}

namespace {

std::vector<Occurrence> expandChecked(const Event& event, const ZoneSet& zones, const ExpandOptions& options,
                                      ExpandReport& rep) {
  std::vector<Occurrence> out;
  if (event.rule && event.rule->count) out.reserve(static_cast<std::size_t>(std::min<std::int64_t>(*event.rule->count, 64)));
  if (!event.start) {
    rep.ok = false;
    rep.problem = "no DTSTART";
    return out;
  }
  const DateTimeValue& start = *event.start;
  const Zone* zone = nullptr;
  if (start.kind == DateTimeValue::Kind::Zoned) {
    zone = zones.find(start.tzid);
    if (!zone) rep.unknownZone = true;
  }
  const bool isInstant = start.kind == DateTimeValue::Kind::Utc || zone;
  // Wall clock of the start's frame to the moment written in the table.
  auto toMoment = [&](std::int64_t wall) {
    Moment m;
    m.date = start.isDate();
    m.floating = !isInstant && !m.date;
    m.seconds = zone ? zone->toUtc(wall) : wall;
    return m;
  };
  auto wallOf = [&](std::int64_t instant) { return zone ? zone->toLocal(instant) : instant; };

  // Length: DTEND as an instant difference (its own TZID or Z counts), else DURATION with its
  // days on the wall clock, else none (a date start lasts one day).
  // DTEND gives every occurrence the first one's length: worked out once.
  std::optional<std::int64_t> endLength;
  if (event.end) {
    const Moment s0 = toMoment(start.seconds);
    // An end without a frame of its own (floating, or a zone nobody knows) is in the start's.
    Moment e = momentOf(*event.end, zones);
    if (e.floating || e.date) e = toMoment(event.end->seconds);
    // Elapsed seconds, so a clock change inside a later occurrence does not alter them; an end
    // before the start gives 0.
    endLength = std::max<std::int64_t>(0, e.seconds - s0.seconds);
  }
  auto lengthAt = [&](std::int64_t wall, const Moment& m) -> std::int64_t {
    if (endLength) return *endLength;
    if (event.duration) {
      // For P1DT2H at 09:00 on the day before clocks go forward an hour, the next 09:00 is 82800
      // seconds later, and the two hours make it 90000. wall and m must describe the same moment.
      const std::int64_t endWall = wall + event.duration->days * kSecondsPerDay;
      // Without whole days the end's wall clock is the start's, already converted.
      const std::int64_t endBase = event.duration->days == 0 ? m.seconds : zone ? zone->toUtc(endWall) : endWall;
      const std::int64_t endMoment = endBase + event.duration->seconds;
      return std::max<std::int64_t>(0, endMoment - m.seconds);
    }
    return start.isDate() ? kSecondsPerDay : 0;
  };
  std::int64_t maxLength = 0;
  if (event.end || event.duration) maxLength = std::max<std::int64_t>(0, lengthAt(start.seconds, toMoment(start.seconds)));
  maxLength += 2 * kSecondsPerDay;  // nominal days may stretch over a switch

  // The window is half open. Taking the length as at least one second keeps a zero-length event
  // that starts exactly at from, while one of positive length that ends exactly at from is left
  // out.
  auto inWindow = [&](const Occurrence& o) {
    return o.start.seconds < options.to && o.start.seconds + std::max<std::int64_t>(o.lengthSeconds, 1) > options.from;
  };

  std::unordered_set<std::int64_t> exInstants, exDays;
  for (const DateTimeValue& x : event.exdates) {
    if (x.isDate()) {
      exDays.insert(dayOf(x.seconds));
      continue;
    }
    if (x.kind == DateTimeValue::Kind::Floating) {  // written in the start's frame
      exInstants.insert(toMoment(x.seconds).seconds);
      continue;
    }
    exInstants.insert(momentOf(x, zones).seconds);
  }
  // Days are matched on the wall clock, instants after conversion. 20:00 in a zone five hours
  // behind UTC is 01:00 of the next day in UTC, yet a date EXDATE for the local day still hits it.
  auto excluded = [&](std::int64_t wall, const Moment& m) {
    return (!exDays.empty() && exDays.count(dayOf(wall))) || (!exInstants.empty() && exInstants.count(m.seconds));
  };

  auto addOccurrence = [&](std::int64_t wall) {
    const Moment m = toMoment(wall);
    if (excluded(wall, m)) return;
    Occurrence o{m, lengthAt(wall, m)};
    if (inWindow(o)) out.push_back(o);
  };

  if (event.recurrenceId) {
    addOccurrence(start.seconds);  // one modified instance, at its own start
  } else if (event.rule) {
    if (event.rule->subDaily()) {
      rep.subDaily = true;
      addOccurrence(start.seconds);
    } else {
      ExpandWindow w;
      // An occurrence may begin before from and still reach into the window, so the rule is walked
      // from earlier by the event's length plus some slack; inWindow later drops what ends too
      // early.
      const std::int64_t margin = maxLength + 2 * kSecondsPerDay;
      // The extreme values mean an open side and are kept out of the arithmetic, which would
      // overflow on them.
      if (options.from != std::numeric_limits<std::int64_t>::min()) w.from = wallOf(options.from - margin);
      if (options.to != std::numeric_limits<std::int64_t>::max()) w.to = wallOf(options.to) + 2 * kSecondsPerDay;
      ToUtc toUtc;
      if (zone) toUtc = [zone](std::int64_t wall) { return zone->toUtc(wall); };
      else if (start.kind == DateTimeValue::Kind::Utc) toUtc = [](std::int64_t wall) { return wall; };
      // An excluded time returns true and has already been counted by expandRule, so COUNT=5 with
      // one matching EXDATE gives four occurrences. Times arrive in ascending order, so stopping
      // at maxOccurrences keeps the earliest.
      const ExpandResult r = expandRule(*event.rule, start, w, toUtc, [&](std::int64_t wall) {
        addOccurrence(wall);
        return out.size() < options.maxOccurrences;
      });
      rep.end = r.end;
    }
  } else if (!event.ruleText.empty() && !event.ruleError.empty()) {
    rep.ok = false;
    rep.problem = "rule not used: " + event.ruleError;
    addOccurrence(start.seconds);
  } else {
    addOccurrence(start.seconds);
  }
  static const std::vector<DateTimeValue> kNone;
  // A modified instance takes no RDATE. Both arms are const lvalues of one type, so the loop
  // refers to the list without copying it.
  for (const DateTimeValue& r : event.recurrenceId ? kNone : event.rdates) {
    if (r.kind == DateTimeValue::Kind::Floating || r.isDate() == start.isDate()) {
      const Moment m = r.kind == DateTimeValue::Kind::Floating || r.isDate() ? toMoment(r.seconds) : momentOf(r, zones);
      // An RDATE written in UTC or another zone is brought back to the start's wall clock, because
      // excluded and lengthAt work with local days.
      const std::int64_t wall = r.kind == DateTimeValue::Kind::Floating || r.isDate() ? r.seconds : wallOf(m.seconds);
      if (excluded(wall, m)) continue;
      Occurrence o{m, lengthAt(wall, m)};
      if (inWindow(o)) out.push_back(o);
    }
  }
  // unique removes only neighbours, so the sort must come first; together they merge an RDATE that
  // repeats a rule's time. The cut comes last, since an RDATE may precede times the rule gave.
  std::sort(out.begin(), out.end(), [](const Occurrence& a, const Occurrence& b) { return a.start.seconds < b.start.seconds; });
  out.erase(std::unique(out.begin(), out.end(),
                        [](const Occurrence& a, const Occurrence& b) { return a.start.seconds == b.start.seconds; }),
            out.end());
  if (out.size() > options.maxOccurrences) out.resize(options.maxOccurrences);
  return out;
}

}  // namespace

}  // namespace ical
