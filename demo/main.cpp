// What Dayloom can do so far, and how to try it.
#include <iostream>

#include "platform/vb/Clock.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Variant.h"
#include "platform/win/Prefix.h"

int main() {
  std::cout << "Dayloom (in development)\n\n"
            << "Built so far: the runtime the product is written on (values, dates, regional formats)\n"
            << "and the emulated machine it runs in (Windows paths, files and environment in the prefix).\n\n"
            << "Today in each regional setting the product speaks:\n";
  const vb::Variant today = vb::Variant::date(vb::Now());
  for (const char* name : {"en-US", "es-ES", "pt-BR", "fr-FR", "de-DE"}) {
    vb::ScopedLocale locale(name);
    std::cout << "  " << name << "  " << vb::Format(today, "Long Date") << "  (" << vb::Format(today, "Short Date")
              << ")\n";
  }
  std::cout << "\nData and settings live in the prefix: " << win::prefixRoot().string() << "\n"
            << "Run the tests with: scripts/test\n";
  return 0;
}
