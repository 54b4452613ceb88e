// Forms in real X windows driven by real input (XTest): what a person does at the screen reaches the
// model, the window shows the renderer's pixels, and the X server's state (keys, work area,
// clipboard) and other processes' messages come through. Runs under xvfb-run (label gui).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "../SampleWindow.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Prefix.h"
#include "platform/win/Windows.h"

#include "tests/support/Waits.h"

// X11 last: its macros (KeyPress, None ...) clash with the model's names.
#include "tests/support/XPerson.h"

#include <X11/Xatom.h>

namespace forms {
namespace {

using Log = std::vector<std::string>;

using testing::Person;
using testing::settle;
using testing::until;

// Base of the tests here. The screen is opened once for the whole suite, while each test gets its
// own prefix and person, because GoogleTest builds a new fixture object per test.
class ScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { openScreen(); }

  // The screen point of a point of the form's client area in pixels.
  static win::POINT at(const Form& f, const Control& c) {
    // A control with its own window is asked for its rectangle, already in pixels. Otherwise the
    // centre is worked out in twips and divided by 15: formX 300 and width 1500 on a form at left
    // 1500 give 1500 + 300 + 750 = 2550, so x is 170 plus the frame inset.
    win::RECT r{};
    if (c.hWnd() && win::GetWindowRect(c.hWnd(), r)) return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const FrameInsets in = Runtime::instance().backend().frameInsets(f);
    return {static_cast<std::int32_t>((f.left() + in.left + c.formX() + c.width() / 2) / 15),
            static_cast<std::int32_t>((f.top() + in.top + c.formY() + c.height() / 2) / 15)};
  }

