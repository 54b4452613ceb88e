#pragma once
// The 12-character text the main library writes before a calendar name when it asks the Outlook
// helper library for a calendar's items, so the helper answers only the product's own code. Both
// libraries read it here: setting "OutlookHelperKey" of section "Dayloom", the built-in text when
// the setting is missing or not 12 characters long. Compared without regard to case.
#include <string>

namespace dayloom {

inline constexpr const char* kDefaultOutlookHelperKey = "DLV4OLHELPER";

std::string OutlookHelperKey();

}  // namespace dayloom
