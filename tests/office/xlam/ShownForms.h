#pragma once
// The forms a command shows on the headless backend, as a test's script finds and clicks them.
#include <functional>
#include <string>

#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Format.h"

namespace testsupport {

// The controls inside a container, its user controls' own controls too.
inline void eachControl(forms::Container& c, const std::function<void(forms::Control&)>& f) {
  for (forms::Control* child : c.children()) {
    f(*child);
    if (auto* inner = dynamic_cast<forms::Container*>(child)) eachControl(*inner, f);
  }
}

// The first visible form of that caption (of any caption when it is empty), or nullptr.
inline forms::Form* shownForm(const std::string& caption = {}) {
  for (forms::Form* f : forms::Runtime::instance().forms())
    if (f->visible() && (caption.empty() || f->caption() == caption)) return f;
  return nullptr;
}

// The picker's shown cell of a day, or nullptr.
inline forms::Control* pickerDay(forms::Form& picker, vb::Date day) {
  const std::string key = vb::Format(vb::Variant::date(day), "yyyy-mm-dd");
  forms::Control* cell = nullptr;
  eachControl(picker, [&](forms::Control& c) {
    if (!cell && dynamic_cast<forms::Label*>(&c) && c.visible() && c.tag() == key) cell = &c;
  });
  return cell;
}

}  // namespace testsupport