  // Declared before person, so it is set up first and torn down last.
  win::ScopedPrefix prefix;
  Person person;
};

// The form that most tests drive. Its handlers keep a reference to the log passed in, so that log
// must be declared before the pad and outlive it.
class Pad : public Form {
 public:
  explicit Pad(Log& log) {
    setCaption("Pad");
    // Tests look the X window up by this class name. A test that opens a second Pad gives it
    // another class before show(), or the lookup could find either one.
    setWindowClass("DayloomPad");
    // In twips: at 15 to the pixel this is a 400 by 300 pixel form at (100, 100).
    move(1500, 1500, 6000, 4500);
    label.setCaption("Hover");
    label.move(300, 300, 1500, 450);
    button.setCaption("Press");
    button.move(300, 1050, 1500, 450);
    text.move(300, 1800, 3000, 375);
    ok.setCaption("OK");
    ok.setDefault(true);
    ok.move(3600, 3300, 1200, 375);
    label.MouseEnter = [&log] { log.push_back("enter label"); };
    label.MouseLeave = [&log] { log.push_back("leave label"); };
    label.DblClick = [&log] { log.push_back("dblclick label"); };
    button.Click = [&log] { log.push_back("click button"); };
    // The position is dropped, so the expected log does not depend on the exact pixel that was
    // hit.
    button.MouseDown = [&log](int b, int shift, double, double) {
      log.push_back("down " + std::to_string(b) + " " + std::to_string(shift));
    };
    // The text is read at the moment of the click, so one log entry shows both what was typed and
    // that the button was pressed.
    ok.Click = [&log, this] { log.push_back("ok " + text.text()); };
  }
  // Default member initialisers run before the constructor body, which is why the body can already
  // use these references.
  Label& label = add<Label>("Label1");
  CommandButton& button = add<CommandButton>("Command1");
  TextBox& text = add<TextBox>("Text1");
  CommandButton& ok = add<CommandButton>("Command2");
};

TEST_F(ScreenTest, PointerButtonsAndWheelReachTheModel) {
  // at() and the other conversions in these tests divide by a fixed 15, so this checks what they
  // rest on.
  EXPECT_EQ(Screen::twipsPerPixelX(), 15) << "96 dpi";
  Log log;
  Pad pad(log);
  pad.show();
  // Input sent before the window exists would go elsewhere, so the test stops here if it never
  // appears.
  ASSERT_TRUE(until([&] { return person.findWindow("DayloomPad") != 0; }));
  settle();

  const win::POINT l = at(pad, pad.label);
  person.moveTo(l.x, l.y);
  // Waiting for the enter event before clicking fixes the order of the first two log entries.
  ASSERT_TRUE(until([&] { return !log.empty(); }));
  person.click();
  // Nothing waits between the two clicks, so they count as a double click. The label has no Click
  // handler, hence a single entry for the pair.
  person.click();
  ASSERT_TRUE(until([&] { return log.size() >= 2; }));

  const win::POINT b = at(pad, pad.button);
  person.moveTo(b.x, b.y);
  // Shift is held around the whole click, so MouseDown reports shift state 1 with button 1: "down
  // 1 1".
  person.key(XK_Shift_L, true);
  person.click(1);
  person.key(XK_Shift_L, false);
  // Five entries in all: two from the label, its leave event when the pointer moves off, then the
  // button's down and click.
  ASSERT_TRUE(until([&] { return log.size() >= 5; }));
  EXPECT_EQ(log, (Log{"enter label", "dblclick label", "leave label", "down 1 1", "click button"}));

  // The program moves the pointer: the control under its new place hears of it.
  Log moves;
  pad.text.MouseMove = [&moves](int, int, double, double) { moves.push_back("move text"); };
  const win::POINT t = at(pad, pad.text);
  win::SetCursorPos(t.x, t.y);
  EXPECT_TRUE(until([&] { return !moves.empty(); }));

  // The wheel goes to the window of the control with the focus.
  pad.text.setFocus();
  std::vector<std::int16_t> deltas;
  // The high word of the WPARAM is a signed distance, so the cast to 16 bits turns 0xFF88 into
  // -120. Returning true for the wheel alone marks only that message as handled.
  win::setWindowProc(pad.text.hWnd(), [&](win::HWND, win::UINT m, win::WPARAM w, win::LPARAM) {
    if (m == win::WM_MOUSEWHEEL) deltas.push_back(static_cast<std::int16_t>(w >> 16));
    return m == win::WM_MOUSEWHEEL;
  });
  person.click(5);  // a notch down
  person.click(4);  // and up
  EXPECT_TRUE(until([&] { return deltas.size() == 2; }));
  EXPECT_EQ(deltas, (std::vector<std::int16_t>{-120, 120}));
  // The procedure holds a reference to deltas, which is destroyed before pad, so it is taken off
  // while both still exist.
  win::setWindowProc(pad.text.hWnd(), {});
  pad.unload();
}

TEST_F(ScreenTest, KeysTypeCharactersAndEnterPressesTheDefaultButton) {
  Log log;
  Pad pad(log);
  pad.show();
  ASSERT_TRUE(until([&] { return person.findWindow("DayloomPad") != 0; }));
  settle();
  const win::POINT t = at(pad, pad.text);
  person.moveTo(t.x, t.y);  // without a window manager the keys go to the window under the pointer
  // The click gives the text box the focus. The keys follow only once the model confirms it, or
  // the first characters could be lost.
  person.click();
  ASSERT_TRUE(until([&] { return pad.text.hasFocus(); }));
  // Three of these four are outside ASCII, so the expected text also checks the way from keysym to
  // UTF-8.
  for (KeySym s : {XK_a, XK_ntilde, XK_eacute, XK_ccedilla}) person.tap(s);
  person.key(XK_Shift_L, true);
  // GetKeyState sets the top bit of its 16-bit result while a key is down, which makes the value
  // negative.
  EXPECT_LT(win::GetKeyState(win::VK_SHIFT), 0) << "the server's key map";
  person.tap(XK_b);
  person.key(XK_Shift_L, false);
  EXPECT_GE(win::GetKeyState(win::VK_SHIFT), 0);
  // Enter is typed in the text box and must reach ok, the default button, whose handler logs "ok "
  // and the text. Shift made the last letter a capital B.
  person.tap(XK_Return);
  ASSERT_TRUE(until([&] { return !log.empty(); }));
  EXPECT_EQ(log, (Log{"ok añéçB"}));
  pad.unload();
}

TEST_F(ScreenTest, TheWindowShowsTheRenderersPixels) {
  testing::SampleWindow sample;
  sample.show();
  Window w = 0;
  // The lambda stores the handle in w as it polls, so w is valid once the assertion has passed.
  ASSERT_TRUE(until([&] { return (w = person.findWindow("DayloomSample")) != 0; }));
  settle();
  const win::Picture expected = renderForm(sample);
  // XGetImage fails with a BadMatch error unless the window is viewable and the requested area
  // lies within it and on the screen, so the window must be shown and settled first.
  XImage* image = XGetImage(person.display(), w, 0, 0, static_cast<unsigned>(expected.width),
                            static_cast<unsigned>(expected.height), AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  // Counts every differing pixel instead of stopping at the first, so a failure tells how far the
  // two pictures are apart. The mask keeps the 24 colour bits and ignores the top byte.
  int differing = 0;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      differing += (XGetPixel(image, x, y) & 0xFFFFFF) != (expected.pixels[static_cast<std::size_t>(y) * expected.width + x] & 0xFFFFFF);
  XDestroyImage(image);
  EXPECT_EQ(differing, 0);
  sample.unload();
}

TEST_F(ScreenTest, AModalFormAndAMenuWorkByKeyboard) {
  Log log;
  Pad pad(log);
  Menu& file = pad.addMenu("mnuFile", "&File");
  Log chosen;
  file.add("mnuOpen", "&Open").Click = [&chosen] { chosen.push_back("open"); };
  file.add("mnuSave", "&Save").Click = [&chosen] { chosen.push_back("save"); };
  pad.show();
  ASSERT_TRUE(until([&] { return person.findWindow("DayloomPad") != 0; }));
  settle();
  const win::POINT t = at(pad, pad.label);
  // The pointer must be over the form, because without a window manager that is where the keys go.
  person.moveTo(t.x, t.y);
  settle();
  // Alt with F opens the menu through the mnemonic marked by & in "&File".
  person.key(XK_Alt_L, true);
  person.tap(XK_f);
  person.key(XK_Alt_L, false);
  // The menu's own loop runs now; the keys wait in the server until it reads them.
  person.tap(XK_Down);
  // Two Downs and Enter must choose the second item, so only Save's handler runs.
  person.tap(XK_Down);
  person.tap(XK_Return);
  settle();
  EXPECT_EQ(chosen, (Log{"save"}));

  // A modal form: the person answers it with Escape.
  Log inner;
  Pad dialog(inner);
  dialog.setCaption("Dialog");
  dialog.setWindowClass("DayloomDialog");
  // Escape presses the button marked as cancel, so this handler is the way out of the modal loop
  // in the normal case.
  auto& cancel = dialog.add<CommandButton>("Cancel");
  cancel.setCancel(true);
  cancel.Click = [&] {
    inner.push_back("cancel");
    // Hiding the dialog ends its modal loop and lets show() below return. The form stays loaded,
    // hence the unload() at the end.
    dialog.hide();
  };
  // show(vbModal) does not return while the dialog is up, so the input has to come from a timer
  // that fires inside its loop.
  auto& poke = dialog.add<Timer>("Timer1");
  poke.setInterval(50);
  poke.Tick = [&] {
    // Switched off first, so that the key is sent once and not every 50 ms.
    poke.setEnabled(false);
    const win::POINT p = at(dialog, dialog.label);
    person.moveTo(p.x, p.y);
    person.tap(XK_Escape);
  };
  auto& guard = dialog.add<Timer>("Timer2");  // a lost key must not hang the run
  guard.setInterval(2000);
  guard.Tick = [&] {
    // This entry makes the comparison below fail, so a run ended by the guard cannot pass as a
    // success.
    inner.push_back("timed out");
    dialog.hide();
  };
  dialog.show(vbModal, &pad);
  EXPECT_EQ(inner, (Log{"cancel"}));
  dialog.unload();
  pad.unload();
}

// A dialog whose button unloads it, pressed with the space bar: the key ends the window that is
// handling it, and the run goes on (valgrind shows the freed window read when it does not).
TEST_F(ScreenTest, AKeyThatUnloadsItsDialogEndsItCleanly) {
  Log log;
  Pad pad(log);
  pad.show();
  Log inner;
  Pad dialog(inner);
  dialog.setCaption("Dialog");
  dialog.setWindowClass("DayloomDialog");
  // Replaces the handler set by Pad's constructor. It unloads the dialog instead of hiding it,
  // while the key press is still being handled.
  dialog.ok.Click = [&] {
    inner.push_back("ok");
    dialog.unload();
  };
  auto& poke = dialog.add<Timer>("Timer1");
  poke.setInterval(50);
  poke.Tick = [&] {
    poke.setEnabled(false);
    // The space bar presses the button that has the focus, so ok needs it before the key is sent.
    dialog.ok.setFocus();
    const win::POINT p = at(dialog, dialog.label);
    person.moveTo(p.x, p.y);
    person.tap(XK_space);
  };
  auto& guard = dialog.add<Timer>("Timer2");  // a lost key must not hang the run
  guard.setInterval(2000);
  guard.Tick = [&] {
    inner.push_back("timed out");
    dialog.hide();
  };
  // Returns although the handler has already unloaded the form, so no second unload() follows for
  // the dialog.
  dialog.show(vbModal, &pad);
  EXPECT_EQ(inner, (Log{"ok"}));
  EXPECT_FALSE(dialog.isLoaded());
  pad.unload();
}

TEST_F(ScreenTest, ToolTipsShowAfterThePointerRestsAndActivationMovesBetweenForms) {
  Log log;
  Pad pad(log);
  pad.label.setToolTipText("New Year's Day");
  pad.Activate = [&] { log.push_back("activate pad"); };
  pad.Deactivate = [&] { log.push_back("deactivate pad"); };
  pad.show();
  ASSERT_TRUE(until([&] { return person.findWindow("DayloomPad") != 0; }));
  settle();
  // The tip is recognised by its size, so the expected picture is rendered only to learn its width
  // and height.
  const win::Picture tip = renderToolTip("New Year's Day");
  const win::POINT l = at(pad, pad.label);
  person.moveTo(l.x, l.y);
  // This wait has to stay shorter than the delay of the tip, or the check that nothing shows yet
  // would fail.
  settle();
  EXPECT_FALSE(person.popupShown(tip.width, tip.height)) << "not before the pointer has rested";
  EXPECT_TRUE(until([&] { return person.popupShown(tip.width, tip.height); }));
  const win::POINT b = at(pad, pad.button);
  person.moveTo(b.x, b.y);
  EXPECT_TRUE(until([&] { return !person.popupShown(tip.width, tip.height); }));

  Log other;
  Pad second(other);
  second.setWindowClass("DayloomSecond");
  // The first form ends at pixel 500 (7500 twips) and this one starts at 600, so they do not
  // overlap and each click reaches the form it is meant for.
  second.move(9000, 1500, 4500, 3000);
  second.show();
  ASSERT_TRUE(until([&] { return person.findWindow("DayloomSecond") != 0; }));
  // Drops the tip phase and the activations caused by showing both forms, so the log holds only
  // what the next clicks bring.
  log.clear();
  person.moveTo(b.x, b.y);
  person.click();
  ASSERT_TRUE(until([&] { return Screen::activeForm() == &pad; }));
  const win::POINT s2 = at(second, second.label);
  person.moveTo(s2.x, s2.y);
  person.click();
  ASSERT_TRUE(until([&] { return Screen::activeForm() == &second; }));
  // Activation comes before the press that caused it, and the shift state is 0 now. The entries of
  // the second form go to its own log.
  EXPECT_EQ(log, (Log{"activate pad", "down 1 0", "click button", "deactivate pad"}));
  second.unload();
  pad.unload();
}

TEST_F(ScreenTest, ComboListsDropDownByPointerAndKeys) {
  testing::SampleWindow sample;
  Log picked;
  sample.style.Click = [&] { picked.push_back(sample.style.text()); };
  sample.show();
  ASSERT_TRUE(until([&] { return person.findWindow("DayloomSample") != 0; }));
  settle();
  const win::POINT c = at(sample, sample.style);
  person.moveTo(c.x, c.y);
  person.click();  // opens the list; the loop of the list runs until the next click
  // Height of the closed box in pixels; half of it leads from its centre to its lower edge.
  const int row = static_cast<int>(sample.style.height() / 15);
  // Two row heights skip the first two items. With a box of 21 pixels and rows of 16, the point is
  // 10 + 2 + 32 + 3 = 47 pixels below the centre.
  person.moveTo(c.x, c.y + row / 2 + 2 + 2 * dropListRowHeight(sample.style) + 3);  // the third item
  person.click();
  ASSERT_TRUE(until([&] { return !picked.empty(); }));
  person.key(XK_Alt_L, true);
  // Alt with Down opens the list from the keyboard. Up then moves from Yearly to the item above
  // it, and Enter picks that one, which fires Click a second time.
  person.tap(XK_Down);
  person.key(XK_Alt_L, false);
  person.tap(XK_Up);
  person.tap(XK_Return);
  ASSERT_TRUE(until([&] { return picked.size() == 2; }));
  EXPECT_EQ(picked, (Log{"Yearly", "Weekly"}));
  sample.unload();
}

TEST_F(ScreenTest, AProgramOfModelessFormsRunsUntilTheLastUnloads) {
  Log log;
  Pad pad(log);
  auto& done = pad.add<Timer>("Timer1");
  done.setInterval(30);
  // The form unloads itself from its own timer. As it is the last one loaded, the run below must
  // end.
  done.Tick = [&] { pad.unload(); };
  pad.show();
  const auto start = std::chrono::steady_clock::now();
  runUntilLastFormUnloads();
  EXPECT_FALSE(pad.isLoaded());
  // The timer needs 30 ms; the wide limit allows for a slow machine but still catches a loop that
  // wakes up late.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(ScreenTest, WindowsCarryTheirClassOwnerAndTaskbarState) {
  Log log;
  Pad owner(log);
  owner.show();
  Pad tool(log);
  tool.setWindowClass("DayloomTool");
  tool.setShowInTaskbar(false);
  tool.show(vbModeless, &owner);
  Window w = 0, o = 0;
  // o is looked up only once w is found, and both are non-zero when the condition holds.
  ASSERT_TRUE(until([&] { return (w = person.findWindow("DayloomTool")) != 0 && (o = person.findWindow("DayloomPad")) != 0; }));
  Display* d = person.display();
  Window transientFor = 0;
  // The owner passed to show() must appear as the WM_TRANSIENT_FOR hint, which names the owner's X
  // window.
  ASSERT_TRUE(XGetTransientForHint(d, w, &transientFor));
  EXPECT_EQ(transientFor, o);
  // Tells whether a state atom is in the window's _NET_WM_STATE list. Xlib hands out 32-bit items
  // as an array of longs, hence the cast to Atom. A missing property leaves count at 0 and so
  // gives false.
  auto hasState = [&](const char* state) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), 0, 16, False, XA_ATOM, &type, &format, &count, &after,
                       &data);
    bool found = false;
    for (unsigned long i = 0; i < count; ++i) found = found || reinterpret_cast<const Atom*>(data)[i] == XInternAtom(d, state, False);
    if (data) XFree(data);
    return found;
  };
  EXPECT_TRUE(hasState("_NET_WM_STATE_SKIP_TASKBAR"));
  EXPECT_FALSE(hasState("_NET_WM_STATE_ABOVE"));
  // Made topmost through the window registry (by this program or another): "above" for the desktop.
  win::SetWindowPos(tool.hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  EXPECT_TRUE(until([&] { return hasState("_NET_WM_STATE_ABOVE"); }));
  win::SetWindowPos(tool.hWnd(), win::HWND_NOTOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  EXPECT_TRUE(until([&] { return !hasState("_NET_WM_STATE_ABOVE"); }));
  // Setting and clearing "above" must leave the other states in the same property as they were.
  EXPECT_TRUE(hasState("_NET_WM_STATE_SKIP_TASKBAR"));
  XWindowAttributes attributes;
  XGetWindowAttributes(d, w, &attributes);
  // The X window covers the client area only; the frame is added through frameInsets.
  EXPECT_EQ(attributes.width, static_cast<int>(tool.scaleWidth() / 15));

  // Moved by someone else (a person dragging it through the window manager): the form follows.
  Log moves;
  tool.Resize = [&] { moves.push_back("resize"); };
  // The size is passed unchanged, so any Resize event would come from the move alone.
  XMoveResizeWindow(d, w, 300, 200, static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height));
  XSync(d, False);
  const FrameInsets in = Runtime::instance().backend().frameInsets(tool);
  // X places the client area, while left and top include the frame: 300 pixels are 4500 twips,
  // less the left inset.
  EXPECT_TRUE(until([&] { return tool.left() == 300 * 15 - in.left && tool.top() == 200 * 15 - in.top; }));
  EXPECT_TRUE(moves.empty()) << "a move is no resize";
  win::RECT r{};
  ASSERT_TRUE(win::GetWindowRect(tool.hWnd(), r));
  EXPECT_EQ(r.left, 300 - static_cast<int>(in.left / 15)) << "the window registry learns it too";
  tool.unload();
  owner.unload();
}

