#pragma once
// Keys, mouse pointer, screens and the clipboard. The forms backend provides them (the X11 backend
// when there is a display); without one, a scripted state stands in, which tests drive directly.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace win {

// Virtual-key codes the product tests.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_LWIN = 0x5B;
inline constexpr int VK_RWIN = 0x5C;

struct Monitor {
  RECT bounds;
  RECT workArea;  // the bounds less the task bar and docked bars
  bool primary = false;
};

// A picture on the clipboard: 32-bit pixels, 0xAARRGGBB, rows top to bottom.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  friend bool operator==(const Picture&, const Picture&) = default;
};

class InputDevices {
 public:
  virtual ~InputDevices() = default;
  // GetKeyState: the high bit (0x8000, negative as a 16-bit value) while the key is down, the low bit
  // while a toggle key (Caps Lock ...) is on.
  virtual std::int16_t keyState(int virtualKey) = 0;
  // GetAsyncKeyState: the high bit while down now, the low bit when the key was pressed since the
  // previous query of it.
  virtual std::int16_t asyncKeyState(int virtualKey) = 0;
  virtual POINT cursorPos() = 0;
  virtual void setCursorPos(POINT p) = 0;
  // Every monitor, the primary one first.
  virtual std::vector<Monitor> monitors() = 0;

  virtual void clearClipboard() = 0;
  virtual std::optional<std::string> clipboardText() = 0;
  virtual void setClipboardText(const std::string& text) = 0;  // adds to what is there
  virtual std::optional<Picture> clipboardPicture() = 0;
  virtual void setClipboardPicture(const Picture& picture) = 0;  // adds to what is there
  // The same without copying the pixels: a picture drawn once is handed on for each month of a year.
  // The shared picture is never changed; null when the clipboard holds none.
  virtual void shareClipboardPicture(std::shared_ptr<const Picture> picture) { setClipboardPicture(*picture); }
  virtual std::shared_ptr<const Picture> sharedClipboardPicture() {
    auto picture = clipboardPicture();
    return picture ? std::make_shared<const Picture>(std::move(*picture)) : nullptr;
  }
};

// The state scripted by hand: the default when no backend has set devices.
class ScriptedInput : public InputDevices {
 public:
  ScriptedInput();  // one 1920 x 1080 monitor with a 40-pixel task bar at the bottom

  std::int16_t keyState(int virtualKey) override;
  std::int16_t asyncKeyState(int virtualKey) override;
  POINT cursorPos() override { return cursor_; }
  void setCursorPos(POINT p) override { cursor_ = p; }
  std::vector<Monitor> monitors() override { return monitors_; }
  void clearClipboard() override;
  std::optional<std::string> clipboardText() override { return text_; }
  void setClipboardText(const std::string& text) override { text_ = text; }
  std::optional<Picture> clipboardPicture() override;
  void setClipboardPicture(const Picture& picture) override { picture_ = std::make_shared<const Picture>(picture); }
  void shareClipboardPicture(std::shared_ptr<const Picture> picture) override { picture_ = std::move(picture); }
  std::shared_ptr<const Picture> sharedClipboardPicture() override { return picture_; }

  // Scripting.
  void press(int virtualKey);    // down (and counted as pressed for the next asynchronous query)
  void release(int virtualKey);  // up; a press in between still shows in the next asynchronous query
  void setMonitors(std::vector<Monitor> monitors);

 private:
  std::vector<bool> down_;
  std::vector<bool> toggled_;
  std::vector<bool> pressedSinceQuery_;
  POINT cursor_;
  std::vector<Monitor> monitors_;
  std::optional<std::string> text_;
  std::shared_ptr<const Picture> picture_;
};

// The devices in use; a ScriptedInput until a backend or a test sets others.
InputDevices& input();
std::shared_ptr<InputDevices> setInput(std::shared_ptr<InputDevices> devices);  // returns the previous

// The Windows calls over the devices in use.
std::int16_t GetKeyState(int virtualKey);
std::int16_t GetAsyncKeyState(int virtualKey);
bool GetCursorPos(POINT& point);
bool SetCursorPos(int x, int y);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);  // the primary monitor's size; 0 for other indexes

using HMONITOR = std::int32_t;  // 1-based index into monitors(); 0 is none
inline constexpr std::uint32_t MONITOR_DEFAULTTONULL = 0;
inline constexpr std::uint32_t MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr std::uint32_t MONITOR_DEFAULTTONEAREST = 2;
HMONITOR MonitorFromPoint(POINT point, std::uint32_t flags);
struct MONITORINFO {
  RECT rcMonitor;
  RECT rcWork;
  std::uint32_t dwFlags = 0;  // MONITORINFOF_PRIMARY
};
inline constexpr std::uint32_t MONITORINFOF_PRIMARY = 1;
bool GetMonitorInfo(HMONITOR monitor, MONITORINFO& info);

// The primary monitor's work area (SystemParametersInfo SPI_GETWORKAREA).
RECT primaryWorkArea();

}  // namespace win
