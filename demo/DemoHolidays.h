#pragma once
// The holiday part of the demo: putting the built data files where the product reads them, and
// the sets it shows, each under the name a user picks it by.
#include <filesystem>
#include <string>
#include <vector>

namespace dayloom::demo {

// Copies each .DAT file of `from` into `to` (created when missing) when `to` lacks it or holds an
// older one, so rules edited and rebuilt reach the prefix. Returns how many were copied.
int installHolidayData(const std::filesystem::path& from, const std::filesystem::path& to);

// The program folder's data folder in the prefix, as a host path.
std::filesystem::path installedHolidayDataFolder();

// What the installer will do for Excel: the add-in workbook the build made (`from`: build/office/xlam)
// and its code go into the user's Excel start-up folder, where xlhost opens them, when missing there or
// older. Returns how many files were copied; 0 when the build made no add-in.
int installAddinWorkbook(const std::filesystem::path& from);
std::filesystem::path installedAddinFolder();

// The help folders the build writes (`from`: build/help, one folder of pages a help file) into the
// program folder `to`, page by page when missing there or older. Returns how many pages were copied.
int installHelp(const std::filesystem::path& from, const std::filesystem::path& to);

struct ShownHolidaySet {
  std::string label;    // the set's name in the interface language's lists
  std::string request;  // what follows the caller key in a holiday request
};

// The Windows country's own set, then Spain and Brazil, then the Jewish and Muslim holidays.
std::vector<ShownHolidaySet> shownHolidaySets();

}  // namespace dayloom::demo
