#include "addin/shared/ClassKeyState.h"

#include "platform/win/Input.h"

namespace dayloom {

namespace {
// The high bit of the key state, which makes it negative as a 16-bit value, means down.
bool isDown(int virtualKey) { return win::GetKeyState(virtualKey) < 0; }
}  // namespace

bool ClassKeyState::isShiftOrCtrlPressed() const { return isDown(win::VK_CONTROL) || isDown(win::VK_SHIFT); }
bool ClassKeyState::isShiftPressed() const { return isDown(win::VK_SHIFT); }
bool ClassKeyState::isCtrlPressed() const { return isDown(win::VK_CONTROL); }

}  // namespace dayloom
