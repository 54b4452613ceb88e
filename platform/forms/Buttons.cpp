#include "platform/forms/Buttons.h"

#include "platform/forms/Constants.h"
#include "platform/forms/Container.h"
#include "platform/forms/ControlSet.h"
#include "platform/vb/Error.h"

namespace forms {

// ---- CommandButton ----

CommandButton::CommandButton() {
  setBackColor(vbButtonFace);
  setForeColor(vbButtonText);
}

void CommandButton::userKey(int keyCode, int) {
  if (keyCode == vbKeySpace || keyCode == vbKeyReturn) userClick();
}

void CommandButton::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
}

void CommandButton::setDefault(bool on) {
  if (on && isSited()) {
    for (Control* c : owner().controls())
      if (auto* b = dynamic_cast<CommandButton*>(c); b && b != this) b->default_ = false;
  }
  default_ = on;
  changed();
}

void CommandButton::setCancel(bool on) {
  if (on && isSited()) {
    for (Control* c : owner().controls())
      if (auto* b = dynamic_cast<CommandButton*>(c); b && b != this) b->cancel_ = false;
  }
  cancel_ = on;
  changed();
}

void CommandButton::setStyle(int style) {
  if (style != 0 && style != 1) vb::raise(380, "Invalid property value");
  style_ = style;
  changed();
}

void CommandButton::setPicture(std::shared_ptr<const Picture> p) {
  picture_ = std::move(p);
  changed();
}

void CommandButton::setValue(bool on) {
  if (on) userClick();
}

void CommandButton::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const CommandButton&>(other);
  caption_ = o.caption_;
  style_ = o.style_;
  picture_ = o.picture_;
  // Default and Cancel stay with the member that has them.
}

// ---- CheckBox ----

CheckBox::CheckBox() {
  setBackColor(vbButtonFace);
  setForeColor(vbButtonText);
}

void CheckBox::userClick() { setValue(value_ == vbChecked ? vbUnchecked : vbChecked); }

void CheckBox::userKey(int keyCode, int) {
  if (keyCode == vbKeySpace) userClick();
}

void CheckBox::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
}

void CheckBox::setValue(int v) {
  if (v < vbUnchecked || v > vbGrayed) vb::raise(380, "Invalid property value");
  if (v == value_) return;
  value_ = v;
  changed();
  Click.raise(index());
}

void CheckBox::setAlignment(int a) {
  if (a != 0 && a != 1) vb::raise(380, "Invalid property value");
  alignment_ = a;
  changed();
}

void CheckBox::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const CheckBox&>(other);
  caption_ = o.caption_;
  value_ = o.value_;
  alignment_ = o.alignment_;
}

// ---- OptionButton ----

OptionButton::OptionButton() {
  setBackColor(vbButtonFace);
  setForeColor(vbButtonText);
}

void OptionButton::userClick() {
  if (value_)
    Click.raise(index());  // clicking the chosen button clicks it again
  else
    setValue(true);
}

void OptionButton::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
}

void OptionButton::setValue(bool on) {
  if (on == value_) return;
  value_ = on;
  if (on && isSited()) {
    for (Control* sibling : container().children())
      if (auto* o = dynamic_cast<OptionButton*>(sibling); o && o != this && o->value_) {
        o->value_ = false;
        o->changed();
      }
  }
  changed();
  if (on) Click.raise(index());
}

void OptionButton::setAlignment(int a) {
  if (a != 0 && a != 1) vb::raise(380, "Invalid property value");
  alignment_ = a;
  changed();
}

void OptionButton::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const OptionButton&>(other);
  caption_ = o.caption_;
  alignment_ = o.alignment_;
  // A new member of a group starts unchosen, so the group keeps one choice.
}

}  // namespace forms
