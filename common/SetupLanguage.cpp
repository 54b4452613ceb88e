/*
 * Narrows the shared language number to two texts and sends message boxes through a replaceable
 * function. That function is one per process, and while it is empty boxes go to forms::MsgBox, so
 * a replacement has to be installed before the first box is shown.
 */
#include "common/SetupLanguage.h"

#include <iostream>

#include "common/ScrollingDayloV3_Translation.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Dialogs.h"

namespace dayloom::setup {
namespace {

MessageBoxFunction& boxFunction() {
  static MessageBoxFunction box;
  return box;
}

}  // namespace

std::string pickLanguageText(std::string_view english, std::string_view spanish) {
  // An empty Spanish text is returned as it is, with no fall back to English.
  return std::string(GetLanguageNumber() == 2 ? spanish : english);
}

void setMessageBoxFunction(MessageBoxFunction box) { boxFunction() = std::move(box); }

int msgBoxInLanguage(std::string_view promptEnglish, std::string_view promptSpanish, int buttons,
                     std::string_view titleEnglish, std::string_view titleSpanish) {
  const std::string prompt = pickLanguageText(promptEnglish, promptSpanish);
  const std::string title = pickLanguageText(titleEnglish, titleSpanish);
  if (boxFunction()) return boxFunction()(prompt, buttons, title);
  return forms::MsgBox(prompt, buttons, title);
}

int stderrMessageBox(const std::string& prompt, int buttons, const std::string& title) {
  std::cerr << "Dayloom: " << title << ": " << prompt << '\n';
  // The box's default button (vbDefaultButton2 … 4), as Enter would choose it.
  const std::vector<int> answers = forms::msgBoxAnswers(buttons);
  // These bits hold the default button counted from zero: 0x100 gives 1, the second answer. A
  // number past the last button takes the first.
  const auto preferred = static_cast<std::size_t>((buttons & 0x300) >> 8);
  return answers.empty() ? forms::vbOK : answers[preferred < answers.size() ? preferred : 0];
}

}  // namespace dayloom::setup
