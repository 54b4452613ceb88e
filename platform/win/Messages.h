#pragma once
// Window messages between our processes. Each process that has windows listens on a Unix-domain
// datagram socket in the prefix (<prefix>/run/msg, private to the user); PostMessage sends the message
// to the socket of the window's owner, which runs it through the window's procedure when it pumps.
// The forms layer pumps from its event loop (messageFd tells it when) and from DoEvents.
#include <chrono>
#include <functional>
#include <optional>

#include "platform/win/WinTypes.h"

namespace win {

inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
// The keys of a mouse message's wParam.
inline constexpr int MK_LBUTTON = 0x0001;
inline constexpr int MK_RBUTTON = 0x0002;
inline constexpr int MK_SHIFT = 0x0004;
inline constexpr int MK_CONTROL = 0x0008;
inline constexpr int MK_MBUTTON = 0x0010;
inline constexpr int WHEEL_DELTA = 120;
inline constexpr UINT WM_USER = 0x0400;

// A window's procedure; true when it handled the message. Unhandled messages get the default
// handling: WM_CLOSE destroys the window, the rest is ignored.
using WindowProc = std::function<bool(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)>;

// Sets the procedure of a window of this process (an empty one restores the default handling).
void setWindowProc(HWND hwnd, WindowProc proc);

// The procedure a window has now (empty: the default handling), so that a hook put in its place
// can pass messages on to it.
WindowProc getWindowProc(HWND hwnd);

// Runs a message through the window's procedure at once (SendMessage within this process); true
// when the procedure handled it. Without a procedure, nothing is handled.
bool callWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message for the window's owning process, this one included. False when the window does
// not exist or its process cannot take the message.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs every message that has arrived through its window's procedure; returns how many ran.
// Call from the thread that owns the windows.
int pumpMessages();

// Blocks until a message has arrived or the timeout has passed (nullopt: no limit); true when one
// is waiting. Does not run it.
bool waitForMessage(std::optional<std::chrono::milliseconds> timeout);

// The descriptor that becomes readable when a message arrives, for an event loop to watch.
int messageFd();

// Runs the default handling of a message (DefWindowProc).
bool defaultWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Used by the window registry: runs a message through the procedure of a window of this process at
// once (WM_DESTROY), and drops the procedure of a destroyed window.
void dispatchNow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void forgetWindowProc(HWND hwnd);

}  // namespace win
