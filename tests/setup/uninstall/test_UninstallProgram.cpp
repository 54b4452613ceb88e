// The built uninstaller as the outer setup runs it, without a display: its exit codes, what a
// damaged registry does to it, and a user's Excel and Word (xlhost and wordhost) that it leaves running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/com/RunningObjectTable.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Windows.h"
#include "setup/uninstall/Form1.h"
#include "tests/setup/uninstall/UninstallFixture.h"
#include "tests/support/NoDisplay.h"
#include "tests/support/RunProgram.h"
#include "tests/support/UserOfficeHost.h"

namespace dayloom::uninstall {
namespace {

using namespace testing;

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(UninstallProgram, RemovesAnInstallationAndEndsWithOne) {
  const testsupport::NoDisplay noDisplay;
  const win::ScopedPrefix prefix;
  const Installation installed = install();
  const auto run = testsupport::runProgram(DAYLOOM_UNINSTALLER, {}, true);
  EXPECT_EQ(run.exitCode, kDone) << run.out;
  EXPECT_EQ(run.out, "");
  for (const auto& f : installed.all()) EXPECT_FALSE(exists(f)) << f;
  EXPECT_FALSE(keyExists(win::Hive::LocalMachine, setup::kProductKey));
  EXPECT_TRUE(readLog().ends_with("15, Uninstall completed")) << readLog();
}

TEST(UninstallProgram, ADamagedRegistryIsNamedAndNothingIsRemoved) {
  const testsupport::NoDisplay noDisplay;
  const win::ScopedPrefix prefix;
  const Installation installed = install();
  const std::filesystem::path file = win::Registry::current()->file();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, '\x5a');
  for (const char* journal : {"-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + journal);
  const auto run = testsupport::runProgram(DAYLOOM_UNINSTALLER, {}, true);
  EXPECT_EQ(run.exitCode, kFailed);
  EXPECT_NE(run.out.find("Dayloom: the registry cannot be read, nothing was removed"), std::string::npos) << run.out;
  for (const auto& f : installed.all()) EXPECT_TRUE(exists(f)) << f;
}

// The user's own xlhost and wordhost are seen as a running Excel and Word, each the way the setup
// tools look (the process table, the running object, the main window), and outlive the removal.
TEST(UninstallProgram, TheUsersExcelAndWordSurviveAndTheLogSaysWhatStayed) {
  const testsupport::NoDisplay noDisplay;
  const win::ScopedPrefix prefix;
  const Installation installed = install();
  testsupport::UserOfficeHost excel(DAYLOOM_XLHOST, "XLMAIN");
  testsupport::UserOfficeHost word(DAYLOOM_WORDHOST, "OpusApp");
  ASSERT_TRUE(excel.ready() && word.ready());
  struct Seen {
    testsupport::UserOfficeHost& host;
    const char *image, *progId, *windowClass;
  };
  for (const Seen& s : {Seen{excel, "EXCEL.EXE", "Excel.Application", "XLMAIN"}, Seen{word, "WINWORD.EXE", "Word.Application", "OpusApp"}}) {
    SCOPED_TRACE(s.image);
    const auto record = win::findProcess(s.host.pid());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->imageName, s.image);
    EXPECT_FALSE(record->startedByProduct);
    EXPECT_EQ(com::runningInOtherProcess(s.progId), s.host.pid());
    std::uint32_t owner = 0;
    win::GetWindowThreadProcessId(win::FindWindow(std::string(s.windowClass), std::nullopt), &owner);
    EXPECT_EQ(owner, s.host.pid());
  }

  const auto run = testsupport::runProgram(DAYLOOM_UNINSTALLER, {}, true);
  // Without a display each question takes OK: Excel is looked at 11 times, Word 5, then the run goes on.
  EXPECT_EQ(run.exitCode, kFailed) << run.out;
  EXPECT_EQ(count(run.out, "Dayloom: Dayloom Un-installer:: Dayloom Uninstaller has detected at least 1 open instance\nof Excel."), 11)
      << run.out;
  EXPECT_EQ(count(run.out, "open instance\nof Word."), 5) << run.out;
  EXPECT_NE(run.out.find("Dayloom: Dayloom Un-install:: Unable to un-install Dayloom from Word."), std::string::npos);
  EXPECT_TRUE(excel.alive());
  EXPECT_TRUE(word.alive());
  for (const auto& f : installed.all()) EXPECT_FALSE(exists(f)) << f;
  const std::string log = readLog();
  EXPECT_NE(log.find("Not removed: Word still open"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("Uninstall not completed")) << log;

  // Closed by their user, they end as Office does, and take their running objects with them.
  EXPECT_EQ(excel.close(), 0);
  EXPECT_EQ(word.close(), 0);
  EXPECT_FALSE(com::runningInOtherProcess("Excel.Application"));
  EXPECT_FALSE(com::runningInOtherProcess("Word.Application"));
}

}  // namespace
}  // namespace dayloom::uninstall
