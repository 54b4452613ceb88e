// DayloomV4_SysTray: the tray program. Its command line is its arguments as Windows hands them over.
#include <iostream>
#include <string>
#include <vector>

#include "platform/forms/fltk/Screen.h"
#include "platform/notify/StatusNotifier.h"
#include "platform/vb/Error.h"
#include "platform/win/CommandLine.h"
#include "platform/win/Files.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/UserLocale.h"
#include "tray/FormDayloCaller.h"

int main(int argc, char** argv) {
  const std::string commandLine = win::joinArguments(std::vector<std::string>(argv + 1, argv + argc));
  try {
    win::recordCurrentProcess(win::programFolder() + "\\DayloomV4_SysTray.exe", "DayloomV4_SysTray.exe " + commandLine);
    const win::UserLocaleFollower userLocale;
    forms::openScreen();
    // The icon goes to the desktop's tray over the session bus; without one the hot key still works.
    std::string why;
    if (auto tray = notify::StatusNotifier::connect(&why)) {
      win::setNotificationArea(tray);
      forms::watchDescriptor(tray->fd(), [tray] { tray->process(); });
    } else {
      std::cerr << "DayloomV4_SysTray: " << why << "; the hot key works without the icon\n";
    }
    dayloom::FormDayloCaller form(commandLine);
    form.load();
    if (form.isLoaded()) forms::runUntilLastFormUnloads();
    return 0;
  } catch (const vb::Error& e) {
    std::cerr << "DayloomV4_SysTray: " << e.description() << '\n';
    return 1;
  }
}
