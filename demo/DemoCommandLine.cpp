/*
 * Turns the demo's arguments into a DemoCommandLine and supplies its usage text. Arguments are
 * read in order, and the first unusable one throws std::invalid_argument with a message naming it.
 */
#include "demo/DemoCommandLine.h"

#include <stdexcept>

namespace dayloom::demo {

DemoCommandLine parseDemoCommandLine(const std::vector<std::string>& args) {
  DemoCommandLine line;
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help") {
      // Reading goes on after the help option, so a bad argument later still throws.
      line.help = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is not an option and is checked as a folder name.
      throw std::invalid_argument("unknown option " + arg);
    } else if (line.dataFolder) {
      throw std::invalid_argument("one holiday data folder only, not also " + arg);
    } else if (!std::filesystem::is_directory(arg)) {
      throw std::invalid_argument("no such folder: " + arg);
    } else {
      line.dataFolder = arg;
    }
  }
  return line;
}

std::string demoUsage() {
  return "usage: dayloom-demo [HOLIDAY_DATA_FOLDER]\n"
         "Shows what Dayloom can do so far: today's date in each regional setting the product speaks\n"
         "and, given the folder of holiday data files the build writes (build/data), this month's\n"
         "holidays of a few countries and religions. Data files missing from the prefix's program\n"
         "folder, or older there than in the given folder, are copied in first.\n"
         "  -h, --help  show this text\n";
}

}  // namespace dayloom::demo
