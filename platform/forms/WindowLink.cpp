#include "platform/forms/WindowLink.h"

#include <exception>
#include <set>

#include "platform/win/Messages.h"
#include "platform/win/Windows.h"

namespace forms {
namespace {

// Handles that the registry did not give: far above the registry's own, which count up from 65536.
constexpr win::HWND kFirstLocalHandle = 0x40000000;
win::HWND nextLocalHandle = kFirstLocalHandle;

std::set<win::HWND>& localHandles() {
  static std::set<win::HWND> handles;
  return handles;
}

bool isLocal(win::HWND hwnd) { return localHandles().count(hwnd) > 0; }

win::HWND newLocalHandle() {
  const win::HWND h = nextLocalHandle;
  nextLocalHandle += 4;
  localHandles().insert(h);
  return h;
}

}  // namespace

win::HWND linkWindow(const WindowLinkSpec& spec, WindowMessageHandler handler) {
  try {
    win::WindowSpec w;
    w.title = spec.title;
    w.className = spec.className;
    w.owner = spec.owner;
    w.rect = spec.rect;
    w.visible = spec.visible;
    w.exStyle = spec.toolWindow ? win::WS_EX_TOOLWINDOW : 0;
    const win::HWND hwnd = win::createWindow(w);
    win::setWindowProc(hwnd, [handler = std::move(handler)](win::HWND, win::UINT m, win::WPARAM wp, win::LPARAM lp) {
      return handler(m, wp, lp);
    });
    return hwnd;
  } catch (const std::exception&) {
    // A form that cannot be registered still works inside this process.
    return newLocalHandle();
  }
}

void unlinkWindow(win::HWND hwnd) {
  if (hwnd == 0) return;
  if (localHandles().erase(hwnd)) return;
  try {
    win::DestroyWindow(hwnd);
  } catch (const std::exception&) {
  }
}

void setLinkedTitle(win::HWND hwnd, const std::string& title) {
  if (hwnd == 0 || isLocal(hwnd)) return;
  try {
    win::SetWindowText(hwnd, title);
  } catch (const std::exception&) {
  }
}

void setLinkedRect(win::HWND hwnd, const win::RECT& rect) {
  if (hwnd == 0 || isLocal(hwnd)) return;
  try {
    win::noteWindowRect(hwnd, rect);
  } catch (const std::exception&) {
  }
}

void setLinkedVisible(win::HWND hwnd, bool visible) {
  if (hwnd == 0 || isLocal(hwnd)) return;
  try {
    win::noteWindowVisible(hwnd, visible);
  } catch (const std::exception&) {
  }
}

void setLinkedForeground(win::HWND hwnd) {
  if (hwnd == 0 || isLocal(hwnd)) return;
  try {
    win::noteForeground(hwnd);
  } catch (const std::exception&) {
  }
}

void setLinkedOwner(win::HWND hwnd, win::HWND owner) {
  if (hwnd == 0 || isLocal(hwnd)) return;
  try {
    win::SetWindowLong(hwnd, win::GWL_HWNDPARENT, owner);
  } catch (const std::exception&) {
  }
}

bool linkedRect(win::HWND hwnd, win::RECT& rect) {
  if (hwnd == 0 || isLocal(hwnd)) return false;
  try {
    return win::GetWindowRect(hwnd, rect);
  } catch (const std::exception&) {
    return false;
  }
}

bool linkedVisible(win::HWND hwnd) {
  if (hwnd == 0 || isLocal(hwnd)) return false;
  try {
    return win::IsWindowVisible(hwnd);
  } catch (const std::exception&) {
    return false;
  }
}

void pumpWindowMessages() { win::pumpMessages(); }

win::HWND linkChildWindow() { return newLocalHandle(); }

}  // namespace forms
