// The setup programs' registry reads, file tests and the start-up folders of every profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/SetupHelpers.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"

namespace dayloom::setup {
namespace {

namespace fs = std::filesystem;

// Checks the setup helpers against a temporary prefix whose registry and folders the tests fill
// themselves. Files and folders are made on the host through windowsToHost, so the helpers find
// them again under their Windows paths. Profile entries go into the registry separately from the
// folders, which lets a test record a profile whose start-up folder is missing, is a file or lies
// outside the drive.
class SetupHelpersTest : public ::testing::Test {
 protected:
  static void makeFolder(const std::string& windowsPath) { fs::create_directories(win::windowsToHost(windowsPath)); }
  static void makeFile(const std::string& windowsPath) {
    const fs::path host = win::windowsToHost(windowsPath);
    fs::create_directories(host.parent_path());
    std::ofstream(host) << "x";
  }
  // A profile entry as Windows records it, without a hive behind it.
  void addProfile(const std::string& sid, const std::string& folder) {
    auto reg = win::Registry::current();
    const auto key = reg->createKey(win::Hive::LocalMachine,
                                    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\" + sid);
    reg->setValue(key, "ProfileImagePath", win::RegValue::expandSz(folder));
  }

  win::ScopedPrefix prefix_;
  // The prefix seeds the current user's profile entry.
  std::string me_ = win::userName();
  // Members are built in the order they are declared: the name is read once the prefix is in
  // place, and USERNAME is then set to it, so the environment and the seeded profile agree.
  win::ScopedEnv user_{"USERNAME", me_.c_str()};
};

TEST_F(SetupHelpersTest, RegReadGivesTextOrNothingAndNeverMakesAKey) {
  auto reg = win::Registry::current();
  const auto key = reg->createKey(win::Hive::CurrentUser, "Software\\Korvel Works\\Dayloom V4");
  reg->setValue(key, "Directory", win::RegValue::sz("C:\\Program Files\\Dayloom"));
  reg->setValue(key, "Count", win::RegValue::dword(1));
  // The value with an empty name is the key's default value, which a path ending in a backslash
  // reads.
  reg->setValue(key, "", win::RegValue::sz("default"));
  struct Case {
    const char* path;
    const char* text;
  };
  // A missing value, a missing key and an unknown root all read as empty text, and a number comes
  // back as decimal text.
  for (const Case& c : {Case{"HKEY_CURRENT_USER\\Software\\Korvel Works\\Dayloom V4\\Directory", "C:\\Program Files\\Dayloom"},
                        Case{"HKEY_CURRENT_USER\\Software\\Korvel Works\\Dayloom V4\\Count", "1"},
                        Case{"HKEY_CURRENT_USER\\Software\\Korvel Works\\Dayloom V4\\", "default"},
                        Case{"HKEY_CURRENT_USER\\Software\\Korvel Works\\Dayloom V4\\Missing", ""},
                        Case{"HKEY_CURRENT_USER\\Software\\Korvel Works\\DayloomV3\\Directory", ""},
                        Case{"HKEY_NOWHERE\\Software\\x", ""}})
    EXPECT_EQ(regRead(c.path), c.text) << c.path;
  EXPECT_FALSE(reg->openKey(win::Hive::CurrentUser, "Software\\Korvel Works\\DayloomV3"));
}

TEST_F(SetupHelpersTest, FileTestsTellFilesFromFoldersHiddenFilesAndPatterns) {
  makeFile("C:\\work\\a.txt");
  makeFile("C:\\work\\hidden.txt");
  win::SetAttr("C:\\work\\hidden.txt", win::attr::Hidden);
  struct Case {
    const char* path;
    bool path_, file, fso, folder;
  };
  // Letter case in a path does not matter. A hidden file exists for pathExists and fileExistsFso
  // but not for fileExists, a wildcard matches nothing, and a path that climbs above the drive's
  // root is not found.
  for (const Case& c : {Case{"C:\\work\\a.txt", true, true, true, false},
                        Case{"c:\\WORK\\A.TXT", true, true, true, false},
                        Case{"C:\\work\\hidden.txt", true, false, true, false},
                        Case{"C:\\work", true, false, false, true},
                        Case{"C:\\work\\*.txt", false, false, false, false},
                        Case{"C:\\work\\none.txt", false, false, false, false},
                        Case{"C:\\..\\..\\etc\\passwd", false, false, false, false},
                        Case{"", false, false, false, false}}) {
    EXPECT_EQ(pathExists(c.path), c.path_) << c.path;
    EXPECT_EQ(fileExists(c.path), c.file) << c.path;
    EXPECT_EQ(fileExistsFso(c.path), c.fso) << c.path;
    EXPECT_EQ(folderExists(c.path), c.folder) << c.path;
  }
  // Passing false hands back the object already shared, while passing true gives a different one.
  // The release at the end keeps it from outliving the test's prefix.
  const auto first = sharedFileSystem(false);
  EXPECT_EQ(sharedFileSystem(false), first);
  EXPECT_NE(sharedFileSystem(true), first);
  releaseSharedFileSystem();
}

TEST(SetupHelpers, LowerCaseGivesWhatLCaseGives) {
  // The characters just outside A to Z and a to z would expose a range that is off by one, and the
  // accented names hold the result to LCase beyond ASCII.
  for (const char* text : {"C:\\Users\\ANNA\\AppData", "@AZ[`az{", "WINWORD.EXE", "C:\\Users\\ÅSA\\Ünïcode", "İSTANBUL", ""})
    EXPECT_EQ(lowerCase(text), vb::LCase(text)) << text;
  EXPECT_EQ(lowerCase("@AZ[`az{"), "@az[`az{");
}

TEST_F(SetupHelpersTest, StartupFoldersOfEveryProfileOwnFirstEachOnce) {
  const std::string tail = "\\AppData\\Roaming\\Microsoft\\Word\\STARTUP";
  const std::string mine = "C:\\Users\\" + me_ + tail;
  makeFolder(mine);
  makeFolder("C:\\Users\\anna" + tail);
  makeFolder("C:\\Users\\bob");  // no start-up folder
  makeFile("C:\\Users\\carl" + tail);  // a file where the folder would be
  makeFolder("C:\\Windows\\System32\\config\\systemprofile" + tail);
  addProfile("S-1-5-18", "C:\\Windows\\System32\\config\\systemprofile");
  addProfile("S-1-5-21-9-1002", "C:\\Users\\Anna");
  addProfile("S-1-5-21-9-1003", "C:\\Users\\bob");
  addProfile("S-1-5-21-9-1004", "C:\\Users\\carl");
  addProfile("S-1-5-21-9-1005", "C:\\..\\..\\..\\tmp");
  addProfile("S-1-5-21-9-1006", "   ");

  // The registry says Anna and the folder is anna, but the results are in lower case, so they
  // agree. With the default folder test bob drops out for want of the folder and carl because a
  // file has its name.
  const std::vector<std::string> both = {vb::LCase(mine), vb::LCase("C:\\Users\\anna" + tail)};
  // The user name is given in upper case to show that it is found in the path whatever its case.
  EXPECT_EQ(startupFoldersOfAllProfiles(mine, vb::UCase(me_)), both);
  // The user's name from the environment when the one given is not in the path.
  EXPECT_EQ(startupFoldersOfAllProfiles(mine, "someone"), both);
  // A folder outside any profile stands alone.
  EXPECT_EQ(startupFoldersOfAllProfiles("C:\\Office\\STARTUP", "me"), std::vector<std::string>{"c:\\office\\startup"});
  // The installer's own folder test decides which candidates count.
  const auto all = startupFoldersOfAllProfiles(mine, me_, [](const std::string&) { return true; });
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), vb::LCase(mine));
  for (const auto& folder : all) EXPECT_EQ(folder.find("system32"), std::string::npos) << folder;
  // Even when every folder is accepted, the system profile and the blank entry stay out, and the
  // user's own seeded profile is not listed a second time after the leading entry.
  EXPECT_EQ(all.size(), 5u) << "mine, anna, bob, carl, the path leaving the machine: " << ::testing::PrintToString(all);
}

}  // namespace
}  // namespace dayloom::setup
