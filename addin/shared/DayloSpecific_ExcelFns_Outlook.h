#pragma once
// What the Excel outputs ask about the user's Outlook calendars.
#include <memory>
#include <string>

#include "platform/com/Dispatch.h"

namespace dayloom {

// The Outlook helper library's class, reached by ProgID.
inline constexpr const char* kOutlookInfoProgID = "Dayloom_GetSCUN.GetOutlookInfo";

// The name part of an Outlook calendar as listed ("List1E"): letters, digits and single spaces, cut
// to 100 characters. It names the calendar's settings section ("FormOutlookOptions_" + part), its
// cell style and its rows' source tag ("Dayloom_OL" + part), so all three always agree.
std::string outlookCalendarPart(const std::string& calendarName);

// The owners and folders of Outlook's shared calendars, as the helper library lists them. "" without
// an Outlook application, for a version below 12 (nothing is created then) or without the helper.
// Pending window messages run once afterwards.
std::string GetSharedCalendarUserNames(const std::shared_ptr<com::Dispatch>& outlookApp);

// Whether one of the calendars chosen for Excel outputs ("List1E") shows its additional data
// ("CheckShowAddDataE" 1 in its own section). False on the first failure.
bool anyOutlookCalendarShowsAddData();

}  // namespace dayloom
