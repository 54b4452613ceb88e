#pragma once
// Message boxes of a command-line run: nobody is there to click, so each box is one line on the
// error stream ("Dayloom: " and its text) and takes its default button, as Enter would.
#include <ostream>

#include "platform/forms/Headless.h"

namespace excel {

// The answer of the box's default button (vbOK, vbYes ...), from VB's buttons code.
int defaultAnswer(int buttons);

class HostMessageBoxes : public forms::Headless {
 public:
  explicit HostMessageBoxes(std::ostream& err) : err_(err) {}
  int messageBox(const forms::MessageBoxRequest& request) override;

 private:
  std::ostream& err_;
};

}  // namespace excel
