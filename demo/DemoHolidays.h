#pragma once
// The holiday sets a demo shows, each under the name a user picks it by.
#include <filesystem>
#include <string>
#include <vector>

namespace dayloom::demo {

struct ShownHolidaySet {
  std::string label;    // the set's name in the interface language's lists
  std::string request;  // what follows the caller key in a holiday request
};

// The Windows country's own set, then Spain and Brazil, then the Jewish and Muslim holidays.
std::vector<ShownHolidaySet> shownHolidaySets();

}  // namespace dayloom::demo
