/*
 * Keeps one notification-area icon in step with the control's Icon, ToolTip and Visible
 * properties. Showing it in user mode hooks the control's window, fills iconData_ and adds the
 * icon; later changes send the same record with only the changed field flagged. Callbacks come
 * back through the window hook to onCallback, which raises the mouse events, while publishMenu
 * hands the menu's items to hosts that draw the menu themselves. The window and the ID in the
 * record identify the icon, so they must stay as they were at the add until it is deleted.
 */
#include "tray/AxTrayCtl.h"

#include <string_view>

#include "platform/forms/Form.h"
#include "platform/vb/Convert.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"

namespace dayloom {
namespace {

constexpr int kPopupRightButton = 2;

// Strips spaces only, not tabs; text made up of spaces alone becomes empty, which setVisible
// treats as no tip.
std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

AxTrayCtl::AxTrayCtl()
    : DayloCallerMen(addMenu("DayloCallerMen", "DayloCallerMen")),
      ShowCal(DayloCallerMen.add("ShowCal", "Show Calendar")),
      CallOption(DayloCallerMen.add("CallOption", "Options...")),
      AboutDayloom(DayloCallerMen.add("AboutDayloom", "About Dayloom")),
      CloseDayloom(DayloCallerMen.add("CloseDayloom", "Close Dayloom")) {
  Image1.move(0, 0, 510, 510);
  InitProperties = [this] {
    icon_ = std::make_shared<const TrayIconPicture>();
    toolTip_.clear();
    visible_ = false;
  };
  // Reading the bag sets the fields only: the icon is added when Visible is set at run time.
  ReadProperties = [this](forms::PropertyBag& bag) {
    const vb::Variant source = bag.ReadProperty("Icon", vb::Variant());
    // An empty property leaves a null icon, unlike InitProperties, which starts with a blank
    // picture object.
    icon_ = source.isEmpty() ? nullptr : loadTrayIcon(vb::CStr(source));
    toolTip_ = trimmed(vb::CStr(bag.ReadProperty("ToolTip", "")));
    visible_ = vb::CBool(bag.ReadProperty("Visible", false));
  };
  WriteProperties = [this](forms::PropertyBag& bag) {
    if (icon_ && !icon_->source().empty()) bag.WriteProperty("Icon", icon_->source(), vb::Variant());
    bag.WriteProperty("ToolTip", toolTip_, "");
    bag.WriteProperty("Visible", visible_, false);
  };
}

AxTrayCtl::~AxTrayCtl() {
  win::Shell_NotifyIcon(win::NIM_DELETE, iconData_);
  // The hook captures `this`, so it is taken off before the control's members go. onTerminate
  // comes last, once the icon has been deleted.
  if (procWindow_) win::setWindowProc(procWindow_, {});
  if (onTerminate) onTerminate();
}

// Does nothing while the window handle is unchanged. If the control has a new window, the old one
// loses its hook first, so that a single window reports to this control.
void AxTrayCtl::attachWindow() {
  const win::HWND hwnd = hWnd();
  if (hwnd == procWindow_) return;
  if (procWindow_) win::setWindowProc(procWindow_, {});
  procWindow_ = hwnd;
  win::setWindowProc(hwnd, [this](win::HWND, win::UINT message, win::WPARAM, win::LPARAM lParam) {
    if (message != kCallbackMessage) return false;
    onCallback(lParam);
    return true;
  });
  publishMenu();
}

// Returns early until a window is attached; attachWindow calls it again at that point, so captions
// set earlier are not lost.
void AxTrayCtl::publishMenu() {
  if (!procWindow_) return;
  win::IconMenu menu;
  std::vector<forms::Menu*> items;
  for (const auto& item : DayloCallerMen.items()) {
    if (!item->visible() || item->isSeparator()) continue;
    menu.items.push_back({item->text(), item->hint()});
    // Grows in step with menu.items, so position i means the same entry in both although hidden
    // items and separators are left out.
    items.push_back(item.get());
  }
  menu.clicked = [items](std::size_t i) {
    // Reachability is checked at the click because the item may have changed since the menu was
    // published.
    if (i < items.size() && items[i]->isReachable()) items[i]->Click.raise(-1);
  };
  win::setNotifyIconMenu(procWindow_, std::move(menu));
}

void AxTrayCtl::onCallback(win::LPARAM lParam) {
  switch (static_cast<win::UINT>(lParam & 0xFFFF)) {
    case 512: MouseMove.raise(index()); break;
    case 513: MouseDown.raise(index(), 1); break;
    case 514: MouseUp.raise(index(), 1); break;
    case 515: DblClick.raise(index()); break;
    case 516: MouseDown.raise(index(), 2); break;
    case 517: MouseUp.raise(index(), 2); break;
    case 518: DblClick.raise(index()); break;
    default: break;
  }
}

void AxTrayCtl::send(win::UINT message) { win::Shell_NotifyIcon(message, iconData_); }

// A null icon hides the control, and setting a picture afterwards does not show it again; that
// takes setVisible(true).
void AxTrayCtl::setIcon(IconRef New_Icon) {
  icon_ = std::move(New_Icon);
  if (!icon_) {
    setVisible(false);
  } else if (visible_) {
    iconData_.uFlags = win::NIF_ICON;
    iconData_.hIcon = icon_->Handle();
    send(win::NIM_MODIFY);
  }
  propertyChanged("Icon");
}

void AxTrayCtl::setToolTip(const std::string& New_ToolTip) {
  toolTip_ = trimmed(New_ToolTip);
  iconData_.uFlags = win::NIF_TIP;
  win::setTip(iconData_, toolTip_);
  send(win::NIM_MODIFY);  // refused by the shell while the icon is not shown; the add carries it
  propertyChanged("ToolTip");
}

void AxTrayCtl::setVisible(bool New_Visible) {
  if (New_Visible == visible_) return;
  visible_ = New_Visible;
  if (visible_) {
    // Outside user mode only the property changes and no icon is added to the shell.
    if (ambientUserMode()) {
      attachWindow();
      iconData_.cbSize = sizeof(win::NOTIFYICONDATA);
      iconData_.hWnd = procWindow_;
      // The random factor lies from 0 to below 1, so the ID runs from 1 to 65535: 0.5 gives
      // 32768.5, cut to 32768. A new one is drawn for each add.
      iconData_.uID = static_cast<std::uint32_t>(std::uniform_real_distribution<double>(0, 1)(random_) * 65535 + 1);
      iconData_.uFlags = win::NIF_MESSAGE;
      if (icon_) {
        iconData_.uFlags |= win::NIF_ICON;
        iconData_.hIcon = icon_->Handle();
      }
      if (!toolTip_.empty()) {
        iconData_.uFlags |= win::NIF_TIP;
        win::setTip(iconData_, toolTip_);
      }
      iconData_.uCallbackMessage = kCallbackMessage;
      send(win::NIM_ADD);
    }
  } else {
    send(win::NIM_DELETE);
  }
  propertyChanged("Visible");
}

void AxTrayCtl::ShowMenu() {
  try {
    // Windows needs the owner in the foreground for a notification-icon menu to close when the
    // user clicks elsewhere.
    win::SetForegroundWindow(parentForm().hWnd());
    popupMenu(DayloCallerMen, kPopupRightButton);
  } catch (const std::exception&) {
    // A menu that cannot be shown shows nothing.
  }
}

void AxTrayCtl::SetShowMenu_Shortcut_Caption(const std::string& hotKey) {
  hotKeyText_ = hotKey;
  ShowCal.setCaption("Show Calendar\t" + hotKey);
  publishMenu();
}

void AxTrayCtl::resized() {
  UserControl::resized();
  // Setting the width or height can lead back here, so the flag stops the recursion while the
  // control snaps to the size of Image1.
  if (resizing_) return;
  resizing_ = true;
  setWidth(Image1.width());
  setHeight(Image1.height());
  resizing_ = false;
}

}  // namespace dayloom
