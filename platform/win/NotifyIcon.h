#pragma once
// The shell's notification-area icons (Shell_NotifyIcon). A program owns icons by (window, id); the
// notification area in use decides where they show: the desktop's tray (platform/notify), or a
// recorder in tests. Callbacks reach the owning window as its uCallbackMessage with the mouse message
// in the low word of lParam, through deliverIconCallback.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/WinTypes.h"

namespace win {

using HICON = std::int32_t;  // 0 is none

inline constexpr UINT NIM_ADD = 0;
inline constexpr UINT NIM_MODIFY = 1;
inline constexpr UINT NIM_DELETE = 2;
inline constexpr UINT NIF_MESSAGE = 1;
inline constexpr UINT NIF_ICON = 2;
inline constexpr UINT NIF_TIP = 4;

inline constexpr std::size_t kTipField = 64;

// The first, 88-byte form of the record, ANSI tip.
struct NOTIFYICONDATA {
  std::uint32_t cbSize = 0;
  HWND hWnd = 0;
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  HICON hIcon = 0;
  std::array<char, kTipField> szTip{};
};
static_assert(sizeof(NOTIFYICONDATA) == 88);

// Fills szTip: the text, cut to 63 bytes at a character boundary, then a NUL, then spaces to the
// end of the field, so the shell always finds the end of the tip.
void setTip(NOTIFYICONDATA& data, std::string_view text);
// The tip up to its NUL (the whole field when there is none).
std::string tipOf(const NOTIFYICONDATA& data);

// Icon handles for pictures held by this process.
HICON CreateIconFromPicture(std::shared_ptr<const Picture> picture);
std::shared_ptr<const Picture> iconPicture(HICON icon);  // null for an unknown handle
bool DestroyIcon(HICON icon);

// The pop-up menu of a window's icon, for areas whose host draws the menu itself (the desktop's
// tray); clicked gets the item's 0-based index.
struct IconMenu {
  struct Item {
    std::string label;
    std::string keyHint;  // shown at the right, "Ctrl-Shift-C"
  };
  std::vector<Item> items;
  std::function<void(std::size_t index)> clicked;
};

class NotificationArea {
 public:
  virtual ~NotificationArea() = default;
  // One Shell_NotifyIcon call; false when the area refuses it.
  virtual bool notify(UINT message, const NOTIFYICONDATA& data) = 0;
  // The menu of the window's icons; areas that leave the menu to the program ignore it.
  virtual void setMenu(HWND /*hWnd*/, IconMenu /*menu*/) {}
};

// The icons shown, by window and id, as the shell keeps them: an add of a shown icon, or a modify or
// delete of one that is not shown, fails. The desktop backends and the recorder build on it.
class IconTable {
 public:
  struct Icon {
    HWND hWnd = 0;
    std::uint32_t uID = 0;
    UINT callbackMessage = 0;  // 0 until NIF_MESSAGE gives one
    HICON hIcon = 0;
    std::string tip;
  };
  // Applies a call; false when the shell would refuse it.
  bool apply(UINT message, const NOTIFYICONDATA& data);
  std::vector<Icon> icons() const;
  std::optional<Icon> find(HWND hWnd, std::uint32_t uID) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Icon> icons_;
};

// A test double: keeps the icons as the shell would and records every call with its record.
class NotifyIconRecorder : public NotificationArea {
 public:
  struct Call {
    UINT message = 0;
    NOTIFYICONDATA data;
    bool accepted = false;
  };
  bool notify(UINT message, const NOTIFYICONDATA& data) override;
  std::vector<Call> calls() const;
  std::vector<IconTable::Icon> icons() const { return table_.icons(); }
  void clear();  // forgets the calls, not the icons

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  IconTable table_;
};

// The area in use: an IconTable alone (icons shown nowhere) until a backend or a test sets one.
std::shared_ptr<NotificationArea> setNotificationArea(std::shared_ptr<NotificationArea> area);  // returns the previous

bool Shell_NotifyIcon(UINT message, const NOTIFYICONDATA& data);
// Tells the area in use the menu of a window's icons.
void setNotifyIconMenu(HWND hWnd, IconMenu menu);

// What the shell does when the person acts on an icon: the icon's callback message to its window,
// the mouse message (WM_LBUTTONUP ...) in lParam. False when the window has no procedure.
bool deliverIconCallback(HWND hWnd, UINT callbackMessage, UINT mouseMessage);

}  // namespace win
