// UNinstallDayloom: no command line. Removes the product for every user and ends with exit code 1
// when done, 0 when the user cancelled, 2 when something stayed behind (the log in %TEMP% names it)
// or the machine's registry cannot be read (nothing is changed then).
// Without a display its questions go to stderr and take their default buttons.
#include <cstdlib>
#include <exception>
#include <iostream>

#include "common/SetupHelpers.h"
#include "common/SetupLanguage.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/win/Registry.h"
#include "platform/win/UserLocale.h"
#include "setup/uninstall/Form1.h"

int main() {
  using namespace dayloom;
  // A damaged registry would make every step fail quietly while files still went: stop first.
  try {
    auto reg = win::Registry::current();
    (void)reg->openKey(win::Hive::LocalMachine, setup::kProductKey);
    (void)reg->openKey(win::Hive::CurrentUser, setup::kProductKey);
  } catch (const std::exception& e) {
    std::cerr << "Dayloom: the registry cannot be read, nothing was removed: " << e.what() << '\n';
    return uninstall::kFailed;
  }
  const bool screen = forms::openScreenWhenDisplayed("Dayloom");
  if (!screen) setup::setMessageBoxFunction(setup::stderrMessageBox);
  try {
    const win::UserLocaleFollower userLocale;  // the log's times in the user's separators
    uninstall::Form1 form;
    form.show();
    return form.exitCode();
  } catch (const std::exception& e) {
    std::cerr << "Dayloom: " << e.what() << '\n';
    return uninstall::kFailed;
  }
}
