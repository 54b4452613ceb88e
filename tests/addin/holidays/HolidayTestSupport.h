/*
 * Gives the holiday tests a fixture that runs inside a temporary prefix, with helpers that write
 * data files and settings there and read the log back. The caches of settings and holiday files
 * outlive a single test, so the fixture empties them on the way in and out.
 */
#pragma once
// A temporary prefix with holiday data files, and a look at the log, for the holiday tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "addin/holidays/HolidayFromFile.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace dayloom {

// Readable rows in failure messages.
inline void PrintTo(const HolidayRow& row, std::ostream* out) {
  *out << "{" << row.date << (row.dateEmpty ? " (empty)" : "") << ", \"" << row.name << "\", " << row.bankHoliday
       << ", \"" << row.link << "\"}";
}

}  // namespace dayloom

namespace dayloom::test {

class HolidayPrefixTest : public ::testing::Test {
 protected:
  // The members exist before this body runs, so whatever is read after these resets comes from the
  // new prefix.
  HolidayPrefixTest() {
    ResetSettingsCaches();
    ReleaseHolidayFileCache();
  }
  ~HolidayPrefixTest() override {
    // This body runs before the members are destroyed, so the caches go while the prefix still
    // stands.
    ReleaseHolidayFileCache();
    ResetSettingsCaches();
  }

  win::ScopedEnv developerOff_{"isTovRunning", nullptr};

  static void writeHostFile(const std::string& windowsPath, const std::string& bytes) {
    const std::filesystem::path host = win::windowsToHost(windowsPath);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
  }
  static void writeDataFile(const std::string& name, const std::string& bytes) {
    writeHostFile(win::programFolder() + "\\data\\" + name, bytes);
  }
  static void writeHolidays(const std::string& name, const HolidayArray& rows, std::int32_t language = 1) {
    writeDataFile(name, encodeHolidayFile({language, "Today-" + name, "Mmmm-YYYY-" + name}, rows));
  }
  // Reads the whole log at the moment of the call; a log that cannot be opened gives "".
  static std::string log() {
    std::ifstream in(win::windowsToHost(LogFilePath()), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string setting(const char* key) { return ReadSetting(kSettingsApp, kSettingsApp, key, "<none>"); }
  static void set(const char* section, const char* key, const std::string& value) {
    WriteSetting(kSettingsApp, section, key, value);
  }

  win::ScopedPrefix prefix;
};

}  // namespace dayloom::test
