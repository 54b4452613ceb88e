#include "addin/shared/GoodAnyProject_Programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LogFileText.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProject_Web.h"
#include "addin/shared/Settings.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Locale.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/ProcessRecorder.h"
#include "platform/win/WScriptShell.h"

namespace dayloom {
namespace {

constexpr const char* kUserBrowserKey = "HKEY_CURRENT_USER\\Software\\Classes\\http\\shell\\open\\command\\";
constexpr const char* kMachineBrowserKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\http\\shell\\open\\command\\";
constexpr const char* kFirefox = "\"C:\\Program Files\\Mozilla Firefox\\firefox.exe\" -osint -url \"%1\"";
constexpr const char* kExplorer = "\"C:\\Program Files\\Internet Explorer\\iexplore.exe\" %1";

TEST(BrowserCommandLine, RewritesTheRegisteredCommandForOnePage) {
  const std::string page = "https://example.com/holidays?c=es-ES";
  struct Case {
    std::string registered;
    std::string commandLine;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {kFirefox, "\"C:\\Program Files\\Mozilla Firefox\\firefox.exe\" \"" + page + "\"", {page}},
      {"\"C:\\Browser\\browser.exe\" --new-window \"%1\"", "\"C:\\Browser\\browser.exe\" --new-window " + page,
       {"--new-window", page}},
      {"\"C:\\Browser\\browser.exe\" -OSINT -URL \"%1\"", "\"C:\\Browser\\browser.exe\" \"" + page + "\"", {page}},
      // Without the placeholder "-osint " stays.
      {"\"C:\\Browser\\browser.exe\" -osint -url", "\"C:\\Browser\\browser.exe\" -osint \"" + page + "\"",
       {"-osint", page}},
      {"C:\\Browser\\browser.exe", "C:\\Browser\\browser.exe " + page, {page}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browserCommandLine(c.registered, page), c.commandLine) << c.registered;
    EXPECT_EQ(browserLaunch(c.registered, page).arguments, c.arguments) << c.registered;
  }
}

// An opener that takes its time, as a slow browser start does.
class SlowOpener : public win::ProcessRecorder {
 public:
  explicit SlowOpener(vb::ManualClock& clock) : clock_(clock) {}
  void open(const std::string& target) override {
    clock_.advanceMs(delayMs);
    ProcessRecorder::open(target);
  }
  std::uint32_t delayMs = 0;

 private:
  vb::ManualClock& clock_;
};

class BrowserTest : public ::testing::Test {
 protected:
  void registerBrowser(const char* key, const std::string& command) { win::WScriptShell().RegWrite(key, vb::Variant(command)); }
  std::string setting(const char* key) { return ReadSetting(kSettingsApp, "Dayloom", key, ""); }
  std::string logText() const { return fakes::logFileText(); }

