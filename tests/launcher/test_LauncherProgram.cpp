// The launcher as the scrolling calendar starts it: a child process with its switch and date as
// arguments, the main library registered, and the address opened through xdg-open.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/Environment.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own prefix and a fake xdg-open that writes down what it is asked to open, so
// the address can be read back. Members are initialised in the order they are declared: opened and
// path_ read prefix, and onPath reads path_, so they cannot be reordered freely.
class LauncherProgram : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
  const fs::path opened = prefix.root() / "opened.txt";
  // The prefix's bin comes first so that the fake is found before a real xdg-open.
  std::string path_ = prefix.root().string() + "/bin:" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  win::ScopedEnv onPath{"PATH", path_.c_str()};
  win::ScopedEnv noDisplay{"DISPLAY", nullptr};

  LauncherProgram() {
    fs::create_directories(prefix.root() / "bin");
    // The script appends, so the file gathers the addresses of all runs within one test. The
    // stream is a temporary and closes at the end of this statement, before the script is made
    // executable and run.
    std::ofstream(prefix.root() / "bin" / "xdg-open") << "#!/bin/sh\necho \"$@\" >> '" << opened.string() << "'\n";
    fs::permissions(prefix.root() / "bin" / "xdg-open", fs::perms::owner_all);
  }
  // Returns an empty string when nothing was opened, since the file then does not exist.
  std::string openedText() const {
    std::ifstream in(opened);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(LauncherProgram, HolidayCalendarOfASerialOpensInTheBrowser) {
  ASSERT_FALSE(win::registerBuiltModules().empty());
  // The time taken is only printed; no limit is tested.
  const auto start = std::chrono::steady_clock::now();
  const auto run = testsupport::runProgram(DAYLOOM_LAUNCHER, {"/U", "40678"});
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  const std::string address = openedText();
  EXPECT_TRUE(address.starts_with("https://") || address.starts_with("http://")) << address;
  EXPECT_NE(address.find("2011"), std::string::npos) << address;  // 40678 is 15 May 2011
  std::cout << "launcher /U to the opener: " << took.count() << " ms\n";
}

TEST_F(LauncherProgram, BadDatesAndAMissingLibraryOpenNothing) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
  };
  // These run before the library is registered: a good date gets as far as the missing library and
  // ends with 1, while a bad date ends with 2 even so.
  const Case unregistered[] = {{{"/U", "40678"}, 1}, {{"/H", "abc"}, 2}};
  for (const auto& c : unregistered) {
    const auto run = testsupport::runProgram(DAYLOOM_LAUNCHER, c.arguments, true);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  }
  ASSERT_FALSE(win::registerBuiltModules().empty());
  const Case registered[] = {{{"/H", "abc"}, 2}, {{"/U"}, 2}, {{"/U", "99999999"}, 2}, {{}, 1}};  // no display for the picker
  for (const auto& c : registered) {
    const auto run = testsupport::runProgram(DAYLOOM_LAUNCHER, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
  }
  // One look at the end covers both loops, as any run that reached the opener would have left the
  // file behind.
  EXPECT_FALSE(fs::exists(opened)) << openedText();
}

}  // namespace
