#pragma once
// The Outlook application over the store (Store.h), reached late-bound by ProgID and member name
// as Outlook is: Application, NameSpace, Folder(s), Items, AppointmentItem, Recipient,
// Categories, Explorers and the navigation pane's calendar module.
//
// One application lives per process: in the running object table while alive, so CreateObject and
// GetObject hand out that one. Quit ends it: its objects then raise kDisconnected. Nothing is
// started; no Outlook process ever exists.
#include <memory>

#include "platform/com/Dispatch.h"
#include "platform/outlook/Store.h"

namespace outlook {

inline constexpr int kDisconnected = -2147417848;     // "The object invoked has disconnected from its clients."
inline constexpr int kObjectNotFound = -2147221233;   // "The attempted operation failed.  An object could not be found."

inline constexpr int olFolderCalendar = 9;
inline constexpr int olMailModule = 158;
inline constexpr int olCalendarModule = 159;

// Makes "Outlook.Application" creatable in this process, served in process, where the registry
// registers it (as an installed Office does; not with DAYLOOM_OFFICE_VERSION=none). Without a store
// root creation fails with 429, as without an Outlook profile.
void registerOutlookApplicationClass();


}  // namespace outlook
