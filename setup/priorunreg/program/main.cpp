// PriorUnreg: no command line, no window; unregisters every installed version and ends.
#include "setup/priorunreg/PriorUnreg.h"

int main() {
  dayloom::priorunreg::Form_Load();
  return 0;
}
