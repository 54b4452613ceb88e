#include <gtest/gtest.h>

#include <thread>

#include "TestSupport.h"
#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"
#include "platform/win/Process.h"
#include "platform/win/Programs.h"
#include "platform/win/TaskKill.h"
#include "platform/win/Windows.h"

namespace {

using testsupport::eventually;

struct Seen {
  win::HWND hwnd;
  win::UINT message;
  win::WPARAM wParam;
  win::LPARAM lParam;
  friend bool operator==(const Seen&, const Seen&) = default;
};

class WindowsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto h : win::topLevelWindows()) win::DestroyWindow(h);
    win::clearProgramBinaries();
  }

  win::HWND open(const std::string& title, const std::string& cls, win::RECT rect = {100, 100, 300, 250}) {
    return win::createWindow({title, cls, 0, rect, true, false, 0});
  }

  // Records what reaches a window, and handles WM_CLOSE itself when told to.
  void watch(win::HWND hwnd, bool refuseClose = false) {
    win::setWindowProc(hwnd, [this, refuseClose](win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) {
      seen.push_back({h, m, w, l});
      return refuseClose && m == win::WM_CLOSE;
    });
  }

  win::ScopedPrefix prefix;
  std::vector<Seen> seen;
};

TEST_F(WindowsTest, FindByTitleAndClassWithoutRegardToCase) {
  const auto tray = open("FormDayloCaller", "ThunderRT6FormDC");
  const auto picker = open("Dayloom", "ThunderRT6FormDC");
  EXPECT_EQ(win::FindWindow(std::nullopt, std::string("formdaylocaller")), tray);
  EXPECT_EQ(win::FindWindow(std::string("thunderrt6formdc"), std::nullopt), picker);  // the front one
  EXPECT_EQ(win::FindWindowEx(0, picker, std::string("ThunderRT6FormDC"), std::nullopt), tray);
  EXPECT_EQ(win::FindWindowEx(0, tray, std::string("ThunderRT6FormDC"), std::nullopt), 0);
  EXPECT_EQ(win::FindWindow(std::string("XLMain"), std::nullopt), 0);
  EXPECT_EQ(win::FindWindowEx(tray, 0, std::nullopt, std::nullopt), 0);  // no child windows here

  EXPECT_EQ(win::GetWindowText(tray), "FormDayloCaller");
  EXPECT_EQ(win::GetWindowText(tray, 5), "Form");
  EXPECT_EQ(win::GetClassName(picker), "ThunderRT6FormDC");
  std::uint32_t pid = 0;
  win::GetWindowThreadProcessId(tray, &pid);
  EXPECT_EQ(pid, static_cast<std::uint32_t>(::getpid()));
  EXPECT_TRUE(win::DestroyWindow(tray));
  EXPECT_FALSE(win::IsWindow(tray));
  EXPECT_EQ(win::GetWindowText(tray), "");
}

TEST_F(WindowsTest, AppActivatePrefersTheWholeTitle) {
  const auto notes = open("Dayloom - Notes", "Plain");
  const auto picker = open("Dayloom", "ThunderRT6FormDC");
  open("Other", "Plain");
  win::AppActivate("dayloom");
  EXPECT_EQ(win::GetForegroundWindow(), picker);
  win::AppActivate("Dayloom -");
  EXPECT_EQ(win::GetForegroundWindow(), notes);
  EXPECT_THROW(win::AppActivate("Calendar"), vb::Error);
}

