// The built program on a seeded Office in a prefix of its own, without a display: its notice goes to
// stderr, `is64` follows the Office's bitness, and it always ends with 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/forms/Constants.h"
#include "platform/forms/Headless.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Programs.h"
#include "platform/win/Registry.h"
#include "platform/win/VbSettings.h"
#include "setup/bitcheck/Module1.h"
#include "tests/support/NoDisplay.h"
#include "tests/support/RunProgram.h"
#include "platform/win/Environment.h"

namespace {

TEST(BitCheckProgram, SeededOfficeBitnessReachesIs64AndTheNotice) {
  struct Case {
    const char* version;
    const char* bits;
    const char* is64;
    const char* page;  // in the notice on stderr; nullptr: no notice
  };
  const Case cases[] = {{"16", "64", "1", "/Office_365_Compatibility.html"},
                        {"14", "64", "1", "/Office_2010_Compatibility.html"},
                        {"16", "32", "0", nullptr},
                        {"12", "64", "0", nullptr}};  // Office 2007 has no 64-bit questions asked
  const testsupport::NoDisplay noDisplay;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + "/" + c.bits);
    const win::ScopedEnv version("DAYLOOM_OFFICE_VERSION", c.version);
    const win::ScopedEnv bits("DAYLOOM_OFFICE_BITNESS", c.bits);
    const win::ScopedPrefix prefix;
    const auto run = testsupport::runProgram(DAYLOOM_OFFICEBITCHECK, {}, true);
    EXPECT_EQ(run.exitCode, 0);
    if (c.page) {
      EXPECT_NE(run.out.find("Dayloom: Install has detected that you are running 64-Bit Microsoft Office."), std::string::npos)
          << run.out;
      EXPECT_NE(run.out.find(c.page), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.out.find("64-Bit"), std::string::npos) << run.out;
    }
    EXPECT_EQ(win::GetSetting("Dayloom", "Dayloom", "is64", "absent"), c.is64);
  }
}

// The real registry editor saves the settings before version 3's uninstaller (here a script that
// deletes the whole settings tree, as that uninstaller does) and loads them back afterwards.
TEST(BitCheckProgram, SettingsSurviveTheRemovalOfVersion3) {
  const win::ScopedEnv noOffice("DAYLOOM_OFFICE_VERSION", "none");
  const win::ScopedPrefix prefix;
  const std::filesystem::path script = prefix.root() / "old-uninstaller.sh";
  const std::filesystem::path wipe = prefix.root() / "wipe.reg";
  std::ofstream(wipe) << "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Dayloom]\r\n";
  std::ofstream(script) << "#!/bin/sh\nexec \"" << DAYLOOM_REGEDIT << "\" import \"" << wipe.string() << "\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  win::setProgramBinary("unins000.exe", script);
  const std::string uninstaller = "C:\\Old\\unins000.exe";
  std::filesystem::create_directories(win::windowsToHost("C:\\Old"));
  std::ofstream(win::windowsToHost(uninstaller)) << "old";
  auto reg = win::Registry::current();
  reg->setValue(reg->createKey(win::Hive::LocalMachine, "SOFTWARE\\Korvel Works\\DayloomV3"), "Uninstaller",
                win::RegValue::sz(uninstaller));
  win::SaveSetting("Dayloom", "FormCalOptions", "DayBackColor", "16777215");
  win::SaveSetting("Dayloom", "Notes", "2027-01-01", "Dentist");

  forms::ScopedHeadless ui;
  (*ui).answerMsgBox(forms::vbOK);
  dayloom::bitcheck::setNoticeShower([](int) {});
  dayloom::bitcheck::Main();
  dayloom::bitcheck::setNoticeShower({});
  win::clearProgramBinaries();

  EXPECT_EQ(win::GetSetting("Dayloom", "FormCalOptions", "DayBackColor"), "16777215");
  EXPECT_EQ(win::GetSetting("Dayloom", "Notes", "2027-01-01"), "Dentist");
  EXPECT_EQ(win::GetSetting("Dayloom", "Installer", "doCancel", "absent"), "absent");  // no folder named
  EXPECT_FALSE(std::filesystem::exists(win::windowsToHost(dayloom::bitcheck::settingsExportFile())));
}

// Version 2's uninstaller that really removes it lets the installation go on; one that leaves its
// key behind cancels it.
TEST(BitCheckProgram, Version2RemovalIsChecked) {
  for (const bool removes : {true, false}) {
    SCOPED_TRACE(removes ? "removed" : "left");
    const win::ScopedEnv noOffice("DAYLOOM_OFFICE_VERSION", "none");
    const win::ScopedPrefix prefix;
    const std::filesystem::path script = prefix.root() / "old-uninstaller.sh";
    const std::filesystem::path wipe = prefix.root() / "wipe.reg";
    std::ofstream(wipe) << "REGEDIT4\r\n\r\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel Works\\Dayloom]\r\n";
    std::ofstream(script) << "#!/bin/sh\n"
                          << (removes ? "exec \"" + std::string(DAYLOOM_REGEDIT) + "\" import \"" + wipe.string() + "\"\n" : "exit 0\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    win::setProgramBinary("unins000.exe", script);
    auto reg = win::Registry::current();
    reg->setValue(reg->createKey(win::Hive::LocalMachine, "SOFTWARE\\Korvel Works\\Dayloom"), "Uninstaller",
                  win::RegValue::sz("C:\\Old\\unins000.exe"));
    forms::ScopedHeadless ui;
    (*ui).answerMsgBox(forms::vbOK);
    dayloom::bitcheck::setNoticeShower([](int) {});
    dayloom::bitcheck::Main();
    dayloom::bitcheck::setNoticeShower({});
    win::clearProgramBinaries();
    EXPECT_EQ(win::GetSetting("Dayloom", "Installer", "doCancel", "absent"), removes ? "absent" : "1");
  }
}

}  // namespace
