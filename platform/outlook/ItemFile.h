#pragma once
// One item file of a calendar folder: each UID in it is one item, its master and the overrides of
// single occurrences (RECURRENCE-ID). VEVENT, VTODO and VJOURNAL are items of their own classes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ical/Events.h"
#include "platform/ical/Zones.h"

namespace outlook {

inline constexpr int olAppointment = 26;
inline constexpr int olJournal = 42;
inline constexpr int olTask = 48;

inline constexpr int olNormal = 0;
inline constexpr int olPrivate = 2;
inline constexpr int olConfidential = 3;

// What one component says, in the form the object model shows it.
struct Entry {
  // What readers ask of nearly every occurrence first, close together.
  int itemClass = olAppointment;
  int sensitivity = olNormal;
  std::string subject;
  std::vector<std::string> categories;
  std::string location, body, organizer;
  std::string requiredAttendees, optionalAttendees, resources;  // names joined by "; "
  std::string billingInformation;
  ical::Event event;  // times, rule and exceptions
};

struct CalendarItem {
  Entry master;
  std::vector<Entry> overrides;  // each with event.recurrenceId
  std::shared_ptr<const ical::ZoneSet> zones;
  bool recurring() const { return master.event.rule.has_value() || !master.event.rdates.empty(); }
};

struct ItemFileResult {
  std::vector<std::shared_ptr<const CalendarItem>> items;
  std::vector<std::string> problems;  // reasons; a file with any problem in a component keeps its good items
};

// The property that carries BillingInformation.
inline constexpr std::string_view kBillingProperty = "X-DAYLOOM-BILLING";

// Reads the text of one file. Never throws for bad input: what cannot be read is left out with
// its reason.
ItemFileResult readItemFile(std::string_view text);

}  // namespace outlook
