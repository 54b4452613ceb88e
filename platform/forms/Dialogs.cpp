#include "platform/forms/Dialogs.h"

#include "platform/forms/Runtime.h"
#include "platform/forms/TextMetrics.h"
#include "platform/vb/Error.h"

namespace forms {

std::vector<int> msgBoxAnswers(int buttons) {
  switch (buttons & 0xF) {
    case vbOKOnly: return {vbOK};
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {};
  }
}

std::optional<int> msgBoxDismissal(int buttons) {
  switch (buttons & 0xF) {
    case vbOKOnly: return vbOK;
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel: return vbCancel;
    default: return std::nullopt;
  }
}

int MsgBox(std::string_view prompt, int buttons, std::string_view title) {
  const int icon = buttons & 0x70;
  const int defaultButton = buttons & 0xF00;
  if (msgBoxAnswers(buttons).empty() || (icon != 0 && icon != vbCritical && icon != vbQuestion &&
                                         icon != vbExclamation && icon != vbInformation) ||
      defaultButton > vbDefaultButton4) {
    vb::raise(vb::err::InvalidProcedureCall);
  }
  Runtime& rt = Runtime::instance();
  MessageBoxRequest request{std::string(prompt), buttons, title.empty() ? rt.appTitle() : std::string(title)};
  return rt.backend().messageBox(request);
}

std::string InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText,
                     std::optional<double> x, std::optional<double> y) {
  Runtime& rt = Runtime::instance();
  InputBoxRequest request{std::string(prompt), title.empty() ? rt.appTitle() : std::string(title),
                          std::string(defaultText), x, y};
  return rt.backend().inputBox(request).value_or(std::string());
}

bool ChooseColor(ColorDialog& dialog) {
  ColorRequest request{dialog.owner, dialog.color, dialog.customColors, dialog.flags};
  const bool confirmed = Runtime::instance().backend().chooseColor(request);
  dialog.customColors = request.custom;
  if (confirmed) dialog.color = request.color;
  return confirmed;
}

std::vector<std::string> EnumFontFamilies() { return TextMetrics::shared().families(); }

}  // namespace forms
