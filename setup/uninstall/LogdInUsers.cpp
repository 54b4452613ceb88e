/*
 * Counts the users' sessions on this machine. The list comes from a replaceable source, by default
 * the terminal-services enumeration; a source that fails or throws leads to an error box and an
 * empty list. The count keeps only the user sessions and is at least 1, so a failure reaches the
 * caller as 1, not as an error.
 */
#include "setup/uninstall/LogdInUsers.h"

#include <cerrno>
#include <exception>
#include <string>

#include "common/SetupLanguage.h"
#include "platform/forms/Constants.h"

namespace dayloom::uninstall {
namespace {

bool systemSessions(std::vector<win::WTS_SESSION_INFO>& sessions) {
  return win::WTSEnumerateSessions(win::WTS_CURRENT_SERVER_HANDLE, 0, 1, sessions);
}

SessionSource& sessionSource() {
  static SessionSource source = systemSessions;
  return source;
}

// Session 0 holds the services; listeners, resets and sessions still starting hold nobody.
bool isUserSession(const win::WTS_SESSION_INFO& s) {
  // Tested before the state, because the services session usually reports itself as disconnected,
  // and that state counts below.
  if (s.SessionId == 0) return false;
  switch (s.State) {
    case win::WTSActive:
    case win::WTSConnected:
    case win::WTSConnectQuery:
    case win::WTSShadow:
    case win::WTSDisconnected:
    case win::WTSIdle:
      return true;
    default:
      return false;
  }
}

}  // namespace

void setSessionSource(SessionSource source) { sessionSource() = source ? std::move(source) : SessionSource(systemSessions); }

std::vector<win::WTS_SESSION_INFO> LogdInUsers::enumerateSessions() {
  std::vector<win::WTS_SESSION_INFO> sessions;
  bool ok = false;
  try {
    ok = sessionSource()(sessions);
  } catch (const std::exception&) {
    ok = false;
  }
  // A successful but empty list comes back without a message.
  if (ok) return sessions;
  try {
    const std::string title = "ERROR " + std::to_string(errno);
    setup::msgBoxInLanguage("An error occurred calling WTSEnumerateProcesses.  "
                            "Check the Platform SDK error codes in the MSDN Documentation "
                            "for more information.",
                            "Ocurrió un error al llamar WTSEnumerateProcesses. "
                            "Verifique los códigos de error de la plataforma SDK en la documentación"
                            "para más información.",
                            forms::vbCritical | forms::vbOKOnly, title, title);
  } catch (const std::exception&) {
  }
  return {};
}

// Sessions 0 (disconnected), 1 (active), 2 (disconnected) and a listener give 2: the first and the
// last are dropped.
int LogdInUsers::Number_of_logged_in_Users() {
  int users = 0;
  for (const auto& s : enumerateSessions())
    if (isUserSession(s)) ++users;
  return users == 0 ? 1 : users;
}

}  // namespace dayloom::uninstall
