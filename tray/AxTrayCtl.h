#pragma once
// The tray icon control: owns one icon in the notification area, turns the shell's callbacks into
// mouse events and pops up the tray menu. It knows nothing of calendars; the tray program handles
// its MouseUp event and the clicks of the menu's items.
#include <functional>
#include <random>
#include <string>

#include "platform/forms/Event.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/UserControl.h"
#include "platform/win/NotifyIcon.h"
#include "tray/TrayIconPicture.h"

namespace dayloom {

class AxTrayCtl : public forms::UserControl {
 public:
  static constexpr win::UINT kCallbackMessage = 512;  // the mouse-move message

  AxTrayCtl();
  ~AxTrayCtl() override;  // removes the icon
  const char* typeName() const override { return "AxTrayCtl"; }

  const IconRef& Icon() const { return icon_; }
  void setIcon(IconRef New_Icon);
  const std::string& ToolTip() const { return toolTip_; }
  void setToolTip(const std::string& New_ToolTip);
  bool Visible() const { return visible_; }
  void setVisible(bool New_Visible);
  void ShowMenu();
  void SetShowMenu_Shortcut_Caption(const std::string& hotKey);
  const std::string& hotKeyText() const { return hotKeyText_; }

  // The record last handed to the shell.
  const win::NOTIFYICONDATA& iconData() const { return iconData_; }
  // What the control's window does with a callback: the mouse message in the low word of lParam.
  void onCallback(win::LPARAM lParam);

  forms::Event<> MouseMove;
  forms::Event<int> MouseDown;  // Button: 1 left, 2 right
  forms::Event<int> MouseUp;
  forms::Event<> DblClick;
  // Run as the control terminates, after the icon is gone (the tray program drops what it shares).
  std::function<void()> onTerminate;

  forms::Menu& DayloCallerMen;
  forms::Menu& ShowCal;
  forms::Menu& CallOption;
  forms::Menu& AboutDayloom;
  forms::Menu& CloseDayloom;
  forms::Image& Image1 = add<forms::Image>("Image1");

 protected:
  void resized() override;

 private:
  void send(win::UINT message);
  void attachWindow();
  // Hosts that draw the menu themselves get its items; a click runs the item's Click.
  void publishMenu();

  IconRef icon_ = std::make_shared<const TrayIconPicture>();
  std::string toolTip_;
  bool visible_ = false;
  std::string hotKeyText_;
  win::NOTIFYICONDATA iconData_{};
  bool resizing_ = false;
  win::HWND procWindow_ = 0;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace dayloom
