/*
 * Finds item properties by name and reads their values from an occurrence. One table, kProps,
 * gives each property its name and kind; a second, built from it at compile time, narrows a name
 * lookup to the few of equal length. Callers turn a name into a Prop once, then read through
 * valueOf, which uses the kind to choose between the times, textOf and numberOf. Sorting calls
 * textOf and numberOf directly, so it sees the same replaced texts for hidden items as readers do.
 */
#include "platform/outlook/Properties.h"

#include <array>
#include <cstdint>

#include "platform/ical/Civil.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Strings.h"

namespace outlook {
namespace {

struct Named {
  std::string_view name;
  Prop prop;
  PropKind kind;
};
// The rows must stand in the order of enum Prop, because kindOf uses the enum value as the index.
// A new property needs its row at the matching place and the array size raised.
constexpr std::array<Named, 17> kProps{{
    {"Start", Prop::Start, PropKind::Date},
    {"End", Prop::End, PropKind::Date},
    {"Subject", Prop::Subject, PropKind::Text},
    {"Location", Prop::Location, PropKind::Text},
    {"Body", Prop::Body, PropKind::Text},
    {"Categories", Prop::Categories, PropKind::Text},
    {"AllDayEvent", Prop::AllDayEvent, PropKind::Bool},
    {"Sensitivity", Prop::Sensitivity, PropKind::Number},
    {"Organizer", Prop::Organizer, PropKind::Text},
    {"RequiredAttendees", Prop::RequiredAttendees, PropKind::Text},
    {"OptionalAttendees", Prop::OptionalAttendees, PropKind::Text},
    {"Resources", Prop::Resources, PropKind::Text},
    {"BillingInformation", Prop::BillingInformation, PropKind::Text},
    {"IsRecurring", Prop::IsRecurring, PropKind::Bool},
    {"Class", Prop::Class, PropKind::Number},
    {"Duration", Prop::Duration, PropKind::Number},
    {"EntryID", Prop::EntryID, PropKind::Text},
}};

// The names of each length, a few at most, as indexes into kProps.
constexpr std::size_t kLongestName = 18;
// Row n lists the names of n letters, filled from the front, with -1 for a free slot. Length 11
// holds AllDayEvent, Sensitivity and IsRecurring, so its row is 6, 7, 13, -1. As this runs at
// compile time, a fifth name of one length or a name longer than kLongestName stops the build
// instead of writing out of bounds.
constexpr auto kByLength = [] {
  std::array<std::array<std::int8_t, 4>, kLongestName + 1> byLength{};
  for (auto& row : byLength) row.fill(-1);
  for (std::size_t i = 0; i < kProps.size(); ++i) {
    auto& row = byLength[kProps[i].name.size()];
    std::size_t k = 0;
    while (row[k] >= 0) ++k;
    row[k] = static_cast<std::int8_t>(i);
  }
  return byLength;
}();

}  // namespace

std::optional<Prop> propertyNamed(std::string_view name) {
  // Every known name is letters only, so setting the case bit of both sides compares them without
  // regard to case and matches nothing else: items are read in great numbers, a member at a time.
  auto same = [&](std::string_view known) {
    if (known.size() != name.size()) return false;
    for (std::size_t i = 0; i < known.size(); ++i)
      if ((name[i] | 0x20) != (known[i] | 0x20)) return false;
    return true;
  };
  // Only a name of the same length and first letter is compared.
  if (name.empty() || name.size() >= kByLength.size()) return std::nullopt;
  const char first = static_cast<char>(name[0] | 0x20);
  // "CLASS" has length 5, whose row is 0, 14: Start fails on the first letter, and Class is then
  // compared in full.
  for (const std::int8_t i : kByLength[name.size()]) {
    // Rows have no gaps, so the first -1 ends the search.
    if (i < 0) break;
    const Named& n = kProps[static_cast<std::size_t>(i)];
    if ((n.name[0] | 0x20) == first && same(n.name)) return n.prop;
  }
  return std::nullopt;
}

PropKind kindOf(Prop p) { return kProps[static_cast<std::size_t>(p)].kind; }

std::string textOf(const ItemOccurrence& o, Prop p) {
  const Entry& e = *o.entry;
  // Tested before the switch so that no text of a hidden item gets out, its categories and UID
  // included.
  if (o.hidden) return p == Prop::Subject ? "Private Appointment" : "";
  switch (p) {
    case Prop::Subject: return e.subject;
    case Prop::Location: return e.location;
    case Prop::Body: return e.body;
    case Prop::Organizer: return e.organizer;
    case Prop::RequiredAttendees: return e.requiredAttendees;
    case Prop::OptionalAttendees: return e.optionalAttendees;
    case Prop::Resources: return e.resources;
    case Prop::BillingInformation: return e.billingInformation;
    case Prop::EntryID: return e.event.uid;
    case Prop::Categories: {
      if (e.categories.empty()) return "";
      // Read on every call, so the result follows the current locale: with ";" the names Work and
      // Trip give "Work; Trip".
      const std::string& separator = vb::currentLocale().listSeparator;
      std::string out = e.categories.front();
      for (std::size_t i = 1; i < e.categories.size(); ++i) out.append(separator).append(" ").append(e.categories[i]);
      return out;
    }
    default: return "";
  }
}

// True is -1, so an ascending sort puts True before False. IsRecurring asks the item, not the
// entry, so an override in a series answers True as well.
double numberOf(const ItemOccurrence& o, Prop p) {
  switch (p) {
    case Prop::AllDayEvent: return o.allDay ? -1 : 0;
    case Prop::IsRecurring: return o.item->recurring() ? -1 : 0;
    case Prop::Sensitivity: return o.entry->sensitivity;
    case Prop::Class: return o.entry->itemClass;
    // Whole minutes, the rest dropped: 5400 seconds give 90, and 90 seconds give 1.
    case Prop::Duration: return static_cast<double>((o.end - o.start) / 60);
    default: return 0;
  }
}

vb::Variant valueOf(const ItemOccurrence& o, Prop p) {
  switch (kindOf(p)) {
    // Dates are handled here, as textOf and numberOf have no case for Start and End and would give
    // "" and 0.
    case PropKind::Date: return vb::Variant::date(ical::toSerial(p == Prop::Start ? o.start : o.end));
    case PropKind::Text: return vb::Variant(textOf(o, p));
    case PropKind::Bool: return vb::Variant(numberOf(o, p) != 0);
    case PropKind::Number: return vb::Variant(static_cast<std::int32_t>(numberOf(o, p)));
  }
  return {};
}

}  // namespace outlook
