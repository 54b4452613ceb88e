#pragma once
// The person at the screen in the window tests (label gui): input through XTest and what it sees,
// on an X connection of its own, so that the input reaches the program as a desktop's would. Include
// it after the model's headers, as XWindows.h.
#include <string>
#include <utility>

#include "tests/support/XWindows.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace forms::testing {

// A window the person looks at may close between finding it and asking about it (a dialog ending,
// a picker unloading): the server then answers BadWindow, on which Xlib's default handler ends the
// whole test program from whichever thread asked. Such answers mean "gone", and every look here
// treats a failed request so; other errors go to the handler that was there before.
inline int (*previousXErrorHandler)(Display*, XErrorEvent*) = nullptr;
inline int ignoreVanishedWindows(Display* d, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch) return 0;
  return previousXErrorHandler ? previousXErrorHandler(d, e) : 0;
}

class Person {
 public:
  Person() : d_(XOpenDisplay(nullptr)) {
    if (auto previous = XSetErrorHandler(ignoreVanishedWindows); previous != ignoreVanishedWindows) previousXErrorHandler = previous;
  }
  ~Person() {
    if (d_) XCloseDisplay(d_);
  }
  Person(const Person&) = delete;
  Person& operator=(const Person&) = delete;

  // Null without a display.
  Display* display() const { return d_; }

  void moveTo(int x, int y) {
    XTestFakeMotionEvent(d_, -1, x, y, 0);
    XSync(d_, False);
  }
  // The pointer in a corner, away from every window: nothing is hovered.
  void parkPointer() {
    const ::Screen* s = DefaultScreenOfDisplay(d_);
    moveTo(WidthOfScreen(s) - 1, HeightOfScreen(s) - 1);
  }
  // Where the pointer is on the screen.
  std::pair<int, int> pointer() {
    Window root, child;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(d_, DefaultRootWindow(d_), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
  }
  void button(int b, bool down) {
    XTestFakeButtonEvent(d_, static_cast<unsigned>(b), down, 0);
    XSync(d_, False);
  }
  // Buttons 4 and 5 are a wheel notch up and down.
  void click(int b = 1) {
    button(b, true);
    button(b, false);
  }
  // A click at a point of the window, in its own pixels.
  void clickAt(Window w, int x, int y) {
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(d_, w, DefaultRootWindow(d_), x, y, &rx, &ry, &child);
    moveTo(rx, ry);
    click();
  }
  void key(KeySym sym, bool down) {
    XTestFakeKeyEvent(d_, codeFor(sym), down, 0);
    XSync(d_, False);
  }
  void tap(KeySym sym) {
    key(sym, true);
    key(sym, false);
  }

  // A window of a program by its WM_CLASS (viewableOnly: only once it is shown).
  Window findWindow(const std::string& windowClass, bool viewableOnly = false) {
    return findTopLevel(d_, windowClass, viewableOnly);
  }
  win::Picture grab(Window w) { return grabWindow(d_, w); }
  // A mapped override-redirect window of that size (a tool tip, a menu).
  bool popupShown(int width, int height) {
    return firstTopLevel(d_, [&](Window w) {
             XWindowAttributes a{};
             return XGetWindowAttributes(d_, w, &a) && a.override_redirect && a.map_state == IsViewable &&
                    a.width == width && a.height == height;
           }) != 0;
  }

 private:
  // A key code for the symbol; symbols the keyboard lacks (ñ, é) go on a spare code, as a
  // keyboard of another language has them.
  KeyCode codeFor(KeySym sym) {
    if (KeyCode c = XKeysymToKeycode(d_, sym); c != 0) return c;
    int minCode = 0, maxCode = 0, per = 0;
    XDisplayKeycodes(d_, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(d_, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &per);
    KeyCode spare = 0;
    for (int c = maxCode; c >= minCode && !spare; --c) {
      bool empty = true;
      for (int k = 0; k < per; ++k) empty = empty && map[(c - minCode) * per + k] == NoSymbol;
      if (empty) spare = static_cast<KeyCode>(c);
    }
    XFree(map);
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(d_, spare, 2, syms, 1);
    XSync(d_, False);
    return spare;
  }

  Display* d_;
};

}  // namespace forms::testing