  win::ScopedPrefix prefix;
  vb::ScopedManualClock clock{vb::DateSerial(2026, 12, 17) + 0.5};
  std::shared_ptr<SlowOpener> opener = std::make_shared<SlowOpener>(*clock);
  win::ScopedProcessRunner runner{opener};
};

TEST_F(BrowserTest, ThePageReachesTheOpenerAsOneEncodedArgumentWhateverIsRegistered) {
  const std::string page = "https://example.com/a b?q=\"x\"";
  const std::string encoded = "https://example.com/a%20b?q=%22x%22";
  openURLInBrowser(page);  // nothing registered: the shell
  registerBrowser(kMachineBrowserKey, kFirefox);
  openURLInBrowser(page);  // a browser of the machine
  registerBrowser(kUserBrowserKey, "x");  // too short to count: the machine's still serves
  openURLInBrowser(page);
  EXPECT_EQ(opener->opened(), (std::vector<std::string>{encoded, encoded, encoded}));
  EXPECT_TRUE(opener->started().empty());
}

TEST_F(BrowserTest, OnlyWebAddressesGoToTheBrowser) {
  registerBrowser(kUserBrowserKey, kFirefox);
  for (const char* target : {"file:///etc/passwd", "javascript:alert(1)", "C:\\Windows\\notepad.exe", "ftp://example.com/"})
    openURLInBrowser(target);
  EXPECT_TRUE(opener->opened().empty());
  EXPECT_TRUE(opener->started().empty());
  EXPECT_NE(logText().find("openURLInBrowser: not a web address"), std::string::npos);
}

TEST_F(BrowserTest, AnAddressWithoutASchemeOpensAsHttpAsTheProbeTakesIt) {
  registerBrowser(kUserBrowserKey, kFirefox);
  for (const char* target : {"www.example.com/holidays/uk", "localhost:8080", "example.com"}) {
    openURLInBrowser(target);
    EXPECT_EQ(withDefaultScheme(target), std::string("http://") + target);
  }
  EXPECT_EQ(opener->opened(),
            (std::vector<std::string>{"http://www.example.com/holidays/uk", "http://localhost:8080", "http://example.com"}));
  // What is no host name stays as it is, and the browser still refuses it.
  for (const char* target : {"C:\\Windows\\notepad.exe", "javascript:alert(1)", "https://example.com/x"})
    EXPECT_EQ(withDefaultScheme(target), target);
}

TEST_F(BrowserTest, ASlowOpenThroughTheShellIsRememberedInWholeSeconds) {
  registerBrowser(kUserBrowserKey, kExplorer);
  struct Case {
    const char* locale;
    std::uint32_t delayMs;
    const char* stored;
    const char* date;
  };
  const Case cases[] = {
      {"en-US", 4000, "", ""},  // not slow: nothing stored
      {"en-US", 4700, "4", "12/17/2026"},
      {"en-US", 4900, "4", "12/17/2026"},  // a stored 4 is not slow, so the shell is timed again
      {"es-ES", 6200, "6", "17/12/2026"},  // the stopwatch answers "6,2" there
  };
  for (const Case& c : cases) {
    vb::ScopedLocale locale(c.locale);
    opener->delayMs = c.delayMs;
    openURLInBrowser("http://example.com/");
    EXPECT_EQ(setting("TimeToOpenURL"), c.stored) << c.delayMs;
    EXPECT_EQ(setting("TimeToOpenURL_LastTry"), c.date) << c.delayMs;
  }
  EXPECT_TRUE(isBrowserSlowRecently());
  // From now on the command line is used: a slower open is no longer timed.
  opener->delayMs = 9000;
  openURLInBrowser("http://example.com/");
  EXPECT_EQ(setting("TimeToOpenURL"), "6");
  EXPECT_EQ(opener->opened().size(), 5u);
}

TEST_F(BrowserTest, ASlowOpenCountsForSixtyDays) {
  struct Case {
    const char* seconds;
    double daysAgo;
    bool slow;
  };
  const Case cases[] = {
      {"5", 59, true}, {"5", 61, false}, {"9", 0, true}, {"5", 60, false}, {"4", 1, false}, {"many", 1, false},
  };
  for (const Case& c : cases) {
    WriteSetting(kSettingsApp, "Dayloom", "TimeToOpenURL", c.seconds);
    WriteSetting(kSettingsApp, "Dayloom", "TimeToOpenURL_LastTry", vb::CStr(vb::Variant::date(vb::Today() - c.daysAgo)));
    EXPECT_EQ(isBrowserSlowRecently(), c.slow) << c.seconds << " " << c.daysAgo;
  }
  WriteSetting(kSettingsApp, "Dayloom", "TimeToOpenURL_LastTry", "not a date");
  EXPECT_FALSE(isBrowserSlowRecently());
}

TEST_F(BrowserTest, ShellOpenTellsWhetherTheShellTookTheTarget) {
  EXPECT_TRUE(shellOpenAndWait("https://example.com/page", true));  // nothing to wait for
  EXPECT_FALSE(shellOpenAndWait("C:\\nowhere\\dylv4Log.log", false));
  EXPECT_FALSE(shellOpenAndWait("mailto:someone@example.com", false));
  EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://example.com/page"});

  // A program of ours starts in the library's folder.
  EXPECT_TRUE(shellOpenAndWait("Dayloom.exe", true));
  ASSERT_EQ(opener->started().size(), 1u);
  EXPECT_EQ(opener->started()[0].launch.workingFolder, win::AppPath("DayloomV4") + "\\");
  EXPECT_EQ(opener->started()[0].launch.showCommand, 1);
}

}  // namespace
}  // namespace dayloom
