// The built program in a prefix of its own, without a display: its boxes go to stderr with their
// default buttons, a user's Excel keeps running, and a damaged registry stops it before it starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/SetupHelpers.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/ProcessStamp.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Registry.h"
#include "platform/win/RegistrySeed.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/VbSettings.h"
#include "tests/support/NoDisplay.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// Runs the built installer as a child process and judges it by its exit code, its output and what
// it leaves on disk and in the registry. Each test first makes a ScopedPrefix, then calls
// placeProduct, which fills the prefix in force at that moment, and only then starts the program.
// The path placeProduct returns is the tray script's note, so its presence or absence tells
// whether the tray program was started.
const std::string kProgramFolder = "C:\\Program Files\\Korvel Works\\Dayloom V4";

// A file that cannot be opened reads as an empty string, so a missing note fails the comparison
// instead of throwing.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The product's files as the outer setup leaves them; the tray program is a script that notes its
// arguments and ends.
fs::path placeProduct() {
  const fs::path folder = win::windowsToHost(kProgramFolder);
  fs::create_directories(folder);
  std::ofstream(folder / "DayloomV4.xlam") << "add-in workbook";
  std::ofstream(folder / "Dayloom.dotm") << "word template";
  const fs::path trayArgs = win::prefixRoot() / "tray-args";
  // The note's host path is written into the script and quoted there, so the script needs nothing
  // from its surroundings and spaces in the prefix do no harm.
  std::ofstream(folder / "DayloomV4_SysTray.exe") << "#!/bin/sh\necho \"$@\" > \"" << trayArgs.string() << "\"\n";
  // A file made by ofstream has no execute bit, and without one the script could not be started.
  fs::permissions(folder / "DayloomV4_SysTray.exe", fs::perms::owner_all);
  auto reg = win::Registry::current();
  reg->setValue(reg->createKey(win::Hive::LocalMachine, dayloom::setup::kProductKey), "Directory", win::RegValue::sz(kProgramFolder));
  return trayArgs;
}

std::string userFolder(const std::string& sub) {
  return "C:\\Users\\" + win::GetUserName() + "\\AppData\\Roaming\\Microsoft\\" + sub;
}

TEST(InstallProgram, InstallsOverOfficeVersionsAndBitness) {
  struct Case {
    const char* version;
    const char* is64;
    const char* commandLine;
    // False means that neither the workbook nor the template may arrive; the program still ends
    // with 0 in those cases.
    bool placed;
    const char* stderrHas;
  };
  const Case cases[] = {{"16", "0", "1", true, nullptr},
                        {"14", nullptr, "", true, nullptr},
                        {"16", "1", "1", false, "Dayloom: Dayloom: Only the stand-alone Windows pop-up calendar feature"},
                        {"11", "0", "", false, "Dayloom: Dayloom Installer: Install has detected a very old verison of Microsoft Office (version 11)."}};
  const testsupport::NoDisplay noDisplay;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.is64 ? std::string(" is64 ") + c.is64 : std::string()));
    const win::ScopedEnv version("DAYLOOM_OFFICE_VERSION", c.version);
    const win::ScopedPrefix prefix;
    const fs::path trayArgs = placeProduct();
    // A null is64 leaves the setting unwritten, so the second case covers a machine on which
    // nothing recorded the bitness.
    if (c.is64) win::SaveSetting("Dayloom", "Dayloom", "is64", c.is64);

    const auto run = testsupport::runProgram(DAYLOOM_INSTALLDAYLOOM, {c.commandLine}, true);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(win::GetSetting("Dayloom", "FormCalOptions", "CheckShowInSystemTray"), std::string(c.commandLine) == "1" ? "1" : "0");
    // The tray program runs on its own and may write its note after the installer has ended, hence
    // a wait of up to 200 x 10 ms, or 2 seconds.
    for (int i = 0; i < 200 && !fs::exists(trayArgs); ++i) ::usleep(10000);
    EXPECT_EQ(read(trayArgs), "/q /c\n");
    const int v = std::atoi(c.version);
    EXPECT_EQ(fs::exists(win::windowsToHost(win::officeProgramFolder(v) + "\\XLSTART\\DayloomV4.xlam")), c.placed);
    EXPECT_EQ(fs::exists(win::windowsToHost(userFolder("Word\\STARTUP\\Dayloom.dotm"))), c.placed);
    if (c.stderrHas) {
      EXPECT_NE(run.out.find(c.stderrHas), std::string::npos) << run.out;
    }
    EXPECT_TRUE(fs::exists(win::windowsToHost(win::Environ("TEMP") + "\\dayloinstall.log")));
  }
}

