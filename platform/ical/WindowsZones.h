#pragma once
// Windows time-zone names ("W. Europe Standard Time"), which calendars exported from Windows
// programs write as TZIDs, to the tz database zones they stand for.
#include <optional>
#include <string_view>

namespace ical {

// The tz database name of a Windows zone name, compared without regard to case; nullopt for a
// name Windows does not use.
std::optional<std::string_view> ianaForWindowsZone(std::string_view windowsName);

}  // namespace ical
