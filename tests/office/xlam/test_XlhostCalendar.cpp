// The xlhost binary: on a terminal the progress bar of "calendar" fills with the builds done and is
// cleared before the written path; the exit codes tell written, failed and a bad command line apart;
// "ovulation" needs a screen for its dialog, and the add-in forgets an unremembered cycle as xlhost ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/VbSettings.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"
#include "tests/support/BackgroundProgram.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/platform/outlook/OutlookFixture.h"
#include "tests/support/RunProgram.h"
#include "tools/install/Install.h"

namespace fs = std::filesystem;

namespace {

struct TerminalRun {
  int exitCode = -1;
  std::string screen;  // stdout and stderr as the terminal got them
};

TerminalRun runOnTerminal(const std::vector<std::string>& arguments) {
  int master = -1;
  struct winsize size {};
  size.ws_col = 100;
  size.ws_row = 24;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(DAYLOOM_XLHOST)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(DAYLOOM_XLHOST, argv.data());
    ::_exit(127);
  }
  TerminalRun run;
  if (pid < 0) return run;
  char buf[4096];
  for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) run.screen.append(buf, static_cast<std::size_t>(n));
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class Xlhost : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = prefix.root() / "work";
    fs::create_directories(dir);
  }
  void install() {
    dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
    ASSERT_EQ(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 2);
  }
  win::ScopedPrefix prefix;
  fs::path dir;
};

