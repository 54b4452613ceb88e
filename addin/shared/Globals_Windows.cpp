#include "addin/shared/Globals_Windows.h"

#include <cmath>

#include "platform/win/Input.h"
#include "platform/win/Windows.h"

namespace dayloom {

std::int32_t SetTopMost(win::HWND windowHandle, bool onTop) {
  const win::UINT flags = win::SWP_NOMOVE | win::SWP_NOSIZE;
  try {
    if (onTop) return win::SetWindowPos(windowHandle, win::HWND_TOPMOST, 0, 0, 0, 0, flags) ? 1 : 0;
    win::SetWindowPos(windowHandle, win::HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  } catch (...) {
  }
  return 0;
}

void PlaceWindowAtCursor(win::HWND windowHandle) {
  try {
    win::RECT rect;
    if (!win::GetWindowRect(windowHandle, rect)) return;
    win::ShowWindow(windowHandle, win::SW_SHOWNORMAL);
    win::POINT mouse;
    if (!win::GetCursorPos(mouse)) return;
    const int height = rect.bottom - rect.top;
    const int width = rect.right - rect.left;
    // The default rounding mode sends halves to the even neighbour.
    int x = static_cast<int>(std::nearbyint(mouse.x - 0.5 * width));
    int y = static_cast<int>(std::nearbyint(mouse.y - 0.5 * height));

    // The work area of the monitor under the mouse; the primary one's when that cannot be had.
    win::MONITORINFO monitor;
    const win::RECT work = win::GetMonitorInfo(win::MonitorFromPoint(mouse, win::MONITOR_DEFAULTTONEAREST), monitor)
                               ? monitor.rcWork
                               : win::primaryWorkArea();
    if (work.width() > 0 && work.height() > 0) {
      if (x + width > work.right) x = work.right - width;
      if (y + height > work.bottom) y = work.bottom - height;
      // Last, so that a window larger than the work area keeps its title bar and left edge on it.
      if (x < work.left) x = work.left;
      if (y < work.top) y = work.top;
    }
    win::SetWindowPos(windowHandle, win::HWND_TOP, x, y, 0, 0, win::SWP_NOSIZE);
    win::SetForegroundWindow(windowHandle);
  } catch (...) {
  }
}

}  // namespace dayloom
