#pragma once
// The notification area on a Linux desktop: each icon becomes a freedesktop StatusNotifierItem on
// the session bus (sd-bus), registered with the StatusNotifierWatcher that the desktop's tray host
// runs (GNOME with the AppIndicator extension, KDE, Xfce, Cinnamon, MATE, LXQt; X11 or Wayland).
// Its menu is exported as a dbusmenu for hosts that draw menus. Activate gives the owning window the
// left button's down and up, ContextMenu the right button's, as the shell's callbacks do.
//
// One item is exported at a time (a program has one tray icon); further icons are kept but not shown.
// The bus is served from the program's loop: watch fd() and call process() when it is readable.
#include <memory>
#include <string>

#include "platform/win/NotifyIcon.h"

namespace notify {

class StatusNotifier : public win::NotificationArea {
 public:
  // Connects to the session bus; nullptr, with the reason in *why, when there is none.
  static std::shared_ptr<StatusNotifier> connect(std::string* why);
  ~StatusNotifier() override;

  bool notify(win::UINT message, const win::NOTIFYICONDATA& data) override;
  void setMenu(win::HWND hWnd, win::IconMenu menu) override;

  int fd() const;
  // Handles every message that has arrived; call from the program's thread.
  void process();
  // The bus name the shown item has ("" when none is shown).
  std::string itemName() const;
  // Whether a watcher took the item (false until it answered, or when there is none).
  bool registered() const;

  struct State;

 private:
  explicit StatusNotifier(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace notify
