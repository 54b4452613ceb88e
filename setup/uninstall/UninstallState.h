#pragma once
// What the uninstaller's steps share while one run lasts: the log, whether the user was asked about
// Excel and Word, and whether the fixed pauses are kept (a benchmark or test may drop them).
#include <chrono>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "setup/uninstall/Logger.h"

namespace dayloom::uninstall {

struct RunState {
  Logger* logger = nullptr;
  bool askedExcel = false;
  bool askedWord = false;
  bool pauses = true;
  // How long a program we start and wait for may take (the Office-running check, the tray program
  // closing): bounded, so a hung one cannot hold the uninstall.
  std::chrono::milliseconds helperLimit{10000};
  // Files and keys the run could not remove, each once, for the log and the exit code.
  std::vector<std::string> stayed;
};

RunState& state();
// A fresh state for a new run (the logger is kept).
void resetState();

// LogMsg of the run's logger; nothing when there is none.
void logMsg(std::string_view message);
// The fixed waits of the sequence (Sleep on the runtime's clock), skipped when pauses are off.
void pause(std::uint32_t ms);
// Notes something that stayed behind.
void noteStayed(const std::string& what);

// An error's description as the log shows it.
std::string describe(const std::exception& e);

// Runs a step whose errors are ignored.
template <class Body>
void ignoringErrors(Body&& body) {
  try {
    body();
  } catch (const std::exception&) {
  }
}

// The three-attempt delete: plain, then with the attributes set to normal, then by the shared
// file-system object with force. A file still there after that is logged and noted. False when the
// file was not deleted (a missing file: quietly).
bool deleteFile(const std::string& path);

}  // namespace dayloom::uninstall
