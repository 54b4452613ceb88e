#include "platform/ical/Zones.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/ical/Civil.h"
#include "platform/ical/Limits.h"
#include "platform/ical/Recurrence.h"
#include "platform/ical/WindowsZones.h"
#include "platform/ical/ZoneSpans.h"
#include "platform/vb/Error.h"
#include "platform/win/TimeZone.h"

namespace ical {

namespace {

// One set of offsets a zone for the whole process: every calendar file naming the zone reads the
// same switches, and the installed database does not change under a running program.
std::shared_ptr<const ZoneSpans> databaseZone(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return nullptr;
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const ZoneSpans>, std::less<>> known;  // found names only
  std::lock_guard lock(mutex);
  if (const auto it = known.find(name); it != known.end()) return it->second;
  try {
    auto zone = std::make_shared<const ZoneSpans>(win::TimeZone::named(name));
    known.emplace(std::string(name), zone);
    return zone;
  } catch (const vb::Error&) {
    return nullptr;
  }
}

std::string folded(std::string_view tzid) {
  std::string out(cleanTzid(tzid));
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Observance {
  std::int64_t start = 0;  // wall clock, in the offset before it
  int from = 0, to = 0;
  std::optional<Rule> rule;
  std::vector<DateTimeValue> rdates;
};

}  // namespace

std::optional<Zone> Zone::fromComponent(const Component& vtz, std::string* error) {
  const Property* tzid = vtz.property("TZID");
  if (!tzid || tzid->value.empty()) {
    if (error) *error = "VTIMEZONE without TZID";
    return std::nullopt;
  }
  std::vector<Observance> observances;
  for (const Component& part : vtz.children) {
    if (part.name != "STANDARD" && part.name != "DAYLIGHT") continue;
    Observance o;
    const Property* dtstart = part.property("DTSTART");
    const Property* from = part.property("TZOFFSETFROM");
    const Property* to = part.property("TZOFFSETTO");
    if (!dtstart || !from || !to) continue;
    const auto s = parseDateTime(dtstart->value);
    const auto f = parseUtcOffset(from->value);
    const auto t = parseUtcOffset(to->value);
    if (!s || !f || !t) continue;
    o.start = s->seconds;
    o.from = *f;
    o.to = *t;
    if (const Property* rr = part.property("RRULE")) o.rule = parseRule(rr->value);
    for (const Property& p : part.properties)
      if (p.name == "RDATE")
        for (auto& v : parseDateTimeList(p)) o.rdates.push_back(std::move(v));
    observances.push_back(std::move(o));
  }
  if (observances.empty()) {
    if (error) *error = "VTIMEZONE " + tzid->value + " without a usable STANDARD or DAYLIGHT part";
    return std::nullopt;
  }
  Zone z;
  z.id_ = tzid->value;
  const std::int64_t tableEnd = civilSeconds(limits::kZoneTableLastYear, 12, 31, 23, 59, 59);
  for (const Observance& o : observances) {
    auto add = [&](std::int64_t wall) {
      z.transitions_.push_back({wall - o.from, o.from, o.to});
      return z.transitions_.size() < static_cast<std::size_t>(limits::kMaxZoneTransitions);
    };
    if (o.rule) {
      DateTimeValue st;
      st.kind = DateTimeValue::Kind::Zoned;  // so that a UTC UNTIL compares as an instant
      st.seconds = o.start;
      ExpandWindow w;
      w.to = tableEnd;
      // UNTIL of an observance is in UTC; the onset's instant is its wall time minus TZOFFSETFROM.
      const int from = o.from;
      const ExpandResult r = expandRule(*o.rule, st, w, [from](std::int64_t wall) { return wall - from; }, add);
      // DTSTART is an onset even when it lies beyond the table or after the rule's own UNTIL.
      if (r.produced == 0) add(o.start);
    } else {
      add(o.start);
    }
    for (const DateTimeValue& r : o.rdates) add(r.seconds);
  }
  std::sort(z.transitions_.begin(), z.transitions_.end(),
            [](const Transition& a, const Transition& b) { return a.utc < b.utc; });
  z.transitions_.erase(std::unique(z.transitions_.begin(), z.transitions_.end(),
                                   [](const Transition& a, const Transition& b) { return a.utc == b.utc; }),
                       z.transitions_.end());
  z.initialOffset_ = z.transitions_.front().offsetFrom;
  z.beyond_ = databaseZone(cleanTzid(z.id_));
  return z;
}

bool Zone::outsideSpan(std::int64_t utc) const {
  if (!beyond_ || transitions_.empty()) return false;
  return utc < transitions_.front().utc || (transitions_.size() > 1 && utc > transitions_.back().utc);
}

Zone Zone::fromTimeZone(const win::TimeZone& tz) {
  Zone z;
  z.id_ = tz.name();
  z.database_ = std::make_shared<const ZoneSpans>(tz);
  return z;
}

Zone Zone::fixed(std::string id, int offsetSeconds) {
  Zone z;
  z.id_ = std::move(id);
  z.initialOffset_ = offsetSeconds;
  return z;
}

int Zone::offsetAt(std::int64_t utc) const {
  if (database_) return database_->offsetAt(utc);
  if (outsideSpan(utc)) {
    try {
      return beyond_->offsetAt(utc);
    } catch (const vb::Error&) {
    }
  }
  const auto it = std::upper_bound(transitions_.begin(), transitions_.end(), utc,
                                   [](std::int64_t u, const Transition& t) { return u < t.utc; });
  if (it == transitions_.begin()) return initialOffset_;
  return std::prev(it)->offsetTo;
}

std::int64_t Zone::toLocal(std::int64_t utc) const { return utc + offsetAt(utc); }

std::int64_t Zone::toUtc(std::int64_t wall) const {
  if (database_) return database_->toUtc(wall);
  const std::int64_t utc = tableToUtc(wall);
  if (outsideSpan(utc)) {
    try {
      return beyond_->toUtc(wall);
    } catch (const vb::Error&) {
    }
  }
  return utc;
}

std::int64_t Zone::tableToUtc(std::int64_t wall) const {
  // A transition governs a wall time once both sides of it have passed: before that the time is
  // either before the switch, in the gap (read with the old offset) or in the repeated hour (the
  // first pass, also the old offset).
  const auto it = std::upper_bound(transitions_.begin(), transitions_.end(), wall,
                                   [](std::int64_t w, const Transition& t) {
                                     return w < t.utc + std::max(t.offsetFrom, t.offsetTo);
                                   });
  if (it == transitions_.end()) return wall - (transitions_.empty() ? initialOffset_ : transitions_.back().offsetTo);
  return wall - it->offsetFrom;
}

std::string_view cleanTzid(std::string_view tzid) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '"'; };
  while (!tzid.empty() && (blank(tzid.front()) || tzid.front() == '/')) tzid.remove_prefix(1);
  while (!tzid.empty() && (blank(tzid.back()) || tzid.back() == ':')) tzid.remove_suffix(1);
  return tzid;
}

