/*
 * Builds 13-column appointment tables from short row lists and gives each test a fixture with its
 * own prefix and recorded message boxes. The constructor body runs once the prefix exists: it
 * clears the settings caches, then swaps in a function that stores each box and returns answer.
 * The destructor puts the earlier function back and clears the caches again while the prefix is
 * still alive. Tests change answer or call set before the code under test, then look at boxes and
 * log().
 */
#pragma once
// Tables, dates and a recorded user for the appointment tests: a fresh prefix, message boxes that
// answer as told, and the log read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "addin/shared/AptArray.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace dayloom::test {

inline vb::Date at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
  return vb::DateSerial(y, m, d) + vb::TimeSerial(h, mi, s);
}
inline vb::Variant dt(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return vb::Variant::date(at(y, m, d, h, mi, s)); }

// Rows 1..n of 13 columns; each row lists its first cells, the rest stay Empty.
inline vb::Variant apts(std::initializer_list<std::vector<vb::Variant>> rows) {
  vb::Array t(1, static_cast<long>(rows.size()), 1, kAptColumns);
  long r = 0;
  for (const auto& row : rows) {
    ++r;
    // Cell c goes to column c + 1 without a check here, so a row must not list more than
    // kAptColumns cells.
    for (std::size_t c = 0; c < row.size(); ++c) t(r, static_cast<long>(c + 1)) = row[c];
  }
  return vb::Variant(std::move(t));
}

// This is the last row's number and not the size of the array: a table with rows 0 to 5 counts 5,
// since row 0 holds no entry.
inline long rowCount(const vb::Variant& table) {
  if (!table.isArray() || table.array().dimensions() != 2) return 0;
  return std::max(0L, table.array().UBound(1));
}
inline const vb::Variant& cell(const vb::Variant& table, long row, long column) { return table.array()(row, column); }
inline std::vector<std::string> subjects(const vb::Variant& table) {
  std::vector<std::string> out;
  for (long r = 1; r <= rowCount(table); ++r) out.push_back(cell(table, r, 2).isEmpty() ? "" : cell(table, r, 2).stringValue());
  return out;
}

struct ShownBox {
  std::string prompt;
  int buttons = 0;
  std::string title;
};

class AppointmentTest : public ::testing::Test {
 protected:
  AppointmentTest() {
    ResetSettingsCaches();
    previousBox_ = SetMessageBoxFunction([this](const std::string& prompt, int buttons, const std::string& title, const std::string&, int) {
      boxes.push_back({prompt, buttons, title});
      return answer;
    });
  }
  ~AppointmentTest() override {
    // The recording function holds this fixture's address, so it must be gone before boxes and
    // answer are destroyed.
    SetMessageBoxFunction(previousBox_);
    ResetSettingsCaches();
  }
  static std::string log() {
    std::ifstream in(win::windowsToHost(LogFilePath()), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string writeTemp(const std::string& name, const std::string& bytes) {
    const std::string path = win::Environ("TEMP") + "\\" + name;
    const std::filesystem::path host = win::windowsToHost(path);
    std::filesystem::create_directories(host.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // caller gets the path.
    std::ofstream(host, std::ios::binary) << bytes;
    return path;
  }
  static void set(const char* section, const char* key, const std::string& value) { WriteSetting(kSettingsApp, section, key, value); }

  win::ScopedPrefix prefix;
  win::ScopedEnv developerOff{"isTovRunning", nullptr};
  std::vector<ShownBox> boxes;
  int answer = 1;  // OK

 private:
  MessageBoxFunction previousBox_;
};

}  // namespace dayloom::test
