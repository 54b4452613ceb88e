#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Process.h"
#include "platform/win/RegSvr32.h"

namespace {

struct Calls {
  std::vector<std::string> registered;
  std::vector<std::string> unregistered;
};

class RegSvr32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    win::offerServerRegistration(
        "Probe.dll", {[this](const std::string& path) {
                        calls.registered.push_back(path);
                        return result;
                      },
                      [this](const std::string& path) {
                        calls.unregistered.push_back(path);
                        return result;
                      }});
    win::offerServerRegistration("NoUnregister.dll", {[](const std::string&) { return 0; }, {}});
    for (const char* f : {"C:\\Program Files\\Korvel Works\\Probe.dll", "C:\\Program Files\\Korvel Works\\NoUnregister.dll",
                          "C:\\Program Files\\Korvel Works\\Foreign.dll"}) {
      const auto host = win::windowsToHost(f);
      std::filesystem::create_directories(host.parent_path());
      std::ofstream(host) << "library";
    }
  }

  win::ScopedPrefix prefix;
  Calls calls;
  std::int32_t result = 0;
};

TEST_F(RegSvr32Test, CallsTheEntryPointsOfTheLibraryItIsGiven) {
  EXPECT_EQ(win::regsvr32({"/s", "C:\\Program Files\\Korvel Works\\probe.DLL"}), win::kRegsvrOk);
  EXPECT_EQ(win::regsvr32({"/U", "/S", "C:\\Program Files\\Korvel Works\\Probe.dll"}), win::kRegsvrOk);
  EXPECT_EQ(calls.registered, std::vector<std::string>{"C:\\Program Files\\Korvel Works\\probe.DLL"});
  EXPECT_EQ(calls.unregistered, std::vector<std::string>{"C:\\Program Files\\Korvel Works\\Probe.dll"});

  // As the setup tools start it: a stand-in command with its exit code.
  const auto pid = win::Shell("regsvr32.exe /u /s \"C:\\Program Files\\Korvel Works\\Probe.dll\"",
                              win::WindowStyle::MinimizedFocus);
  std::uint32_t code = 99;
  ASSERT_TRUE(win::GetExitCodeProcess(win::OpenProcess(win::PROCESS_QUERY_INFORMATION, false, pid), code));
  EXPECT_EQ(code, win::kRegsvrOk);
  EXPECT_EQ(calls.unregistered.size(), 2u);
}

TEST_F(RegSvr32Test, FailuresHaveRegsvr32ExitCodes) {
  const std::string folder = "C:\\Program Files\\Korvel Works\\";
  EXPECT_EQ(win::regsvr32({"/s", folder + "Missing.dll"}), win::kRegsvrLoadFailed);
  EXPECT_EQ(win::regsvr32({"/s", folder + "Foreign.dll"}), win::kRegsvrLoadFailed);  // a file that is no library of ours
  EXPECT_EQ(win::regsvr32({"/u", "/s", folder + "NoUnregister.dll"}), win::kRegsvrEntryMissing);
  EXPECT_EQ(win::regsvr32({"/s"}), win::kRegsvrBadArguments);
  EXPECT_EQ(win::regsvr32({"/i", folder + "Probe.dll"}), win::kRegsvrBadArguments);
  result = static_cast<std::int32_t>(0x80004005u);
  EXPECT_EQ(win::regsvr32({"/s", folder + "Probe.dll"}), win::kRegsvrCallFailed);
}

}  // namespace
