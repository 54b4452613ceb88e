#include "platform/forms/HostLoop.h"

#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"

namespace forms {

namespace {

bool loaded(const Form* form) {
  for (const Form* f : Runtime::instance().forms())
    if (f == form) return true;
  return false;
}

}  // namespace

Form* firstShownForm() {
  for (Form* f : Runtime::instance().forms())
    if (f->visible()) return f;
  return nullptr;
}

void runWhile(const std::function<bool()>& open) {
  while (open()) {
    Form* form = firstShownForm();
    if (!form) return;
    // The form only names the wait; it may go while the loop runs.
    Runtime::instance().backend().runModalLoop(*form, [&] { return !open() || !loaded(form) || !form->visible(); });
  }
}

}  // namespace forms
