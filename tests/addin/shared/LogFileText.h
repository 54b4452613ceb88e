#pragma once
// The log file's bytes as the tests read them back.
#include <fstream>
#include <sstream>
#include <string>

#include "addin/shared/ErrorsAndLogger.h"
#include "platform/win/Paths.h"

namespace dayloom::fakes {

inline std::string logFileText() {
  std::ifstream in(win::windowsToHost(LogFilePath()), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace dayloom::fakes
