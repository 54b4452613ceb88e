// dayloom-setup as a person runs it: the built program in a prefix of its own, without a display, its
// output in a file (a tray program it starts may outlive it).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/InstanceLock.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Programs.h"
#include "platform/win/RegFile.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/Registry.h"
#include "platform/win/VbSettings.h"
#include "setup/outer/Payload.h"
#include "tests/support/NoDisplay.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

struct SetupRun {
  int exitCode = -1;
  std::string out;
};

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// fileSizeLimit, when not 0, caps the size of every file the run writes (a disk that fills up).
SetupRun setup(const std::vector<std::string>& arguments, const fs::path& folder, rlim_t fileSizeLimit = 0) {
  const fs::path output = folder / "setup.out";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the program
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::FILE* f = std::freopen(output.c_str(), "w", stdout);
    if (!f || ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(DAYLOOM_SETUP)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(DAYLOOM_SETUP, argv.data());
    ::_exit(127);
  }
  SetupRun run;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = readAll(output);
  return run;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Files of drive C: with size and mode, one a line, less the logs a removal leaves on purpose.
std::string driveListing() {
  std::vector<std::string> lines;
  const fs::path root = win::driveC();
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (name == "DayloomV4UninstallLog.txt" || name == "dylv4Log.log") continue;
    const auto mode = static_cast<unsigned>(fs::status(it->path()).permissions()) & 07777;
    std::ostringstream line;
    line << it->path().lexically_relative(root).string() << ' ' << (it->is_regular_file() ? fs::file_size(it->path()) : 0)
         << ' ' << std::oct << mode;
    lines.push_back(line.str());
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

bool helpersBuilt() {
  return win::programBinary("InstallDayloom.exe") && win::programBinary("UNinstallDayloom.exe");
}

// The registry as .reg text. Without the installed uninstaller (not built yet) nobody takes away what
// the setup programs leave in the settings tree and the product key, so those are left out then.
std::string registryListing() {
  std::istringstream in(win::exportRegistryText("", win::RegFileFormat::Version5));
  std::string out, line;
  bool skipping = false;
  for (; std::getline(in, line);) {
    if (line.starts_with("[")) {
      skipping = !helpersBuilt() && (contains(line, "VB and VBA Program Settings") || contains(line, "Korvel Works"));
    }
    if (!skipping) out += line + "\n";
  }
  return out;
}

std::string xdgListing(const fs::path& home) {
  std::string out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(home, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    out += it->path().lexically_relative(home).string() + "\n";
  return out;
}

class OuterSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home);
    win::Registry::current();  // the fresh prefix, seeded as on first use
  }
  void TearDown() override { fs::remove_all(home); }
  fs::path programFolder() const { return win::windowsToHost(win::programFolder()); }

  const testsupport::NoDisplay noDisplay;
  const win::ScopedPrefix prefix;
  // The desktop's folders outside the prefix, as a user's are.
  const fs::path home = fs::path(::testing::TempDir()) / ("dayloom-setup-home-" + std::to_string(::getpid()));
  const win::ScopedEnv data{"XDG_DATA_HOME", (home / "data").string()};
  const win::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").string()};
  const fs::path work = prefix.root();
};

