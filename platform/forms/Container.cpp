#include "platform/forms/Container.h"

#include <algorithm>

#include "platform/forms/ControlSet.h"

namespace forms {

std::vector<Control*> Container::containedControls() {
  std::vector<Control*> out;
  for (Control* c : containerOwner().controls())
    if (std::find(children_.begin(), children_.end(), c) != children_.end()) out.push_back(c);
  return out;
}

}  // namespace forms
