#pragma once
// Real windows on an X server. This header is free of FLTK and X11: programs and tests include it,
// the toolkit stays inside this folder's library.
//
// openScreen() connects to the display named by DISPLAY and installs the screen backend and its input
// devices (keys, pointer, monitors and clipboard of the X server) for the rest of the process. A
// program without a display reports the vb::Error it raises and exits with status 1.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/forms/Backend.h"

namespace forms {

// Raises vb::Error "No X display: DISPLAY is not set; windows need an X server (a desktop, or
// xvfb-run)", or one naming the display that cannot be reached. A second call returns the backend
// already open.
std::shared_ptr<Backend> openScreen();

// For a program that also works without windows: opens the screen when DISPLAY names one and answers
// whether it did; a named display that cannot be reached is said on stderr as "<prefix>: <reason>".
bool openScreenWhenDisplayed(std::string_view prefix);

// Runs onReadable from the screen's loop whenever the descriptor has data (a bus connection the
// program serves). Needs an open screen.
void watchDescriptor(int fd, std::function<void()> onReadable);

// The loop of a program whose forms are all modeless (the tray, the stand-alone picker): handles
// input, timers and window messages until the last form has unloaded.
void runUntilLastFormUnloads();

}  // namespace forms
