// What Dayloom can do so far, and how to try it.
//   dayloom-demo [holiday data folder]
// With a data folder (scripts/run passes the one the build generated), its files and the help pages
// built beside it are put into the program folder of the prefix when missing there, as the installer
// will, and this month's holidays are shown.
#include <filesystem>
#include <iostream>
#include <string>

#include "addin/holidays/Holiday.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/vb/Variant.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace fs = std::filesystem;

namespace {

void showRegionalDates() {
  std::cout << "Today in each regional setting the product speaks:\n";
  const vb::Variant today = vb::Variant::date(vb::Now());
  for (const char* name : {"en-US", "es-ES", "pt-BR", "fr-FR", "de-DE"}) {
    vb::ScopedLocale locale(name);
    std::cout << "  " << name << "  " << vb::Format(today, "Long Date") << "  (" << vb::Format(today, "Short Date")
              << ")\n";
  }
}

void installHolidayData(const fs::path& from) {
  const fs::path to = win::windowsToHost(win::programFolder() + "\\data");
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    if (entry.path().extension() != ".DAT") continue;
    const fs::path target = to / entry.path().filename();
    if (!fs::exists(target)) fs::copy_file(entry.path(), target);
  }
}

// The help folders ("DayloomHelp", "Dayloom-Ayuda") that the help viewer shows pages of.
void installHelp(const fs::path& from) {
  if (!fs::is_directory(from)) return;
  const fs::path to = win::windowsToHost(win::programFolder());
  for (const auto& folder : fs::directory_iterator(from)) {
    if (!folder.is_directory()) continue;
    fs::create_directories(to / folder.path().filename());
    for (const auto& page : fs::directory_iterator(folder.path())) {
      const fs::path target = to / folder.path().filename() / page.path().filename();
      if (!fs::exists(target)) fs::copy_file(page.path(), target);
    }
  }
}

void showHolidaysOfThisMonth() {
  dayloom::Holiday holiday;
  const vb::Date today = vb::Today();
  const vb::Date first = vb::DateSerial(vb::Year(today), vb::Month(today), 1);
  const vb::Date last = vb::DateSerial(vb::Year(today), vb::Month(today) + 1, 0);
  for (const char* set : {"DAYLODAT.DAT", "Spain", "Brazil", "Jewish", "Islamic"}) {
    const dayloom::HolidayArray table = holiday.holidays(dayloom::HolidayCallerKey() + set);
    std::cout << "  " << set << ":";
    int shown = 0;
    for (long row = 1; row <= table.count(); ++row) {
      const auto& h = table(row);
      if (h.date < first || h.date > last) continue;
      std::cout << (shown++ ? "; " : " ") << vb::Format(vb::Variant::date(h.date), "mmm d") << " " << h.name
                << (h.bankHoliday ? " (bank holiday)" : "");
    }
    std::cout << (shown ? "\n" : " none this month\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::cout << "Dayloom (in development)\n\n"
            << "Built so far: the runtime and the emulated machine the product runs in (values, dates,\n"
            << "regional formats, Windows paths, files, registry, processes, windows, forms), the\n"
            << "settings store, translated texts, the log, the holiday data of about fifty countries and\n"
            << "four religions, and the workbook engine's formulas and number formats.\n\n";
  showRegionalDates();
  if (argc > 1 && fs::is_directory(argv[1])) {
    installHolidayData(argv[1]);
    installHelp(fs::path(argv[1]).parent_path() / "help");
    std::cout << "\nHolidays this month:\n";
    showHolidaysOfThisMonth();
  }
  std::cout << "\nHelp pages (English, then Spanish and Portuguese): "
            << (win::windowsToHost(win::programFolder()) / "DayloomHelp" / "index.html").string() << ", "
            << (win::windowsToHost(win::programFolder()) / "Dayloom-Ayuda" / "index.html").string() << "\n";
  std::cout << "\nData and settings live in the prefix: " << win::prefixRoot().string() << "\n"
            << "Run the tests with: scripts/test\n";
  return 0;
}
