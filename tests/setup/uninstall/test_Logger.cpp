// The uninstaller's log: seconds in the user's separators, and messages of the same tenth of a
// second on one line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/vb/Clock.h"
#include "platform/vb/Locale.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "setup/uninstall/Logger.h"

namespace dayloom::uninstall {
namespace {

std::string readLog() {
  std::ifstream in(win::windowsToHost(win::Environ("TEMP") + "\\DayloomV4UninstallLog.txt"), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LoggerTest : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix_;
  vb::ScopedManualClock clock_{46000.5};
};

TEST_F(LoggerTest, SecondsInTheUsersSeparators) {
  struct Case {
    const char* locale;
    std::uint32_t ms;
    const char* text;
  };
  // The whole seconds are padded to four digits and grouped, with three decimals: 61500 ms is 61.5
  // s, which gives "0.061,500" with the Spanish separators.
  for (const Case& c : {Case{"en-US", 0, "0,000.000"}, Case{"en-US", 1234, "0,001.234"}, Case{"en-US", 1234567, "1,234.567"},
                        Case{"de-DE", 1234567, "1.234,567"}, Case{"es-ES", 61500, "0.061,500"}}) {
    const vb::ScopedLocale locale(c.locale);
    // The timer starts when the logger is built. The clock runs on from case to case, so a logger
    // made outside the loop would add up the earlier times.
    Logger logger;
    clock_->advanceMs(c.ms);
    EXPECT_EQ(logger.endtimer(), c.text) << c.locale << " " << c.ms;
  }
}

TEST_F(LoggerTest, MessagesOfOneTenthShareALineAndANewLoggerStartsAnEmptyFile) {
  {
    Logger earlier;
    earlier.LogMsg("from an earlier run");
  }
  Logger logger;
  EXPECT_EQ(readLog(), "");
  clock_->advanceMs(50);
  // Tenths are cut off and not rounded: 0.050 and 0.090 both fall in tenth 0, while 0.110 falls in
  // tenth 1. With rounding, 0.090 and 0.110 would share a line.
  logger.LogMsg("Ran OfficeRunCheck ");
  clock_->advanceMs(40);  // 0.090: same tenth
  logger.LogMsg("1");
  clock_->advanceMs(20);  // 0.110: the next tenth
  logger.LogMsg("6");
  clock_->advanceMs(2000);
  logger.LogMsg("15");
  logger.LogMsg("Uninstall completed");
  // The line break comes before a new line and not after it, so the file begins with one. A line
  // keeps the time of its first message, and later ones follow after a comma.
  EXPECT_EQ(readLog(), "\n0,000.050: Ran OfficeRunCheck , 1\n0,000.110: 6\n0,002.110: 15, Uninstall completed");
}

TEST_F(LoggerTest, AMissingTemporaryFolderLosesTheLineOnly) {
  const win::ScopedEnv temp("TEMP", "C:\\No\\Such\\Folder");
  Logger logger;
  logger.LogMsg("lost");
  // The clock has not moved, so the timer reads zero. Reaching this line also shows that the
  // failed write threw nothing.
  EXPECT_EQ(logger.endtimer(), "0,000.000");
  EXPECT_FALSE(std::ifstream(win::windowsToHost("C:\\No\\Such\\Folder\\DayloomV4UninstallLog.txt")).good());
}

}  // namespace
}  // namespace dayloom::uninstall
