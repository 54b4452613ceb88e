#include "platform/forms/ControlSet.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/Container.h"
#include "platform/forms/Form.h"
#include "platform/vb/Error.h"

namespace forms {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

// ---- ControlArrayBase ----

int ControlArrayBase::lbound() const {
  for (const Control* c : byIndex_)
    if (c) return c->index();
  vb::raise(vb::err::SubscriptOutOfRange);
}

int ControlArrayBase::ubound() const {
  if (count_ == 0) vb::raise(vb::err::SubscriptOutOfRange);
  return static_cast<int>(byIndex_.size()) - 1;
}

Control& ControlArrayBase::member(int index) const {
  if (!exists(index)) vb::raise(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
  return *byIndex_[static_cast<std::size_t>(index)];
}

void ControlArrayBase::place(int index, Control* c) {
  const auto at = static_cast<std::size_t>(index);
  if (at >= byIndex_.size()) byIndex_.resize(at + 1, nullptr);
  count_ += (c != nullptr) - (byIndex_[at] != nullptr);
  byIndex_[at] = c;
  while (!byIndex_.empty() && !byIndex_.back()) byIndex_.pop_back();
}

Control& ControlArrayBase::loadMember(int index) {
  if (index < 0) vb::raise(380, "Invalid property value");
  if (exists(index)) vb::raise(360, "Object already loaded");
  if (count_ == 0) vb::raise(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
  const Control& model = *members().front();
  auto control = make();
  control->copyFrom(model);
  control->visible_ = false;
  return owner_.adopt(std::move(control), name_, index, &model.container(), this, false);
}

void ControlArrayBase::unload(int index) {
  Control& c = member(index);
  if (c.designTime_) vb::raise(362, "Can't unload controls created at design time");
  owner_.destroy(c);
}

std::vector<Control*> ControlArrayBase::members() const {
  std::vector<Control*> out;
  out.reserve(static_cast<std::size_t>(count_));
  for (Control* c : byIndex_)
    if (c) out.push_back(c);
  return out;
}

// ---- ControlSet ----

ControlSet::~ControlSet() { destroyControls(); }

void ControlSet::destroyControls() {
  tearingDown_ = true;
  while (!controls_.empty()) controls_.pop_back();
  arrays_.clear();
  tabOrder_.clear();
}

Control& ControlSet::adopt(std::unique_ptr<Control> control, std::string name, int index, Container* in,
                           ControlArrayBase* array, bool designTime) {
  Container& container = in ? *in : surface();
  if (&container.containerOwner() != this) vb::raise(vb::err::InvalidProcedureCall);
  Control& c = *control;
  c.owner_ = this;
  c.name_ = std::move(name);
  c.index_ = index;
  c.array_ = array;
  c.designTime_ = designTime;
  c.container_ = &container;
  if (!c.font_) c.font_ = ambientFont().clone();
  c.watchFont();
  container.children_.push_back(&c);
  if (c.hasTabIndex()) tabOrder_.push_back(&c);
  if (array) array->place(index, &c);
  controls_.push_back(std::move(control));
  c.sited();
  if (Form* f = formIfAny(); f && !designTime) {
    f->updateShowing();
    f->notifyChanged(&c);
  }
  return c;
}

void ControlSet::destroy(Control& c) {
  Form* f = formIfAny();
  if (f) f->controlGone(c, true);
  // A frame or picture box that goes hands its children to its own container (a user control's
  // children are its own parts and go with it).
  if (auto* asContainer = dynamic_cast<Container*>(&c); asContainer && &asContainer->containerOwner() == this) {
    for (Control* child : asContainer->children_) {
      child->container_ = c.container_;
      c.container_->children_.push_back(child);
    }
    asContainer->children_.clear();
  }
  std::erase(c.container_->children_, &c);
  std::erase(tabOrder_, &c);
  if (c.array_) c.array_->place(c.index_, nullptr);
  const auto it = std::find_if(controls_.begin(), controls_.end(), [&](const auto& p) { return p.get() == &c; });
  std::unique_ptr<Control> doomed = std::move(*it);
  controls_.erase(it);
  doomed.reset();
  if (f) {
    f->updateShowing();
    f->notifyChanged(nullptr);
  }
}

void ControlSet::unloadRunTimeMembers() {
  for (const auto& array : arrays_) {
    for (Control* c : array->members())
      if (!c->designTime_) destroy(*c);
  }
}

void ControlSet::setTabIndex(Control& c, int index) {
  std::erase(tabOrder_, &c);
  const auto at = std::min<std::size_t>(static_cast<std::size_t>(index), tabOrder_.size());
  tabOrder_.insert(tabOrder_.begin() + static_cast<std::ptrdiff_t>(at), &c);
}

std::vector<Control*> ControlSet::controls() const {
  std::vector<Control*> out;
  out.reserve(controls_.size());
  for (const auto& c : controls_) out.push_back(c.get());
  return out;
}

Control* ControlSet::findControl(std::string_view name, int index) const {
  for (const auto& c : controls_)
    if (c->index_ == index && sameName(c->name_, name)) return c.get();
  return nullptr;
}

}  // namespace forms
