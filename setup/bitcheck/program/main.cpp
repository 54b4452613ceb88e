// OfficeBitCheck: no command line; leaves its answers in the settings store and always ends with 0.
// Without a display its notice and questions go to stderr and take their default buttons.
#include <cstdlib>
#include <exception>
#include <iostream>

#include "platform/forms/Constants.h"
#include "platform/forms/fltk/Screen.h"
#include "setup/bitcheck/Form64BitCheck.h"
#include "setup/bitcheck/Module1.h"
#include "setup/bitcheck/ProjectCheck_Translation.h"

int main() {
  using namespace dayloom::bitcheck;
  const bool screen = forms::openScreenWhenDisplayed("Dayloom");
  if (!screen) {
    setNoticeShower([](int officeVersion) {
      Form64BitCheck form;
      form.init(officeVersion);
      std::cerr << "Dayloom: " << form.Label1.caption() << "\nDayloom: " << form.page() << '\n';
    });
    setMessageBoxFunction([](const std::string& prompt, int, const std::string& title) {
      std::cerr << "Dayloom: " << title << ": " << prompt << '\n';
      return forms::vbOK;  // the default button of every question here
    });
  }
  try {
    Main();
  } catch (const std::exception& e) {
    std::cerr << "Dayloom: " << e.what() << '\n';
  }
  return 0;
}
