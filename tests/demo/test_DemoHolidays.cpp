#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "addin/holidays/CountryList.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/Settings.h"
#include "demo/DemoHolidays.h"
#include "tools/install/Install.h"
#include "tests/addin/holidays/HolidayTestSupport.h"

namespace dayloom::demo {
namespace {

using DemoHolidays = test::HolidayPrefixTest;

// Against the data the build writes: each set shown goes by a name from the lists the user picks
// from, and has holidays.
TEST_F(DemoHolidays, ShownSetsGoByTheirListedNamesAndHaveHolidays) {
  ASSERT_GT(install::installHolidayData(DAYLOOM_HOLIDAY_DATA, install::installedHolidayDataFolder()), 0);
  set("FormCalOptions", "LanguageIsAuto", "False");
  for (const char* language : {"1", "2", "3"}) {
    SCOPED_TRACE(language);
    set("FormCalOptions", "LanguageValue", language);
    const std::vector<std::string> countries = countryNames(std::stoi(language));
    const std::vector<std::string> religions = religionNames(std::stoi(language));
    const std::vector<ShownHolidaySet> sets = shownHolidaySets();
    ASSERT_GE(sets.size(), 4u);  // one fewer where the Windows country is Spain or Brazil
    Holiday holiday;
    for (const ShownHolidaySet& s : sets) {
      SCOPED_TRACE(s.label);
      EXPECT_EQ(s.label.find(".DAT"), std::string::npos);
      EXPECT_TRUE(std::count(countries.begin(), countries.end(), s.label) +
                  std::count(religions.begin(), religions.end(), s.label));
      std::string request = HolidayCallerKey() + s.request;
      EXPECT_GT(holiday.holidays(request).count(), 0);
    }
  }
}

}  // namespace
}  // namespace dayloom::demo