TEST_F(OuterSetup, InstallPutsTheBuildInPlaceAndUninstallLeavesThePrefixAsItWas) {
  const std::string drive = driveListing(), registry = registryListing();
  const std::string xdg = xdgListing(home);

  const SetupRun installed = setup({"install", "--no-tray"}, work);
  ASSERT_EQ(installed.exitCode, 0) << installed.out;
  const fs::path folder = programFolder();
  for (const auto& program : dayloom::outer::productPrograms()) {
    if (!win::programBinary(program)) continue;
    EXPECT_EQ(::access((folder / program).c_str(), X_OK), 0) << program;
  }
  for (const char* file : {"DayloomV4.dll", "ScrollingDayloV3.ocx", "SharedFolderName.dll", "libdayloom_platform_win.so",
                           "DayloomV4.xlam", "DayloomV4.xlam.so", "Dayloom.dotm", "Dayloom.dotm.so", "gantt.xltx",
                           "data/DAYLODAT.DAT", "DayloomHelp/index.html", "icons"})
    EXPECT_TRUE(fs::exists(folder / file)) << file;
  auto reg = win::Registry::current();
  const auto directory = reg->read(win::Hive::LocalMachine, "SOFTWARE\\Korvel Works\\Dayloom V4", "Directory");
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->text(), win::programFolder());
  for (const char* module : {"DayloomV4.dll", "ScrollingDayloV3.ocx", "SharedFolderName.dll"})
    EXPECT_TRUE(win::isServerRegistered(win::programFolder() + "\\" + module)) << module;
  const std::string autostart = readAll(home / "config" / "autostart" / "dayloom-tray.desktop");
  EXPECT_TRUE(contains(autostart, "DayloomV4_SysTray.exe\" /q /c\n")) << autostart;
  EXPECT_TRUE(contains(readAll(home / "data" / "applications" / "dayloom.desktop"), "Dayloom.exe\"\n"));

  // An installed program runs from the program folder, its libraries beside it.
  {
    const win::ScopedEnv noBuild("DAYLOOM_BUILD_DIR", nullptr);
    const auto check = testsupport::runProgram((folder / "OfficeRunCheck.exe").string(), {}, true);
    EXPECT_EQ(check.exitCode, 0) << check.out;
    const auto flag = reg->read(win::Hive::CurrentUser, "SOFTWARE\\Korvel Works\\Dayloom V4", "ExcelRunning");
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->text(), "0");
  }

  // Code whose Office file went with the uninstaller goes too.
  const fs::path excelStartup = win::windowsToHost("C:\\Program Files\\Microsoft Office\\root\\Office16\\XLSTART");
  ASSERT_TRUE(fs::is_directory(excelStartup));
  fs::copy_file(folder / "DayloomV4.xlam.so", excelStartup / "DayloomV4.xlam.so", fs::copy_options::overwrite_existing);
  // A picture a calendar left in the temporary folder goes with the product.
  std::ofstream(win::windowsToHost(win::expandEnvironmentStrings("%TEMP%\\qvbak.bmp"))) << "BM";

  // A manifest naming a file outside the prefix does not make the removal delete it.
  const fs::path outside = fs::path(::testing::TempDir()) / ("outside-" + std::to_string(::getpid()));
  std::ofstream(outside) << "mine";
  std::ofstream(folder / "DayloomSetup.manifest", std::ios::app) << "file " << outside.string() << "\n";

  const SetupRun removed = setup({"uninstall"}, work);
  EXPECT_EQ(removed.exitCode, 0) << removed.out;
  EXPECT_TRUE(fs::exists(outside));
  fs::remove(outside);
  EXPECT_EQ(driveListing(), drive);
  EXPECT_EQ(registryListing(), registry);
  EXPECT_EQ(xdgListing(home), xdg);

  const SetupRun again = setup({"uninstall"}, work);
  EXPECT_EQ(again.exitCode, 0) << again.out;
  EXPECT_TRUE(contains(again.out, "Dayloom is not installed in ")) << again.out;
}

// What must not install leaves no program folder and no "Directory" behind, and says why.
TEST(OuterSetupRefusals, EachRefusalSaysWhyAndInstallsNothing) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"non-admin", "installing needs an administrator"},
      {"file in the way", "the program folder cannot be written"},
      {"damaged registry", "registry.sqlite"},
      {"earlier version stays", "installation cancelled: an earlier version of Dayloom is still installed"},
      {"another setup at work", "another dayloom-setup is at work on this prefix"},
  };
  const testsupport::NoDisplay noDisplay;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const win::ScopedPrefix prefix;
    const std::string name = c.name;
    const win::ScopedEnv nonAdmin("DAYLOOM_NON_ADMIN", name == "non-admin" ? "1" : nullptr);
    const fs::path registryFile = prefix.root() / "registry.sqlite";
    if (name == "damaged registry") {
      std::ofstream(registryFile) << "not a registry";
    } else {
      auto reg = win::Registry::current();
      if (name == "file in the way") {
        fs::create_directories(win::windowsToHost("C:\\Program Files"));
        std::ofstream(win::windowsToHost("C:\\Program Files\\Korvel Works")) << "a file";
      } else if (name == "earlier version stays") {
        // Version 3 whose uninstaller cannot run: its folder stays, so the check asks to cancel.
        fs::create_directories(win::windowsToHost("C:\\Old"));
        std::ofstream(win::windowsToHost("C:\\Old\\unins000.exe")) << "old";
        reg->write(win::Hive::LocalMachine, "SOFTWARE\\Korvel Works\\DayloomV3", "Uninstaller",
                   win::RegValue::sz("C:\\Old\\unins000.exe"));
        reg->write(win::Hive::CurrentUser, "Software\\Korvel Works\\DayloomV3", "Directory", win::RegValue::sz("C:\\Old"));
      }
    }
    std::optional<win::InstanceLock> otherSetup;
    if (name == "another setup at work") otherSetup.emplace("dayloom-setup");
    const SetupRun run = setup({"install"}, prefix.root());
    otherSetup.reset();
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_TRUE(contains(run.out, c.expected)) << run.out;
    EXPECT_FALSE(fs::exists(win::driveC() / "Program Files" / "Korvel Works" / "Dayloom V4"));
    if (name == "damaged registry") {
      EXPECT_EQ(readAll(registryFile), "not a registry");
    } else {
      const win::ScopedEnv admin("DAYLOOM_NON_ADMIN", nullptr);
      EXPECT_FALSE(win::Registry::current()->read(win::Hive::LocalMachine, "SOFTWARE\\Korvel Works\\Dayloom V4", "Directory"));
    }
  }
}

