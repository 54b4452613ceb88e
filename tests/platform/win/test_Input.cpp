#include <gtest/gtest.h>

#include "platform/win/Input.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { previous = win::setInput(scripted); }
  void TearDown() override { win::setInput(previous); }

  std::shared_ptr<win::ScriptedInput> scripted = std::make_shared<win::ScriptedInput>();
  std::shared_ptr<win::InputDevices> previous;
};

// The tray's hot-key test ANDs three asynchronous states: held keys and keys tapped since the
// previous query both count, once.
TEST_F(InputTest, AsynchronousStateReportsHeldAndTappedKeys) {
  scripted->press(win::VK_CONTROL);
  scripted->press(win::VK_SHIFT);
  scripted->press('C');
  scripted->release('C');
  const auto ctrl = win::GetAsyncKeyState(win::VK_CONTROL);
  const auto shift = win::GetAsyncKeyState(win::VK_SHIFT);
  const auto c = win::GetAsyncKeyState('C');
  EXPECT_LT(ctrl, 0);  // high bit: down now
  EXPECT_EQ(c, 1);     // not down, pressed since the last query
  EXPECT_NE(ctrl & shift & c, 0);
  EXPECT_EQ(win::GetAsyncKeyState('C'), 0);  // the tap is reported once
  EXPECT_EQ(static_cast<std::uint16_t>(win::GetAsyncKeyState(win::VK_CONTROL)), 0x8000);
  EXPECT_EQ(win::GetKeyState(win::VK_LWIN), 0);

  scripted->press(win::VK_CAPITAL);
  scripted->release(win::VK_CAPITAL);
  EXPECT_EQ(win::GetKeyState(win::VK_CAPITAL), 1);  // toggled on, not held
}

TEST_F(InputTest, MonitorsFromPointsAndTheirWorkAreas) {
  scripted->setMonitors({{{1920, 0, 3200, 1024}, {1920, 0, 3200, 984}, false},
                         {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
  EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), 1920);  // the primary monitor
  EXPECT_EQ(win::GetSystemMetrics(win::SM_CYSCREEN), 1080);
  EXPECT_EQ(win::primaryWorkArea(), (win::RECT{0, 0, 1920, 1040}));

  const auto second = win::MonitorFromPoint({2500, 500}, win::MONITOR_DEFAULTTONULL);
  win::MONITORINFO info;
  ASSERT_TRUE(win::GetMonitorInfo(second, info));
  EXPECT_EQ(info.rcWork, (win::RECT{1920, 0, 3200, 984}));
  EXPECT_EQ(info.dwFlags, 0u);
  EXPECT_EQ(win::MonitorFromPoint({3500, 1200}, win::MONITOR_DEFAULTTONULL), 0);
  EXPECT_EQ(win::MonitorFromPoint({3500, 1200}, win::MONITOR_DEFAULTTONEAREST), second);
  EXPECT_EQ(win::MonitorFromPoint({3500, 1200}, win::MONITOR_DEFAULTTOPRIMARY), win::MonitorFromPoint({5, 5}, 0));
  EXPECT_FALSE(win::GetMonitorInfo(0, info));

  win::SetCursorPos(2000, 20);
  win::POINT p;
  ASSERT_TRUE(win::GetCursorPos(p));
  EXPECT_EQ(p, (win::POINT{2000, 20}));
}

}  // namespace
