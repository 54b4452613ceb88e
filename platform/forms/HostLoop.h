#pragma once
// The message loop of a host program (Excel, Word) while the add-in's windows are up: the person's
// input, timers and messages run, on whichever backend is in use, until the host's condition ends.
#include <functional>

namespace forms {

class Form;

// The first shown form, in load order; nullptr when none is shown.
Form* firstShownForm();

// Runs the loop while `open` holds and some form is shown (nothing left that a person could close
// ends it too). On the headless backend each wait takes the script's next step.
void runWhile(const std::function<bool()>& open);

}  // namespace forms
