#include "platform/win/Paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

using testsupport::readHost;
using testsupport::writeHost;

namespace {

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c = win::driveC();
    user = "Users/" + win::userName();
    fs::create_directories(c / user / "AppData/Roaming/Dayloom");
    std::ofstream(c / user / "AppData/Roaming/Dayloom/UserDates.txt") << "x";
  }
  win::ScopedPrefix prefix;
  fs::path c;
  std::string user;
};

TEST_F(PathsTest, MapsWindowsFormsOntoDriveC) {
  const std::string u = win::userName();
  struct Case {
    std::string windows;
    std::string hostBelowC;
  } cases[] = {
      {"C:\\Users\\" + u + "\\AppData\\Roaming\\Dayloom\\UserDates.txt", user + "/AppData/Roaming/Dayloom/UserDates.txt"},
      {"c:/users/" + u + "/appdata/roaming/DAYLOOM/userdates.TXT", user + "/AppData/Roaming/Dayloom/UserDates.txt"},
      {"C:\\\\Users\\" + u + "\\\\AppData//Roaming\\", user + "/AppData/Roaming"},
      {"C:\\Users\\.\\" + u + "\\AppData\\Local\\..\\Roaming", user + "/AppData/Roaming"},
      {"C:\\users\\" + u + "\\appdata\\roaming\\NewFolder\\New.txt", user + "/AppData/Roaming/NewFolder/New.txt"},
      {"C:\\Users\\" + u + "\\AppData\\Roaming\\Dayloom. ", user + "/AppData/Roaming/Dayloom"},
      {"C:\\.. \\Windows", "Windows"},  // "..": a name Windows trims to nothing, not a step up
      {"C:\\", ""},
      {"AppData\\Roaming", user + "/AppData/Roaming"},  // relative to the user's folder
      {"c:appdata", user + "/AppData"},
      {"\\Windows", "Windows"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.windows);
    EXPECT_EQ(win::windowsToHost(tc.windows), tc.hostBelowC.empty() ? c : c / tc.hostBelowC);
  }
}

TEST_F(PathsTest, RefusesWhatIsNotInsideTheEmulatedDrives) {
  struct Case {
    const char* path;
    int number;
  } cases[] = {
      {"C:\\..\\registry.sqlite", vb::err::PathNotFound},
      {"C:\\Users\\..\\..\\..\\etc\\passwd", vb::err::PathNotFound},
      {"..\\..\\..\\x", vb::err::PathNotFound},  // from the user's folder, one step too many
      {"\\\\server\\share\\file.txt", vb::err::PathNotFound},
      {"//server/share", vb::err::PathNotFound},
      {"D:\\data.csv", vb::err::PathNotFound},
      {"C:\\a|b", vb::err::BadFileNameOrNumber},
      {"C:\\a*b", vb::err::BadFileNameOrNumber},
      {"", vb::err::BadFileNameOrNumber},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.path);
    EXPECT_EQ(vb::errorNumberOf([&] { win::windowsToHost(tc.path); }), tc.number);
  }
  try {
    win::windowsToHost("C:\\..\\x");
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_NE(e.description().find("leaves drive C:"), std::string::npos) << e.description();
  }
}

TEST_F(PathsTest, ExactCaseWinsThenFirstInNameOrder) {
  fs::create_directories(c / "Data");
  fs::create_directories(c / "data");
  EXPECT_EQ(win::windowsToHost("C:\\data"), c / "data");
  EXPECT_EQ(win::windowsToHost("C:\\Data"), c / "Data");
  EXPECT_EQ(win::windowsToHost("C:\\DATA\\x"), c / "Data" / "x");
}

