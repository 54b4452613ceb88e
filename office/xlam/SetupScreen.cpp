/*
 * Chooses where a dialog will show and later turns its outcome into an exit code. open keeps the
 * screenshot path that exitCode reads, so the order is open, dialog, exitCode. Only the screenshot
 * path queues a step; otherwise the user ends the dialog.
 */
#include "office/xlam/SetupScreen.h"

#include <iostream>
#include <string>

#include "platform/forms/Constants.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Error.h"

namespace addin_workbook {

bool SetupScreen::open(excel::CodeHost& host, const std::optional<std::filesystem::path>& screenshot) {
  screenshot_ = screenshot;
  if (!screenshot) {
    std::string why;
    if (host.openScreen(&why)) return true;
    std::cerr << "setup: " << why << "\n";
    return false;
  }
  auto* screen = dynamic_cast<forms::Headless*>(&forms::Runtime::instance().backend());
  if (!screen) {
    std::cerr << "setup: a screenshot is taken without a screen; this host shows its forms on one\n";
    return false;
  }
  scope_.emplace(screen);
  screen->then([screen, png = *screenshot] {
    if (const forms::Form* form = forms::Screen::activeForm()) {
      try {
        forms::savePng(forms::renderForm(*form), png);
      } catch (const vb::Error& e) {
        std::cerr << "setup: " << vb::errorText(e) << "\n";
      }
    }
    // Escape is pressed even when no form is active or saving failed, since the modal loop would
    // otherwise wait for input that never comes.
    screen->press(forms::vbKeyEscape);
  });
  return true;
}

int SetupScreen::exitCode(bool confirmed) const {
  if (screenshot_) return std::filesystem::exists(*screenshot_) ? 0 : 1;
  if (confirmed) return 0;
  std::cerr << "setup: cancelled or not opened; nothing saved\n";
  return 1;
}

}  // namespace addin_workbook