// The bar shows from the first report here (a long build on any machine); each drawn line of a
// month's own report shows the months before it done.
TEST_F(Xlhost, ALongBuildFillsTheBarWithTheMonthsDoneAndPrintsThePath) {
  install();
  const fs::path out = dir / "years.xlsx";
  win::ScopedEnv quiet("DAYLOOM_PROGRESS_QUIET_MS", "0");
  const TerminalRun run = runOnTerminal({"calendar", "monthly", "--month", "2027-01", "--months", "24", "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  const std::regex drawn("\r\033\\[K\\[(#*)(-*)>(-*)\\] +[0-9.]+s ([^\r]*)");
  std::size_t lines = 0, lastDone = 0, monthLines = 0;
  for (std::sregex_iterator it(run.screen.begin(), run.screen.end(), drawn), end; it != end; ++it, ++lines) {
    const std::smatch& m = *it;
    const std::size_t done = m[1].length();
    EXPECT_EQ(done + m[2].length() + 1 + m[3].length(), 24u) << m.str();
    EXPECT_GE(done, lastDone) << m.str();  // never back
    lastDone = done;
    std::smatch month;
    const std::string text = m[4];
    if (std::regex_search(text, month, std::regex("\\(([0-9]+) of 24\\)"))) {
      ++monthLines;
      EXPECT_EQ(done, static_cast<std::size_t>(std::stoi(month[1]) - 1)) << text;
    }
  }
  EXPECT_GT(monthLines, 0u) << run.screen;
  EXPECT_EQ(lastDone, 23u) << "the last month's share is the bar's last cell";
  EXPECT_GT(lines, monthLines);  // the builder's own reports are drawn too
  // The bar is cleared before the path is printed on a line of its own.
  EXPECT_NE(run.screen.find("\r\033[K" + out.string() + "\r\n"), std::string::npos) << run.screen;
  EXPECT_TRUE(fs::exists(out));
}

TEST_F(Xlhost, ExitCodesOfBadCommandLinesAndAMissingAddin) {
  testing::internal::CaptureStderr();
  const auto noAddin = testsupport::runProgram(DAYLOOM_XLHOST, {"calendar", "monthly"});
  install();
  const auto bad = testsupport::runProgram(DAYLOOM_XLHOST, {"calendar", "weekly", "--weeks", "0"});
  const auto unwritable = testsupport::runProgram(DAYLOOM_XLHOST, {"calendar", "weekly", "--from", "2027-03-01", "--out", (dir / "none" / "x.xlsx").string()});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(noAddin.exitCode, 1);
  const std::string startup = win::windowsToHost(win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Excel\\XLSTART")).string();
  EXPECT_NE(err.find("Dayloom add-in not found in "), std::string::npos) << err;
  EXPECT_NE(err.find(" or " + startup + "; run scripts/run once\n"), std::string::npos) << err;
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_EQ(noAddin.out + bad.out + unwritable.out, "");
}

// The dialog needs a screen: without one xlhost says so as every windowed program here does.
// Values saved with "Dont Remember Settings." on are gone once xlhost has ended; others stay.
TEST_F(Xlhost, OvulationNeedsAScreenForItsDialogAndForgetsAnUnrememberedCycleAtTheEnd) {
  install();
  win::ScopedEnv noDisplay{"DISPLAY", nullptr};
  const auto noScreen = testsupport::runProgram(DAYLOOM_XLHOST, {"ovulation"}, true);
  EXPECT_EQ(noScreen.exitCode, 1);
  EXPECT_EQ(noScreen.out, "ovulation: No X display: DISPLAY is not set; windows need an X server (a desktop, or xvfb-run)\n");

  auto stored = [](const char* key) { return win::GetSetting("Dayloom", "FormOvulation", key, "<none>"); };
  for (const char* dontRemember : {"0", "1"}) {
    SCOPED_TRACE(dontRemember);
    win::SaveSetting("Dayloom", "FormOvulation", "CheckDontRemember", dontRemember);
    const auto saved = testsupport::runProgram(DAYLOOM_XLHOST, {"ovulation", "--last-period", "2027-03-01", "--cycle", "30"});
    EXPECT_EQ(saved.exitCode, 0);
    const bool forgotten = dontRemember == std::string("1");
    EXPECT_EQ(saved.out.find("forgotten when xlhost ends") != std::string::npos, forgotten) << saved.out;
    for (const char* key : {"TextDuration", "TextDisDuration", "TextLeteal", "LabelLastODate", "LabelLastODateV"})
      EXPECT_EQ(stored(key) == "<none>", forgotten) << key;
    EXPECT_EQ(stored("CheckDontRemember"), dontRemember);
  }
}

// Input from /dev/null, as a scheduled job or a pipe gives it; stdout and stderr captured together.
testsupport::ProgramRun runWithoutInput(const std::vector<std::string>& arguments) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(fds[1], STDOUT_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    ::close(fds[0]);
    std::vector<char*> argv{const_cast<char*>(DAYLOOM_XLHOST)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(DAYLOOM_XLHOST, argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  testsupport::ProgramRun run;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A CSV whose start dates cannot be read asks whether to open the log. Nobody is there to answer
// a batch run: the question takes its Cancel and no program is started, display or not.
TEST_F(Xlhost, ABatchRunStartsNoProgramFromAQuestionNobodyAnswered) {
  install();
  const fs::path bin = dir / "bin", opened = dir / "opened.txt";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$@\" >> '" << opened.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  win::ScopedEnv onPath{"PATH", path.c_str()};
  const fs::path csv = dir / "bad.csv";
  std::ofstream(csv) << "Subject,Start Date\nDentist,not a date\n";
  for (const char* display : {":99", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(display ? display : "no display");
    win::ScopedEnv env{"DISPLAY", display};
    const auto run = runWithoutInput({"calendar", "weekly", "--from", "2027-03-01", "--csv", csv.string(), "--out", (dir / "w.xlsx").string()});
    EXPECT_NE(run.out.find("Open log file in seperate Window now? [Cancel: nobody to answer]"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(opened)) << "a program was started";
  }
}

// Two runs into one workbook at once, three times: each run's twelve sheets land, or the run that
// found the workbook taken says so and changes nothing. Never both "written" with one run's lost.
TEST_F(Xlhost, TwoRunsIntoOneWorkbookLoseNothing) {
  install();
  const fs::path book = dir / "shared.xlsx";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      excel::Application app;
      excel::Workbook& mine = app.Workbooks().Add();
      mine.Worksheets()(1).setName("Mine");
      mine.Worksheets()(1).Range("A1").setValue(vb::Variant(42));
      mine.SaveAs(win::hostToWindows(book));
    }
    const std::vector<std::string> args = {"calendar", "monthly", "--year", std::to_string(2027 + round), "--into", book.string()};
    testsupport::BackgroundProgram first(DAYLOOM_XLHOST, args, dir / "first.txt");
    testsupport::BackgroundProgram second(DAYLOOM_XLHOST, args, dir / "second.txt");
    ASSERT_TRUE(first.ended(std::chrono::seconds(120)));
    ASSERT_TRUE(second.ended(std::chrono::seconds(120)));
    excel::Application app;
    excel::Workbook& result = app.Workbooks().Open(win::hostToWindows(book), true);
    const std::size_t sheets = result.Worksheets().items().size();
    EXPECT_EQ(result.Worksheets()("Mine").Range("A1").Value(), vb::Variant(42));
    const int refused = (first.exitCode() == 1) + (second.exitCode() == 1);
    EXPECT_EQ(first.exitCode() + second.exitCode(), refused) << first.output() << second.output();
    if (refused == 0) {
      EXPECT_EQ(sheets, 25u);
    } else {
      EXPECT_EQ(refused, 1);
      EXPECT_EQ(sheets, 13u);
      EXPECT_NE((first.output() + second.output()).find("calendar: 'shared.xlsx' is locked for editing by another Dayloom\n"),
                std::string::npos);
    }
    EXPECT_FALSE(fs::exists(dir / "~$shared.xlsx"));
  }
}

// Feeds that fail are each one line on stderr, by scheme and host only, with the reason, on every
// run (the library's own box shows once a minute at most); the calendar is built all the same.
TEST_F(Xlhost, EachFailedFeedIsOneLineAndTheCalendarIsStillBuilt) {
  install();
  testing_http::LocalHttpServer server;  // no routes: every address is a 404
  const std::string closed = "127.0.0.1:" + std::to_string(testing_http::closedPort());
  const fs::path out = dir / "feeds.xlsx";
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    fs::remove(out);
    const auto result = testsupport::runProgram(
        DAYLOOM_XLHOST, {"calendar", "weekly", "--from", "2027-03-01", "--ical", server.url("/private-TOKEN/basic.ics"), "--ical",
                         "http://" + closed + "/private-TOKEN/x.ics", "--ical", "webcal://" + closed + "/cal.ics", "--out", out.string()},
        true);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_TRUE(fs::exists(out));
    EXPECT_NE(result.out.find("\ncalendar: iCal feed http://127.0.0.1: HTTP 404\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\ncalendar: iCal feed http://127.0.0.1: A connection with the server could not be established\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\ncalendar: iCal feed https://127.0.0.1: A connection with the server could not be established\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("private-TOKEN"), std::string::npos) << result.out;
  }
}

TEST_F(Xlhost, HelpGoesToStdoutAndEndsWell) {
  install();
  const struct {
    std::vector<std::string> args;
    std::string starts;
  } cases[] = {
      {{"--help"}, "usage: xlhost dump FILE\n"},
      {{"-h"}, "usage: xlhost dump FILE\n"},
      {{"dump", "--help"}, "usage: xlhost dump FILE\n"},
      {{"copy", "a.xlsx", "-h"}, "usage: xlhost copy IN OUT\n"},
      {{"calendar", "monthly", "--help"}, "usage: xlhost calendar monthly"},
      {{"gather", "-h"}, "usage: xlhost gather"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const auto run = testsupport::runProgram(DAYLOOM_XLHOST, c.args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind(c.starts, 0), 0u) << run.out;
  }
  const auto all = testsupport::runProgram(DAYLOOM_XLHOST, {"--help"});
  for (const char* command : {"xlhost calendar weekly", "xlhost holidays", "xlhost picker", "xlhost ovulation"})
    EXPECT_NE(all.out.find(command), std::string::npos) << command;
}

}  // namespace

namespace {

// The table with the Outlook calendars: saved as the dialogs save them, the rows in the calendar's
// style, their additional data in the Outlook columns.
TEST_F(Xlhost, ATableWithOutlookCalendars) {
  install();
  const fs::path store = outlooktest::buildStore(dir / "store");
  win::ScopedEnv storeEnv{"DAYLOOM_OUTLOOK_STORE", store.string().c_str()};
  win::ScopedEnv zone{"TZ", "Europe/Berlin"};
  win::SaveSetting("Dayloom", "FormOutlookOptions_Work", "CheckShowAddDataE", "1");
  const fs::path out = dir / "table.xlsx";
  const auto run = testsupport::runProgram(DAYLOOM_XLHOST, {"calendar", "table", "--from", "2025-03-17", "--to", "2025-03-19", "--outlook",
                                                            "--outlook-calendar", "Work", "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(win::GetSetting("Dayloom", "FormInsertCalendar", "CheckImportOutlook"), "True");
  EXPECT_EQ(win::GetSetting("Dayloom", "FormOutlookOptions", "List1E"), "Work");
  EXPECT_EQ(win::GetSetting("Dayloom", "FormInsertCalendar", "ListType"), "Spreadsheet Table");
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Open(win::hostToWindows(out), true);
  const excel::Worksheet sheet = book.Worksheets()(1);
  std::optional<excel::Range> review;
  for (long r = 1; r <= 20 && !review; ++r)
    for (long c = 1; c <= 10 && !review; ++c)
      if (sheet.Cells(r, c).Text() == "Review") review = sheet.Cells(r, c);
  ASSERT_TRUE(review);
  EXPECT_EQ(review->Style().Name().rfind("Dayloom_OLWork_", 0), 0u) << review->Style().Name();
  bool recurring = false;
  for (long c = 1; c <= 20; ++c) recurring = recurring || sheet.Cells(review->Row(), c).Text() == "False";
  EXPECT_TRUE(recurring);  // the additional data's recurrence column
}

}  // namespace
