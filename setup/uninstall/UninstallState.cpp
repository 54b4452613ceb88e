/*
 * Holds the state that the steps of one run share, and the small helpers built on it. The state is
 * a single object created on first use, so logging, pauses and the list of what stayed work
 * without being passed along.
 */
#include "setup/uninstall/UninstallState.h"

#include <algorithm>
#include <exception>

#include "common/SetupHelpers.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Error.h"
#include "platform/win/Files.h"

namespace dayloom::uninstall {

RunState& state() {
  static RunState s;
  return s;
}

void resetState() {
  RunState& s = state();
  Logger* logger = s.logger;
  const bool pauses = s.pauses;
  const auto limit = s.helperLimit;
  // Everything else, such as the asked flags and the stayed list, starts afresh, while the logger
  // and the two settings outlive the run.
  s = RunState{};
  s.logger = logger;
  s.pauses = pauses;
  s.helperLimit = limit;
}

void logMsg(std::string_view message) {
  if (state().logger) state().logger->LogMsg(message);
}

void pause(std::uint32_t ms) {
  if (state().pauses) vb::Sleep(ms);
}

void noteStayed(const std::string& what) {
  auto& stayed = state().stayed;
  if (std::find(stayed.begin(), stayed.end(), what) == stayed.end()) stayed.push_back(what);
}

std::string describe(const std::exception& e) {
  if (const auto* v = dynamic_cast<const vb::Error*>(&e)) return vb::errorText(*v);
  return e.what();
}

bool deleteFile(const std::string& path) {
  std::string lastError;
  auto attempt = [&](auto&& body) {
    try {
      body();
      return true;
    } catch (const std::exception& e) {
      lastError = describe(e);
    }
    return false;
  };
  if (attempt([&] { win::Kill(path); })) return true;
  if (attempt([&] {
        win::SetAttr(path, 0);
        win::Kill(path);
      }))
    return true;
  if (attempt([&] { setup::sharedFileSystem(false)->DeleteFile(path, true); })) return true;
  // Tells a file that was never there from one that won't go; just the latter is logged, with the
  // last attempt's error.
  if (setup::fileExistsFso(path)) {
    logMsg("Error 'deleteFile' Failed to delete Existing file:  " + path + "  Response:" + lastError);
    noteStayed(path);
  }
  return false;
}

}  // namespace dayloom::uninstall
