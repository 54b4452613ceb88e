#pragma once
// An item as the object model shows it (a series' occurrence, or an item on its own) and the
// properties that callers read and filters name.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/outlook/ItemFile.h"
#include "platform/vb/Variant.h"

namespace outlook {

// Occurrences are made by the hundred thousand: they point into the items of their collection,
// which whoever keeps one beyond the collection keeps alive (Items::owner()).
struct ItemOccurrence {
  const CalendarItem* item = nullptr;
  const Entry* entry = nullptr;              // the master, or the override of this occurrence
  std::int64_t start = 0, end = 0;           // machine local time, civil seconds
  bool allDay = false;
  bool hidden = false;                       // a private item of another user's calendar
};

enum class Prop {
  Start, End, Subject, Location, Body, Categories, AllDayEvent, Sensitivity, Organizer, RequiredAttendees,
  OptionalAttendees, Resources, BillingInformation, IsRecurring, Class, Duration, EntryID,
};
enum class PropKind { Date, Text, Bool, Number };

// By name, without regard to case; nullopt for a name items do not have.
std::optional<Prop> propertyNamed(std::string_view name);
PropKind kindOf(Prop p);

// The text of a text property (Categories joined by the regional list separator and a blank);
// the subject of a hidden item is "Private Appointment" and its other texts are empty.
std::string textOf(const ItemOccurrence& o, Prop p);
// Bool and number properties as numbers (True is -1).
double numberOf(const ItemOccurrence& o, Prop p);
// Any property as VB reads it.
vb::Variant valueOf(const ItemOccurrence& o, Prop p);

}  // namespace outlook
