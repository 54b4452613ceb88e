#pragma once
// The uninstaller's one window and its sequence: other users, Excel and Word closed by the user, the
// tray program stopped, the add-in out of Excel and Word, the main library unregistered, leftover
// files, the settings and the product key deleted. The window shows where the run is.
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"

namespace dayloom::uninstall {

// How a run ends, as the process's exit code.
inline constexpr int kCancelled = 0;
inline constexpr int kDone = 1;
inline constexpr int kFailed = 2;  // something stayed behind; the log names it

class Form1 : public forms::Form {
 public:
  Form1();

  forms::Label& Label1;  // the status line
  forms::Label& Label2;  // the note

  // The sequence; returns the exit code. Form_Load runs it when the window is loaded.
  int uninstall();
  // The code of the run Form_Load ran (kCancelled before one ran).
  int exitCode() const { return exitCode_; }

 private:
  void Form_Load();
  int cancel();
  bool otherUsersAgree();
  void stopTrayProgram();
  int finish();
  int exitCode_ = kCancelled;
};

}  // namespace dayloom::uninstall