TEST_F(PathsTest, FolderTestFollowsLinksAndNamesFoundWithoutRegardToCase) {
  fs::create_directories(c / "Data/Sub");
  std::ofstream(c / "Data/file.txt") << "x";
  fs::create_directory_symlink(c / "Data/Sub", c / "Data/toSub");
  fs::create_symlink(c / "Data/file.txt", c / "Data/toFile");
  fs::create_symlink(c / "Data/gone", c / "Data/dangling");
  struct Case {
    const char* path;
    bool folder;
  } cases[] = {
      {"C:\\Data\\Sub", true},          {"c:\\DATA\\sub", true},           {"C:\\Data\\toSub", true},
      {"C:\\data\\TOSUB", true},        {"C:\\Data\\file.txt", false},     {"C:\\Data\\toFile", false},
      {"C:\\Data\\dangling", false},    {"C:\\Data\\file.txt\\x", false},  {"c:\\data\\SUB\\none", false},
      {"C:\\Data\\none\\Sub", false},   {"C:\\", true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.path);
    const win::WindowsPath path = win::parseWindowsPath(tc.path);
    EXPECT_EQ(win::isFolder(path), tc.folder);
    EXPECT_EQ(win::isFolder(path), fs::is_directory(win::toHost(path)));
  }
  // A link leading nowhere still holds its own name against a folder spelled in another case.
  fs::create_directories(c / "Data/DANGLING/x");
  EXPECT_EQ(win::windowsToHost("C:\\Data\\dangling\\x"), c / "Data/dangling/x");
  EXPECT_FALSE(win::isFolder(win::parseWindowsPath("C:\\Data\\dangling\\x")));
  EXPECT_TRUE(win::isFolder(win::parseWindowsPath("C:\\Data\\Dangling\\x")));
}

TEST(Paths, AFreshPrefixGetsItsDriveOnFirstLookUp) {
  win::ScopedPrefix fresh;
  const std::string roaming = "C:\\users\\" + win::userName() + "\\appdata\\ROAMING";
  EXPECT_TRUE(win::isFolder(win::parseWindowsPath(roaming)));
  EXPECT_EQ(win::windowsToHost(roaming), win::driveC() / "Users" / win::userName() / "AppData/Roaming");
}

TEST_F(PathsTest, ZDriveIsTheHostAndClampsAtItsRoot) {
  EXPECT_EQ(win::windowsToHost("Z:\\home\\someone\\data.csv"), fs::path("/home/someone/data.csv"));
  EXPECT_EQ(win::windowsToHost("z:/../etc/hosts"), fs::path("/etc/hosts"));
  const fs::path tmp = fs::temp_directory_path();
  EXPECT_EQ(win::windowsToHost(win::hostToWindows(tmp)), tmp);
}

TEST_F(PathsTest, HostPathsGetTheirWindowsForm) {
  const std::string u = win::userName();
  EXPECT_EQ(win::hostToWindows(c / user / "AppData"), "C:\\Users\\" + u + "\\AppData");
  EXPECT_EQ(win::hostToWindows(c), "C:\\");
  EXPECT_EQ(win::hostToWindows("/home/someone/a b.csv"), "Z:\\home\\someone\\a b.csv");
  EXPECT_EQ(win::hostToWindows("/"), "Z:\\");
}

TEST(Paths, JoinPutsOneSeparatorBetweenFolderAndName) {
  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"Z:\\", "foo.xlsx", "Z:\\foo.xlsx"},
      {"C:\\Users\\me", "a.xlsx", "C:\\Users\\me\\a.xlsx"},
      {"C:\\Users\\me\\", "a.xlsx", "C:\\Users\\me\\a.xlsx"},
      {"C:/Users/me/", "a.xlsx", "C:/Users/me/a.xlsx"},
      {"C:\\Users", "\\me\\a.xlsx", "C:\\Users\\me\\a.xlsx"},
      {"C:", "a.xlsx", "C:a.xlsx"},
      {"", "a.xlsx", "a.xlsx"},
  };
  for (const auto& c : cases) EXPECT_EQ(win::joinWindowsPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

TEST_F(PathsTest, RelativePathsFollowTheCurrentFolder) {
  EXPECT_EQ(win::currentFolder(), "C:\\Users\\" + win::userName());
  win::setCurrentFolder("c:\\windows");
  EXPECT_EQ(win::windowsToHost("x.txt"), c / "Windows" / "x.txt");
  EXPECT_EQ(win::windowsToHost("..\\Program Files"), c / "Program Files");
  EXPECT_EQ(vb::errorNumberOf([] { win::setCurrentFolder("C:\\NoSuchFolder"); }), vb::err::PathNotFound);
  EXPECT_EQ(win::currentFolder(), "C:\\windows");
}

}  // namespace
