#include "addin/shared/ErrorsAndLogger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "addin/shared/Globals.h"
#include "FakeExcel.h"
#include "addin/shared/Translation.h"
#include "addin/shared/UserInfo.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Codepage.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"
#include "platform/win/Paths.h"
#include "platform/win/Environment.h"
#include "platform/win/Prefix.h"
#include "platform/win/SystemInfo.h"

namespace dayloom {
namespace {

using win::ScopedEnv;

std::vector<std::string> splitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
    lines.push_back(text.substr(from, at - from));
  }
  if (from < text.size()) lines.push_back(text.substr(from));  // an unterminated tail
  return lines;
}

class LoggerTest : public ::testing::Test {
 protected:
  static constexpr const char* kNowText = "12/16/2024 1:05:03 PM";

  std::filesystem::path logFile() const { return win::windowsToHost(LogFilePath()); }
  bool logExists() const { return std::filesystem::exists(logFile()); }
  std::string logText() const {
    std::ifstream in(logFile(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return vb::decodeCp1252(bytes.str());
  }
  std::vector<std::string> logLines() const { return splitCrLf(logText()); }
  std::string lastTimePost() const { return ReadSetting("Dayloom", "ErrorsAndLogger", "LastTimePost", ""); }
  void setLastTimePost(vb::Date when) {
    WriteSetting("Dayloom", "ErrorsAndLogger", "LastTimePost", vb::CStr(vb::Variant::date(when)));
  }
  vb::Date now() const { return vb::Now(); }

  win::ScopedPrefix prefix_;
  vb::ScopedLocale locale_{"en-US"};
  vb::ScopedManualClock clock_{vb::DateSerial(2024, 12, 16) + vb::TimeSerial(13, 5, 3)};
  ScopedEnv developer_{"isTovRunning", nullptr};
  // The emulated machine's own temporary folder, whatever the host's environment says.
  ScopedEnv temp_{"TEMP", nullptr}, tempMixed_{"Temp", nullptr}, tmp_{"TMP", nullptr};
};

TEST_F(LoggerTest, NewLogStartsWithTheTwoHeaderLines) {
  WriteSetting("Dayloom", "Dayloom", "ExcelVersion", "16");
  WriteSetting("Dayloom", "Dayloom", "WordVersion", "16");
  ASSERT_FALSE(logExists());

  WriteLog("first entry", "Somewhere");

  const auto lines = logLines();
  ASSERT_EQ(lines.size(), 3u) << logText();
  const std::string versionPart = " Windows Version:" + getWindowsVersionName();
  EXPECT_EQ(lines[0].rfind(std::string(kNowText) + ": Excel Version:16 Build:\t Word Version:16\t Dayloom Version: ", 0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[0].substr(lines[0].size() - versionPart.size()), versionPart);
  EXPECT_EQ(lines[1], "PC Locale: United States (United States), and PC Language: English (English).");
  EXPECT_EQ(lines[2], std::string(kNowText) + "\tfirst entry\tSomewhere");
  EXPECT_EQ(logText().substr(logText().size() - 2), "\r\n");
  EXPECT_EQ(lastTimePost(), kNowText);
}

TEST_F(LoggerTest, RestartsOnlyWhenTheLastEntryIsMoreThanThreeDaysOld) {
  struct Case {
    const char* name;
    std::optional<double> ageDays;  // nullopt: LastTimePost missing
    const char* storedText;         // used instead of an age when given
    bool restarts;
  };
  const Case cases[] = {
      {"two days", 2.0, nullptr, false},
      {"exactly three days", 3.0, nullptr, false},
      {"three days and a second", 3.0 + 1.0 / 86400, nullptr, true},
      {"missing", std::nullopt, nullptr, true},
      {"unreadable", std::nullopt, "not a date", true},
      {"in the future", -1.0, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLog("old entry");
    vb::resumeNext([] { RemoveSetting("Dayloom", "ErrorsAndLogger", "LastTimePost"); });
    if (c.ageDays) setLastTimePost(now() - *c.ageDays);
    if (c.storedText) WriteSetting("Dayloom", "ErrorsAndLogger", "LastTimePost", c.storedText);

    WriteLog("new entry");

    const auto lines = logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::string(kNowText) + "\tnew entry");
    const bool hasOld = logText().find("old entry") != std::string::npos;
    EXPECT_EQ(hasOld, !c.restarts);
    if (c.restarts) {
      EXPECT_EQ(lines.size(), 3u);
      EXPECT_EQ(lines[1].rfind("PC Locale: ", 0), 0u);
    }
    EXPECT_EQ(lastTimePost(), kNowText);
  }
}

TEST_F(LoggerTest, AMissingFileStartsAfreshEvenWhenTheLastEntryIsRecent) {
  WriteLog("one");
  std::filesystem::remove(logFile());
  WriteLog("two");
  const auto lines = logLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], std::string(kNowText) + "\ttwo");
}

TEST_F(LoggerTest, EntryLineFormat) {
  WriteLog("start");
  struct Case {
    const char *text, *location, *line;
  };
  const Case cases[] = {
      {"plain", "", "\tplain"},
      {"plain", "Module.Proc", "\tplain\tModule.Proc"},
      {"An Error happened", "", "\t>>>>>> An Error happened"},
      {"ERR: file locked", "Proc", "\tERR: file locked\tProc"},
      {"ok", "errorHandler", "\tok\terrorHandler"},  // the location is not looked at for the mark
      {"naïve café", "", "\tnaïve café"},
  };
  for (const auto& c : cases) {
    WriteLog(c.text, c.location);
    EXPECT_EQ(logLines().back(), std::string(kNowText) + c.line);
  }
}

TEST_F(LoggerTest, LogIsWrittenInTheAnsiCodePage) {
  WriteLog("café");
  std::ifstream in(logFile(), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_NE(bytes.str().find("caf\xE9\r\n"), std::string::npos);
}

TEST_F(LoggerTest, AFailedWriteIsLostQuietlyAndStillRecordsTheTime) {
  std::filesystem::remove_all(logFile().parent_path());  // the temporary folder is gone
  EXPECT_NO_THROW(WriteLog("lost"));
  EXPECT_FALSE(logExists());
  EXPECT_EQ(lastTimePost(), kNowText);

  ScopedEnv temp("TEMP", "C:\\No\\Such\\Folder");
  EXPECT_NO_THROW(ReportError("lost too", "Proc"));
}

TEST_F(LoggerTest, LogLivesInTheTemporaryFolder) {
  const mode_t mask = ::umask(0);
  WriteLog("here");
  ::umask(mask);
  const auto log = win::driveC() / "Users" / win::userName() / "AppData/Local/Temp/dylv4Log.log";
  EXPECT_TRUE(std::filesystem::exists(log));
  // The prefix's own state: the owner's alone, whatever the umask lets other files be.
  EXPECT_EQ(std::filesystem::status(log).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  std::filesystem::create_directories(win::driveC() / "Logs");
  ScopedEnv temp("TEMP", "C:\\Logs");
  EXPECT_EQ(LogFilePath(), "C:\\Logs\\dylv4Log.log");
  WriteLog("there");
  EXPECT_TRUE(std::filesystem::exists(win::driveC() / "Logs/dylv4Log.log"));
}

TEST_F(LoggerTest, DebugLogWritesOnlyWhileTracingIsOn) {
  ResetSettingsCaches();
  WriteSetting("Dayloom", "Dayloom", "DebugMode", "0");
  DebugLog("hidden");
  EXPECT_FALSE(logExists());
  EXPECT_EQ(lastTimePost(), "");

  WriteSetting("Dayloom", "Dayloom", "DebugMode", "1");
  clock_->advanceSeconds(3);
  DebugLog("trace");
  EXPECT_EQ(logLines().back().substr(logLines().back().find('\t')), "\ttrace");
}

TEST_F(LoggerTest, DeveloperLogWritesOnlyInDeveloperMode) {
  DeveloperLog("hidden");
  EXPECT_FALSE(logExists());
  ScopedEnv developer("isTovRunning", "1");
  DeveloperLog("visible");
  EXPECT_EQ(logLines().back(), std::string(kNowText) + "\tTov Only Msg: visible");
}

// The forms layer's screenless backend, which records the message boxes shown.
struct ScopedHeadless {
  ScopedHeadless() : previous(forms::Runtime::instance().setBackend(ui)) {}
  ~ScopedHeadless() { forms::Runtime::instance().setBackend(previous); }
  std::shared_ptr<forms::Headless> ui = std::make_shared<forms::Headless>();
  std::shared_ptr<forms::Backend> previous;
};

TEST_F(LoggerTest, ReportErrorClosesProgressAndLogsWithoutABox) {
  ScopedHeadless screen;
  fakes::FakeExcel host;
  ReportError("Subscript out of range", "insertMonthlyCalendar", &host);
  ASSERT_EQ(host.macros.size(), 1u);
  EXPECT_EQ(host.macros[0].name, "close_DayloomFormStatus");
  EXPECT_TRUE(host.macros[0].arguments.empty());
  EXPECT_TRUE(screen.ui->messageBoxes().empty());
  EXPECT_EQ(logLines().back(), std::string(kNowText) + "\tERR: Subscript out of range\tinsertMonthlyCalendar");

  fakes::FakeExcel failing;
  failing.failing = {"Run"};
  ReportError("Type error", "", &failing);
  EXPECT_EQ(logLines().back(), std::string(kNowText) + "\t>>>>>> ERR: Type error");

  ReportError("no host", "Proc");
  EXPECT_EQ(logLines().back(), std::string(kNowText) + "\tERR: no host\tProc");
}

TEST_F(LoggerTest, ReportErrorShowsTheBoxInDeveloperMode) {
  ScopedHeadless screen;
  screen.ui->answerMsgBox(forms::vbOK);
  ScopedEnv developer("isTovRunning", "1");
  ReportError("Overflow", "getHolidays");
  const auto& shown = screen.ui->messageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].prompt, "Error: Overflow\n\n\nLocation: getHolidays");
  EXPECT_EQ(shown[0].title, "DayloomV4");
  EXPECT_EQ(shown[0].buttons, forms::vbOKOnly);
  EXPECT_EQ(logLines().back(), std::string(kNowText) + "\tERR: Overflow\tgetHolidays");
}

TEST_F(LoggerTest, AddressesAreCutToSchemeAndHost) {
  const std::map<std::string, std::string> cases = {
      {"Feed https://calendar.example.com/calendar/ical/abc%40group/private-5e3f/basic.ics failed",
       "Feed https://calendar.example.com failed"},
      {"webcal://user:secret@cal.example.org:8443/feed.ics?token=xyz#frag", "webcal://cal.example.org"},
      {"a http://one.example/x and \"HTTPS://two.example?q=1\"", "a http://one.example and \"HTTPS://two.example\""},
      {"http://[::1]:8080/private", "http://[::1]"},
      {"no address :// here, nor C:\\Users\\me", "no address :// here, nor C:\\Users\\me"},
      {"file:///C:/Users/me/cal.ics", "file://"},
      // Without a scheme: the host alone, wherever the address stands.
      {"Feed calendar.example.com/ical/private-5e3f/basic.ics failed", "Feed calendar.example.com failed"},
      {"(url=Calendar.Example.com?token=xyz)", "(url=Calendar.Example.com"},
      {"user:pw@cal.example.org:8443", "cal.example.org"},
      {"127.0.0.1:8080/private/feed.ics and localhost:81/x", "127.0.0.1 and localhost"},
      // Words, file names, numbers and paths that only resemble an address stay whole.
      {"Opened dylv4Log.log and C:\\Users\\me\\UserDates.txt at 12.5/3 in www.example.com.",
       "Opened dylv4Log.log and C:\\Users\\me\\UserDates.txt at 12.5/3 in www.example.com."},
      {"Time: 10:30, host example.com: down", "Time: 10:30, host example.com: down"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(RedactUrls(text), expected) << text;

  WriteLog("Download of calendar.example.com/ical/private-TOKEN/basic.ics failed", "calendar.example.com/x?key=1");
  EXPECT_EQ(logLines().back(), std::string(kNowText) + "\tDownload of calendar.example.com failed\tcalendar.example.com");
  WriteLog("Download of https://user:pw@example.net/private/feed.ics failed", "https://example.net/p?key=1");
  const std::string log = logText();
  EXPECT_EQ(log.find("private"), std::string::npos);
  EXPECT_EQ(log.find("pw@"), std::string::npos);
  EXPECT_EQ(logLines().back(), std::string(kNowText) + "\tDownload of https://example.net failed\thttps://example.net");
}

// Several processes of ours append to the one file; entries longer than a pipe buffer must still
// arrive whole, each on its own line.
TEST_F(LoggerTest, EntriesOfConcurrentProcessesNeverInterleave) {
  WriteLog("before");  // the file and its time exist, so no writer restarts it
  constexpr int kProcesses = 6;
  constexpr int kEntries = 60;
  const std::string filler(5000, 'x');
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < kEntries; ++i) {
        WriteLog("P" + std::to_string(p) + " " + std::to_string(i) + " " + filler, "L" + std::to_string(p));
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const auto lines = logLines();
  ASSERT_EQ(lines.size(), 3u + kProcesses * kEntries);
  std::map<int, int> nextOf;  // each process's entries arrive in its own order
  for (std::size_t i = 3; i < lines.size(); ++i) {
    int p = -1, n = -1;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%*[^\t]\tP%d %d ", &p, &n), 2) << lines[i].substr(0, 80);
    const std::string expected = std::string(kNowText) + "\tP" + std::to_string(p) + " " + std::to_string(n) + " " +
                                 filler + "\tL" + std::to_string(p);
    ASSERT_EQ(lines[i], expected);
    EXPECT_EQ(n, nextOf[p]++);
  }
}

TEST(UserInfoTest, WindowsVersionNames) {
  struct Case {
    std::uint32_t platform, major, minor;
    const char* name;
  };
  const Case cases[] = {
      {1, 4, 0, "95"}, {1, 4, 10, "98"}, {1, 4, 90, "Millennium"}, {1, 4, 3, ""},   {2, 3, 51, "NT 351"},
      {2, 4, 0, "NT 40"}, {2, 5, 0, "2000"}, {2, 5, 1, "XP"},      {2, 6, 0, "Vista"}, {2, 6, 1, "7"},
      {2, 6, 3, "8"},  {2, 7, 0, "Unkn"}, {2, 10, 0, "10"},       {2, 11, 0, "Unknown"}, {3, 10, 0, "Failed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowsVersionName(c.platform, c.major, c.minor), c.name) << c.platform << " " << c.major << "." << c.minor;
  }
  EXPECT_EQ(getWindowsVersionName(), "10");
}

TEST(UserInfoTest, LocaleTextOfTheUserLocale) {
  vb::ScopedLocale locale("de-DE");
  EXPECT_EQ(GetLocaleText(win::LOCALE_SENGCOUNTRY), "Germany");
  EXPECT_EQ(GetLocaleText(win::LOCALE_SNATIVELANGNAME), "Deutsch");
  EXPECT_EQ(GetLocaleText(0x7FFF), "");
}

}  // namespace
}  // namespace dayloom
