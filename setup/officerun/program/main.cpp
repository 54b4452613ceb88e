// OfficeRunCheck: no command line, no window; records whether Excel and Word run and ends. A
// registry that cannot be read is named on stderr and nothing is recorded (exit 1).
#include <iostream>

#include "platform/win/Registry.h"
#include "setup/officerun/OfficeRunCheck.h"

int main() {
  try {
    (void)win::Registry::current();
  } catch (const win::RegistryError& e) {
    std::cerr << "Dayloom: " << e.what() << '\n';
    return 1;
  }
  dayloom::officerun::Main();
  return 0;
}
