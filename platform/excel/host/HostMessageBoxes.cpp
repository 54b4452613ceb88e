#include "platform/excel/host/HostMessageBoxes.h"

#include <array>
#include <string>

#include "platform/forms/Constants.h"

namespace excel {

int defaultAnswer(int buttons) {
  using namespace forms;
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

int HostMessageBoxes::messageBox(const forms::MessageBoxRequest& request) {
  std::string line;
  for (std::size_t i = 0; i < request.prompt.size(); ++i) {
    const char c = request.prompt[i];
    if (c == '\r' || c == '\n') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  err_ << "Dayloom: " << line << "\n";
  err_.flush();
  return defaultAnswer(request.buttons);
}

}  // namespace excel
