// The built uninstaller as the outer setup runs it, without a display: its exit codes, what a
// damaged registry does to it, and a user's Excel and Word that it leaves running.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/ProcessStamp.h"
#include "platform/win/ProcessTable.h"
#include "setup/uninstall/Form1.h"
#include "tests/setup/uninstall/UninstallFixture.h"
#include "tests/support/NoDisplay.h"
#include "tests/support/RunProgram.h"

namespace dayloom::uninstall {
namespace {

using namespace testing;

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A program the user started, listed in the process table under an Office name.
class UserProgram {
 public:
  // Starts a real sleeping child and lists it under the given image name, marked as not started by
  // the product, so that the uninstaller finds a live process it has to leave alone.
  explicit UserProgram(const std::string& image) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Up to 100 tries, 10 ms apart. If no stamp is obtained, nothing is recorded and alive() stays
    // false, which the test's ASSERT catches before the run.
    for (int i = 0; i < 100 && !stamp_; ++i) {
      stamp_ = win::stampOf(static_cast<std::uint32_t>(pid_));
      if (!stamp_) ::usleep(10000);
    }
    if (stamp_) win::recordProcess({*stamp_, 0, image, "C:\\Office\\" + image, image, false});
  }
  ~UserProgram() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool alive() const { return stamp_ && win::isAlive(*stamp_); }

 private:
  pid_t pid_ = -1;
  std::optional<win::ProcessStamp> stamp_;
};

TEST(UninstallProgram, RemovesAnInstallationAndEndsWithOne) {
  // Both guards are declared first, so they stay in force for the installation, the run and the
  // checks after it.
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
  // The stream is a temporary that closes at the end of the statement, so all 4096 bytes are in
  // the file before the uninstaller opens it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, '\x5a');
  // These are the side files SQLite keeps next to a database. Left in place, they could bring back
  // good pages and undo the damage. Removing one that does not exist is no error.
  for (const char* journal : {"-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + journal);
  const auto run = testsupport::runProgram(DAYLOOM_UNINSTALLER, {}, true);
  EXPECT_EQ(run.exitCode, kFailed);
  EXPECT_NE(run.out.find("Dayloom: the registry cannot be read, nothing was removed"), std::string::npos) << run.out;
  for (const auto& f : installed.all()) EXPECT_TRUE(exists(f)) << f;
}

TEST(UninstallProgram, TheUsersExcelAndWordSurviveAndTheLogSaysWhatStayed) {
  const testsupport::NoDisplay noDisplay;
  const win::ScopedPrefix prefix;
  const Installation installed = install();
  const UserProgram excel("EXCEL.EXE");
  const UserProgram word("WINWORD.EXE");
  // Both have to be alive beforehand, or their survival afterwards would prove nothing.
  ASSERT_TRUE(excel.alive() && word.alive());
  const auto run = testsupport::runProgram(DAYLOOM_UNINSTALLER, {}, true);
  // Without a display each question takes OK: Excel is looked at 11 times, Word 5, then the run goes on.
  EXPECT_EQ(run.exitCode, kFailed) << run.out;
  // The doubled colon is no slip: the title "Dayloom Un-installer:" ends in a colon itself, and
  // the printed line puts another one between title and text.
  EXPECT_EQ(count(run.out, "Dayloom: Dayloom Un-installer:: Dayloom Uninstaller has detected at least 1 open instance\nof Excel."), 11)
      << run.out;
  EXPECT_EQ(count(run.out, "open instance\nof Word."), 5) << run.out;
  EXPECT_NE(run.out.find("Dayloom: Dayloom Un-install:: Unable to un-install Dayloom from Word."), std::string::npos);
  EXPECT_TRUE(excel.alive());
  EXPECT_TRUE(word.alive());
  // The files go even though the run ends with kFailed; what stays behind is the part in Word, as
  // the log says.
  for (const auto& f : installed.all()) EXPECT_FALSE(exists(f)) << f;
  const std::string log = readLog();
  EXPECT_NE(log.find("Not removed: Word still open"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("Uninstall not completed")) << log;
}

}  // namespace
}  // namespace dayloom::uninstall
