/*
 * Supplies a fixture that answers message boxes with 1, keeps their prompts and runs under New
 * York time whatever zone the machine has. SetUp installs the recording function and TearDown
 * detaches it, while the prefix and the zone last as long as the fixture object. Tests run their
 * code in between and read the outcome from boxes and log().
 */
#pragma once
// What the appointment tests share: a private prefix, recorded message boxes, the log's text and a
// pinned machine zone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Translation.h"
#include "platform/ical/Civil.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace dayloom::testing_appointments {

inline vb::Date at(int y, int mo, int d, int h = 0, int mi = 0) { return ical::toSerial(ical::civilSeconds(y, mo, d, h, mi)); }

inline std::string fixture(const std::string& name) {
  return win::hostToWindows(std::filesystem::path(DAYLOOM_ICS_FIXTURES) / name);
}

// TZ for the scope; restored afterwards.
class ScopedTz {
 public:
  explicit ScopedTz(const char* tz) {
    // The old value is copied because setenv may invalidate the pointer getenv returned; no value
    // at all is remembered apart from an empty one.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", tz, 1);
  }
  ~ScopedTz() {
    if (previous_) setenv("TZ", previous_->c_str(), 1);
    else unsetenv("TZ");
  }

 private:
  std::optional<std::string> previous_;
};

class AppointmentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxFunction([this](const std::string& prompt, int, const std::string&, const std::string&, int) {
      boxes.push_back(prompt);
      return 1;
    });
  }
  // The function set in SetUp captures this, so it must not stay installed once the fixture is
  // gone.
  void TearDown() override { SetMessageBoxFunction(nullptr); }

  std::string log() const {
    std::ifstream in(win::windowsToHost(LogFilePath()));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  win::ScopedPrefix prefix;
  ScopedTz tz{"America/New_York"};
  std::vector<std::string> boxes;
};

}  // namespace dayloom::testing_appointments
