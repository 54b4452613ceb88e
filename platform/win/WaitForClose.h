#pragma once
// Keeps a program that plays an application the user left open (xlhost, wordhost) running until its
// main window is asked to close (WM_CLOSE, as Windows asks) or the process is asked to end (SIGTERM,
// SIGINT, SIGHUP), so that it can then end as the application would, running its closing code.
#include <string_view>

namespace win {

// Pumps this process's messages until one of those comes; the main window is this process's
// front-most window of the class. The window keeps its procedure for every other message; a close
// request leaves the window to its owner. Without such a window only a signal ends the wait.
void waitForClose(std::string_view mainWindowClass);

}  // namespace win
