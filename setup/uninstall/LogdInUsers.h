#pragma once
// How many people use this machine now, from the terminal-services sessions: every session of a
// user counts, whatever its state (active, connected, idle or disconnected); the services session
// and listeners do not.
#include <functional>
#include <vector>

#include "platform/win/SystemInfo.h"

namespace dayloom::uninstall {

// Where the sessions come from: the system's enumeration unless a test scripts them. False when the
// enumeration failed.
using SessionSource = std::function<bool(std::vector<win::WTS_SESSION_INFO>&)>;
void setSessionSource(SessionSource source);  // an empty one restores the system's

class LogdInUsers {
 public:
  // The number of users' sessions; 1 when there is none (or the enumeration failed).
  int Number_of_logged_in_Users();

 private:
  // The sessions; on failure the session-error message is shown and the list is empty.
  std::vector<win::WTS_SESSION_INFO> enumerateSessions();
};

}  // namespace dayloom::uninstall