// A copy that fails half way (the disk is full) leaves the earlier installation as it was.
TEST_F(OuterSetup, AFailedCopyLeavesTheEarlierInstallationWhole) {
  ASSERT_EQ(setup({"install", "--no-tray"}, work).exitCode, 0);
  const std::string before = driveListing();
  const SetupRun full = setup({"install", "--no-tray"}, work, 4 << 20);
  EXPECT_EQ(full.exitCode, 1) << full.out;
  EXPECT_TRUE(contains(full.out, "cannot copy ")) << full.out;
  EXPECT_TRUE(contains(full.out, "the earlier installation is unchanged")) << full.out;
  EXPECT_EQ(driveListing(), before);
}

// What changed since the installation is copied again, in the program folder and over the start-up
// copies of the Office files; a second refresh finds nothing to do.
TEST_F(OuterSetup, RefreshBringsChangedFilesUpToDate) {
  ASSERT_EQ(setup({"install", "--no-tray"}, work).exitCode, 0);
  const fs::path data = programFolder() / "data" / "DAYLODAT.DAT";
  const auto dataSize = fs::file_size(data);
  fs::resize_file(data, 3);
  std::vector<fs::path> addins;
  for (const char* folder : {"%APPDATA%\\Microsoft\\Excel\\XLSTART", "C:\\Program Files\\Microsoft Office\\root\\Office16\\XLSTART"}) {
    const fs::path addin = win::windowsToHost(win::expandEnvironmentStrings(folder)) / "DayloomV4.xlam";
    if (fs::exists(addin)) addins.push_back(addin);
  }
  ASSERT_FALSE(addins.empty()) << "the add-in was placed in no start-up folder";
  const auto addinSize = fs::file_size(addins.front());
  for (const auto& a : addins) fs::resize_file(a, 5);

  // A copy placed without its code (by hand, or an older installer helper) gets it.
  const fs::path wordStartup = win::windowsToHost("C:\\Program Files\\Microsoft Office\\root\\Office16\\STARTUP");
  fs::remove(wordStartup / "Dayloom.dotm.so");
  fs::copy_file(programFolder() / "Dayloom.dotm", wordStartup / "Dayloom.dotm", fs::copy_options::overwrite_existing);

  const SetupRun first = setup({"refresh"}, work);
  EXPECT_EQ(first.exitCode, 0) << first.out;
  EXPECT_EQ(fs::file_size(wordStartup / "Dayloom.dotm.so"), fs::file_size(programFolder() / "Dayloom.dotm.so"));
  EXPECT_EQ(fs::file_size(data), dataSize);
  for (const auto& a : addins) EXPECT_EQ(fs::file_size(a), addinSize) << a;
  const SetupRun second = setup({"refresh"}, work);
  EXPECT_EQ(second.exitCode, 0) << second.out;
  EXPECT_TRUE(contains(second.out, "dayloom-setup: 0 files brought up to date")) << second.out;
}

TEST_F(OuterSetup, CommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {{"install", "--help"}, 0, "usage: dayloom-setup install [--no-tray]"},
      {{"uninstall", "-h"}, 0, "usage: dayloom-setup uninstall"},
      {{"refresh", "--help"}, 0, "usage: dayloom-setup refresh"},
      {{"--help"}, 0, "usage: dayloom-setup uninstall"},
      {{"install", "--tray"}, 2, "usage: dayloom-setup install"},
      {{"uninstall", "now"}, 2, "usage: dayloom-setup uninstall"},
      {{"remove"}, 2, "usage: dayloom-setup install"},
      {{}, 2, "usage: dayloom-setup install"},
  };
  for (const Case& c : cases) {
    const SetupRun run = setup(c.arguments, work);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_TRUE(contains(run.out, c.says)) << run.out;
  }
  EXPECT_FALSE(fs::exists(programFolder()));
}

}  // namespace
