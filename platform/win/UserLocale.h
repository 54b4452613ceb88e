#pragma once
// The user's regional settings: HKEY_CURRENT_USER\Control Panel\International of the prefix (seeded
// from LANG when the user's hive is made), as the runtime's vb::Locale. Every program of ours holds
// a UserLocaleFollower from its start, so that CDate, Format, the list separator and the decimal mark read
// and write as the user's Windows would; the runtime stays en-US in a process that never does.
#include "platform/vb/Locale.h"

namespace win {

// The settings as stored now: the built-in locale of LocaleName (else of its language, else en-US)
// with each stored value put over it. A value that is missing or unusable keeps the built-in one.
vb::Locale userLocale();

// While one is alive, the runtime's locale is the user's: set when it is made, and again whenever
// the settings change, each time the process runs its window messages (its event loop, DoEvents), as
// a Windows program hears of a change of the regional settings in its loop. A program holds one for
// its whole life; the locale stays as last set when it goes.
class UserLocaleFollower {
 public:
  UserLocaleFollower();
  ~UserLocaleFollower();
  UserLocaleFollower(const UserLocaleFollower&) = delete;
  UserLocaleFollower& operator=(const UserLocaleFollower&) = delete;
};

// Applies the stored settings when they differ from those applied last; true when it did. Called by
// the message pump while a follower is alive; a read of the cached registry when nothing changed.
bool refreshUserLocale();

}  // namespace win
