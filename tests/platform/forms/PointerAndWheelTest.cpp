// The pointer entering and leaving controls, the wheel's message and where it goes, and the
// windows of controls, as the scrolling calendar relies on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Prefix.h"
#include "platform/win/Windows.h"

namespace forms {
namespace {

using Log = std::vector<std::string>;

class Board : public Form {
 public:
  explicit Board(Log& log) {
    setBorderStyle(vbFixedSingle);
    setCaption("Board");
    move(1500, 1500, 6000, 4500);
    a.move(0, 0, 1500, 600);
    b.move(1500, 0, 1500, 600);
    box.move(300, 1200, 3000, 1500);
    text.move(150, 150, 1500, 450);
    for (Control* c : std::initializer_list<Control*>{&a, &b, &box, &text}) {
      c->MouseEnter = [&log, c] { log.push_back("enter " + c->name()); };
      c->MouseLeave = [&log, c] { log.push_back("leave " + c->name()); };
    }
  }
  Label& a = add<Label>("A");
  Label& b = add<Label>("B");
  PictureBox& box = add<PictureBox>("Box");
  TextBox& text = add<TextBox>("Text", &box);
};

class PointerTest : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
  ScopedHeadless ui;
  Log log;
  Board form{log};
};

TEST_F(PointerTest, EnterAndLeaveComeInPairsAsThePointerCrossesControls) {
  form.show();
  ui->moveMouse(form, 100, 100);   // A
  ui->moveMouse(form, 200, 100);   // A again: nothing new
  ui->moveMouse(form, 1600, 100);  // B
  ui->moveMouse(form, 5000, 4000);  // the form's own surface
  ui->moveMouse(form, 600, 1500);  // the text box inside the picture box
  ui->moveMouse(form, 400, 2500);  // the picture box around it
  ui->leaveWindows();
  EXPECT_EQ(log, (Log{"enter A", "leave A", "enter B", "leave B", "enter Text", "leave Text", "enter Box", "leave Box"}));
}

TEST_F(PointerTest, APressOnAnotherControlMovesThePointerThereFirst) {
  form.show();
  ui->moveMouse(form, 100, 100);
  ui->click(form.b);
  EXPECT_EQ(log, (Log{"enter A", "leave A", "enter B"}));
}

TEST_F(PointerTest, TheWheelGoesToTheFocusThenUpItsContainersWindows) {
  form.show();
  form.text.setFocus();
  Log seen;
  win::WPARAM wParam = 0;
  win::LPARAM lParam = 0;
  win::setWindowProc(form.box.hWnd(), [&](win::HWND, win::UINT m, win::WPARAM w, win::LPARAM l) {
    if (m != win::WM_MOUSEWHEEL) return false;
    seen.push_back("box");
    wParam = w;
    lParam = l;
    return true;
  });
  win::setWindowProc(form.hWnd(), [&](win::HWND, win::UINT m, win::WPARAM, win::LPARAM) {
    if (m == win::WM_MOUSEWHEEL) seen.push_back("form");
    return false;
  });
  // The text box's own window is hooked and passes the message on, as a user control's hook does.
  const win::HWND textWindow = form.text.hWnd();
  const win::WindowProc previous = win::getWindowProc(textWindow);
  win::setWindowProc(textWindow, [&](win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) {
    if (m == win::WM_MOUSEWHEEL) seen.push_back("hook");
    return previous && previous(h, m, w, l);
  });

  EXPECT_TRUE(ui->wheel(form.a, -win::WHEEL_DELTA, win::MK_SHIFT | win::MK_CONTROL));
  EXPECT_EQ(seen, (Log{"hook", "box"}));
  EXPECT_EQ(static_cast<std::int16_t>(wParam >> 16), -120);
  EXPECT_EQ(wParam & 0xFFFF, 12u);
  const win::POINT p = ui->cursor();
  EXPECT_EQ(lParam & 0xFFFF, p.x);
  EXPECT_EQ((lParam >> 16) & 0xFFFF, p.y);

  win::setWindowProc(form.box.hWnd(), {});
  seen.clear();
  EXPECT_FALSE(ui->wheel(form.a, 240));
  EXPECT_EQ(seen, (Log{"hook", "form"})) << "unhandled, the message reaches the form's window";
  win::setWindowProc(textWindow, {});
  win::setWindowProc(form.hWnd(), {});
}

TEST_F(PointerTest, WindowedControlsHaveWindowsAtTheirScreenPlace) {
  form.show();
  // The form's corner at pixel 100, its frame 3 pixels and its caption 20 pixels high.
  win::RECT r{};
  ASSERT_TRUE(win::GetWindowRect(form.box.hWnd(), r));
  EXPECT_EQ(r.left, 100 + 3 + 20);
  EXPECT_EQ(r.top, 100 + 23 + 80);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 100);
  ASSERT_TRUE(win::GetWindowRect(form.text.hWnd(), r));
  EXPECT_EQ(r.left, 123 + 2 + 10) << "inside the picture box's border";
  EXPECT_NE(form.text.hWnd(), form.box.hWnd());
  EXPECT_EQ(form.a.hWnd(), 0) << "labels have no window";
}

}  // namespace
}  // namespace forms
