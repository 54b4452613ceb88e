#pragma once
// Top-level windows of all our processes, in one registry in the prefix
// (<prefix>/run/windows/windows.sqlite), so that one program finds and moves another's windows as on
// Windows. The forms backend registers each of its top-level windows here and applies what others
// change: every change made through the Windows calls below reaches the owning process as a message
// (WM_WINDOWPOSCHANGED: re-read rectangle, visibility, show state, topmost flag and title;
// WM_ACTIVATE: come to the front). Windows of processes that have ended are dropped whenever the
// registry is read.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/ProcessStamp.h"
#include "platform/win/WinTypes.h"

namespace win {

inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr HWND HWND_TOPMOST = -1;
inline constexpr HWND HWND_NOTOPMOST = -2;

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr std::int32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::int32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::int32_t WS_VISIBLE = 0x10000000;
inline constexpr std::int32_t WS_MINIMIZE = 0x20000000;
inline constexpr std::int32_t WS_MAXIMIZE = 0x01000000;

// ---- The backend's side ----

struct WindowSpec {
  std::string title;
  std::string className;
  HWND owner = 0;
  RECT rect;
  bool visible = false;
  bool topmost = false;
  std::int32_t exStyle = 0;  // other extended styles (WS_EX_TOOLWINDOW ...)
};

// Registers a top-level window of this process, at the top of the Z order, and makes sure this process
// can receive messages. Its messages go to the procedure set with setWindowProc (Messages.h).
HWND createWindow(const WindowSpec& spec);

// Records what the backend itself changed (the user moved the window, activated it ...), without a
// message back to it. False for a window that does not exist.
bool noteWindowRect(HWND hwnd, const RECT& rect);
bool noteWindowVisible(HWND hwnd, bool visible);
bool noteForeground(HWND hwnd);

// Windows this process keeps out of the registry (the windows of controls): where they are, in screen
// pixels, for GetWindowRect; nullopt for a handle that is not one of them.
void setLocalWindowRects(std::function<std::optional<RECT>(HWND)> lookup);

// The process that owns a window; nullopt when the window does not exist.
std::optional<ProcessStamp> windowOwner(HWND hwnd);

// The windows of one process, front to back.
std::vector<HWND> windowsOfProcess(std::uint32_t pid);

// All top-level windows, front to back (topmost ones first).
std::vector<HWND> topLevelWindows();

// ---- The Windows calls ----

// Only the owning process destroys a window: its procedure gets WM_DESTROY, then it leaves the registry.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);

// Class and title each compared without regard to case; nullopt matches any (VB's vbNullString).
// The front-most match wins.
HWND FindWindow(const std::optional<std::string>& className, const std::optional<std::string>& title);
// parent 0 means the desktop (top-level windows); the search starts behind childAfter (0: at the
// front). Child windows are not registered, so any other parent finds nothing.
HWND FindWindowEx(HWND parent, HWND childAfter, const std::optional<std::string>& className,
                  const std::optional<std::string>& title);

// At most maxCount - 1 characters, as the A calls copy into a buffer of maxCount; "" for no window.
std::string GetWindowText(HWND hwnd, int maxCount = 260);
bool SetWindowText(HWND hwnd, std::string_view text);
std::string GetClassName(HWND hwnd, int maxCount = 256);
std::uint32_t GetWindowThreadProcessId(HWND hwnd, std::uint32_t* processId);

// The window last brought to the front among ours; 0 when none of ours is in front.
HWND GetForegroundWindow();
bool SetForegroundWindow(HWND hwnd);
// VB's AppActivate: brings to the front the window whose title is the text, else one whose title
// starts with it (without regard to case); raises 5 when there is none.
void AppActivate(std::string_view title);

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool GetWindowRect(HWND hwnd, RECT& rect);
// Returns whether the window was visible before.
bool ShowWindow(HWND hwnd, int showCommand);

// GWL_EXSTYLE (WS_EX_TOPMOST reflects the topmost flag; SetWindowLong cannot change it, as on
// Windows: use SetWindowPos), GWL_STYLE (WS_VISIBLE, WS_MINIMIZE, WS_MAXIMIZE; read only) and
// GWL_HWNDPARENT (the owner window). Other indexes give 0.
std::int32_t GetWindowLong(HWND hwnd, int index);
std::int32_t SetWindowLong(HWND hwnd, int index, std::int32_t value);

}  // namespace win
