#pragma once
// The note dialog: one line of text for the selected day, confirmed with OK or dropped with Cancel.
#include <string>

#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "platform/vb/DateTime.h"
#include "platform/win/WinTypes.h"

namespace dayloom {

class InputNote : public forms::Form {
 public:
  InputNote();

  void init(const std::string& defText, vb::Date targetDate);
  // Makes the dialog an owned window of another (it stays above it and goes with it).
  void MakePArentOf(win::HWND parentHwnd);
  // Above all ordinary windows; a window made at the show gets it then.
  void SetTopMost(bool on);

  // Read by the caller once the dialog has closed.
  bool success = false;
  std::string result;

  forms::Label& Label2 = add<forms::Label>("Label2");
  forms::Label& LabelDate = add<forms::Label>("LabelDate");
  forms::TextBox& Text1 = add<forms::TextBox>("Text1");
  forms::CommandButton& Command2 = add<forms::CommandButton>("Command2");
  forms::CommandButton& Command1 = add<forms::CommandButton>("Command1");

 private:
  void translate();
  void focusText();
  // What waits for the window, which the forms layer makes at the show.
  void applyToWindow();
  win::HWND owner_ = 0;
  bool topMost_ = false;
};

}  // namespace dayloom
