#include "platform/win/Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "platform/win/Prefix.h"

namespace {

// Takes the named real variables out of the environment for a test and puts them back after.
class CleanEnvironment {
 public:
  explicit CleanEnvironment(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const char* v = std::getenv(n);
      saved_[n] = v ? std::optional<std::string>(v) : std::nullopt;
      ::unsetenv(n);
    }
  }
  ~CleanEnvironment() {
    for (const auto& [n, v] : saved_) {
      if (v)
        ::setenv(n.c_str(), v->c_str(), 1);
      else
        ::unsetenv(n.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

class EnvironmentTest : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
  CleanEnvironment clean{"TEMP", "TMP", "temp", "APPDATA", "LOCALAPPDATA", "ProgramData", "SystemRoot", "USERPROFILE",
                         "USERNAME", "COMPUTERNAME", "isTovRunning", "ISTOVRUNNING", "QV_SpeedTest", "tov_cpis_test"};
};

TEST_F(EnvironmentTest, WindowsVariablesPointIntoDriveC) {
  const std::string profile = "C:\\Users\\" + win::userName();
  struct Case {
    const char* name;
    std::string value;
  } cases[] = {
      {"TEMP", profile + "\\AppData\\Local\\Temp"},    {"tmp", profile + "\\AppData\\Local\\Temp"},
      {"APPDATA", profile + "\\AppData\\Roaming"},     {"appdata", profile + "\\AppData\\Roaming"},
      {"LocalAppData", profile + "\\AppData\\Local"},  {"ProgramData", "C:\\ProgramData"},
      {"SYSTEMROOT", "C:\\Windows"},                   {"USERPROFILE", profile},
      {"Username", win::userName()},                   {"NoSuchVariable", ""},
      {"isTovRunning", ""},                            {"", ""},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    EXPECT_EQ(win::Environ(tc.name), tc.value);
  }
  const std::string computer = win::Environ("COMPUTERNAME");
  EXPECT_FALSE(computer.empty());
  EXPECT_LE(computer.size(), 15u);
  EXPECT_EQ(computer.find_first_of("abcdefghijklmnopqrstuvwxyz."), std::string::npos) << computer;
}

TEST_F(EnvironmentTest, TheRealEnvironmentOverridesAndIsReadEveryTime) {
  ::setenv("isTovRunning", "1", 1);
  EXPECT_EQ(win::Environ("isTovRunning"), "1");
  EXPECT_EQ(win::Environ("ISTOVRUNNING"), "1");
  ::unsetenv("isTovRunning");
  EXPECT_EQ(win::Environ("isTovRunning"), "");

  ::setenv("QV_SpeedTest", "1", 1);
  ::setenv("tov_cpis_test", "yes", 1);
  EXPECT_EQ(win::Environ("qv_speedtest"), "1");
  EXPECT_EQ(win::Environ("TOV_CPIS_TEST"), "yes");

  ::setenv("APPDATA", "C:\\Elsewhere", 1);
  EXPECT_EQ(win::Environ("AppData"), "C:\\Elsewhere");
  ::setenv("APPDATA", "", 1);  // set but empty is still set
  EXPECT_EQ(win::Environ("APPDATA"), "");
}

TEST_F(EnvironmentTest, HostFoldersInRealVariablesComeBackInWindowsForm) {
  ::setenv("TEMP", "/var/tmp/x", 1);
  EXPECT_EQ(win::Environ("Temp"), "Z:\\var\\tmp\\x");
  ::setenv("TEMP", (win::driveC() / "Windows" / "Temp").c_str(), 1);
  EXPECT_EQ(win::Environ("TEMP"), "C:\\Windows\\Temp");
  ::setenv("USERNAME", "/not/a/folder/variable", 1);
  EXPECT_EQ(win::Environ("USERNAME"), "/not/a/folder/variable");
}

TEST_F(EnvironmentTest, ExpandsReferencesLikeWindows) {
  const std::string profile = "C:\\Users\\" + win::userName();
  EXPECT_EQ(win::expandEnvironmentStrings("%APPDATA%\\Dayloom"), profile + "\\AppData\\Roaming\\Dayloom");
  EXPECT_EQ(win::expandEnvironmentStrings("%SystemDrive%%HOMEPATH%"), profile);
  EXPECT_EQ(win::expandEnvironmentStrings("%nope%\\x"), "%nope%\\x");
  EXPECT_EQ(win::expandEnvironmentStrings("100% of %windir%"), "100% of C:\\Windows");
  EXPECT_EQ(win::expandEnvironmentStrings("50%"), "50%");
  ::setenv("tov_cpis_test", "on", 1);
  EXPECT_EQ(win::expandEnvironmentStrings("[%TOV_CPIS_TEST%]"), "[on]");
}

}  // namespace
