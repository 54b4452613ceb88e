/*
 * Builds the demo's pick list from two sources: country data files, labelled through the country
 * list and requested by file name, and religions, whose listed name serves as both label and
 * request.
 */
#include "demo/DemoHolidays.h"

#include <algorithm>

#include "addin/holidays/CountryList.h"
#include "addin/shared/Translation.h"
#include "addin/shared/Translation_HolidaySets.h"

namespace dayloom::demo {

std::vector<ShownHolidaySet> shownHolidaySets() {
  const int language = GetUILanguage();
  std::vector<ShownHolidaySet> sets;
  for (const std::string& file : {DefaultHolidayFileNameForCountry(), std::string("DAYLODAT03.DAT"),
                                  std::string("DAYLODAT01.DAT")}) {
    const std::string label = countryNameForDataFile(file, language);
    // The country's own file may be one of the two fixed ones; comparing requests keeps it from
    // appearing twice.
    const bool shown = std::any_of(sets.begin(), sets.end(), [&](const auto& s) { return s.request == file; });
    if (!label.empty() && !shown) sets.push_back({label, file});
  }
  // Religions are asked for by their listed names, which the holiday component knows in every language.
  const std::vector<std::string> religions = religionNames(language);
  // Zero-based, so these are the fourth and fifth names; the list must hold at least five.
  for (std::size_t i : {3u, 4u}) sets.push_back({religions[i], religions[i]});
  return sets;
}

}  // namespace dayloom::demo
