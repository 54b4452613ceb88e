/*
 * Replaces a window's procedure with one that gives wheel messages to a target calendar and then
 * passes them on to the old procedure. The hook and the target are set separately but live in one
 * shared record: install and remove deal with the window, setTarget decides which calendar
 * scrolls.
 */
#include "control/ModCatchWheelScroll.h"

#include <cstdint>

#include "control/ScrollingCalendar.h"
#include "platform/win/Messages.h"

namespace dayloom::wheel {
namespace {

struct HookState {
  bool installed = false;
  win::HWND window = 0;
  win::WindowProc previous;
  ScrollingCalendar* target = nullptr;
};

HookState& state() {
  static HookState s;
  return s;
}

bool hookProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  HookState& s = state();
  bool handled = false;
  if (message == win::WM_MOUSEWHEEL && s.target) {
    const auto w = static_cast<std::uint32_t>(wParam);
    const auto l = static_cast<std::uint32_t>(lParam);
    // The wheel distance is the signed high word: 0xFF88 becomes -120.
    s.target->MouseWheel(static_cast<int>(w & 0xFFFF), static_cast<std::int16_t>(w >> 16), static_cast<int>(l & 0xFFFF),
                         static_cast<std::int16_t>(l >> 16));
    handled = true;
  }
  // Every message goes on to the procedure the hook replaced.
  const win::WindowProc previous = s.previous;
  const bool passed = previous ? previous(hwnd, message, wParam, lParam) : win::defaultWindowProc(hwnd, message, wParam, lParam);
  return handled || passed;
}

}  // namespace

void setTarget(ScrollingCalendar* calendar) { state().target = calendar; }
ScrollingCalendar* target() { return state().target; }

void install(win::HWND window) {
  HookState& s = state();
  // A second install on the same window would save hookProc as its own predecessor and recurse
  // without end.
  if (s.installed || !window) return;
  s.window = window;
  s.previous = win::getWindowProc(window);
  win::setWindowProc(window, hookProc);
  s.installed = true;
}

void remove() {
  HookState& s = state();
  if (!s.installed) return;
  win::setWindowProc(s.window, s.previous);
  s.previous = nullptr;
  s.window = 0;
  s.installed = false;
}

bool installed() { return state().installed; }
win::HWND hookedWindow() { return state().window; }

}  // namespace dayloom::wheel
