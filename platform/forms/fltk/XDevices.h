#pragma once
// The keys, pointer, monitors and clipboard of the X server, as platform/win reads them.
#include <X11/Xlib.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/win/Input.h"

namespace forms::screen {

class XDevices : public win::InputDevices {
 public:
  // The display of the toolkit; `ownClipboard` sets the CLIPBOARD selection (served by the
  // toolkit's loop) and tells whether this process holds it now.
  XDevices(Display* display, std::function<void(const std::string&)> ownClipboard,
           std::function<bool()> holdsClipboard);

  std::int16_t keyState(int virtualKey) override;
  std::int16_t asyncKeyState(int virtualKey) override;
  win::POINT cursorPos() override;
  void setCursorPos(win::POINT p) override;
  std::vector<win::Monitor> monitors() override;

  void clearClipboard() override;
  std::optional<std::string> clipboardText() override;
  void setClipboardText(const std::string& text) override;
  std::optional<win::Picture> clipboardPicture() override { return picture_; }
  void setClipboardPicture(const win::Picture& picture) override { picture_ = picture; }

 private:
  bool isDown(int virtualKey);
  std::optional<std::string> readForeignClipboard();

  Display* display_;
  std::function<void(const std::string&)> ownClipboard_;
  std::function<bool()> holdsClipboard_;
  std::optional<std::string> text_;  // what this process put on the clipboard
  std::optional<win::Picture> picture_;  // pictures stay inside the process
  std::array<bool, 256> downAtLastQuery_{};
};

}  // namespace forms::screen
