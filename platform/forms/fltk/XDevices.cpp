/*
 * Answers keyboard, pointer, monitor and clipboard queries in Windows terms from what the X server
 * reports. Both key queries go through isDown, which reads the live button mask or key map;
 * asyncKeyState also remembers its last answer for a key. Clipboard text takes one of two paths:
 * the stored copy while this process holds the selection, otherwise a request to the owning
 * program over a second connection with a deadline.
 */
#include "platform/forms/fltk/XDevices.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <FL/Fl.H>

#include "platform/forms/Limits.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace forms::screen {
namespace {

// The keys that make up a virtual key on an X keyboard.
std::vector<KeySym> keysymsOf(int vk) {
  // Letters use the lower-case keysym, which finds the same physical key as the capital: 'C' is
  // 'A' + 2 and gives XK_a + 2, XK_c. The ranges below work alike, so 0x74 gives XK_F1 + 4, XK_F5.
  if (vk >= 'A' && vk <= 'Z') return {static_cast<KeySym>(XK_a + (vk - 'A'))};
  if (vk >= '0' && vk <= '9') return {static_cast<KeySym>(XK_0 + (vk - '0'))};
  if (vk >= 0x70 && vk <= 0x7B) return {static_cast<KeySym>(XK_F1 + (vk - 0x70))};
  if (vk >= 0x60 && vk <= 0x69) return {static_cast<KeySym>(XK_KP_0 + (vk - 0x60))};
  switch (vk) {
    // Where several keys are listed, isDown reports the virtual key as down if one of them is
    // held.
    case win::VK_SHIFT: return {XK_Shift_L, XK_Shift_R};
    case win::VK_CONTROL: return {XK_Control_L, XK_Control_R};
    case win::VK_MENU: return {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R};
    case win::VK_ESCAPE: return {XK_Escape};
    case win::VK_CAPITAL: return {XK_Caps_Lock};
    case win::VK_LWIN: return {XK_Super_L};
    case win::VK_RWIN: return {XK_Super_R};
    case 0x08: return {XK_BackSpace};
    case 0x09: return {XK_Tab};
    case 0x0D: return {XK_Return, XK_KP_Enter};
    case 0x20: return {XK_space};
    case 0x21: return {XK_Page_Up};
    case 0x22: return {XK_Page_Down};
    case 0x23: return {XK_End};
    case 0x24: return {XK_Home};
    case 0x25: return {XK_Left};
    case 0x26: return {XK_Up};
    case 0x27: return {XK_Right};
    case 0x28: return {XK_Down};
    case 0x2D: return {XK_Insert};
    case 0x2E: return {XK_Delete};
    case 0xA0: return {XK_Shift_L};
    case 0xA1: return {XK_Shift_R};
    case 0xA2: return {XK_Control_L};
    case 0xA3: return {XK_Control_R};
    // An empty list leaves isDown nothing to test, so an unmapped key reads as up.
    default: return {};
  }
}

}  // namespace

XDevices::XDevices(Display* display, std::function<void(const std::string&)> ownClipboard,
                   std::function<bool()> holdsClipboard)
    : display_(display), ownClipboard_(std::move(ownClipboard)), holdsClipboard_(std::move(holdsClipboard)) {}

bool XDevices::isDown(int vk) {
  if (vk == win::VK_LBUTTON || vk == win::VK_RBUTTON || vk == 0x04) {
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask);
    // X counts the middle button as 2 and the right one as 3, hence Button3Mask for VK_RBUTTON.
    return mask & (vk == win::VK_LBUTTON ? Button1Mask : vk == win::VK_RBUTTON ? Button3Mask : Button2Mask);
  }
  // The server's key map: right also while another program has the focus.
  char keys[32];
  XQueryKeymap(display_, keys);
  for (KeySym sym : keysymsOf(vk)) {
    const KeyCode code = XKeysymToKeycode(display_, sym);
    // The map holds one bit per keycode: keycode 38 is bit 6 of byte 4. Code 0 means that no key
    // on this keyboard produces the keysym.
    if (code != 0 && (keys[code / 8] & (1 << (code % 8)))) return true;
  }
  return false;
}

std::int16_t XDevices::keyState(int vk) {
  // The top bit carries "down", which makes the 16-bit result negative.
  std::int16_t state = isDown(vk) ? static_cast<std::int16_t>(0x8000) : 0;
  if (vk == win::VK_CAPITAL) {
    unsigned indicators = 0;
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask);
    // LockMask tells whether the lock is on, not whether its key is held, so it goes into the low
    // bit by itself: held and on gives 0x8001.
    indicators = mask & LockMask;
    if (indicators) state = static_cast<std::int16_t>(state | 1);
  }
  return state;
}