TEST_F(ScreenTest, WorkAreasComeFromTheDesktopAndTheWholeScreenWithoutOne) {
  Display* d = person.display();
  const Atom workArea = XInternAtom(d, "_NET_WORKAREA", False);
  // Starts from a root window without the property, whatever was there before.
  XDeleteProperty(d, DefaultRootWindow(d), workArea);
  XSync(d, False);
  auto monitors = win::input().monitors();
  ASSERT_EQ(monitors.size(), 1u);
  // The run needs a single screen of 1920 by 1080.
  EXPECT_EQ(monitors[0].bounds, (win::RECT{0, 0, 1920, 1080}));
  EXPECT_EQ(monitors[0].workArea, monitors[0].bounds);

  // The property holds x, y, width and height, while RECT holds edges, so the bottom becomes 24 +
  // 1016 = 1040. Xlib takes 32-bit property data as longs, whatever their size.
  const long area[4] = {0, 24, 1920, 1016};  // a panel above, a dock below
  XChangeProperty(d, DefaultRootWindow(d), workArea, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(area), 4);
  // Makes sure the server has stored the property before it is read back.
  XSync(d, False);
  monitors = win::input().monitors();
  EXPECT_EQ(monitors[0].workArea, (win::RECT{0, 24, 1920, 1040}));
  EXPECT_EQ(win::primaryWorkArea(), (win::RECT{0, 24, 1920, 1040}));
  // What clamping a box to the work area of the monitor under a point reads.
  win::MONITORINFO info;
  // The point lies on the monitor but below the work area, whose bottom is 1040, so the lookup has
  // to go by the monitor's bounds.
  ASSERT_TRUE(win::GetMonitorInfo(win::MonitorFromPoint({1900, 1070}, win::MONITOR_DEFAULTTONEAREST), info));
  EXPECT_EQ(info.rcWork, (win::RECT{0, 24, 1920, 1040}));
  // A root window property outlives the test, so it is removed for the tests that follow.
  XDeleteProperty(d, DefaultRootWindow(d), workArea);
  XSync(d, False);
}

