#include <gtest/gtest.h>

#include "tools/holidaygen/CivilDate.h"
#include "tools/holidaygen/Easter.h"
#include "tools/holidaygen/LunarCalendars.h"

using namespace holidaygen;

namespace {

struct YearDate {
  int year;
  unsigned month, day;
};

}  // namespace

TEST(Easter, WesternSundaysOfKnownYears) {
  for (const auto& e : {YearDate{1981, 4, 19}, {2000, 4, 23}, {2008, 3, 23}, {2011, 4, 24}, {2019, 4, 21},
                        {2024, 3, 31}, {2038, 4, 25}, {2077, 4, 11}})
    EXPECT_EQ(westernEaster(e.year), makeDay(e.year, e.month, e.day)) << e.year;
}

TEST(Easter, OrthodoxSundaysOfKnownYears) {
  for (const auto& e : {YearDate{2000, 4, 30}, {2008, 4, 27}, {2010, 4, 4}, {2011, 4, 24}, {2021, 5, 2},
                        {2023, 4, 16}, {2024, 5, 5}})
    EXPECT_EQ(orthodoxEaster(e.year), makeDay(e.year, e.month, e.day)) << e.year;
}

TEST(CivilDate, SerialsCountFromTheLastDayOf1899) {
  EXPECT_EQ(serialOf(makeDay(1899, 12, 30)), 0);
  EXPECT_EQ(serialOf(makeDay(1900, 3, 1)), 61);
  EXPECT_EQ(serialOf(makeDay(2024, 3, 15)), 45366);
  EXPECT_EQ(dayFromSerial(45366), makeDay(2024, 3, 15));
}

TEST(CivilDate, NthAndLastWeekdays) {
  constexpr unsigned monday = 1, thursday = 4;
  EXPECT_EQ(nthWeekday(2024, 1, monday, 3), makeDay(2024, 1, 15));    // third Monday
  EXPECT_EQ(nthWeekday(2024, 11, thursday, 4), makeDay(2024, 11, 28));
  EXPECT_EQ(nthWeekday(2024, 5, monday, -1), makeDay(2024, 5, 27));   // last Monday of a 31-day month
  EXPECT_EQ(nthWeekday(2021, 5, monday, -1), makeDay(2021, 5, 31));   // … when the 31st is one
  EXPECT_EQ(weekdayOnOrBefore(makeDay(2024, 5, 24), monday), makeDay(2024, 5, 20));
  EXPECT_EQ(weekdayOnOrBefore(makeDay(2021, 5, 24), monday), makeDay(2021, 5, 24));
  EXPECT_EQ(weekdayOnOrAfter(makeDay(2024, 1, 6), monday), makeDay(2024, 1, 8));
}

TEST(LunarCalendars, HebrewDatesOfKnownYears) {
  const int tishri = *lunarMonthIndex(LunarCalendar::Hebrew, "tishri");
  const int nisan = *lunarMonthIndex(LunarCalendar::Hebrew, "nisan");
  const int adar = *lunarMonthIndex(LunarCalendar::Hebrew, "adar");
  using V = std::vector<Day>;
  EXPECT_EQ(lunarDatesInYear(LunarCalendar::Hebrew, 1999, tishri, 1), V{makeDay(1999, 9, 11)});
  EXPECT_EQ(lunarDatesInYear(LunarCalendar::Hebrew, 2023, tishri, 1), V{makeDay(2023, 9, 16)});
  EXPECT_EQ(lunarDatesInYear(LunarCalendar::Hebrew, 2024, tishri, 1), V{makeDay(2024, 10, 3)});
  EXPECT_EQ(lunarDatesInYear(LunarCalendar::Hebrew, 2024, nisan, 15), V{makeDay(2024, 4, 23)});
  // Purim is in Adar of a common year and in Adar II of a leap year (2024).
  EXPECT_EQ(lunarDatesInYear(LunarCalendar::Hebrew, 2023, adar, 14), V{makeDay(2023, 3, 7)});
  EXPECT_EQ(lunarDatesInYear(LunarCalendar::Hebrew, 2024, adar, 14), V{makeDay(2024, 3, 24)});
}

TEST(LunarCalendars, IslamicDatesFollowUmmAlQura) {
  const int ramadan = *lunarMonthIndex(LunarCalendar::Islamic, "ramadan");
  const int shawwal = *lunarMonthIndex(LunarCalendar::Islamic, "shawwal");
  const int hijjah = *lunarMonthIndex(LunarCalendar::Islamic, "dhu-al-hijjah");
  using V = std::vector<Day>;
  EXPECT_EQ(lunarDatesInYear(LunarCalendar::Islamic, 2023, shawwal, 1), V{makeDay(2023, 4, 21)});
  EXPECT_EQ(lunarDatesInYear(LunarCalendar::Islamic, 2024, shawwal, 1), V{makeDay(2024, 4, 10)});
  EXPECT_EQ(lunarDatesInYear(LunarCalendar::Islamic, 2024, ramadan, 1), V{makeDay(2024, 3, 11)});
  EXPECT_EQ(lunarDatesInYear(LunarCalendar::Islamic, 2024, hijjah, 10), V{makeDay(2024, 6, 16)});
  // The Islamic year is shorter, so a feast can come twice in one Gregorian year.
  const auto twice = lunarDatesInYear(LunarCalendar::Islamic, 2000, shawwal, 1);
  ASSERT_EQ(twice.size(), 2u);
  EXPECT_EQ(monthOf(twice[0]), 1u);
  EXPECT_EQ(monthOf(twice[1]), 12u);
}

TEST(LunarCalendars, UnknownMonthsAndDaysThatDoNotExist) {
  EXPECT_FALSE(lunarMonthIndex(LunarCalendar::Hebrew, "ramadan"));
  EXPECT_FALSE(lunarMonthIndex(LunarCalendar::Islamic, "nisan"));
  // 5783 (2022-23) is a common year: it has no Adar I.
  const int adar1 = *lunarMonthIndex(LunarCalendar::Hebrew, "adar-i");
  EXPECT_TRUE(lunarDatesInYear(LunarCalendar::Hebrew, 2023, adar1, 14).empty());
}
