// What Dayloom can do so far, and how to try it; scripts/run runs it with the build's holiday data.
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "addin/holidays/Holiday.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "demo/DemoCommandLine.h"
#include "demo/DemoHolidays.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Variant.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace fs = std::filesystem;
using namespace dayloom::demo;

namespace {

// The time is read once, before the loop, so the lines agree on the day even if midnight passes
// while they are printed.
void showRegionalDates() {
  std::cout << "Today in each regional setting the product speaks:\n";
  const vb::Variant today = vb::Variant::date(vb::Now());
  for (const char* name : {"en-US", "es-ES", "pt-BR", "fr-FR", "de-DE"}) {
    // Lives for one pass of the loop, so the long and the short form on a line are made under the
    // same locale.
    vb::ScopedLocale locale(name);
    std::cout << "  " << name << "  " << vb::Format(today, "Long Date") << "  (" << vb::Format(today, "Short Date")
              << ")\n";
  }
}

// Asks for the whole table of each set and picks out this month's rows here; the request itself
// carries no month.
void showHolidaysOfThisMonth() {
  dayloom::Holiday holiday;
  const vb::Date today = vb::Today();
  const vb::Date first = vb::DateSerial(vb::Year(today), vb::Month(today), 1);
  // Day 0 of a month is the last day of the month before, and month 13 runs into the next year. In
  // February 2024 this is DateSerial(2024, 3, 0), 29 February; in December it gives 31 December of
  // the same year.
  const vb::Date last = vb::DateSerial(vb::Year(today), vb::Month(today) + 1, 0);
  for (const ShownHolidaySet& set : shownHolidaySets()) {
    // The set's request follows the caller key directly, with no separator between them.
    const dayloom::HolidayArray table = holiday.holidays(dayloom::HolidayCallerKey() + set.request);
    std::cout << "  " << set.label << ":";
    int shown = 0;
    // Rows count from 1, so the row numbered count() is included.
    for (long row = 1; row <= table.count(); ++row) {
      const auto& h = table(row);
      if (h.date < first || h.date > last) continue;
      // The counter also picks the separator: it is 0 for the first holiday, which gets a blank,
      // and above 0 for later ones, which get "; ".
      std::cout << (shown++ ? "; " : " ") << vb::Format(vb::Variant::date(h.date), "mmm d") << " " << h.name
                << (h.bankHoliday ? " (bank holiday)" : "");
    }
    std::cout << (shown ? "\n" : " none this month\n");
  }
}

// Installs the data before listing. The count of copied files shapes the heading: 0 leaves the
// remark out, 1 gives "data file", more give "data files".
void showHolidays(const fs::path& dataFolder) {
  const fs::path installed = installedHolidayDataFolder();
  const int copied = installHolidayData(dataFolder, installed);
  std::cout << "\nHolidays this month";
  if (copied > 0)
    std::cout << " (" << copied << (copied == 1 ? " data file" : " data files") << " copied to " << installed.string()
              << ")";
  std::cout << ":\n";
  showHolidaysOfThisMonth();
}

// The add-in workbook goes where Excel (xlhost) opens it; its code offers commands of its own.
void showAddin(const fs::path& buildAddinFolder) {
  const int copied = installAddinWorkbook(buildAddinFolder);
  if (copied > 0) std::cout << "\nThe add-in workbook was put into " << installedAddinFolder().string() << ".\n";
  const int nextYear = vb::Year(vb::Today()) + 1;
  std::cout << "\nThe add-in's code reaches the main library by ProgID; try:\n"
            << "  build/platform/excel/host/xlhost holidays \"United States\" " << nextYear << "\n";
}

}  // namespace

// Ends with 2 for a refused command line, 1 when the work itself fails, and 0 after success or
// --help.
int main(int argc, char** argv) {
  // Declared outside the try block because the rest of the function reads it after parsing.
  DemoCommandLine line;
  try {
    line = parseDemoCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "dayloom-demo: " << e.what() << " (dayloom-demo --help tells what it takes)\n";
    return 2;
  }
  // Answered before any other work, so asking for help copies nothing.
  if (line.help) {
    std::cout << demoUsage();
    return 0;
  }
  try {
    std::cout << "Dayloom (in development)\n\n"
              << "Built so far: the runtime and the emulated machine the product runs in (values, dates,\n"
              << "regional formats, Windows paths, files, registry, processes, windows, forms), the\n"
              << "settings store, translated texts, the log, the holiday data of about fifty countries and\n"
              << "four religions, and the workbook engine that reads and writes .xlsx files (try xlhost).\n\n";
    showRegionalDates();
    // Without a folder nothing is installed; the regional dates and the closing notes are still
    // shown.
    if (line.dataFolder) {
      showHolidays(*line.dataFolder);
      // The add-in and the help pages are looked for beside the data folder: with build/data these
      // are build/office/xlam and build/help.
      showAddin(line.dataFolder->parent_path() / "office" / "xlam");
      installHelp(line.dataFolder->parent_path() / "help", win::windowsToHost(win::programFolder()));
      std::cout << "\nHelp pages (English, then Spanish and Portuguese): "
                << (win::windowsToHost(win::programFolder()) / "DayloomHelp" / "index.html").string() << ", "
                << (win::windowsToHost(win::programFolder()) / "Dayloom-Ayuda" / "index.html").string() << "\n";
    }
    else std::cout << "\nGive the holiday data folder the build writes (build/data) to see this month's holidays.\n";
    std::cout << "\nData and settings live in the prefix: " << win::prefixRoot().string() << "\n"
              << "The log: " << win::windowsToHost(dayloom::LogFilePath()).string() << "\n"
              << "Run the tests with: scripts/test\n";
  } catch (const std::exception& e) {
    // An error in one part skips the parts after it; what was already printed stays.
    std::cerr << "dayloom-demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
