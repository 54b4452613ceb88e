#pragma once
// A control made of other controls, written in the product (the scrolling calendar, the hover
// button, the tray icon). The product's class derives from UserControl, builds its constituent
// controls in its constructor (VB's Initialize; the destructor is Terminate) and is sited on a form
// with ControlSet::add. The host then either starts it afresh (initNew: InitProperties) or loads it
// from the property bag it keeps (load: ReadProperties), and saves it with save (WriteProperties).
//
// What VB reaches through Extender is the Control part: Name, Index, Visible, Left/Top/Width/Height,
// Tag, setFocus, Container; Extender.Parent is the host form, late-bound through its dispatch.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Container.h"
#include "platform/forms/Control.h"
#include "platform/forms/ControlSet.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PropertyBag.h"
#include "platform/win/WinTypes.h"

namespace com {
class Dispatch;
}

namespace forms {

class UserControl : public Control, public Container, public ControlSet, public MenuOwner {
 public:
  UserControl();
  ~UserControl() override;

  ControlKind kind() const override { return ControlKind::UserControl; }
  const char* typeName() const override { return "UserControl"; }

  // ---- Ambient ----
  // False while the host is in design mode (also before the control is sited).
  bool ambientUserMode() const;
  std::string ambientDisplayName() const { return path(); }

  // ---- Extender ----
  Form& parentForm() const { return form(); }
  // Extender.Parent, late-bound: the host form's dispatch (null when the host gave none).
  std::shared_ptr<com::Dispatch> extenderParent() const;

  // ---- Persistence, driven by the host ----
  void initNew();
  void load(const PropertyBag& bag);
  PropertyBag save();

  // VB's PropertyChanged: tells the host that the saved copy is out of date.
  void propertyChanged(std::string_view name);
  const std::vector<std::string>& changedProperties() const { return changed_; }
  void clearChangedProperties() { changed_.clear(); }

  // ---- Menus: the control's own pop-up menus, never in the host's menu bar ----
  Menu& addMenu(std::string name, std::string caption);
  const std::vector<std::unique_ptr<Menu>>& menus() const { return menus_; }
  Menu* findMenu(std::string_view name) const;  // a menu or item anywhere, without regard to case
  // VB's UserControl.PopupMenu: x and y in the control's own twips (the pointer when omitted).
  // Returns after the chosen item's Click ran, or after the menu was dismissed.
  void popupMenu(Menu& menu, int flags = 0, std::optional<double> x = {}, std::optional<double> y = {},
                 Menu* defaultItem = nullptr);
  Form* menuForm() override { return Control::formIfAny(); }

  bool canGetFocus() const { return canGetFocus_; }
  void setCanGetFocus(bool on) { canGetFocus_ = on; }
  int borderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);  // 0 none, 1 fixed single
  // Between its Show and Hide events.
  bool isShown() const { return shown_; }

  // ---- Events for the control's own code ----
  Event<> InitProperties;
  Event<PropertyBag&> ReadProperties;
  Event<PropertyBag&> WriteProperties;
  Event<> Show;
  Event<> Hide;
  Event<> Resize;
  Event<> EnterFocus;
  Event<> ExitFocus;

  // ---- Control, Container and ControlSet ----
  bool canFocus() const override { return canGetFocus_; }
  double scaleWidth() const override;
  double scaleHeight() const override;
  Control* asControl() override { return this; }
  ControlSet& containerOwner() override { return *this; }
  double clientFormX() const override;
  double clientFormY() const override;
  bool containerShowing() const override { return isShowing(); }
  bool containerEnabled() const override { return isEnabledInForm(); }
  Form& ownerForm() override { return form(); }
  Form* formIfAny() override { return Control::formIfAny(); }
  Container& surface() override { return *this; }
  const StdFont& ambientFont() const override { return font(); }

 protected:
  void resized() override;

 private:
  friend class Form;
  void updateShown();

  std::vector<std::string> changed_;
  bool canGetFocus_ = true;
  int borderStyle_ = 0;
  bool shown_ = false;
  std::vector<std::unique_ptr<Menu>> menus_;
};

}  // namespace forms
