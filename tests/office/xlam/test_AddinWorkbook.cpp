// The whole road of a command: xlhost starts on a fresh prefix, registers the built modules, opens the
// add-in workbook from the user's start-up folder, and the workbook's code reaches the main library by
// ProgID.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/Environment.h"
#include "tests/support/RunProgram.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/Registry.h"

namespace fs = std::filesystem;

namespace {

testsupport::ProgramRun xlhost(const std::vector<std::string>& arguments) { return testsupport::runProgram(DAYLOOM_XLHOST, arguments); }

// What the installer will do: the add-in into the user's start-up folder, the data into the program
// folder.
void installAddin(const std::string& folder = "%APPDATA%\\Microsoft\\Excel\\XLSTART") {
  const fs::path startup = win::windowsToHost(win::expandEnvironmentStrings(folder));
  fs::create_directories(startup);
  for (const char* file : {"DayloomV4.xlam", "DayloomV4.xlam.so"})
    fs::copy_file(fs::path(DAYLOOM_ADDIN_FOLDER) / file, startup / file);
  const fs::path data = win::windowsToHost(win::programFolder() + "\\data");
  fs::create_directories(data);
  for (const auto& entry : fs::directory_iterator(DAYLOOM_DATA_FOLDER))
    fs::copy_file(entry.path(), data / entry.path().filename(), fs::copy_options::skip_existing);
}

// Excel's own XLSTART folder, in the program folder the registry names.
std::string excelStartupFolder() {
  const auto path = win::Registry::current()->read(win::Hive::LocalMachine,
                                                   "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe", "Path");
  return path ? win::joinWindowsPath(path->text(), "XLSTART") : "";
}

TEST(AddinWorkbook, ItsCommandListsHolidaysThroughTheLibraryOnAFreshPrefix) {
  win::ScopedPrefix prefix;
  installAddin();
  const std::string library = win::programFolder() + "\\DayloomV4.dll";
  EXPECT_FALSE(win::isServerRegistered(library));

  const auto run = xlhost({"holidays", "United States", "2027"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("2027-07-04  Independence Day\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2027-11-25  Thanksgiving Day\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("2026-"), std::string::npos) << run.out;
  EXPECT_TRUE(win::isServerRegistered(library));
}

// A setup for every user puts the add-in into Excel's own XLSTART folder: Excel opens it from there as
// from the user's, and a copy in both is opened once.
TEST(AddinWorkbook, AnAddinInExcelsOwnStartupFolderIsOpenedOnce) {
  win::ScopedPrefix prefix;
  const std::string excelStartup = excelStartupFolder();
  ASSERT_FALSE(excelStartup.empty());
  installAddin(excelStartup);
  for (const bool alsoTheUsers : {false, true}) {
    SCOPED_TRACE(alsoTheUsers ? "in both folders" : "in Excel's folder alone");
    if (alsoTheUsers) installAddin();
    const auto run = testsupport::runProgram(DAYLOOM_XLHOST, {"holidays", "United States", "2027"}, true);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("2027-07-04  Independence Day\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("xlhost:"), std::string::npos) << run.out;
  }
}

// Once a setup has named the program folder, registering the modules is the setup's business: the
// host leaves the registry alone.
TEST(AddinWorkbook, AnInstalledProductsModulesAreNotRegisteredByTheHost) {
  win::ScopedPrefix prefix;
  installAddin();
  win::Registry::current()->write(win::Hive::LocalMachine, "SOFTWARE\\Korvel Works\\Dayloom V4", "Directory",
                                  win::RegValue::sz(win::programFolder()));
  xlhost({"holidays", "United States", "2027"});
  EXPECT_FALSE(win::isServerRegistered(win::programFolder() + "\\DayloomV4.dll"));
}

// Not a bad command line but a missing installation: a failure that says where the add-in belongs.
TEST(AddinWorkbook, WithoutTheAddinItsCommandsFail) {
  win::ScopedPrefix prefix;
  const auto run = xlhost({"holidays", "United States", "2027"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
}

}  // namespace
