#pragma once
// Excel's own dialogs that code opens: they go through the forms layer's dialog service, so the
// host shows them and tests script them. A file dialog is asked as a box whose answer is the path.
#include <string>

namespace excel {

inline constexpr int xlDialogOpen = 1;
inline constexpr int xlDialogSaveAs = 5;

class Application;

class Dialog {
 public:
  Dialog(Application& app, int index) : app_(&app), index_(index) {}
  // True when the person confirmed. The Open dialog's answer is the path chosen; opening it is the
  // caller's business until files can be opened.
  bool Show();
  const std::string& Answer() const { return answer_; }

 private:
  Application* app_;
  int index_;
  std::string answer_;
};

}  // namespace excel
