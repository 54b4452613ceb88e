#include "addin/shared/ClassTimer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "addin/shared/ErrorsAndLogger.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Codepage.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Locale.h"
#include "platform/win/Paths.h"
#include "platform/win/Environment.h"
#include "platform/win/Prefix.h"

namespace dayloom {
namespace {

using win::ScopedEnv;

class ClassTimerTest : public ::testing::Test {
 protected:
  std::string logText() const {
    std::ifstream in(win::windowsToHost(LogFilePath()), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return vb::decodeCp1252(bytes.str());
  }
  bool logExists() const { return std::filesystem::exists(win::windowsToHost(LogFilePath())); }
  // The text of the log's last entry: after the date-time and its TAB, up to the CR LF.
  std::string lastEntry() const {
    const std::string log = logText();
    const std::size_t end = log.rfind("\r\n");
    const std::size_t start = log.rfind("\r\n", end - 1);
    const std::string line = log.substr(start + 2, end - start - 2);
    return line.substr(line.find('\t') + 1);
  }

  win::ScopedPrefix prefix_;
  vb::ScopedLocale locale_{"en-US"};
  vb::ScopedManualClock clock_{vb::DateSerial(2024, 3, 4) + vb::TimeSerial(9, 0, 0)};
  ScopedEnv speedTest_{"QV_SpeedTest", nullptr};
  ScopedEnv temp_{"TEMP", nullptr}, tempMixed_{"Temp", nullptr}, tmp_{"TMP", nullptr};
};

TEST_F(ClassTimerTest, ElapsedTimeAsRegionalNumberText) {
  ClassTimer timer;
  clock_->advanceMs(2500);
  EXPECT_EQ(timer.ElapsedTimer(), "2.5");  // before any start: the counter's own count
  timer.StartTimer();
  struct Step {
    std::uint32_t ms;
    const char* text;
  };
  for (const Step& step : {Step{0, "0"}, Step{250, "0.25"}, Step{1250, "1.5"}, Step{500, "2"}, Step{1, "2.001"}}) {
    clock_->advanceMs(step.ms);
    EXPECT_EQ(timer.ElapsedTimer(), step.text);
  }
  vb::ScopedLocale german("de-DE");
  EXPECT_EQ(timer.ElapsedTimer(), "2,001");
}

TEST_F(ClassTimerTest, IntervalSurvivesTheCounterWrapping) {
  for (std::uint32_t beforeStart : {0xFFFFFFFFu - 500u, 0x7FFFFFFFu - 500u}) {
    vb::ScopedManualClock clock(0);
    clock->advanceMs(beforeStart);
    ClassTimer timer;
    timer.StartTimer();
    clock->advanceMs(1500);
    EXPECT_EQ(timer.ElapsedTimer(), "1.5") << beforeStart;
  }
}

TEST_F(ClassTimerTest, ElapsedPlusResetRestarts) {
  ClassTimer timer;
  timer.StartTimer();
  clock_->advanceMs(3000);
  EXPECT_EQ(timer.ElapsedTimer_plus_reset(), "3");
  clock_->advanceMs(1000);
  EXPECT_EQ(timer.ElapsedTimer(), "1");
}

TEST_F(ClassTimerTest, ReportIsPublishedOnlyInSpeedTestMode) {
  ClassTimer timer;
  timer.StartTimer();
  clock_->advanceMs(1000);
  timer.recordTimePerformance("Styles");
  clock_->advanceMs(2000);
  timer.recordTimePerformance("Fill");

  timer.publishPerformance();
  EXPECT_FALSE(logExists());

  ScopedEnv speedTest("QV_SpeedTest", "1");
  timer.publishPerformance();  // the report kept both lines
  EXPECT_EQ(lastEntry(), "Styles: 1\nFill: 3\n\tpublishPerformance");

  clock_->advanceMs(2000);  // restarted by the publication, with an empty report
  timer.recordTimePerformance("Next");
  timer.publishPerformance();
  EXPECT_EQ(lastEntry(), "Next: 2\n\tpublishPerformance");
}

}  // namespace
}  // namespace dayloom
