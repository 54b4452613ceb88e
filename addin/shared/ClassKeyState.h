#pragma once
// Whether Shift or Ctrl is held, as the message being handled saw it (not the live keyboard).
namespace dayloom {

class ClassKeyState {
 public:
  bool isShiftOrCtrlPressed() const;
  bool isShiftPressed() const;
  bool isCtrlPressed() const;
};

}  // namespace dayloom
