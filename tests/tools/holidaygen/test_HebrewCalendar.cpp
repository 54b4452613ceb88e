#include <gtest/gtest.h>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>
#include <set>

#include "tools/holidaygen/HebrewCalendar.h"
#include "tools/holidaygen/LunarCalendars.h"

using namespace holidaygen;

// ICU's Hebrew calendar is a second, independent computation; it is known to put 1 Tishri 5807 a day
// late, which makes 5806 one day too long (a complete year) and shifts 5806 from Kislev to the end
// of Heshvan 5807.
TEST(HebrewCalendar, AgreesWithIcuFrom1980To2080ExceptItsWrongYears) {
  const auto icu = makeIcuCalendar("en@calendar=hebrew");
  std::set<int> differing;
  for (int year = 1980 + 3760; year <= 2080 + 3761; ++year)
    for (int month = 0; month <= 12; ++month)
      for (int day = 1; day <= 30; ++day)
        if (hebrew::toGregorian(year, month, day) != icuToGregorian(*icu, year, month, day))
          differing.insert(year);
  EXPECT_EQ(differing, (std::set<int>{5806, 5807}));
}

TEST(HebrewCalendar, DatesOfTheYearsIcuGetsWrong) {
  const int tishri = 0, kislev = 2, nisan = 7;
  const struct {
    int gregorianYear, month, day;
    Day expected;
  } cases[] = {
      {2045, kislev, 25, makeDay(2045, 12, 4)},  // Hanukkah 5806
      {2046, nisan, 15, makeDay(2046, 4, 21)},   // Passover 5806
      {2046, tishri, 1, makeDay(2046, 10, 1)},   // Rosh Hashanah 5807
      {2046, tishri, 10, makeDay(2046, 10, 10)}, // Yom Kippur 5807
      {2046, tishri, 23, makeDay(2046, 10, 23)}, // Simchat Torah 5807
  };
  for (const auto& c : cases)
    EXPECT_EQ(lunarDatesInYear(LunarCalendar::Hebrew, c.gregorianYear, c.month, c.day), std::vector<Day>{c.expected})
        << c.gregorianYear << " " << c.month << " " << c.day;
  EXPECT_EQ(hebrew::yearLength(5806), 384);
  EXPECT_EQ(hebrew::yearLength(5807), 355);
}

// The two rarer postponements, in the years of the data where they decide the new year.
TEST(HebrewCalendar, PostponementsOfTheNewYear) {
  // 5745: molad on Tuesday after 9 h 204 p in a common year (GaTaRaD) -> Thursday.
  EXPECT_EQ(hebrew::newYear(5745), makeDay(1984, 9, 27));
  EXPECT_EQ(weekdayOf(hebrew::newYear(5745)), 4u);
  // 5766: molad on Monday after 15 h 589 p after a leap year (BeTUTaKPaT) -> Tuesday.
  EXPECT_EQ(hebrew::newYear(5766), makeDay(2005, 10, 4));
  EXPECT_EQ(weekdayOf(hebrew::newYear(5766)), 2u);
  // 5807: molad on Sunday before noon: only lo ADU rosh applies -> Monday.
  EXPECT_EQ(weekdayOf(hebrew::newYear(5807)), 1u);
}

TEST(HebrewCalendar, MonthsThatDoNotExist) {
  EXPECT_TRUE(hebrew::isLeapYear(5784));
  EXPECT_FALSE(hebrew::isLeapYear(5783));
  EXPECT_EQ(hebrew::toGregorian(5783, 5, 1), std::nullopt);  // no Adar I in a common year
  EXPECT_NE(hebrew::toGregorian(5784, 5, 30), std::nullopt);
  EXPECT_EQ(hebrew::toGregorian(5784, 6, 30), std::nullopt);  // Adar has 29 days
  EXPECT_EQ(hebrew::toGregorian(5784, 13, 1), std::nullopt);
}
