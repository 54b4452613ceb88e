// trayicons FOLDER: draws the tray program's 31 day icons into FOLDER as dayloom1.ico ... dayloom31.ico.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/ooxml/Ico.h"
#include "tools/trayicons/TrayIcons.h"

// Returns 2 for a wrong argument count and 1 for a failure, stopping at the first icon that cannot
// be written; icons finished before it stay in the folder.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: trayicons FOLDER\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (int day = 1; day <= 31; ++day) {
      const auto file = folder / ("dayloom" + std::to_string(day) + ".ico");
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << ooxml::encodeIco(dayloom::trayicons::dayIcon(day));
      // Flushing here brings out write errors still held in the buffer, and a file that failed to
      // open fails this test too.
      if (!out.flush()) {
        std::cerr << "trayicons: cannot write " << file.string() << "\n";
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "trayicons: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
