#pragma once
// What the tray program shares between its window and its actions: the hot-key switches and the
// main library's calendar object, held for the program's life.
#include <memory>

#include "platform/com/Dispatch.h"

namespace dayloom::GlobalsHotKey {

extern std::shared_ptr<com::Dispatch> calendarObject;
extern bool hotKeyCtrlShiftC;
extern bool hotKeyWindowsC;

// Reads the two hot-key settings into the switches.
void readHotKeySettings();
// Makes sure calendarObject is set: the running object of the class, else a new one, loaded hidden.
// Failures leave it unset.
void ensureCalendarObject();
// Opens the picker at the pointer, modeless.
void showCalendarAtMouse();
// The hot key's action: nothing while Excel, Word or one of our windows is in front.
void onHotKey();

}  // namespace dayloom::GlobalsHotKey
