/*
 * Builds a machine with the product on it and gives the tests the means to see what an uninstall
 * leaves behind. The install function writes the registry keys and settings, collects the paths of
 * the files in an Installation and then plants them, so a test can walk the same list afterwards
 * and expect each file to be gone. Paths are kept in Windows form and mapped to the host when a
 * file is touched. The prefix must therefore exist before a helper is called and stay until the
 * last check, which the fixture sees to by holding it as its first member.
 */
#pragma once
// A machine with the product installed, as the installer leaves it, for the uninstaller's tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/SetupHelpers.h"
#include "platform/forms/Headless.h"
#include "platform/vb/Clock.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/ProcessRecorder.h"
#include "platform/win/Registry.h"
#include "platform/win/RegistrySeed.h"
#include "platform/win/VbSettings.h"

namespace dayloom::uninstall::testing {

namespace fs = std::filesystem;

// Opening a stream does not create folders, so the parents are made first. The stream is a
// temporary and closes at the end of its statement, so the content is on disk when the function
// returns.
inline void plantFile(const std::string& windowsPath, const std::string& content = "x") {
  const fs::path host = win::windowsToHost(windowsPath);
  fs::create_directories(host.parent_path());
  std::ofstream(host, std::ios::binary) << content;
}

inline bool exists(const std::string& windowsPath) { return fs::exists(win::windowsToHost(windowsPath)); }

// A log that does not exist reads as an empty string, the same as an empty one. Binary mode keeps
// the line ends as they were written.
inline std::string readLog() {
  std::ifstream in(win::windowsToHost(win::Environ("TEMP") + "\\DayloomV4UninstallLog.txt"), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool keyExists(win::Hive hive, const std::string& path) { return win::Registry::current()->openKey(hive, path).has_value(); }

// The files the installer places and the run deletes, for the current user and two others.
struct Installation {
  std::vector<std::string> programFiles;  // leftovers in the program folder
  std::vector<std::string> addins;        // DayloomV4.xlam in Excel's start-up folders
  std::vector<std::string> templates;     // Dayloom.dotm in every profile's Word start-up folder
  std::string installLog;

  // Gives copies in a fixed order: program files, add-ins, templates, then the log. A file put in
  // one of the three lists is planted and checked without further changes, but a new member has to
  // be added here.
  std::vector<std::string> all() const {
    std::vector<std::string> files = programFiles;
    files.insert(files.end(), addins.begin(), addins.end());
    files.insert(files.end(), templates.begin(), templates.end());
    files.push_back(installLog);
    return files;
  }
};

// The two settings belong together: the automatic choice is switched off, so that the number is
// what decides.
inline void setLanguage(const char* number) {
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
  win::SaveSetting("Dayloom", "FormCalOptions", "LanguageValue", number);
}

inline Installation install() {
  Installation i;
  auto reg = win::Registry::current();
  const std::string folder = win::programFolder();
  for (auto hive : {win::Hive::LocalMachine, win::Hive::CurrentUser})
    reg->setValue(reg->createKey(hive, setup::kProductKey), "Directory", win::RegValue::sz(folder));
  // The loop above has already made this key, so the call opens it again and the values below join
  // "Directory".
  const auto user = reg->createKey(win::Hive::CurrentUser, setup::kProductKey);
  reg->setValue(user, "ExcelRunning", win::RegValue::sz("0"));
  reg->setValue(user, "WordRunning", win::RegValue::sz("0"));
  reg->createKey(user, "Recent");  // a subkey, which a plain key deletion refuses
  // Versions 2 and 3 of other products' lifetimes stay as they are.
  reg->setValue(reg->createKey(win::Hive::LocalMachine, "SOFTWARE\\Korvel Works\\DayloomV3"), "Uninstaller",
                win::RegValue::sz("C:\\Old\\unins000.exe"));
  reg->setValue(reg->createKey(win::Hive::LocalMachine, "SOFTWARE\\Korvel Works\\Dayloom"), "Uninstaller",
                win::RegValue::sz("C:\\Old2\\uninstall.exe"));
  for (const char* file : {"\\ScrollingDayloV4.oca", "\\ScrollingDayloV4.Exp", "\\ScrollingDayloV4.lib", "\\PzHovButton.Exp",
                           "\\PzHovButton.lib", "\\DayloomV4.Exp", "\\DayloomV4.lib", "\\DayloomV4_SysTray.exe"})
    i.programFiles.push_back(folder + file);
  i.installLog = win::Environ("TEMP") + "\\dayloinstall.log";
  const int version = win::seededOfficeVersion();
  // The version is 0 on a machine without Office. There is then no program folder to name, and the
  // list holds just the add-in in the user's own folder.
  if (version) i.addins.push_back(win::officeProgramFolder(version) + "\\XLSTART\\DayloomV4.xlam");
  i.addins.push_back(win::Environ("APPDATA") + "\\Microsoft\\Excel\\XLSTART\\DayloomV4.xlam");
  i.templates.push_back(win::Environ("APPDATA") + "\\Microsoft\\Word\\STARTUP\\Dayloom.dotm");
  for (const char* other : {"alice", "bob"}) {
    reg->addUser(other);
    // Spelled out by hand, since APPDATA gives the current user's folder and not that of another
    // profile.
    i.templates.push_back(std::string("C:\\Users\\") + other + "\\AppData\\Roaming\\Microsoft\\Word\\STARTUP\\Dayloom.dotm");
  }
  // Comes after the lists are complete, because a path added later would be reported but have no
  // file.
  for (const auto& f : i.all()) plantFile(f);
  win::SaveSetting("Dayloom", "FormInsertCalendar", "CheckShowWallPaper", "1");
  win::SaveSetting("Dayloom", "Installer", "RemeberWordPathForUninstall", "");
  win::SaveSetting("Dayloom", "Gantt", "Kept", "1");
  return i;
}

class UninstallFixture : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix_;
  vb::ScopedManualClock clock_{46000.5};
  forms::ScopedHeadless ui_;
  // Declared before the runner, which takes it in its initializer.
  std::shared_ptr<win::ProcessRecorder> recorder_ = std::make_shared<win::ProcessRecorder>();
  win::ScopedProcessRunner runner_{recorder_};
};

}  // namespace dayloom::uninstall::testing