std::int16_t XDevices::asyncKeyState(int vk) {
  const bool down = isDown(vk);
  const auto slot = static_cast<std::size_t>(vk & 0xFF);
  // Must be worked out before the slot is overwritten. A key found down on two calls running gives
  // 0x8001, then 0x8000.
  const bool pressedSince = down && !downAtLastQuery_[slot];
  downAtLastQuery_[slot] = down;
  return static_cast<std::int16_t>((down ? 0x8000 : 0) | (pressedSince ? 1 : 0));
}

win::POINT XDevices::cursorPos() {
  Window root, child;
  int rx = 0, ry = 0, wx, wy;
  unsigned mask;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask);
  return {rx, ry};
}

void XDevices::setCursorPos(win::POINT p) {
  // The server then reports the pointer's motion to the window under it, which gives the control
  // there its MouseMove as on Windows.
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, p.x, p.y);
  // Xlib buffers requests; the flush sends the move now instead of with some later call.
  XFlush(display_);
}

std::vector<win::Monitor> XDevices::monitors() {
  // The desktop's work area as the window manager publishes it; without one, the whole screen.
  std::optional<win::RECT> work;
  const Atom workArea = XInternAtom(display_, "_NET_WORKAREA", False);
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Xlib hands back format 32 items as C longs, even where a long has 64 bits, so the data is read
  // as long. The four items are x, y, width and height.
  if (XGetWindowProperty(display_, DefaultRootWindow(display_), workArea, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32 && count >= 4) {
    const auto* v = reinterpret_cast<const long*>(data);
    // Turns the size into edges: 0, 30, 1920, 1050 becomes left 0, top 30, right 1920, bottom
    // 1080.
    work = win::RECT{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                     static_cast<std::int32_t>(v[0] + v[2]), static_cast<std::int32_t>(v[1] + v[3])};
  }
  if (data) XFree(data);
  std::vector<win::Monitor> out;
  const int n = std::max(1, Fl::screen_count());
  for (int i = 0; i < n; ++i) {
    int x = 0, y = 0, w = 0, h = 0;
    Fl::screen_xywh(x, y, w, h, i);
    win::Monitor m;
    m.bounds = {x, y, x + w, y + h};
    m.workArea = m.bounds;
    if (work) {
      // The work area may span several monitors, so each gets only its overlap with it. If they do
      // not overlap, the monitor keeps its full bounds.
      m.workArea = {std::max(m.bounds.left, work->left), std::max(m.bounds.top, work->top),
                    std::min(m.bounds.right, work->right), std::min(m.bounds.bottom, work->bottom)};
      if (m.workArea.right <= m.workArea.left || m.workArea.bottom <= m.workArea.top) m.workArea = m.bounds;
    }
    m.primary = i == 0;
    out.push_back(m);
  }
  return out;
}

void XDevices::clearClipboard() {
  text_.reset();
  picture_.reset();
  // With text_ already reset, clipboardText then gives no value, rather than an empty string,
  // while this process holds the selection.
  ownClipboard_(std::string());
}

void XDevices::setClipboardText(const std::string& text) {
  text_ = text;
  ownClipboard_(text);
}

std::optional<std::string> XDevices::clipboardText() {
  // text_ stays set after another program takes the clipboard, so ownership is checked on each
  // read.
  if (holdsClipboard_()) return text_;
  return readForeignClipboard();
}

std::optional<std::string> XDevices::readForeignClipboard() {
  // A connection of its own, so that waiting for the owner does not take the toolkit's events.
  Display* d = XOpenDisplay(DisplayString(display_));
  if (!d) return std::nullopt;
  std::optional<std::string> result;
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom property = XInternAtom(d, "DAYLOOM_CLIPBOARD", False);
  if (XGetSelectionOwner(d, clipboard) != None) {
    // Never mapped; it exists to receive the converted text as a property and the event announcing
    // it.
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(d, clipboard, utf8, property, w, CurrentTime);
    XFlush(d);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClipboardWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      // Events already in Xlib's queue would not wake poll, so the queue is checked first.
      if (XPending(d) == 0) {
        pollfd pfd{ConnectionNumber(d), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // At least 1 ms, since a negative timeout would make poll wait without end. A timeout or
        // an interruption returns to the deadline test.
        if (::poll(&pfd, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
      }
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != SelectionNotify) continue;
      // None means that the owner could not supply UTF-8; the loop ends with no text.
      if (e.xselection.property != None) {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 4-byte units, hence the division by 4. A reply whose format is not 8
        // gives no text.
        if (XGetWindowProperty(d, w, property, 0, static_cast<long>(kMaxClipboardTextBytes / 4), True, AnyPropertyType, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 8)
          result = std::string(reinterpret_cast<const char*>(data), count);
        if (data) XFree(data);
      }
      break;
    }
    XDestroyWindow(d, w);
  }
  XCloseDisplay(d);
  return result;
}

}  // namespace forms::screen
