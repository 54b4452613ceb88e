#include "platform/forms/Menu.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/Form.h"
#include "platform/forms/TextLayout.h"
#include "platform/vb/Error.h"

namespace forms {

Menu::Menu(MenuOwner& owner, Menu* parent, std::string name, std::string caption)
    : owner_(owner), parent_(parent), name_(std::move(name)), caption_(std::move(caption)) {}

Form& Menu::form() const {
  Form* f = owner_.menuForm();
  if (!f) vb::raise(vb::err::ObjectVariableNotSet);
  return *f;
}

Menu& Menu::add(std::string name, std::string caption) {
  items_.push_back(std::make_unique<Menu>(owner_, this, std::move(name), std::move(caption)));
  changed();
  return *items_.back();
}

Menu* Menu::findItem(std::string_view name) { return findMenuIn(items_, name); }

Menu* findMenuIn(const std::vector<std::unique_ptr<Menu>>& menus, std::string_view name) {
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
             return std::tolower(x) == std::tolower(y);
           });
  };
  for (const auto& item : menus) {
    if (same(item->name(), name)) return item.get();
    if (Menu* found = item->findItem(name)) return found;
  }
  return nullptr;
}

void Menu::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
}

std::string Menu::text() const { return withoutAccessMarks(caption_.substr(0, caption_.find('\t'))); }

std::string Menu::hint() const {
  const auto tab = caption_.find('\t');
  return tab == std::string::npos ? std::string() : caption_.substr(tab + 1);
}

void Menu::setChecked(bool on) {
  checked_ = on;
  changed();
}

void Menu::setEnabled(bool on) {
  enabled_ = on;
  changed();
}

void Menu::setVisible(bool on) {
  visible_ = on;
  changed();
}

bool Menu::isReachable() const {
  for (const Menu* m = this; m; m = m->parent_)
    if (!m->visible_ || !m->enabled_) return false;
  return true;
}

void Menu::changed() {
  if (Form* f = owner_.menuForm()) f->notifyChanged(nullptr);
}

}  // namespace forms
