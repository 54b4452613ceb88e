// dayloom-install BUILD_FOLDER: puts what the build made where the product reads it, as the
// installer will: the holiday data, the help pages, the Gantt template and the toolbar pictures into the program folder of the prefix, the
// add-in workbook and its code into the user's Excel start-up folder, the Word template and its code
// into the user's Word start-up folder. What it did goes to stderr.
#include <exception>
#include <filesystem>
#include <iostream>

#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "tools/install/Install.h"

namespace fs = std::filesystem;
namespace install = dayloom::install;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dayloom-install BUILD_FOLDER\n";
    return 2;
  }
  const fs::path build = argv[1];
  try {
    if (!fs::is_regular_file(build / "office" / "xlam" / "DayloomV4.xlam")) {
      std::cerr << "dayloom-install: " << build.string() << " holds no add-in workbook (office/xlam/DayloomV4.xlam)\n";
      return 1;
    }
    const fs::path program = win::windowsToHost(win::programFolder());
    const int data = install::installHolidayData(build / "data", install::installedHolidayDataFolder());
    const int help = install::installHelp(build / "help", program);
    const int pictures = install::installToolbarPictures(build / "icons", program) +
                         install::installTrayIcons(build / "icons" / "tray", program / "icons");
    const int gantt = install::installGanttTemplate(build / "data", program);
    const int addin = install::installAddinWorkbook(build / "office" / "xlam");
    const int word = install::installWordTemplate(build / "office" / "dotm");
    std::cerr << "dayloom-install: " << data << " holiday data files, " << help << " help pages and " << pictures
              << " pictures and " << gantt << " Gantt template into " << program.string() << "; " << addin << " add-in files into "
              << install::installedAddinFolder().string() << "; " << word << " Word template files into "
              << install::installedWordTemplateFolder().string() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "dayloom-install: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
