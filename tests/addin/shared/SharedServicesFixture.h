#pragma once
// A fresh machine for each test of the shared services: its own prefix (registry, %TEMP%, log), the
// US locale, and the log's text to see what was reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "platform/vb/Locale.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace dayloom::testing {

class SharedServicesTest : public ::testing::Test {
 protected:
  SharedServicesTest() { ResetSettingsCaches(); }
  ~SharedServicesTest() override { ResetSettingsCaches(); }

  std::string logText() const {
    std::ifstream in(win::windowsToHost(LogFilePath()), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  bool logged(const std::string& text) const { return logText().find(text) != std::string::npos; }

  win::ScopedPrefix prefix_;
  vb::ScopedLocale locale_{"en-US"};
};

}  // namespace dayloom::testing
