#include "platform/forms/Control.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/forms/Container.h"
#include "platform/forms/ControlSet.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Units.h"
#include "platform/forms/UserControl.h"
#include "platform/forms/UserInput.h"
#include "platform/forms/WindowLink.h"
#include "platform/vb/Error.h"
#include "platform/win/Windows.h"

namespace forms {

Control::Control() = default;

namespace {

// The controls' own windows, which the window registry does not list: GetWindowRect finds them here.
std::map<win::HWND, const Control*>& controlWindows() {
  static std::map<win::HWND, const Control*> windows;
  static const bool hooked = [] {
    win::setLocalWindowRects([](win::HWND h) -> std::optional<win::RECT> {
      const auto it = controlWindows().find(h);
      if (it == controlWindows().end()) return std::nullopt;
      const Control& c = *it->second;
      const Form* f = c.formIfAny();
      if (!f) return std::nullopt;
      const Backend& b = Runtime::instance().backend();
      const FrameInsets in = b.frameInsets(*f);
      const double tx = b.twipsPerPixelX(), ty = b.twipsPerPixelY();
      const auto x = static_cast<std::int32_t>(twipsToPixels(f->left() + in.left + c.formX(), tx));
      const auto y = static_cast<std::int32_t>(twipsToPixels(f->top() + in.top + c.formY(), ty));
      return win::RECT{x, y, x + static_cast<std::int32_t>(twipsToPixels(c.width(), tx)),
                       y + static_cast<std::int32_t>(twipsToPixels(c.height(), ty))};
    });
    return true;
  }();
  (void)hooked;
  return windows;
}

}  // namespace

// ControlSet unhooks a control before it goes.
Control::~Control() {
  UserInput::forget(*this);
  if (hwnd_) {
    controlWindows().erase(hwnd_);
    unlinkWindow(hwnd_);
  }
}

win::HWND Control::hWnd() const {
  if (!hwnd_ && isWindowed()) {
    hwnd_ = linkChildWindow();
    controlWindows()[hwnd_] = this;
  }
  return hwnd_;
}

void Control::refresh() {
  if (Form* f = formIfAny(); f && f->isLoaded()) Runtime::instance().backend().paintNow(*f);
}

std::string Control::path() const { return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")"; }

ControlSet& Control::owner() const {
  if (!owner_) vb::raise(vb::err::ObjectVariableNotSet);
  return *owner_;
}

Form& Control::form() const { return owner().ownerForm(); }

Form* Control::formIfAny() const { return owner_ ? owner_->formIfAny() : nullptr; }

UserControl* Control::enclosingUserControl() const { return dynamic_cast<UserControl*>(owner_); }

Container& Control::container() const {
  if (!container_) vb::raise(vb::err::ObjectVariableNotSet);
  return *container_;
}

void Control::setContainer(Container& target) {
  if (&target.containerOwner() != &owner()) vb::raise(vb::err::InvalidProcedureCall);
  for (const Control* c = target.asControl(); c; c = c->container_ ? c->container_->asControl() : nullptr) {
    if (c == this) vb::raise(vb::err::InvalidProcedureCall);
  }
  if (&target == container_) return;
  std::erase(container_->children_, this);
  container_ = &target;
  target.children_.push_back(this);
  if (Form* f = formIfAny()) {
    if (!isShowing() || !isEnabledInForm()) f->controlGone(*this, false);
    f->updateShowing();
  }
  changed();
}

void Control::move(double left, double top, double width, double height) {
  if (width < 0 || height < 0) vb::raise(380, "Invalid property value");
  const bool resizedNow = width != width_ || height != height_;
  if (!resizedNow && left == left_ && top == top_) return;
  const double dx = left - left_, dy = top - top_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (resizedNow && !tearingDown()) resized();
  if (resizedNow) return changed();
  // Only the place changed: a backend may shift the pixels it has instead of drawing them again.
  if (!tearingDown())
    if (Form* f = formIfAny()) f->notifyMoved(*this, dx, dy);
}

double Control::formX() const { return container().clientFormX() + left_; }

double Control::formY() const { return container().clientFormY() + top_; }

void Control::zOrder(int position) {
  auto& siblings = container().children_;
  std::erase(siblings, this);
  if (position == 0)
    siblings.push_back(this);
  else
    siblings.insert(siblings.begin(), this);
  changed();
}

void Control::setVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  Form* f = formIfAny();
  if (f && !on) f->controlGone(*this, false);
  stateChanged();
  if (f) f->updateShowing();
  changed();
}

