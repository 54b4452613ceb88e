#include "addin/shared/Globals_Windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "addin/shared/ClassGetWordHwnd.h"
#include "addin/shared/ClassKeyState.h"
#include "platform/win/Input.h"
#include "platform/win/Prefix.h"
#include "platform/win/Windows.h"

namespace dayloom {
namespace {

class WindowHelpers : public ::testing::Test {
 protected:
  WindowHelpers() {
    // The primary screen with its task bar, and a second one to its right.
    keys->setMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                       {{1920, 0, 3200, 1024}, {1920, 0, 3200, 984}, false}});
  }
  ~WindowHelpers() override {
    for (const auto h : win::topLevelWindows()) win::DestroyWindow(h);
    win::setInput(previous);
  }
  win::HWND open(const std::string& title, const std::string& cls, win::RECT rect = {100, 100, 500, 400}) {
    return win::createWindow({title, cls, 0, rect, false, false, 0});
  }

  win::ScopedPrefix prefix;
  std::shared_ptr<win::ScriptedInput> keys = std::make_shared<win::ScriptedInput>();
  std::shared_ptr<win::InputDevices> previous = win::setInput(keys);
};

TEST_F(WindowHelpers, AWindowAtTheCursorIsCentredAndKeptInsideTheWorkAreaOfItsScreen) {
  struct Case {
    const char* name;
    win::POINT mouse;
    int width, height;
    win::POINT topLeft;
  };
  const Case cases[] = {
      {"centred", {960, 500}, 400, 300, {760, 350}},
      {"halves to the even pixel up", {500, 500}, 301, 201, {350, 400}},
      {"halves to the even pixel down", {500, 500}, 303, 203, {348, 398}},
      {"past the left edge", {100, 500}, 301, 201, {0, 400}},
      {"near the top-left corner", {10, 10}, 400, 300, {0, 0}},
      {"bottom-right stops above the task bar", {1910, 1070}, 400, 300, {1520, 740}},
      {"second screen, bottom-right", {3190, 980}, 400, 300, {2800, 684}},
      {"second screen, left edge", {1930, 500}, 400, 300, {1920, 350}},
      {"larger than the work area", {960, 540}, 2000, 1200, {0, 0}},
  };
  for (const Case& c : cases) {
    const win::HWND w = open("Dayloom", "ThunderRT6FormDC", {5, 5, 5 + c.width, 5 + c.height});
    keys->setCursorPos(c.mouse);
    PlaceWindowAtCursor(w);
    win::RECT rect;
    ASSERT_TRUE(win::GetWindowRect(w, rect));
    EXPECT_EQ(rect, (win::RECT{c.topLeft.x, c.topLeft.y, c.topLeft.x + c.width, c.topLeft.y + c.height})) << c.name;
    EXPECT_TRUE(win::IsWindowVisible(w)) << c.name;
    EXPECT_EQ(win::GetForegroundWindow(), w) << c.name;
    win::DestroyWindow(w);
  }
}

// A second screen unplugged between finding the mouse's monitor and asking for its work area.
class UnpluggedScreen : public win::ScriptedInput {
 public:
  std::vector<win::Monitor> monitors() override {
    auto all = ScriptedInput::monitors();
    if (asked_++ > 0) all.resize(1);
    return all;
  }

 private:
  int asked_ = 0;
};

TEST_F(WindowHelpers, WithoutTheMonitorsWorkAreaThePrimaryOneHoldsTheWindow) {
  auto unplugged = std::make_shared<UnpluggedScreen>();
  unplugged->setMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                          {{1920, 0, 3200, 1024}, {1920, 0, 3200, 984}, false}});
  win::setInput(unplugged);
  const win::HWND w = open("Dayloom", "ThunderRT6FormDC", {5, 5, 405, 305});
  unplugged->setCursorPos({3190, 980});
  PlaceWindowAtCursor(w);
  win::RECT rect;
  ASSERT_TRUE(win::GetWindowRect(w, rect));
  EXPECT_EQ(rect, (win::RECT{1520, 740, 1920, 1040}));
}

TEST_F(WindowHelpers, TopMostOnAndOff) {
  const win::HWND w = open("Dayloom", "ThunderRT6FormDC");
  EXPECT_EQ(SetTopMost(w, false), 0);  // was not topmost: nothing changes
  EXPECT_EQ(win::GetWindowLong(w, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST, 0);
  EXPECT_NE(SetTopMost(w, true), 0);
  EXPECT_NE(win::GetWindowLong(w, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST, 0);
  EXPECT_EQ(SetTopMost(w, false), 0);
  EXPECT_EQ(win::GetWindowLong(w, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST, 0);
}

TEST_F(WindowHelpers, AHandleThatIsNoWindowChangesNothing) {
  const win::HWND w = open("Dayloom", "ThunderRT6FormDC");
  win::DestroyWindow(w);
  PlaceWindowAtCursor(w);
  EXPECT_EQ(SetTopMost(w, true), 0);
  EXPECT_FALSE(win::IsWindow(w));
  EXPECT_EQ(win::GetForegroundWindow(), 0);
}

TEST_F(WindowHelpers, WordsWindowIsFoundByItsCaption) {
  const ClassGetWordHwnd finder;
  EXPECT_EQ(finder.FindWordHwnd(""), 0);  // no Word running
  open("Budget 2027.xlsx - Excel", "XLMain");
  const win::HWND report = open("Report.docx - Word", "OpusApp");
  const win::HWND budget = open("Budget 2027.docx - Word", "OpusApp");
  open("", "OpusApp");  // Word's window without a title, in front
  // Windows lists the front window first: the untitled one, then budget, then report.
  EXPECT_EQ(finder.FindWordHwnd("budget 2027"), budget);
  EXPECT_EQ(finder.FindWordHwnd("REPORT"), report);
  EXPECT_EQ(finder.FindWordHwnd(""), report);  // the last one with a title
  EXPECT_EQ(finder.FindWordHwnd("Minutes"), report);
}

TEST_F(WindowHelpers, ShiftAndCtrlAsTheMessageSawThem) {
  struct Case {
    std::set<int> down;
    bool either, shift, ctrl;
  };
  const Case cases[] = {
      {{}, false, false, false},
      {{win::VK_CONTROL}, true, false, true},
      {{win::VK_SHIFT}, true, true, false},
      {{win::VK_SHIFT, win::VK_CONTROL}, true, true, true},
      {{win::VK_MENU}, false, false, false},
  };
  const ClassKeyState keyState;
  for (const Case& c : cases) {
    for (int key : c.down) keys->press(key);
    EXPECT_EQ(keyState.isShiftOrCtrlPressed(), c.either);
    EXPECT_EQ(keyState.isShiftPressed(), c.shift);
    EXPECT_EQ(keyState.isCtrlPressed(), c.ctrl);
    for (int key : c.down) keys->release(key);
  }
}

}  // namespace
}  // namespace dayloom
