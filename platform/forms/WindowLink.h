#pragma once
// The one place where forms meet the window registry of platform/win: a loaded form's window is a
// window there, so that FindWindow finds it by caption or class, other programs can move it, bring it
// to the front or ask it to close (WM_CLOSE), and the form learns of it through its message handler
// when messages are pumped. A user control's own window is a child window, which the registry does
// not list; it gets a handle of its own range.
#include <functional>
#include <string>

#include "platform/win/WinTypes.h"

namespace forms {

struct WindowLinkSpec {
  std::string title;
  std::string className;
  win::HWND owner = 0;
  win::RECT rect;  // screen pixels
  bool visible = false;
  bool toolWindow = false;  // not shown in the task bar
};

using WindowMessageHandler = std::function<bool(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)>;

// Registers the window; when the registry cannot be reached the form still gets a handle of its own,
// which only this process knows.
win::HWND linkWindow(const WindowLinkSpec& spec, WindowMessageHandler handler);
void unlinkWindow(win::HWND hwnd);

// What the form itself changed, recorded without a message back to it.
void setLinkedTitle(win::HWND hwnd, const std::string& title);
void setLinkedRect(win::HWND hwnd, const win::RECT& rect);
void setLinkedVisible(win::HWND hwnd, bool visible);
void setLinkedForeground(win::HWND hwnd);
void setLinkedOwner(win::HWND hwnd, win::HWND owner);

// What the registry holds now (after another program changed it); false for an unknown window.
bool linkedRect(win::HWND hwnd, win::RECT& rect);
bool linkedVisible(win::HWND hwnd);

// Runs the messages that have arrived for this process's windows.
void pumpWindowMessages();

win::HWND linkChildWindow();

}  // namespace forms
