/*
 * Chooses between the English and the Spanish wording by the shared language number and shows the
 * result in a message box. A replacement function, once set, gets the box instead of the forms
 * layer.
 */
#include "setup/bitcheck/ProjectCheck_Translation.h"

#include "common/ScrollingDayloV3_Translation.h"
#include "platform/forms/Dialogs.h"

namespace dayloom::bitcheck {

std::string pickLanguageText(std::string_view english, std::string_view spanish) {
  // Only 2 selects Spanish; any other number gives English.
  return std::string(GetLanguageNumber() == 2 ? spanish : english);
}

namespace {

MessageBoxFunction& boxFunction() {
  static MessageBoxFunction box;
  return box;
}

}  // namespace

void setMessageBoxFunction(MessageBoxFunction box) { boxFunction() = std::move(box); }

int msgBoxInLanguage(std::string_view promptEnglish, std::string_view promptSpanish, int buttons,
                     std::string_view titleEnglish, std::string_view titleSpanish) {
  const std::string prompt = pickLanguageText(promptEnglish, promptSpanish);
  const std::string title = pickLanguageText(titleEnglish, titleSpanish);
  if (boxFunction()) return boxFunction()(prompt, buttons, title);
  // Reached while no replacement is set, as an empty std::function tests false.
  return forms::MsgBox(prompt, buttons, title);
}

}  // namespace dayloom::bitcheck
