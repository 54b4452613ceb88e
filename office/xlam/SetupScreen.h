#pragma once
// Where a set-up dialog of the add-in's menu shows: on the host's screen, or, for --screenshot, in the
// screen-less backend, whose step inside the dialog's modal loop saves the picture and then presses
// Escape (Cancel). A step the dialog never came to take must not outlive the command.
#include <filesystem>
#include <optional>

#include "platform/forms/Headless.h"

#include "platform/excel/WorkbookCode.h"

namespace addin_workbook {

class SetupScreen {
 public:
  SetupScreen() = default;
  SetupScreen(const SetupScreen&) = delete;
  SetupScreen& operator=(const SetupScreen&) = delete;

  // False, said on stderr as "setup: ...", when the dialog has nowhere to show.
  bool open(excel::CodeHost& host, const std::optional<std::filesystem::path>& screenshot);
  // The command's exit code once the dialog is gone: for a screenshot, whether the picture was
  // written; else 0 when the dialog was confirmed, 1 (said) when it was cancelled or never opened.
  int exitCode(bool confirmed) const;

 private:
  std::optional<std::filesystem::path> screenshot_;
  std::optional<forms::ScriptScope> scope_;
};

}  // namespace addin_workbook
