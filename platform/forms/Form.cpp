#include "platform/forms/Form.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/Buttons.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/forms/UserControl.h"
#include "platform/forms/WindowLink.h"
#include "platform/vb/Error.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"

namespace forms {
namespace {

// The user controls that hold a control, innermost first (the control itself when it is one).
std::vector<UserControl*> userControlChain(Control* c) {
  std::vector<UserControl*> out;
  if (!c) return out;
  if (auto* self = dynamic_cast<UserControl*>(c)) out.push_back(self);
  for (UserControl* u = c->enclosingUserControl(); u; u = u->enclosingUserControl()) out.push_back(u);
  return out;
}

// Whether `inner` is `outer` or lies inside it (through containers or as a part of a user control).
bool isWithin(const Control* inner, const Control& outer) {
  for (const Control* c = inner; c;) {
    if (c == &outer) return true;
    if (const Control* byContainer = c->container().asControl()) {
      c = byContainer;
    } else {
      c = c->enclosingUserControl();
    }
  }
  return false;
}

// The control of `set` that is `c` or holds it.
Control* memberOf(ControlSet& set, Control* c) {
  while (c && &c->owner() != &set) c = c->enclosingUserControl();
  return c;
}

}  // namespace

Form::Form() : font_(std::make_shared<StdFont>()) {
  fontWatch_ = font_->changed.connect([this](const std::string&) { notifyChanged(nullptr); });
}

Form::~Form() {
  // A form dropped while still loaded: the backend lets go of its controls (a tool tip's) while they
  // still exist.
  if (loaded_) Runtime::instance().backend().formUnloaded(*this);
  destroyControls();
  focus_ = nullptr;
  if (loaded_) unlinkWindow(hwnd_);
  Runtime::instance().formDestroyed(*this);
}

// ---- Window ----

void Form::setCaption(std::string caption) {
  caption_ = std::move(caption);
  if (loaded_) setLinkedTitle(hwnd_, caption_);
  notifyChanged(nullptr);
}

void Form::move(double left, double top, double width, double height) {
  if (width < 0 || height < 0) vb::raise(380, "Invalid property value");
  const bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (loaded_) setLinkedRect(hwnd_, pixelRect());
  notifyChanged(nullptr);
  if (resized && loaded_) Resize.raise(-1);
}

double Form::scaleWidth() const {
  const FrameInsets in = Runtime::instance().backend().frameInsets(*this);
  return std::max(0.0, width_ - in.left - in.right);
}

double Form::scaleHeight() const {
  const FrameInsets in = Runtime::instance().backend().frameInsets(*this);
  return std::max(0.0, height_ - in.top - in.bottom);
}

void Form::setBorderStyle(int style) {
  if (style < vbBSNone || style > vbSizableToolWindow) vb::raise(380, "Invalid property value");
  borderStyle_ = style;
  notifyChanged(nullptr);
}

void Form::setControlBox(bool on) {
  controlBox_ = on;
  notifyChanged(nullptr);
}

void Form::setIcon(std::shared_ptr<const Picture> icon) {
  icon_ = std::move(icon);
  notifyChanged(nullptr);
}

void Form::setBackColor(OleColor c) {
  translateColor(c);
  backColor_ = c;
  notifyChanged(nullptr);
}

void Form::setForeColor(OleColor c) {
  translateColor(c);
  foreColor_ = c;
  notifyChanged(nullptr);
}

void Form::setEnabled(bool on) {
  enabled_ = on;
  notifyChanged(nullptr);
}

void Form::setVisible(bool on) {
  if (on)
    show();
  else
    hide();
}

// ---- Life ----

void Form::load() {
  if (loaded_) return;
  loaded_ = true;
  hwnd_ = linkWindow({caption_, windowClass_, owner_ ? owner_->hwnd_ : 0, pixelRect(), false, !showInTaskbar_},
                     [this](win::UINT m, win::WPARAM w, win::LPARAM l) { return windowMessage(m, w, l); });
  Runtime::instance().formLoaded(*this);
  forEachTimer([](Timer& t) { t.restart(); });
  Load.raise(-1);
}

void Form::show(int modal, Form* owner) {
  Runtime& rt = Runtime::instance();
  if (modal != vbModeless && modal != vbModal) vb::raise(vb::err::InvalidProcedureCall);
  if (modal == vbModeless && rt.modalForm() && !isModal())
    vb::raise(401, "Can't show non-modal form when modal form is displayed");
  if (modal == vbModal && visible_) vb::raise(400, "Form already displayed; can't show modally");

  load();
  if (!loaded_) return;  // the Load handler unloaded it
  if (owner && owner != this && owner != owner_) {
    owner_ = owner;
    setLinkedOwner(hwnd_, owner->hwnd_);
  }

  if (!visible_) {
    if (!placed_) place();
    visible_ = true;
    rt.backend().formShown(*this);
    // Others learn of the window once it is on the screen, so that what they send reaches it.
    setLinkedVisible(hwnd_, visible_);
    if (!shownOnce_) {
      shownOnce_ = true;
      Resize.raise(-1);
    }
    updateShowing();
  }
  if (!loaded_ || !visible_) return;
  activate();

  if (modal == vbModal) {
    ++modalDepth_;
    rt.pushModal(*this);
    struct Leave {
      Form& form;
      ~Leave() {
        --form.modalDepth_;
        Runtime::instance().popModal(form);
      }
    } leave{*this};
    rt.backend().runModalLoop(*this, [this] { return !visible_ || !loaded_; });
  }
}

void Form::hide() {
  if (!loaded_) {
    load();
    return;
  }
  if (visible_) becomeHidden();
}

void Form::becomeHidden() {
  Runtime& rt = Runtime::instance();
  visible_ = false;
  rt.backend().formHidden(*this);
  // Only once it has left the screen: a key sent on seeing it hidden must not reach it.
  setLinkedVisible(hwnd_, false);
  updateShowing();
  if (rt.activeForm() == this) {
    Form* next = rt.nextActiveAfter(*this);
    rt.setActive(nullptr);
    Deactivate.raise(-1);
    if (next) next->activate();
  }
}

bool Form::unloadWith(int unloadMode) {
  if (!loaded_) return true;
  if (unloading_) return false;
  unloading_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{unloading_};

  bool cancel = false;
  QueryUnload.raise(-1, cancel, unloadMode);
  if (cancel) return false;
  // Owned forms go first; one that refuses keeps its owner loaded too.
  const auto loaded = Runtime::instance().forms();
  for (Form* f : loaded) {
    if (f != this && f->owner_ == this && f->loaded_ && !f->unloadWith(vbFormOwner)) return false;
  }
  cancel = false;
  Unload.raise(-1, cancel);
  if (cancel) return false;

  if (visible_) becomeHidden();
  unloadRunTimeMembers();
  focus_ = nullptr;
  loaded_ = false;
  shownOnce_ = false;
  placed_ = false;
  owner_ = nullptr;
  Runtime::instance().formUnloaded(*this);
  Runtime::instance().backend().formUnloaded(*this);
  unlinkWindow(hwnd_);
  hwnd_ = 0;
  return true;
}

void Form::refresh() {
  if (loaded_) Runtime::instance().backend().paintNow(*this);
}

win::RECT Form::pixelRect() const {
  const Backend& b = Runtime::instance().backend();
  const auto x = static_cast<std::int32_t>(twipsToPixels(left_, b.twipsPerPixelX()));
  const auto y = static_cast<std::int32_t>(twipsToPixels(top_, b.twipsPerPixelY()));
  return {x, y, x + static_cast<std::int32_t>(twipsToPixels(width_, b.twipsPerPixelX())),
          y + static_cast<std::int32_t>(twipsToPixels(height_, b.twipsPerPixelY()))};
}

bool Form::windowMessage(win::UINT message, win::WPARAM wParam, win::LPARAM) {
  switch (message) {
    case win::WM_CLOSE:
      unloadWith(vbFormControlMenu);
      return true;
    case win::WM_WINDOWPOSCHANGED:
      syncFromWindow();
      return true;
    case win::WM_ACTIVATE:
      if (wParam && visible_) activate();
      return true;
    case win::WM_DESTROY:
      return true;
    default:
      return false;
  }
}

void Form::syncFromWindow() {
  if (!loaded_) return;
  win::RECT r;
  if (linkedRect(hwnd_, r) && !(r == pixelRect())) {
    const Backend& b = Runtime::instance().backend();
    const double w = r.width() * b.twipsPerPixelX();
    const double h = r.height() * b.twipsPerPixelY();
    const bool resized = w != width_ || h != height_;
    left_ = r.left * b.twipsPerPixelX();
    top_ = r.top * b.twipsPerPixelY();
    width_ = w;
    height_ = h;
    notifyChanged(nullptr);
    if (resized) Resize.raise(-1);
  }
  const bool shown = linkedVisible(hwnd_);
  if (!shown && visible_) {
    becomeHidden();
  } else if (shown && !visible_) {
    visible_ = true;
    Runtime::instance().backend().formShown(*this);
    updateShowing();
  }
}

void Form::place() {
  placed_ = true;
  const Backend& b = Runtime::instance().backend();
  const double tppx = b.twipsPerPixelX();
  const double tppy = b.twipsPerPixelY();
  double areaLeft = 0, areaTop = 0, areaWidth = b.screenWidth(), areaHeight = b.screenHeight();
  switch (startUpPosition_) {
    case vbStartUpOwner:
      if (owner_ && owner_->loaded_) {
        areaLeft = owner_->left_;
        areaTop = owner_->top_;
        areaWidth = owner_->width_;
        areaHeight = owner_->height_;
      }
      [[fallthrough]];
    case vbStartUpScreen:
      left_ = snapToPixels(areaLeft + (areaWidth - width_) / 2, tppx);
      top_ = snapToPixels(areaTop + (areaHeight - height_) / 2, tppy);
      break;
    default:
      return;
  }
  // The window takes the place now: whatever reads it back before the show (a SetWindowPos that
  // makes it topmost, say) must find the new place, not the one it was loaded at.
  if (loaded_) setLinkedRect(hwnd_, pixelRect());
}

// ---- Focus ----

Control* Form::activeControl() const { return memberOf(const_cast<Form&>(*this), focus_); }

CommandButton* Form::defaultButton() const {
  for (Control* c : controls())
    if (auto* b = dynamic_cast<CommandButton*>(c); b && b->isDefault()) return b;
  return nullptr;
}

CommandButton* Form::cancelButton() const {
  for (Control* c : controls())
    if (auto* b = dynamic_cast<CommandButton*>(c); b && b->isCancel()) return b;
  return nullptr;
}

bool Form::moveFocus(Control* target) {
  if (target == focus_) return true;
  Control* old = focus_;
  if (old && target && target->causesValidation()) {
    bool cancel = false;
    old->Validate.raise(old->index(), cancel);
    if (cancel || focus_ != old) return false;
  }
  focus_ = target;
  if (old) old->LostFocus.raise(old->index());

  const auto was = userControlChain(old);
  const auto now = userControlChain(target);
  for (UserControl* u : was)
    if (std::find(now.begin(), now.end(), u) == now.end()) u->ExitFocus.raise(u->index());
  for (auto it = now.rbegin(); it != now.rend(); ++it)
    if (std::find(was.begin(), was.end(), *it) == was.end()) (*it)->EnterFocus.raise((*it)->index());

  if (target && focus_ == target) target->GotFocus.raise(target->index());
  notifyChanged(nullptr);
  return true;
}

void Form::controlGone(Control& control, bool destroyed) {
  if (!focus_ || !isWithin(focus_, control)) return;
  if (destroyed) {
    focus_ = nullptr;  // no events from a control that is going
    if (visible_)
      if (Control* next = nextTabStop(memberOf(*this, &control))) moveFocus(next);
    return;
  }
  Control* next = nextTabStop(memberOf(*this, &control));
  moveFocus(next && !isWithin(next, control) ? next : nullptr);
}

Control* Form::nextTabStop(Control* from, bool backwards) const {
  const auto& order = tabOrder();
  if (order.empty()) return nullptr;
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  std::ptrdiff_t start = backwards ? n - 1 : 0;
  if (from) {
    const auto it = std::find(order.begin(), order.end(), from);
    if (it != order.end()) start = (it - order.begin()) + (backwards ? -1 : 1);
  }
  for (std::ptrdiff_t k = 0; k < n; ++k) {
    const std::ptrdiff_t i = ((backwards ? start - k : start + k) % n + n) % n;
    Control* c = order[static_cast<std::size_t>(i)];
    if (c != from && c->canFocus() && c->tabStop() && c->isShowing() && c->isEnabledInForm()) return c;
  }
  return nullptr;
}

void Form::activate() {
  Runtime& rt = Runtime::instance();
  if (rt.activeForm() == this) return;
  Form* previous = rt.activeForm();
  rt.setActive(this);
  if (loaded_) setLinkedForeground(hwnd_);
  if (previous && previous->loaded_) previous->Deactivate.raise(-1);
  Activate.raise(-1);
  if (!focus_ && visible_ && rt.activeForm() == this)
    if (Control* first = nextTabStop(nullptr)) moveFocus(first);
}

void Form::updateShowing() {
  forEachUserControl([](UserControl& u) { u.updateShown(); });
}

void Form::notifyChanged(Control* control) {
  if (!destroyingControls()) Runtime::instance().backend().changed(*this, control);
}

void Form::notifyMoved(Control& control, double dx, double dy) {
  if (!destroyingControls()) Runtime::instance().backend().moved(*this, control, dx, dy);
}

void Form::forEachTimer(const std::function<void(Timer&)>& f) {
  std::function<void(ControlSet&)> walk = [&](ControlSet& set) {
    for (Control* c : set.controls()) {
      if (auto* t = dynamic_cast<Timer*>(c)) f(*t);
      if (auto* u = dynamic_cast<UserControl*>(c)) walk(*u);
    }
  };
  walk(*this);
}

void Form::forEachUserControl(const std::function<void(UserControl&)>& f) {
  std::function<void(ControlSet&)> walk = [&](ControlSet& set) {
    // By kind, not dynamic_cast: every change of a control's visibility walks here.
    for (Control* c : set.controls()) {
      if (c->kind() == ControlKind::UserControl) {
        auto& u = static_cast<UserControl&>(*c);
        f(u);
        walk(u);
      }
    }
  };
  walk(*this);
}

// ---- Menus ----

Menu& Form::addMenu(std::string name, std::string caption) {
  menus_.push_back(std::make_unique<Menu>(*this, nullptr, std::move(name), std::move(caption)));
  notifyChanged(nullptr);
  return *menus_.back();
}

Menu* Form::findMenu(std::string_view name) const { return findMenuIn(menus_, name); }

bool Form::hasMenuBar() const {
  return std::any_of(menus_.begin(), menus_.end(), [](const auto& m) { return m->visible(); });
}

void Form::popupMenu(Menu& menu, int flags, std::optional<double> x, std::optional<double> y, Menu* defaultItem) {
  if (&menu.form() != this || menu.items().empty()) vb::raise(vb::err::InvalidProcedureCall);
  if (popupShowing_) return;  // one pop-up at a time, as on Windows
  popupShowing_ = true;
  Menu* chosen = nullptr;
  {
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{popupShowing_};
    // Without a place the menu opens at the pointer.
    const Backend& b = Runtime::instance().backend();
    const FrameInsets in = b.frameInsets(*this);
    win::POINT cursor;
    win::GetCursorPos(cursor);
    const double px = x.value_or(cursor.x * b.twipsPerPixelX() - left_ - in.left);
    const double py = y.value_or(cursor.y * b.twipsPerPixelY() - top_ - in.top);
    chosen = Runtime::instance().backend().popupMenu(*this, menu, px, py, flags, defaultItem);
  }
  if (chosen) chosen->Click.raise(-1);
}

}  // namespace forms
