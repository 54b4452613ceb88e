#pragma once
// The message box as a form of this layer: icon, prompt and the buttons of the box's code, sized to
// the prompt. A backend with a screen shows it modally; pictures of it come from the one renderer.
#include <vector>

#include "platform/forms/Backend.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"

namespace forms {

class MessageBoxForm : public Form {
 public:
  explicit MessageBoxForm(const MessageBoxRequest& request);

  // The answer (vbOK ..) once a button was pressed or the box was closed; 0 while open.
  int answer() const { return answer_; }
  const std::vector<CommandButton*>& buttons() const { return buttons_; }

 private:
  void answered(int answer);

  Shape& iconBack_;
  Label& iconMark_;
  Label& prompt_;
  std::vector<CommandButton*> buttons_;
  std::vector<int> answers_;
  int answer_ = 0;
};

}  // namespace forms
