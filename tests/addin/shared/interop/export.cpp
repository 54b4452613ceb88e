// Writes the shared services' workbook into a folder for scripts/interop, with shared.tsv listing
// what other applications must find in it.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "interop/SharedWorkbook.h"
#include "platform/win/Paths.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dayloom_shared_interop_export <folder>\n";
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
  excel::Application app;
  const auto expected = dayloom::testing::buildSharedServicesWorkbook(app, win::hostToWindows(folder / "shared.xlsx"));
  std::ofstream out(folder / "shared.tsv");
  for (const auto& e : expected) out << e.kind << '\t' << e.sheet << '\t' << e.ref << '\t' << e.value << '\n';
  return out.flush() ? 0 : 1;
}
