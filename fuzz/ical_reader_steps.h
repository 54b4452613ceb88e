#pragma once
// What the calendar fuzz target does with its input, shared with the test that replays the inputs
// it once crashed on: parse, build the zones and expand every event over two years.
#include <string_view>

#include "platform/ical/Civil.h"
#include "platform/ical/ContentLines.h"
#include "platform/ical/Events.h"
#include "platform/ical/Zones.h"

namespace ical_fuzz {

inline void readAndExpand(std::string_view text) {
  const auto roots = ical::parseComponents(text);
  const ical::ZoneSet zones = ical::ZoneSet::fromComponents(roots);
  ical::ExpandOptions window;
  window.from = ical::civilSeconds(2024, 1, 1);
  window.to = ical::civilSeconds(2026, 1, 1);
  for (const ical::Component* c : ical::findEvents(roots)) {
    const ical::Event e = ical::readEvent(*c);
    (void)ical::expandEvent(e, zones, window);
  }
}

}  // namespace ical_fuzz
