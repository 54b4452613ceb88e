#pragma once
// A top-level window with its controls and menus. A product form derives from Form and builds its
// controls in its constructor, which stands for VB's Initialize; its destructor is Terminate.
//
// Life: load() (or the first show) registers the window, so FindWindow finds it by its caption, and
// raises Load; show() makes it visible (Resize on the first show, then Activate); a modal show
// returns once the form is hidden or unloaded, and modal shows nest. unload() asks QueryUnload and
// Unload, either of which may refuse, then ends the window; the object and its design-time controls
// stay, so a later show loads it again.
//
// The user forms of the other flavour (the six dialogs built on Forms 2.0) use the same model: their
// Enter and Exit are GotFocus and LostFocus, QueryClose is QueryUnload, ControlTipText is ToolTipText,
// a frame's Controls are Container::containedControls(), and their positions in points convert with
// pointsToTwips.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/Canvas.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Container.h"
#include "platform/forms/ControlSet.h"
#include "platform/forms/Menu.h"
#include "platform/win/WinTypes.h"

namespace com {
class Dispatch;
}

namespace forms {

class CommandButton;
class Timer;
class UserControl;

class Form : public Container, public ControlSet, public Canvas, public MenuOwner {
 public:
  Form();
  ~Form() override;

  // ---- Window ----
  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);
  // The outer rectangle, in screen twips.
  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return width_; }
  double height() const { return height_; }
  void setLeft(double v) { move(v, top_, width_, height_); }
  void setTop(double v) { move(left_, v, width_, height_); }
  void setWidth(double v) { move(left_, top_, v, height_); }
  void setHeight(double v) { move(left_, top_, width_, v); }
  void move(double left, double top, double width, double height);
  // The client area (ScaleWidth, ScaleHeight), in twips.
  double scaleWidth() const override;
  double scaleHeight() const override;

  int borderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);  // vbBSNone .. vbSizableToolWindow
  bool controlBox() const { return controlBox_; }
  void setControlBox(bool on);
  bool minButton() const { return minButton_; }
  void setMinButton(bool on) { minButton_ = on; }
  bool maxButton() const { return maxButton_; }
  void setMaxButton(bool on) { maxButton_ = on; }
  bool showInTaskbar() const { return showInTaskbar_; }
  void setShowInTaskbar(bool on) { showInTaskbar_ = on; }
  bool moveable() const { return moveable_; }
  void setMoveable(bool on) { moveable_ = on; }
  int startUpPosition() const { return startUpPosition_; }
  void setStartUpPosition(int position) { startUpPosition_ = position; }
  bool keyPreview() const { return keyPreview_; }
  void setKeyPreview(bool on) { keyPreview_ = on; }
  const std::shared_ptr<const Picture>& icon() const { return icon_; }
  void setIcon(std::shared_ptr<const Picture> icon);
  OleColor backColor() const { return backColor_; }
  void setBackColor(OleColor c);
  OleColor foreColor() const { return foreColor_; }
  void setForeColor(OleColor c);
  StdFont& font() { return *font_; }
  const StdFont& font() const { return *font_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool visible() const { return visible_; }
  void setVisible(bool on);  // true shows the form modeless, false hides it
  // The window class the form registers under (before it loads).
  const std::string& windowClass() const { return windowClass_; }
  void setWindowClass(std::string name) { windowClass_ = std::move(name); }
  // The window handle; 0 while the form is not loaded.
  win::HWND hWnd() const { return hwnd_; }
  Form* owner() const { return owner_; }

  // ---- Life ----
  bool isLoaded() const { return loaded_; }
  void load();
  // vbModeless or vbModal. Raises Can't show non-modal form when modal form is displayed (401) for a
  // modeless show under a modal form, and Form already displayed; can't show modally (400).
  void show(int modal = vbModeless, Form* owner = nullptr);
  void hide();
  // VB's Unload statement; false when QueryUnload or Unload refused.
  bool unload() { return unloadWith(vbFormCode); }
  // An unload for another reason (vbFormControlMenu for the close box, vbAppWindows ...).
  bool unloadWith(int unloadMode);
  bool isModal() const { return modalDepth_ > 0; }
  void refresh();

  // ---- Focus and keys ----
  // The control of this form's own set that holds the focus (a user control when the focus is
  // inside one); nullptr when none.
  Control* activeControl() const;
  // The control that receives the keys.
  Control* focusedControl() const { return focus_; }
  CommandButton* defaultButton() const;
  CommandButton* cancelButton() const;

  // ---- Menus ----
  Menu& addMenu(std::string name, std::string caption);
  const std::vector<std::unique_ptr<Menu>>& menus() const { return menus_; }
  Menu* findMenu(std::string_view name) const;  // a menu or item anywhere, without regard to case
  bool hasMenuBar() const;  // some top-level menu is visible
  // Shows a menu of this form as a pop-up at (x, y) in client twips (the pointer when omitted)
  // and returns after the chosen item's Click ran, or after the menu was dismissed.
  void popupMenu(Menu& menu, int flags = 0, std::optional<double> x = {}, std::optional<double> y = {},
                 Menu* defaultItem = nullptr);
  bool popupShowing() const { return popupShowing_; }

  Form* menuForm() override { return this; }

  // ---- Hosting user controls ----
  // The container's ambient UserMode: false puts the form's user controls in design mode.
  bool userMode() const { return userMode_; }
  void setUserMode(bool on) { userMode_ = on; }
  // The late-bound face of the form that user controls reach as Extender.Parent.
  const std::shared_ptr<com::Dispatch>& dispatch() const { return dispatch_; }
  void setDispatch(std::shared_ptr<com::Dispatch> d) { dispatch_ = std::move(d); }

  // ---- Events ----
  Event<> Load;
  Event<> Activate;
  Event<> Deactivate;
  Event<> Resize;
  Event<> Paint;
  Event<bool&, int> QueryUnload;  // Cancel, UnloadMode
  Event<bool&> Unload;            // Cancel
  Event<> Click;
  Event<> DblClick;
  Event<int, int, double, double> MouseDown;
  Event<int, int, double, double> MouseMove;
  Event<int, int, double, double> MouseUp;
  Event<int&, int> KeyDown;
  Event<int&, int> KeyUp;
  Event<int&> KeyPress;

  // ---- Container and owner ----
  ControlSet& containerOwner() override { return *this; }
  double clientFormX() const override { return 0; }
  double clientFormY() const override { return 0; }
  bool containerShowing() const override { return visible_; }
  bool containerEnabled() const override { return enabled_; }
  Form& ownerForm() override { return *this; }
  Form* formIfAny() override { return this; }
  Container& surface() override { return *this; }
  const StdFont& ambientFont() const override { return *font_; }

  // Used by the model: moves the focus (the validation of the control losing it may refuse).
  bool moveFocus(Control* target);
  // Called when a control leaves (destroyed, hidden, disabled): the focus moves on.
  void controlGone(Control& control, bool destroyed);
  // The first control in tab order after `from` (nullptr: from the start) that can take the focus.
  Control* nextTabStop(Control* from, bool backwards = false) const;
  // Makes this the active form (Deactivate on the previous one, Activate here).
  void activate();
  // Recomputes which user controls are shown (Show and Hide events).
  void updateShowing();
  // A user control asks its form for its window handle and so on.
  void notifyChanged(Control* control);
  // A control of the form moved by (dx, dy) twips without changing its size.
  void notifyMoved(Control& control, double dx, double dy);

 protected:
  const StdFont& canvasFont() const override { return *font_; }
  OleColor canvasForeColor() const override { return foreColor_; }
  void canvasChanged() override { notifyChanged(nullptr); }

 private:
  friend class Runtime;
  void place();  // StartUpPosition on the first show
  win::RECT pixelRect() const;
  // Messages to the form's window from other programs (or this one): close, moved, activated.
  bool windowMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  void syncFromWindow();
  void becomeHidden();
  void forEachTimer(const std::function<void(Timer&)>& f);
  void forEachUserControl(const std::function<void(UserControl&)>& f);

  std::string caption_;
  std::string windowClass_ = "DayloomForm";
  double left_ = 0;
  double top_ = 0;
  double width_ = 4800;
  double height_ = 3600;
  int borderStyle_ = vbSizable;
  bool controlBox_ = true;
  bool minButton_ = true;
  bool maxButton_ = true;
  bool showInTaskbar_ = true;
  bool moveable_ = true;
  int startUpPosition_ = vbStartUpWindowsDefault;
  bool keyPreview_ = false;
  std::shared_ptr<const Picture> icon_;
  OleColor backColor_ = vbButtonFace;
  OleColor foreColor_ = vbButtonText;
  std::shared_ptr<StdFont> font_;
  Connection fontWatch_;
  bool enabled_ = true;
  bool visible_ = false;
  bool loaded_ = false;
  bool shownOnce_ = false;
  bool placed_ = false;
  int modalDepth_ = 0;
  bool popupShowing_ = false;
  bool userMode_ = true;
  bool unloading_ = false;
  win::HWND hwnd_ = 0;
  Form* owner_ = nullptr;
  Control* focus_ = nullptr;
  std::vector<std::unique_ptr<Menu>> menus_;
  std::shared_ptr<com::Dispatch> dispatch_;
};

// VB's Load and Unload statements for forms.
inline void Load(Form& form) { form.load(); }
inline bool Unload(Form& form) { return form.unload(); }

}  // namespace forms
