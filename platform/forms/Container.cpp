#include "platform/forms/Container.h"

#include <algorithm>

#include "platform/forms/Control.h"
#include "platform/forms/ControlSet.h"
#include "platform/forms/Form.h"

namespace forms {

std::vector<Control*> Container::containedControls() {
  std::vector<Control*> out;
  for (Control* c : containerOwner().controls())
    if (std::find(children_.begin(), children_.end(), c) != children_.end()) out.push_back(c);
  return out;
}

void Container::setRedraw(bool on) {
  if (on == redraw_) return;
  redraw_ = on;
  if (!on) return;
  if (Control* c = asControl()) {
    if (Form* f = c->formIfAny()) f->notifyChanged(c);
  } else if (auto* f = dynamic_cast<Form*>(this)) {
    f->notifyChanged(nullptr);
  }
}

}  // namespace forms
