#pragma once
// Menus of a form: the menu bar's menus and their items, which also serve as pop-up menus
// (Form::popupMenu). A caption marks its access key with "&" and may end in a TAB and a key hint
// shown at the right of the item; the caption "-" makes a separator.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Event.h"

namespace forms {

class Form;

// What menus belong to: a form (its menu bar and pop-ups) or a user control (pop-ups only, never in
// the host's menu bar).
class MenuOwner {
 public:
  virtual ~MenuOwner() = default;
  // The form that shows the menus; nullptr while a user control is not sited.
  virtual Form* menuForm() = 0;
};

class Menu {
 public:
  Menu(MenuOwner& owner, Menu* parent, std::string name, std::string caption);
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  const std::string& name() const { return name_; }
  // The form that shows the menu; raises Object variable not set (91) while its user control is
  // not sited.
  Form& form() const;
  MenuOwner& owner() const { return owner_; }
  Menu* parent() const { return parent_; }

  // Adds an item below this menu.
  Menu& add(std::string name, std::string caption);
  const std::vector<std::unique_ptr<Menu>>& items() const { return items_; }
  Menu* findItem(std::string_view name);  // anywhere below, without regard to case

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);
  // The caption as shown: access-key marks removed ("&&" stays as "&"), without the key hint.
  std::string text() const;
  // The key hint after the TAB, or "".
  std::string hint() const;
  bool isSeparator() const { return caption_ == "-"; }

  bool checked() const { return checked_; }
  void setChecked(bool on);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool visible() const { return visible_; }
  void setVisible(bool on);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }

  // The item and every menu above it are visible and enabled.
  bool isReachable() const;

  Event<> Click;

 private:
  void changed();

  MenuOwner& owner_;
  Menu* parent_;
  std::string name_;
  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  std::string tag_;
  std::vector<std::unique_ptr<Menu>> items_;
};

// A menu or item anywhere in the list, by name without regard to case.
Menu* findMenuIn(const std::vector<std::unique_ptr<Menu>>& menus, std::string_view name);

}  // namespace forms
