#pragma once
// The wheel hook: a window procedure put in front of the calendar's own window that hands wheel
// messages to the calendar that last showed itself. One hook per loaded library: the module holds a
// single hooked window.
#include "platform/win/WinTypes.h"

namespace dayloom {

class ScrollingCalendar;

namespace wheel {

void setTarget(ScrollingCalendar* calendar);
ScrollingCalendar* target();
// Nothing when a hook is already in place.
void install(win::HWND window);
void remove();
bool installed();
win::HWND hookedWindow();

}  // namespace wheel
}  // namespace dayloom
