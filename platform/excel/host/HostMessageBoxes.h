#pragma once
// Message boxes of a command-line run: nobody is there to click, so each box is one line on the
// error stream ("Dayloom: " and its text) and takes its default button, as Enter would. A run
// nobody attends (no display, or input that is not a terminal) goes further: a question takes its
// "no" (No, or Cancel), since a "yes" may start a program for a person who is not there.
#include <ostream>

#include "platform/forms/Headless.h"

namespace excel {

// The answer of the box's default button (vbOK, vbYes ...), from VB's buttons code.
int defaultAnswer(int buttons);
// The answer of a box nobody attends: No or Cancel for a question, else the default button's.
int unattendedAnswer(int buttons);
// Whether a person can answer this process: a display, and input from a terminal.
bool attendedRun();

class HostMessageBoxes : public forms::Headless {
 public:
  explicit HostMessageBoxes(std::ostream& err, bool attended = true) : err_(err), attended_(attended) {}
  int messageBox(const forms::MessageBoxRequest& request) override;

 private:
  std::ostream& err_;
  bool attended_;
};

}  // namespace excel
