// InstallDayloom [1]: a 1 anywhere on the command line asks for the tray program. Without a display
// its message boxes go to stderr and take their default buttons. Exit codes: see ModuleInstallCode.h
// (0 done, 1 Excel left open by the user, 2 a copy failed, 3 the registry cannot be read).
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "common/SetupLanguage.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/win/CommandLine.h"
#include "platform/win/Registry.h"
#include "setup/install/ModuleInstallCode.h"

int main(int argc, char** argv) {
  using namespace dayloom::install;
  const std::string commandLine = win::joinArguments(std::vector<std::string>(argv + 1, argv + argc));
  const bool screen = forms::openScreenWhenDisplayed("Dayloom");
  if (!screen) {
    setMessageBoxFunction(dayloom::setup::stderrMessageBox);
  }
  try {
    const int code = Main(commandLine);
    for (const std::string& failure : copyFailures()) std::cerr << "Dayloom: could not copy " << failure << '\n';
    return code;
  } catch (const win::RegistryError& e) {
    std::cerr << "Dayloom: " << e.what() << '\n';
    return kRegistryBroken;
  } catch (const std::exception& e) {
    std::cerr << "Dayloom: " << e.what() << '\n';
    return kFailed;
  }
}
