// What Dayloom can do so far, and how to try it.
#include <iostream>

#include "platform/win/Prefix.h"

int main() {
  std::cout << "Dayloom (in development)\n\n"
            << "Built so far:\n"
            << "  - the runtime layer the product code is written on (values, dates, text formats)\n\n"
            << "Data and settings live in the prefix: " << win::prefixRoot().string() << "\n"
            << "Run the tests with: scripts/test\n";
  return 0;
}
