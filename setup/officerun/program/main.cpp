// OfficeRunCheck: no command line, no window; records whether Excel and Word run and ends.
#include "setup/officerun/OfficeRunCheck.h"

int main() {
  dayloom::officerun::Main();
  return 0;
}
