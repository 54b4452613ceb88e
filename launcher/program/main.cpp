// Dayloom: the launcher's program. The command line is its arguments as Windows would hand them over.
#include <iostream>
#include <string>
#include <vector>

#include "launcher/WindowsCallerMod.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/CommandLine.h"
#include "platform/win/Files.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/UserLocale.h"

int main(int argc, char** argv) {
  try {
    const std::string commandLine = win::joinArguments(std::vector<std::string>(argv + 1, argv + argc));
    win::recordCurrentProcess(win::programFolder() + "\\Dayloom.exe", "Dayloom.exe " + commandLine);
    const win::UserLocaleFollower userLocale;
    const std::string upper = vb::UCase(commandLine);
    // The holiday pages open in the browser; everything else may show a window.
    if (upper.find("/U") == std::string::npos && upper.find("/H") == std::string::npos) forms::openScreen();
    return dayloom::WindowsCallerMod::Main(commandLine);
  } catch (const vb::Error& e) {
    std::cerr << "Dayloom: " << e.description() << '\n';
    return 1;
  }
}
