#include "platform/win/WaitForClose.h"

#include <chrono>
#include <csignal>

#include "platform/win/Messages.h"
#include "platform/win/ProcessStamp.h"
#include "platform/win/Windows.h"

namespace win {
namespace {

volatile std::sig_atomic_t endRequested = 0;

void requestEnd(int) { endRequested = 1; }

HWND windowOfClass(std::string_view className) {
  for (const HWND w : windowsOfProcess(currentProcess().pid))
    if (GetClassName(w) == className) return w;
  return 0;
}

}  // namespace

void waitForClose(std::string_view mainWindowClass) {
  endRequested = 0;
  const HWND mainWindow = windowOfClass(mainWindowClass);
  struct sigaction action {};
  action.sa_handler = requestEnd;
  sigemptyset(&action.sa_mask);
  struct sigaction previous[3];
  const int signals[3] = {SIGTERM, SIGINT, SIGHUP};
  for (int i = 0; i < 3; ++i) sigaction(signals[i], &action, &previous[i]);

  bool closeAsked = false;
  const WindowProc before = mainWindow ? getWindowProc(mainWindow) : WindowProc();
  if (mainWindow)
    setWindowProc(mainWindow, [&closeAsked, before](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
      closeAsked = true;
      return true;
    }
    return before ? before(hwnd, message, wParam, lParam) : false;
  });
  // A signal does not wake the wait: it is looked at between waits, a fifth of a second apart.
  while (!closeAsked && !endRequested) {
    if (waitForMessage(std::chrono::milliseconds(200))) pumpMessages();
  }
  if (mainWindow) setWindowProc(mainWindow, before);
  for (int i = 0; i < 3; ++i) sigaction(signals[i], &previous[i], nullptr);
}

}  // namespace win
