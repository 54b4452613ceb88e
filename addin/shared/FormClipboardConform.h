#pragma once
// The notice that a picked date went to the clipboard (the date picker outside Office): the message,
// the text copied, and a box to stop the notice. Its texts follow the interface language by number
// (French shows English); the title "Dayloom" and the button "OK" are never translated. Only OK with
// the box ticked stores "DontShowCopyConfirm"; the close box stores nothing.
#include <string>

#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"

namespace dayloom {

class FormClipboardConform : public forms::Form {
 public:
  FormClipboardConform();

  // The text that was copied; called before the window is shown.
  void init(const std::string& dateText);

  forms::Label& Label1;
  forms::Label& LabelDate;
  forms::CheckBox& Check1;
  forms::CommandButton& ComandOK;

 private:
  void translateCaptions();
  void okClicked();
};

// The layout's English message, with two spaces after its first full stop.
inline constexpr const char* kClipboardNoticeEnglish =
    "This date below has been put in the clipboard in the format shown (use Ctr-V to Paste into a "
    "program).  You can change the date format through 'Customize' Options.";

}  // namespace dayloom
