#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/com/AutomationObject.h"
#include "platform/com/Creation.h"
#include "platform/com/Registration.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"
#include "platform/win/Process.h"
#include "platform/win/Programs.h"
#include "platform/win/TaskKill.h"
#include "platform/win/Windows.h"

namespace {

const std::string kClsid = "{6B0D7E11-2F3A-4C5D-8E9F-A0B1C2D3E4F5}";

class WindowsCalendar : public com::AutomationObject {
 public:
  WindowsCalendar() : AutomationObject("Windows_Calendar") {}
};

bool eventually(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class RunningObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto library = std::make_shared<com::ServerLibrary>(
        "DayloomV4.dll", std::vector<com::CoClass>{{"Windows_Calendar", "DayloomV4.Windows_Calendar", kClsid,
                                                    [] { return std::make_shared<WindowsCalendar>(); }}});
    com::loadLibrary(library);
    ASSERT_EQ(library->DllRegisterServer("C:\\Program Files\\Korvel Works\\Dayloom V4\\DayloomV4.dll"), com::S_OK);
    win::setProgramBinary("DayloomV4_SysTray.exe", DAYLOOM_TEST_PROGRAM);
  }
  void TearDown() override { win::clearProgramBinaries(); }

  win::ScopedPrefix prefix;
};

TEST_F(RunningObjectTest, GetObjectBindsToTheRunningInstanceInThisProcess) {
  EXPECT_EQ(vb::errorNumberOf([] { com::GetObject(std::nullopt, "DayloomV4.Windows_Calendar"); }), vb::err::CantCreateObject);

  auto running = std::make_shared<WindowsCalendar>();
  const auto cookie = com::RegisterActiveObject(running, "DayloomV4.Windows_Calendar");
  ASSERT_NE(cookie, 0u);
  EXPECT_EQ(com::GetActiveObject(kClsid), running);
  EXPECT_EQ(com::GetObject(std::nullopt, "dayloomv4.windows_calendar"), running);
  EXPECT_FALSE(com::runningInOtherProcess(kClsid));  // this process's own is not another's

  const auto fresh = com::GetObject("", "DayloomV4.Windows_Calendar");  // an empty path makes a new one
  EXPECT_NE(fresh, running);
  EXPECT_EQ(vb::errorNumberOf([] { com::GetObject("C:\\Users\\Public\\Book1.xls", std::nullopt); }), com::kClassNameNotFound);

  std::weak_ptr<WindowsCalendar> weak = running;
  running.reset();
  EXPECT_FALSE(weak.expired());  // the table holds it while it is registered
  EXPECT_EQ(com::RevokeActiveObject(cookie), com::S_OK);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(com::RevokeActiveObject(cookie), com::E_FAIL);
  EXPECT_FALSE(com::GetActiveObject("DayloomV4.Windows_Calendar"));
  EXPECT_EQ(com::RegisterActiveObject(std::make_shared<WindowsCalendar>(), "Not.Registered"), 0u);
}

TEST_F(RunningObjectTest, AnotherProcessesRunningObjectIsKnownWithItsProcess) {
  const auto pid = win::Shell("C:\\Program Files\\Korvel Works\\Dayloom V4\\DayloomV4_SysTray.exe running " + kClsid +
                                  " FormDayloCaller",
                              win::WindowStyle::Hide);
  win::HWND window = 0;
  // The program registers before it opens its window.
  ASSERT_TRUE(eventually([&] { return (window = win::FindWindow(std::nullopt, std::string("FormDayloCaller"))) != 0; }));
  EXPECT_EQ(com::runningInOtherProcess("DayloomV4.Windows_Calendar"), pid);
  EXPECT_FALSE(com::GetActiveObject(kClsid));  // objects do not cross processes

  win::PostMessage(window, win::WM_CLOSE, 0, 0);
  ASSERT_EQ(win::WaitForSingleObject(win::OpenProcess(win::SYNCHRONIZE, false, pid), 10000), win::WAIT_OBJECT_0);
  EXPECT_FALSE(com::runningInOtherProcess(kClsid));

  // One that ends without revoking is not reported either.
  const auto killed = win::Shell("C:\\Program Files\\Korvel Works\\Dayloom V4\\DayloomV4_SysTray.exe running " + kClsid +
                                     " Second",
                                 win::WindowStyle::Hide);
  ASSERT_TRUE(eventually([] { return win::FindWindow(std::nullopt, std::string("Second")) != 0; }));
  EXPECT_EQ(com::runningInOtherProcess(kClsid), killed);
  EXPECT_EQ(win::taskkill({"/f", "/pid", std::to_string(killed)}), 0u);
  ASSERT_EQ(win::WaitForSingleObject(win::OpenProcess(win::SYNCHRONIZE, false, killed), 10000), win::WAIT_OBJECT_0);
  EXPECT_FALSE(com::runningInOtherProcess(kClsid));
}

}  // namespace
