// The xlhost binary running "calendar": on a terminal the progress bar is drawn and cleared around
// the written path; the exit codes tell written, failed and a bad command line apart.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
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

// Six years of months outlast, with room to spare on a fast machine, the half second a build runs
// before the bar shows.
TEST_F(Xlhost, ALongBuildDrawsTheBarOnATerminalAndPrintsThePath) {
  install();
  const fs::path out = dir / "years.xlsx";
  const TerminalRun run = runOnTerminal({"calendar", "monthly", "--month", "2027-01", "--months", "72", "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_NE(run.screen.find("\r\033[K[#-----------]"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("Building "), std::string::npos);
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
  EXPECT_NE(err.find("Dayloom add-in not found in " + startup + "; run scripts/run once\n"), std::string::npos) << err;
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_EQ(noAddin.out + bad.out + unwritable.out, "");
}

}  // namespace
