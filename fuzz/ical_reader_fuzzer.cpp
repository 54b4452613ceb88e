// libFuzzer target: any bytes read as a calendar must parse, build its zones and expand every event
// over two years without crashing or running away. Built by scripts/fuzz-ical, never by the normal
// build.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ical/Civil.h"
#include "platform/ical/ContentLines.h"
#include "platform/ical/Events.h"
#include "platform/ical/Zones.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto roots = ical::parseComponents(text);
  const ical::ZoneSet zones = ical::ZoneSet::fromComponents(roots);
  ical::ExpandOptions window;
  window.from = ical::civilSeconds(2024, 1, 1);
  window.to = ical::civilSeconds(2026, 1, 1);
  for (const ical::Component* c : ical::findEvents(roots)) {
    const ical::Event e = ical::readEvent(*c);
    (void)ical::expandEvent(e, zones, window);
  }
  return 0;
}
