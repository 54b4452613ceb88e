#include "platform/forms/UserControl.h"

#include <algorithm>

#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/WindowLink.h"
#include "platform/vb/Error.h"

namespace forms {

UserControl::UserControl() {
  hWnd();  // the control's window exists from the start
  setBackColor(vbButtonFace);
}

UserControl::~UserControl() {
  destroyControls();
}

Menu& UserControl::addMenu(std::string name, std::string caption) {
  menus_.push_back(std::make_unique<Menu>(*this, nullptr, std::move(name), std::move(caption)));
  return *menus_.back();
}

Menu* UserControl::findMenu(std::string_view name) const { return findMenuIn(menus_, name); }

void UserControl::popupMenu(Menu& menu, int flags, std::optional<double> x, std::optional<double> y, Menu* defaultItem) {
  if (&menu.owner() != this) vb::raise(vb::err::InvalidProcedureCall);
  form().popupMenu(menu, flags, x ? std::optional<double>(clientFormX() + *x) : std::nullopt,
                   y ? std::optional<double>(clientFormY() + *y) : std::nullopt, defaultItem);
}

bool UserControl::ambientUserMode() const {
  const Form* f = Control::formIfAny();
  return f && f->userMode();
}

std::shared_ptr<com::Dispatch> UserControl::extenderParent() const { return form().dispatch(); }

void UserControl::initNew() { InitProperties.raise(index()); }

void UserControl::load(const PropertyBag& bag) {
  PropertyBag copy = bag;  // the control reads; the host's bag stays as it was
  ReadProperties.raise(index(), copy);
}

PropertyBag UserControl::save() {
  PropertyBag bag;
  WriteProperties.raise(index(), bag);
  changed_.clear();
  return bag;
}

void UserControl::propertyChanged(std::string_view name) {
  if (std::find(changed_.begin(), changed_.end(), name) == changed_.end()) changed_.emplace_back(name);
}

void UserControl::setBorderStyle(int style) {
  if (style != 0 && style != 1) vb::raise(380, "Invalid property value");
  borderStyle_ = style;
  changed();
}

double UserControl::scaleWidth() const {
  const double border = borderStyle_ ? 2 * Runtime::instance().backend().twipsPerPixelX() : 0;
  return std::max(0.0, width() - border);
}

double UserControl::scaleHeight() const {
  const double border = borderStyle_ ? 2 * Runtime::instance().backend().twipsPerPixelY() : 0;
  return std::max(0.0, height() - border);
}

double UserControl::clientFormX() const {
  return formX() + (borderStyle_ ? Runtime::instance().backend().twipsPerPixelX() : 0);
}

double UserControl::clientFormY() const {
  return formY() + (borderStyle_ ? Runtime::instance().backend().twipsPerPixelY() : 0);
}

void UserControl::resized() { Resize.raise(index()); }

void UserControl::updateShown() {
  const bool now = isShowing();
  if (now == shown_) return;
  shown_ = now;
  if (now)
    Show.raise(index());
  else
    Hide.raise(index());
}

}  // namespace forms
