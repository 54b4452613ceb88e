#include "demo/DemoHolidays.h"

#include <algorithm>

#include "addin/holidays/CountryList.h"
#include "addin/shared/Translation.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;

namespace dayloom::demo {

int installHolidayData(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  int copied = 0;
  for (const auto& entry : fs::directory_iterator(from)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".DAT") continue;
    const fs::path target = to / entry.path().filename();
    if (fs::exists(target) && fs::last_write_time(target) >= entry.last_write_time()) continue;
    fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    ++copied;
  }
  return copied;
}

fs::path installedHolidayDataFolder() { return win::windowsToHost(win::programFolder() + "\\data"); }

std::vector<ShownHolidaySet> shownHolidaySets() {
  const int language = GetUILanguage();
  std::vector<ShownHolidaySet> sets;
  for (const std::string& file : {DefaultHolidayFileNameForCountry(), std::string("DAYLODAT03.DAT"),
                                  std::string("DAYLODAT01.DAT")}) {
    const std::string label = countryNameForDataFile(file, language);
    const bool shown = std::any_of(sets.begin(), sets.end(), [&](const auto& s) { return s.request == file; });
    if (!label.empty() && !shown) sets.push_back({label, file});
  }
  // Religions are asked for by their listed names, which the holiday component knows in every language.
  const std::vector<std::string> religions = religionNames(language);
  for (std::size_t i : {3u, 4u}) sets.push_back({religions[i], religions[i]});
  return sets;
}

}  // namespace dayloom::demo
