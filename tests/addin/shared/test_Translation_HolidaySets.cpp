// Holiday sets and the holiday page link.
#include "addin/shared/Translation_HolidaySets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "addin/shared/Settings.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"

using namespace dayloom;

namespace {

// A holiday component whose data file has an empty header: storing it asks the getters again.
class EmptyHeaderHolidays : public HolidayService {
 public:
  static inline int loads = 0;
  vb::Variant getHolidays(std::string&) override {
    ++loads;
    WriteSetting(kSettingsApp, kSettingsApp, "CalendarURL_Pattern", "");
    (void)getCalendarURLPattern();  // the reader's trace line
    return vb::Variant();
  }
  vb::Variant CountryList(std::string&) override { return vb::Variant(); }
  vb::Variant ReligionList() override { return vb::Variant(); }
};

class HolidaySetsTest : public ::testing::Test {
 protected:
  HolidaySetsTest() { ::unsetenv("isTovRunning"); ResetSettingsCaches(); }
  ~HolidaySetsTest() override { SetHolidayServiceFactory(nullptr); }
  win::ScopedPrefix prefix;
};

}  // namespace

TEST_F(HolidaySetsTest, NamesInAnyLanguageGiveTheirSet) {
  struct Case { const char* name; HolidaySetID set; };
  for (const Case& c : {Case{"España", 37}, Case{"ESPAÑA", 37}, Case{" spain", 0}, Case{"Germany", 90},
                        Case{"Germany (in German)", 130}, Case{"germany ", 130}, Case{"Católico romano", 302},
                        Case{"Roman Catholic", 202}, Case{"uk", 5}})
    EXPECT_EQ(countryNameAnyLanguageToID(c.name), c.set) << c.name;
}

TEST_F(HolidaySetsTest, HeaderFallbackReadsTheDefaultFileOncePerCall) {
  SetHolidayServiceFactory([] { return std::make_unique<EmptyHeaderHolidays>(); });
  EmptyHeaderHolidays::loads = 0;
  EXPECT_EQ(getCalendarURLPattern(), "Mmmm-Calendar/Mmmm-YYYY-Calendar.html");
  EXPECT_EQ(EmptyHeaderHolidays::loads, 1);
  EXPECT_EQ(getCalendarHolidayLanguage(), 1);
  EXPECT_EQ(EmptyHeaderHolidays::loads, 2);  // each call tries again
}

TEST_F(HolidaySetsTest, AFailingFallbackReachesTheCallerAndIsTriedAgainLater) {
  vb::ScopedManualClock clock(vb::DateSerial(2024, 5, 10));
  SetHolidayServiceFactory(nullptr);  // no holiday component: the default file cannot be read
  const std::function<void()> calls[] = {
      [] { (void)getCalendarHolidayLanguage(); },
      [] { (void)getCalendarCurrentMonthPage(); },
      [] { (void)getCalendarURLPattern(); },
      [] { (void)holidayPageLink(vb::DateSerial(2031, 3, 4)); },
      [] { (void)holidayPageLink(vb::DateSerial(2024, 5, 1)); },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i)
    EXPECT_EQ(vb::errorNumberOf(calls[i]), vb::err::CantCreateObject) << i;

  SetHolidayServiceFactory([] { return std::make_unique<EmptyHeaderHolidays>(); });
  EmptyHeaderHolidays::loads = 0;
  EXPECT_EQ(getCalendarURLPattern(), "Mmmm-Calendar/Mmmm-YYYY-Calendar.html");
  EXPECT_EQ(EmptyHeaderHolidays::loads, 1);  // the fallback was not left marked as under way
}

TEST_F(HolidaySetsTest, PageLinkOfAnotherMonthFillsThePattern) {
  vb::ScopedManualClock clock(vb::DateSerial(2024, 5, 10));
  WriteSetting(kSettingsApp, kSettingsApp, "calendarHolidayLanguage", "1");
  WriteSetting(kSettingsApp, kSettingsApp, "CalendarCurrentMonthPage", "Now");
  WriteSetting(kSettingsApp, kSettingsApp, "CalendarURL_Pattern", "mmmm-Calendar/Mmmm-yyyy-Calendar.html");
  EXPECT_EQ(holidayPageLink(vb::DateSerial(2031, 3, 4)),
            HolidaySiteAddress() + "/March-Calendar/March-2031-Calendar.html");
  EXPECT_EQ(holidayPageLink(vb::DateSerial(2024, 5, 31)), HolidaySiteAddress() + "/Now");
  std::int32_t noRow = 7;
  EXPECT_EQ(formatCalendarURL("Mmmm", vb::DateSerial(2031, 3, 4), noRow), "");
}
