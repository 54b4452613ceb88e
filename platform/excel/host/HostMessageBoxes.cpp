/*
 * Answers message boxes without showing a window: the text is flattened to one line, an answer is
 * picked from the buttons code, and both rules for picking it work on that code alone. Whether a
 * person attends is fixed when the object is made, so the answers of a run follow one rule
 * throughout.
 */
#include "platform/excel/host/HostMessageBoxes.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/forms/Constants.h"

namespace excel {

int defaultAnswer(int buttons) {
  using namespace forms;
  // One row for each button group, one column for each default position; shorter groups repeat
  // their last button. For vbYesNo with the second button as default, 4 + 256 = 260: row 4, column
  // 1, vbNo.
  static const std::array<std::array<int, 3>, 6> answers = {{{vbOK, vbOK, vbOK},
                                                             {vbOK, vbCancel, vbCancel},
                                                             {vbAbort, vbRetry, vbIgnore},
                                                             {vbYes, vbNo, vbCancel},
                                                             {vbYes, vbNo, vbNo},
                                                             {vbRetry, vbCancel, vbCancel}}};
  const int group = buttons & 7;
  const int chosen = (buttons >> 8) & 3;  // a fourth default button falls back to the last one
  if (group >= static_cast<int>(answers.size())) return vbOK;
  return answers[static_cast<std::size_t>(group)][static_cast<std::size_t>(chosen > 2 ? 2 : chosen)];
}

int unattendedAnswer(int buttons) {
  using namespace forms;
  switch (buttons & 7) {
    case vbOKCancel:
    case vbRetryCancel: return vbCancel;
    case vbYesNo:
    case vbYesNoCancel: return vbNo;
    default: return defaultAnswer(buttons);
  }
}

bool attendedRun() {
  const char* display = std::getenv("DISPLAY");
  return display && *display && ::isatty(STDIN_FILENO) == 1;
}

int HostMessageBoxes::messageBox(const forms::MessageBoxRequest& request) {
  std::string line;
  for (std::size_t i = 0; i < request.prompt.size(); ++i) {
    const char c = request.prompt[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair, or several breaks in a row, leaves a single blank.
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  const int answer = attended_ ? defaultAnswer(request.buttons) : unattendedAnswer(request.buttons);
  err_ << "Dayloom: " << line;
  // The note appears only where the answer departs from the default button; a question whose
  // default is already No gets none.
  if (answer != defaultAnswer(request.buttons)) err_ << " [" << (answer == forms::vbNo ? "No" : "Cancel") << ": nobody to answer]";
  err_ << "\n";
  err_.flush();
  return answer;
}

}  // namespace excel