void Control::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (Form* f = formIfAny(); f && !on) f->controlGone(*this, false);
  stateChanged();
  changed();
}

bool Control::isShowing() const { return visible_ && container_ && container_->containerShowing(); }

bool Control::isEnabledInForm() const { return enabled_ && container_ && container_->containerEnabled(); }

void Control::setToolTipText(std::string text) {
  toolTip_ = std::move(text);
  changed();
}

void Control::setMousePointer(int pointer) {
  mousePointer_ = pointer;
  changed();
}

void Control::setBackColor(OleColor c) {
  translateColor(c);  // refuses what is not a colour
  backColor_ = c;
  changed();
}

void Control::setForeColor(OleColor c) {
  translateColor(c);
  foreColor_ = c;
  changed();
}

StdFont& Control::font() {
  if (!font_) {
    font_ = owner_ ? owner_->ambientFont().clone() : std::make_shared<StdFont>();
    watchFont();
  }
  return *font_;
}

const StdFont& Control::font() const { return const_cast<Control*>(this)->font(); }

void Control::watchFont() {
  if (!font_ || fontWatch_.connected()) return;
  fontWatch_ = font_->changed.connect([this](const std::string&) {
    if (tearingDown()) return;
    fontChanged();
    changed();
  });
}

int Control::tabIndex() const {
  if (!owner_) return 0;
  const auto& order = owner_->tabOrder();
  const auto it = std::find(order.begin(), order.end(), this);
  return it == order.end() ? 0 : static_cast<int>(it - order.begin());
}

void Control::setTabIndex(int index) {
  if (index < 0) vb::raise(380, "Invalid property value");
  if (!hasTabIndex()) vb::raise(vb::err::ObjectDoesntSupport);
  owner().setTabIndex(*this, index);
}

void Control::setFocus() {
  if (!canFocus() || !isShowing() || !isEnabledInForm()) vb::raise(vb::err::InvalidProcedureCall);
  Form& f = form();
  if (Runtime::instance().activeForm() != &f) f.activate();
  f.moveFocus(this);
}

bool Control::hasFocus() const {
  const Form* f = formIfAny();
  return f && f->focusedControl() == this;
}

void Control::userClick() { Click.raise(index_); }

void Control::changed() {
  if (tearingDown()) return;
  if (Form* f = formIfAny()) f->notifyChanged(this);
}

bool Control::tearingDown() const {
  // A user control that is being destroyed takes its own parts with it.
  if (!owner_) return false;
  if (owner_->destroyingControls()) return true;
  const UserControl* uc = enclosingUserControl();
  return uc && uc->tearingDown();
}

void Control::copyFrom(const Control& o) {
  left_ = o.left_;
  top_ = o.top_;
  width_ = o.width_;
  height_ = o.height_;
  visible_ = o.visible_;
  enabled_ = o.enabled_;
  tabStop_ = o.tabStop_;
  causesValidation_ = o.causesValidation_;
  mousePointer_ = o.mousePointer_;
  tag_ = o.tag_;
  toolTip_ = o.toolTip_;
  backColor_ = o.backColor_;
  foreColor_ = o.foreColor_;
  font_ = o.font().clone();
  watchFont();
  Click = o.Click;
  DblClick = o.DblClick;
  MouseDown = o.MouseDown;
  MouseMove = o.MouseMove;
  MouseUp = o.MouseUp;
  KeyDown = o.KeyDown;
  KeyUp = o.KeyUp;
  KeyPress = o.KeyPress;
  GotFocus = o.GotFocus;
  LostFocus = o.LostFocus;
  Validate = o.Validate;
}

}  // namespace forms