void ZoneSet::add(Zone zone) {
  const std::string id = zone.id();
  folded_.emplace(folded(id), id);
  zones_.emplace(id, std::move(zone));
}

ZoneSet ZoneSet::fromComponents(const std::vector<Component>& roots, std::vector<std::string>* notes) {
  ZoneSet set;
  auto visit = [&](const auto& self, const Component& c) -> void {
    if (c.name == "VTIMEZONE") {
      std::string error;
      if (auto z = Zone::fromComponent(c, &error)) {
        if (set.zones_.count(z->id()) && notes) notes->push_back("duplicate VTIMEZONE " + z->id() + " ignored");
        set.add(std::move(*z));
      } else if (notes) {
        notes->push_back(error);
      }
      return;
    }
    for (const Component& child : c.children) self(self, child);
  };
  for (const Component& r : roots) visit(visit, r);
  return set;
}

const Zone* ZoneSet::find(std::string_view tzid) const {
  auto look = [&](std::string_view id) -> const Zone* {
    const auto it = zones_.find(id);
    return it == zones_.end() ? nullptr : &it->second;
  };
  if (const Zone* z = look(tzid)) return z;
  const std::string_view bare = cleanTzid(tzid);
  if (const Zone* z = look(bare)) return z;
  if (bare.empty()) return nullptr;
  if (const auto it = folded_.find(folded(bare)); it != folded_.end()) return look(it->second);
  auto cached = database_.find(bare);
  if (cached == database_.end()) {
    std::optional<Zone> z;
    const auto windows = ianaForWindowsZone(bare);
    if (auto tz = databaseZone(windows ? *windows : bare)) {
      z.emplace();
      z->id_ = tz->zone().name();
      z->database_ = std::move(tz);
    }
    cached = database_.emplace(std::string(bare), std::move(z)).first;
  }
  return cached->second ? &*cached->second : nullptr;
}

}  // namespace ical