// The user's Excel (a process of the user's, listed as EXCEL.EXE) is neither quit nor killed; the
// box on stderr takes its default, Cancel, and nothing of Office is touched.
TEST(InstallProgram, AUsersExcelSurvivesAndTheOfficeStepsWait) {
  const testsupport::NoDisplay noDisplay;
  const win::ScopedPrefix prefix;
  placeProduct();
  // A real process is needed for the installer to find and spare. It sleeps for 30 seconds, longer
  // than the run should take, and ends by itself if an assertion leaves the test before the kill.
  const pid_t excel = ::fork();
  if (excel == 0) {
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // A failed fork gives -1, and kill with -1 would signal every process this user may signal, so
  // the test must not go on.
  ASSERT_GT(excel, 0);
  std::optional<win::ProcessStamp> stamp;
  for (int i = 0; i < 100 && !stamp; ++i) {
    stamp = win::stampOf(static_cast<std::uint32_t>(excel));
    if (!stamp) ::usleep(10000);
  }
  ASSERT_TRUE(stamp);
  const std::string excelPath = win::officeProgramFolder(16) + "\\EXCEL.EXE";
  // The listing pairs the sleeper's real stamp with Excel's name and path; the installer sees
  // Excel while isAlive below still asks about the sleeper.
  win::recordProcess({*stamp, static_cast<std::uint32_t>(::getpid()), "EXCEL.EXE", excelPath, "EXCEL.EXE Budget.xlsx", false});

  const auto run = testsupport::runProgram(DAYLOOM_INSTALLDAYLOOM, {"1"}, true);
  // Waiting for Excel ends with 1, unlike the 0 of an unsupported Office and the 3 of a damaged
  // registry.
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("Dayloom: Dayloom Installer: Microsoft Excel is running."), std::string::npos) << run.out;
  EXPECT_TRUE(win::isAlive(*stamp));
  EXPECT_FALSE(fs::exists(win::windowsToHost(win::officeProgramFolder(16) + "\\XLSTART\\DayloomV4.xlam")));
  ::kill(excel, SIGTERM);  // ours: this test started it
  ::waitpid(excel, nullptr, 0);
}

TEST(InstallProgram, ADamagedRegistryIsNamedAndNothingChanges) {
  const testsupport::NoDisplay noDisplay;
  const win::ScopedPrefix prefix;
  const fs::path trayArgs = placeProduct();
  const fs::path registry = win::prefixRoot() / "registry.sqlite";
  // SQLite keeps recent writes in the -wal file and its index in -shm; all three go, so that
  // nothing of the good registry is left to read.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(registry.string() + suffix);
  // SQLite takes an empty file for a new database, so the file gets 14 + 4096 = 4110 bytes that do
  // not begin with its header.
  std::ofstream(registry, std::ios::binary) << "not a registry" << std::string(4096, 'x');
  const std::string before = read(registry);

  const auto run = testsupport::runProgram(DAYLOOM_INSTALLDAYLOOM, {"1"}, true);
  EXPECT_EQ(run.exitCode, 3) << run.out;
  EXPECT_NE(run.out.find("Dayloom: the registry file " + registry.string() + " is damaged"), std::string::npos) << run.out;
  EXPECT_EQ(read(registry), before);
  ::usleep(100000);
  // The pause above gives a tray program started by mistake time to write its note.
  EXPECT_FALSE(fs::exists(trayArgs));
  for (const auto& entry : fs::recursive_directory_iterator(win::prefixRoot() / "drive_c"))
    EXPECT_NE(entry.path().filename(), "dayloinstall.log");
}

}  // namespace