TEST_F(WindowsTest, TopmostOrderPositionAndStyles) {
  const auto picker = open("Dayloom", "ThunderRT6FormDC");
  const auto other = open("Other", "Plain");
  const auto owner = open("Owner", "Plain");

  EXPECT_TRUE(win::SetWindowPos(picker, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE));
  EXPECT_TRUE(win::GetWindowLong(picker, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST);
  win::RECT r;
  ASSERT_TRUE(win::GetWindowRect(picker, r));
  EXPECT_EQ(r, (win::RECT{100, 100, 300, 250}));
  EXPECT_TRUE(win::SetForegroundWindow(other));
  EXPECT_EQ(win::GetForegroundWindow(), other);
  EXPECT_EQ(win::topLevelWindows().front(), picker);  // topmost stays in front of the foreground window

  // The style bit cannot make or unmake a topmost window; SetWindowPos can.
  win::SetWindowLong(picker, win::GWL_EXSTYLE, win::WS_EX_TOOLWINDOW);
  EXPECT_EQ(win::GetWindowLong(picker, win::GWL_EXSTYLE), win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST);
  EXPECT_TRUE(win::SetWindowPos(picker, win::HWND_NOTOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE));
  EXPECT_EQ(win::GetWindowLong(picker, win::GWL_EXSTYLE), win::WS_EX_TOOLWINDOW);

  // Moving without sizing, then behind another window.
  EXPECT_TRUE(win::SetWindowPos(picker, win::HWND_TOP, 500, 40, 0, 0, win::SWP_NOSIZE));
  ASSERT_TRUE(win::GetWindowRect(picker, r));
  EXPECT_EQ(r, (win::RECT{500, 40, 700, 190}));
  EXPECT_EQ(win::topLevelWindows().front(), picker);
  EXPECT_TRUE(win::SetWindowPos(picker, owner, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE));
  const auto order = win::topLevelWindows();
  EXPECT_EQ(std::find(order.begin(), order.end(), picker) - std::find(order.begin(), order.end(), owner), 1);

  EXPECT_EQ(win::SetWindowLong(picker, win::GWL_HWNDPARENT, owner), 0);
  EXPECT_EQ(win::GetWindowLong(picker, win::GWL_HWNDPARENT), owner);
  EXPECT_EQ(win::SetWindowLong(picker, win::GWL_HWNDPARENT, 0), owner);

  EXPECT_TRUE(win::ShowWindow(picker, win::SW_SHOWMINNOACTIVE));  // it was visible
  EXPECT_TRUE(win::IsIconic(picker));
  EXPECT_TRUE(win::GetWindowLong(picker, win::GWL_STYLE) & win::WS_MINIMIZE);
  EXPECT_TRUE(win::ShowWindow(picker, win::SW_HIDE));
  EXPECT_FALSE(win::ShowWindow(picker, win::SW_SHOWNORMAL));  // it was hidden
  EXPECT_FALSE(win::IsIconic(picker));
  EXPECT_EQ(win::GetForegroundWindow(), picker);

  EXPECT_TRUE(win::DestroyWindow(picker));
  EXPECT_EQ(win::GetForegroundWindow(), 0);
  EXPECT_FALSE(win::SetWindowPos(picker, win::HWND_TOP, 0, 0, 0, 0, 0));
  EXPECT_EQ(win::GetWindowLong(picker, win::GWL_EXSTYLE), 0);
}

TEST_F(WindowsTest, PostedMessagesRunWhenTheOwnerPumps) {
  const auto w = open("Dayloom", "ThunderRT6FormDC");
  watch(w, /*refuseClose=*/true);
  EXPECT_TRUE(win::PostMessage(w, win::WM_USER + 1, 2, -3));
  EXPECT_TRUE(seen.empty());  // nothing runs behind the owner's back
  EXPECT_TRUE(win::waitForMessage(std::chrono::seconds(5)));
  EXPECT_EQ(win::pumpMessages(), 1);
  EXPECT_EQ(seen, (std::vector<Seen>{{w, win::WM_USER + 1, 2, -3}}));
  EXPECT_FALSE(win::waitForMessage(std::chrono::milliseconds(10)));

  // Changes made through the Windows calls reach the owner, so its real window can follow.
  seen.clear();
  win::SetWindowPos(w, win::HWND_TOP, 5, 5, 0, 0, win::SWP_NOSIZE);
  win::pumpMessages();
  EXPECT_EQ(seen, (std::vector<Seen>{{w, win::WM_WINDOWPOSCHANGED, 0, 0}}));

  // A procedure may refuse WM_CLOSE; without one the window closes.
  seen.clear();
  win::PostMessage(w, win::WM_CLOSE, 0, 0);
  win::pumpMessages();
  EXPECT_TRUE(win::IsWindow(w));
  watch(w);
  seen.clear();
  win::PostMessage(w, win::WM_CLOSE, 0, 0);
  win::pumpMessages();
  EXPECT_FALSE(win::IsWindow(w));
  EXPECT_EQ(seen, (std::vector<Seen>{{w, win::WM_CLOSE, 0, 0}, {w, win::WM_DESTROY, 0, 0}}));
  EXPECT_FALSE(win::PostMessage(w, win::WM_CLOSE, 0, 0));
}

TEST_F(WindowsTest, WaitForMessageWakesWhenAnotherThreadPosts) {
  const auto w = open("Dayloom", "ThunderRT6FormDC");
  watch(w);
  std::thread poster([w] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    win::PostMessage(w, win::WM_USER, 7, 0);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(win::waitForMessage(std::chrono::seconds(10)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  poster.join();
  win::pumpMessages();
  EXPECT_EQ(seen, (std::vector<Seen>{{w, win::WM_USER, 7, 0}}));
}

class CrossProcessTest : public WindowsTest {
 protected:
  void SetUp() override { win::setProgramBinary("DayloomV4_SysTray.exe", DAYLOOM_TEST_PROGRAM); }

  std::uint32_t startTray() {
    return win::Shell("C:\\Program Files\\Korvel Works\\Dayloom V4\\DayloomV4_SysTray.exe window FormDayloCaller ThunderRT6FormDC",
                      win::WindowStyle::Hide);
  }
};

TEST_F(CrossProcessTest, WmCloseClosesTheWindowOfAnotherProcess) {
  const auto pid = startTray();
  win::HWND tray = 0;
  ASSERT_TRUE(eventually([&] { return (tray = win::FindWindow(std::nullopt, std::string("FormDayloCaller"))) != 0; }));
  std::uint32_t owner = 0;
  win::GetWindowThreadProcessId(tray, &owner);
  EXPECT_EQ(owner, pid);

  const auto process = win::OpenProcess(win::SYNCHRONIZE, false, pid);
  EXPECT_EQ(win::WaitForSingleObject(process, 100), win::WAIT_TIMEOUT);
  EXPECT_TRUE(win::PostMessage(tray, win::WM_CLOSE, 0, 0));
  ASSERT_EQ(win::WaitForSingleObject(process, 10000), win::WAIT_OBJECT_0);
  std::uint32_t code = 99;
  win::GetExitCodeProcess(process, code);
  EXPECT_EQ(code, 0u);  // it ended by itself, having closed its window
  EXPECT_EQ(win::FindWindow(std::nullopt, std::string("FormDayloCaller")), 0);
}

TEST_F(CrossProcessTest, WindowsOfAnEndedProcessGoAway) {
  const auto pid = startTray();
  win::HWND tray = 0;
  ASSERT_TRUE(eventually([&] { return (tray = win::FindWindow(std::nullopt, std::string("FormDayloCaller"))) != 0; }));
  EXPECT_EQ(win::taskkill({"/f", "/pid", std::to_string(pid)}), 0u);
  ASSERT_EQ(win::WaitForSingleObject(win::OpenProcess(win::SYNCHRONIZE, false, pid), 10000), win::WAIT_OBJECT_0);
  EXPECT_EQ(win::FindWindow(std::nullopt, std::string("FormDayloCaller")), 0);
  EXPECT_FALSE(win::IsWindow(tray));
  EXPECT_FALSE(win::PostMessage(tray, win::WM_CLOSE, 0, 0));
  EXPECT_FALSE(win::DestroyWindow(tray));
}

TEST_F(CrossProcessTest, TaskkillWithoutForceAsksTheWindowsToClose) {
  const auto pid = startTray();
  ASSERT_TRUE(eventually([&] { return win::FindWindow(std::nullopt, std::string("FormDayloCaller")) != 0; }));
  EXPECT_EQ(win::taskkill({"/im", "daylooMV4_systray.exe"}), 0u);
  const auto process = win::OpenProcess(win::SYNCHRONIZE, false, pid);
  ASSERT_EQ(win::WaitForSingleObject(process, 10000), win::WAIT_OBJECT_0);
  std::uint32_t code = 99;
  win::GetExitCodeProcess(process, code);
  EXPECT_EQ(code, 0u);  // closed, not killed
}

}  // namespace
