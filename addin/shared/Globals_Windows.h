#pragma once
// Window helpers of the date picker and the dialogs (part of the Globals module). A handle that is
// no longer a window leaves everything as it was.
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace dayloom {

// Topmost on: what SetWindowPos answered. Off: the topmost state is dropped and the result is 0.
std::int32_t SetTopMost(win::HWND windowHandle, bool onTop);

// Shows the window in its normal state centred on the mouse pointer (halves to even), pulled back
// inside the work area of the monitor holding the pointer on all four edges, and brings it to the
// front. A window larger than the work area starts at the work area's top-left corner.
void PlaceWindowAtCursor(win::HWND windowHandle);

}  // namespace dayloom
