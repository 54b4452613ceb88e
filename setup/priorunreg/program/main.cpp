// PriorUnreg: no command line, no window; unregisters every installed version and ends. A registry
// that cannot be read is named on stderr and nothing is done (exit 1).
#include <iostream>

#include "platform/win/Registry.h"
#include "setup/priorunreg/PriorUnreg.h"

int main() {
  try {
    (void)win::Registry::current();
  } catch (const win::RegistryError& e) {
    std::cerr << "Dayloom: " << e.what() << '\n';
    return 1;
  }
  dayloom::priorunreg::Form_Load();
  return 0;
}