TEST_F(ScreenTest, AnotherProcessReadsTheClipboardAndClosesAWindow) {
  win::input().setClipboardText("Día de Reyes");
  EXPECT_EQ(win::input().clipboardText(), "Día de Reyes");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    // Another program: its own connection asks the owner for the text.
    Display* d = XOpenDisplay(nullptr);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(d, "PEER", False);
    XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "UTF8_STRING", False), property, w,
                      CurrentTime);
    XEvent e;
    // Blocks until the owner has answered. The owner is the parent process, which must keep
    // handling events meanwhile; until() below does that.
    do XNextEvent(d, &e);
    while (e.type != SelectionNotify);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data) (void)!write(fds[1], data, count);
    // _exit skips the destructors and exit handlers copied from the parent, which would otherwise
    // act on its X connection.
    _exit(0);
  }
  // The parent gives up its writing end, or the pipe would never report its end after the child
  // has gone.
  close(fds[1]);
  std::string received;
  ASSERT_TRUE(until([&] {
    char buffer[64];
    timeval zero{0, 0};
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fds[0], &set);
    // A zero timeout only asks whether data is there. A blocking read would stop the parent from
    // serving the selection that the child waits for.
    if (select(fds[0] + 1, &set, nullptr, nullptr, &zero) <= 0) return false;
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
    // Done only at the end of the pipe; text that arrives in pieces is collected over several
    // calls.
    return n <= 0;
  }));
  close(fds[0]);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(received, "Día de Reyes");

  // And the other way: another program's text reaches this one.
  const pid_t owner = fork();
  if (owner == 0) {
    Display* d = XOpenDisplay(nullptr);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    XSetSelectionOwner(d, clipboard, w, CurrentTime);
    XSync(d, False);
    const std::string text = "Año nuevo";
    XEvent e;
    do XNextEvent(d, &e);
    while (e.type != SelectionRequest);
    const XSelectionRequestEvent& r = e.xselectionrequest;
    // The text is stored before the notification is sent, because the requestor reads the property
    // as soon as it hears of it.
    XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.property = r.property;
    reply.xselection.time = r.time;
    XSendEvent(d, r.requestor, False, 0, &reply);
    XSync(d, False);
    // One answer is given. Then the process ends, and its ownership of the clipboard with it.
    _exit(0);
  }
  ASSERT_TRUE(until([&] {
    Display* d = person.display();
    const Window o = XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False));
    // The parent owned the clipboard before, so having some owner is not enough; the new text
    // itself is awaited.
    return o != 0 && win::input().clipboardText() == std::optional<std::string>("Año nuevo");
  }));
  waitpid(owner, nullptr, 0);

  Log log;
  Pad pad(log);
  pad.show();
  ASSERT_TRUE(until([&] { return person.findWindow("DayloomPad") != 0; }));
  const win::HWND hwnd = pad.hWnd();
  const pid_t closer = fork();
  // The child only posts the message and reports success through its exit status; the window is
  // closed by the parent's own loop.
  if (closer == 0) _exit(win::PostMessage(hwnd, win::WM_CLOSE, 0, 0) ? 0 : 1);
  int status = 0;
  waitpid(closer, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(until([&] { return !pad.isLoaded(); }));
  EXPECT_TRUE(until([&] { return person.findWindow("DayloomPad") == 0; })) << "the X window went with it";
}

}  // namespace
}  // namespace forms
