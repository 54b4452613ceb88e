#include "platform/vb/DateTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"

namespace {

constexpr double kHour = 1.0 / 24;
constexpr double kSecond = 1.0 / 86400;
// 15 January 2024, a Monday.
constexpr vb::Date kJan15 = 45306;

TEST(DateSerial, RollsOverMonthsAndDays) {
  struct Case {
    int y, m, d;
    vb::Date serial;
  };
  const Case cases[] = {
      {2024, 1, 1, 45292},   {2023, 13, 1, 45292},  // month 13: January of the next year
      {2024, 0, 1, 45261},                          // month 0: December before
      {2024, -1, 1, 45231},                         // 1 November 2023
      {2024, 3, 0, 45351},                          // day 0: 29 February of a leap year
      {2023, 2, 29, 44986},                         // no 29 February: 1 March
      {2024, 1, 32, 45323},                         // 1 February
      {2024, 1, -30, 45261},                        // 1 December 2023
      {1899, 12, 30, 0},     {1900, 1, 1, 2},
      {1899, 1, 1, -363},    {100, 1, 1, -657434}, {9999, 12, 31, 2958465},
      {24, 1, 1, 45292},     {29, 12, 31, 47483},    // two-digit years: 0-29 are 20xx
      {30, 1, 1, 10959},     {99, 1, 1, 36161},      // ... and 30-99 are 19xx
  };
  for (const auto& c : cases) EXPECT_EQ(vb::DateSerial(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
  EXPECT_EQ(vb::errorNumberOf([] { vb::DateSerial(9999, 12, 32); }), 5);
  EXPECT_EQ(vb::errorNumberOf([] { vb::DateSerial(100, 1, 0); }), 5);
}

TEST(TimeSerial, RollsOverIntoNeighbouringDays) {
  EXPECT_DOUBLE_EQ(vb::TimeSerial(6, 30, 0), 6.5 * kHour);
  EXPECT_DOUBLE_EQ(vb::TimeSerial(12, -15, 0), 11.75 * kHour);
  EXPECT_DOUBLE_EQ(vb::TimeSerial(0, 0, 90), 90 * kSecond);
  EXPECT_DOUBLE_EQ(vb::TimeSerial(25, 0, 0), 1 + kHour);
  // One hour before midnight of 30 December 1899 is 23:00 of the 29th.
  const vb::Date before = vb::TimeSerial(-1, 0, 0);
  EXPECT_EQ(vb::Day(before), 29);
  EXPECT_EQ(vb::Hour(before), 23);
  // Date plus time composes as VB's "+" does.
  EXPECT_EQ(vb::DateSerial(2024, 1, 15) + vb::TimeSerial(18, 0, 0), kJan15 + 0.75);
}

TEST(DateFields, NegativeSerialsCountTheTimeForward) {
  struct Case {
    vb::Date serial;
    int y, m, d, h, n, s;
  };
  const Case cases[] = {
      {-1.25, 1899, 12, 29, 6, 0, 0}, {-1.75, 1899, 12, 29, 18, 0, 0}, {-0.25, 1899, 12, 30, 6, 0, 0},
      {-363, 1899, 1, 1, 0, 0, 0},    {0, 1899, 12, 30, 0, 0, 0},      {kJan15 + 0.5, 2024, 1, 15, 12, 0, 0},
  };
  for (const auto& c : cases) {
    const vb::DateFields f = vb::dateFields(c.serial);
    EXPECT_EQ(f.year, c.y) << c.serial;
    EXPECT_EQ(f.month, c.m) << c.serial;
    EXPECT_EQ(f.day, c.d) << c.serial;
    EXPECT_EQ(f.hour, c.h) << c.serial;
    EXPECT_EQ(f.minute, c.n) << c.serial;
    EXPECT_EQ(f.second, c.s) << c.serial;
  }
}

TEST(DateFields, TimeIsRoundedToTheSecondBeforeSplitting) {
  EXPECT_EQ(vb::Second(kJan15 + 10 * kHour + 0.6 * kSecond), 1);
  EXPECT_EQ(vb::Second(kJan15 + 10 * kHour + 0.4 * kSecond), 0);
  const vb::Date almostMidnight = kJan15 + 86399.6 * kSecond;
  EXPECT_EQ(vb::Day(almostMidnight), 16);
  EXPECT_EQ(vb::Hour(almostMidnight), 0);
  EXPECT_EQ(vb::Minute(kJan15 + (59 * 60 + 59.7) * kSecond), 0);
  EXPECT_EQ(vb::Hour(kJan15 + (59 * 60 + 59.7) * kSecond), 1);
}

TEST(DateFields, OutOfRangeSerialsOverflow) {
  EXPECT_EQ(vb::errorNumberOf([] { vb::Year(2958466); }), 6);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Year(-657435); }), 6);
}

TEST(Weekday, CountsFromEachFirstDay) {
  const vb::Date sunday = 45298;  // 7 January 2024
  const int sundayIs[8] = {0, 1, 7, 6, 5, 4, 3, 2};  // by first day, Sunday = 1 ... Saturday = 7
  const int mondayIs[8] = {0, 2, 1, 7, 6, 5, 4, 3};
  for (int first = 1; first <= 7; ++first) {
    EXPECT_EQ(vb::Weekday(sunday, first), sundayIs[first]) << first;
    EXPECT_EQ(vb::Weekday(sunday + 1.9, first), mondayIs[first]) << first;
  }
  EXPECT_EQ(vb::Weekday(0), 7);      // 30 December 1899 was a Saturday
  EXPECT_EQ(vb::Weekday(-1.5), 6);   // the 29th, a Friday, whatever the time
  EXPECT_EQ(vb::Weekday(-363), 1);   // 1 January 1899, a Sunday
  EXPECT_EQ(vb::Weekday(sunday, vb::vbUseSystemDayOfWeek), 1);
  {
    vb::ScopedLocale locale("es-ES");  // weeks start on Monday there
    EXPECT_EQ(vb::Weekday(sunday, vb::vbUseSystemDayOfWeek), 7);
  }
  EXPECT_EQ(vb::errorNumberOf([&] { vb::Weekday(sunday, 8); }), 5);
}

TEST(DateAdd, MonthStepsClampToTheMonthEnd) {
  struct Case {
    const char* interval;
    double number;
    vb::Date from, to;
  };
  const Case cases[] = {
      {"m", 1, vb::DateSerial(2024, 1, 31), vb::DateSerial(2024, 2, 29)},
      {"m", 1, vb::DateSerial(2023, 1, 31), vb::DateSerial(2023, 2, 28)},
      {"m", -1, vb::DateSerial(2024, 3, 31), vb::DateSerial(2024, 2, 29)},
      {"m", 13, vb::DateSerial(2024, 1, 31), vb::DateSerial(2025, 2, 28)},
      {"q", 1, vb::DateSerial(2023, 11, 30), vb::DateSerial(2024, 2, 29)},
      {"yyyy", 1, vb::DateSerial(2024, 2, 29), vb::DateSerial(2025, 2, 28)},
      {"YYYY", -4, vb::DateSerial(2024, 2, 29), vb::DateSerial(2020, 2, 29)},
      {"m", 1, vb::DateSerial(2024, 1, 31) + 0.4375, vb::DateSerial(2024, 2, 29) + 0.4375},  // keeps 10:30
  };
  for (const auto& c : cases) EXPECT_EQ(vb::DateAdd(c.interval, c.number, c.from), c.to) << c.interval << c.number;
}

TEST(DateAdd, DayAndTimeSteps) {
  EXPECT_EQ(vb::DateAdd("d", 1, kJan15), kJan15 + 1);
  EXPECT_EQ(vb::DateAdd("y", -15, kJan15), vb::DateSerial(2023, 12, 31));
  EXPECT_EQ(vb::DateAdd("w", 1, kJan15), kJan15 + 1);  // VB's "w" adds days
  EXPECT_EQ(vb::DateAdd("ww", 2, kJan15), kJan15 + 14);
  EXPECT_EQ(vb::DateAdd("h", 36, kJan15), kJan15 + 1.5);
  EXPECT_EQ(vb::DateAdd("n", 90, kJan15), kJan15 + vb::TimeSerial(1, 30, 0));
  EXPECT_EQ(vb::DateAdd("s", -1, kJan15), kJan15 - 1 + vb::TimeSerial(23, 59, 59));
  EXPECT_EQ(vb::DateAdd("d", 2.5, kJan15), kJan15 + 2);  // the number is rounded half to even
  // Across 30 December 1899 the serial changes encoding; the instant moves as asked.
  EXPECT_EQ(vb::DateAdd("h", 6, -1), -1.25);
  EXPECT_EQ(vb::DateAdd("h", 18, -1.25), 0);
  EXPECT_EQ(vb::DateAdd("d", 1, -1.25), 0.25);
  EXPECT_EQ(vb::errorNumberOf([] { vb::DateAdd("x", 1, kJan15); }), 5);
  EXPECT_EQ(vb::errorNumberOf([] { vb::DateAdd("yyyy", 8000, kJan15); }), 5);
}

TEST(DateDiff, CountsBoundaries) {
  const vb::Date sat = vb::DateSerial(2024, 1, 6), sun = sat + 1, mon = sat + 2;
  struct Case {
    const char* interval;
    vb::Date d1, d2;
    int firstDay;
    long expected;
  };
  const Case cases[] = {
      {"d", kJan15 + 0.999, kJan15 + 1.001, 1, 1},  // one midnight in two minutes
      {"d", kJan15 + 1, kJan15, 1, -1},
      {"y", kJan15, kJan15 + 3.9, 1, 3},
      {"yyyy", vb::DateSerial(2023, 12, 31), vb::DateSerial(2024, 1, 1), 1, 1},
      {"yyyy", vb::DateSerial(2024, 1, 1), vb::DateSerial(2024, 12, 31), 1, 0},
      {"q", vb::DateSerial(2024, 3, 31), vb::DateSerial(2024, 4, 1), 1, 1},
      {"m", vb::DateSerial(2024, 1, 31), vb::DateSerial(2024, 2, 1), 1, 1},
      {"m", vb::DateSerial(2024, 3, 1), vb::DateSerial(2023, 12, 31), 1, -3},
      {"h", kJan15 + vb::TimeSerial(10, 59, 59), kJan15 + vb::TimeSerial(11, 0, 0), 1, 1},
      {"n", kJan15 + vb::TimeSerial(10, 0, 59), kJan15 + vb::TimeSerial(10, 1, 0), 1, 1},
      {"s", kJan15, kJan15 + 1, 1, 86400},
      {"ww", sat, sun, vb::vbSunday, 1},  // a Sunday is crossed
      {"ww", sun, sun + 6, vb::vbSunday, 0},
      {"ww", sun, mon, vb::vbSunday, 0},
      {"ww", sun, mon, vb::vbMonday, 1},
      {"w", sun, sun + 6, vb::vbSunday, 0},  // whole weeks only
      {"w", sun, sun + 7, vb::vbSunday, 1},
      {"w", sun + 7, sun, vb::vbSunday, -1},
      {"d", -1.25, 0.25, 1, 1},
      {"h", -1.25, -1.75, 1, 12},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vb::DateDiff(c.interval, c.d1, c.d2, c.firstDay), c.expected) << c.interval << " " << c.d1 << " " << c.d2;
  EXPECT_EQ(vb::errorNumberOf([] { vb::DateDiff("s", 0, 30000); }), 6);
}

TEST(DatePart, WeekOfYearByEachRule) {
  const vb::Date jan1st2021 = vb::DateSerial(2021, 1, 1);  // a Friday
  const vb::Date dec31st2024 = vb::DateSerial(2024, 12, 31);  // a Tuesday
  struct Case {
    vb::Date d;
    int firstDay, firstWeek, expected;
  };
  const Case cases[] = {
      {jan1st2021, vb::vbSunday, vb::vbFirstJan1, 1},
      {jan1st2021, vb::vbMonday, vb::vbFirstFourDays, 53},  // still in the last week of 2020
      {jan1st2021, vb::vbSunday, vb::vbFirstFullWeek, 52},
      {jan1st2021 + 2, vb::vbSunday, vb::vbFirstFullWeek, 1},
      {dec31st2024, vb::vbSunday, vb::vbFirstJan1, 53},
      {dec31st2024, vb::vbMonday, vb::vbFirstFourDays, 1},  // already in the first week of 2025
      {vb::DateSerial(2024, 1, 15), vb::vbMonday, vb::vbFirstFourDays, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vb::DatePart("ww", c.d, c.firstDay, c.firstWeek), c.expected) << c.d << " " << c.firstDay << c.firstWeek;
}

TEST(DatePart, OtherIntervals) {
  const vb::Date d = vb::DateSerial(2024, 8, 15) + vb::TimeSerial(13, 45, 30);  // a Thursday
  EXPECT_EQ(vb::DatePart("yyyy", d), 2024);
  EXPECT_EQ(vb::DatePart("q", d), 3);
  EXPECT_EQ(vb::DatePart("m", d), 8);
  EXPECT_EQ(vb::DatePart("y", d), 228);
  EXPECT_EQ(vb::DatePart("y", vb::DateSerial(2024, 12, 31)), 366);
  EXPECT_EQ(vb::DatePart("d", d), 15);
  EXPECT_EQ(vb::DatePart("w", d), 5);
  EXPECT_EQ(vb::DatePart("w", d, vb::vbMonday), 4);
  EXPECT_EQ(vb::DatePart("h", d), 13);
  EXPECT_EQ(vb::DatePart("n", d), 45);
  EXPECT_EQ(vb::DatePart("s", d), 30);
  EXPECT_EQ(vb::errorNumberOf([&] { vb::DatePart("ww", d, 1, 4); }), 5);
}

struct ParseCase {
  const char* text;
  vb::Date expected;
};

void expectParses(const std::vector<ParseCase>& cases) {
  for (const auto& c : cases) {
    vb::Date d = -1e9;
    EXPECT_TRUE(vb::TryParseDateText(c.text, d)) << c.text;
    EXPECT_NEAR(d, c.expected, 1e-9) << c.text;
  }
}

void expectRejects(const std::vector<const char*>& texts) {
  for (const char* t : texts) {
    vb::Date d = 0;
    EXPECT_FALSE(vb::TryParseDateText(t, d)) << t;
  }
}

TEST(DateText, ReadsEnUsTexts) {
  vb::ScopedLocale locale("en-US");
  expectParses({
      {"1/15/2024", kJan15},
      {"01-15-2024", kJan15},
      {"15/1/2024", kJan15},  // no month 15: day and month swap
      {"2024-01-15", kJan15},
      {"2024/1/15", kJan15},
      {"1.15.2024", kJan15},
      {"January 15, 2024", kJan15},
      {"jan 15 2024", kJan15},
      {"15 Jan 2024", kJan15},
      {"15-JAN-24", kJan15},
      {"Monday, January 15, 2024", kJan15},
      {"1/15/24", kJan15},
      {"1/15/29", vb::DateSerial(2029, 1, 15)},
      {"1/15/30", vb::DateSerial(1930, 1, 15)},
      {"January 2024", vb::DateSerial(2024, 1, 1)},
      {"1/15/2024 3:30 PM", kJan15 + 15.5 * kHour},
      {"1/15/2024 15:30:15", kJan15 + (15.5 * 3600 + 15) * kSecond},
      {"3:30:15 pm", (15.5 * 3600 + 15) * kSecond},
      {"15:30", 15.5 * kHour},
      {"12:00 AM", 0},
      {"12:30 PM", 12.5 * kHour},
      {"10 PM", 22 * kHour},
      {"10pm", 22 * kHour},
      {"  1/15/2024  ", kJan15},
      {"12/29/1899 6:00 AM", -1.25},
  });
  expectRejects({"", "abc", "1", "45306", "2/30/2024", "13/13/2024", "25:00", "10:60", "13:00 PM",
                 "1/15/2024 10:00 XM", "1/2/3/4", "Jan Feb 2024", "1/15/2024 10:00 10:00", "PM", "1:15/2024"});
}

TEST(DateText, ReadsRegionalTexts) {
  {
    vb::ScopedLocale locale("es-ES");
    expectParses({
        {"15/01/2024", kJan15},
        {"15-1-24", kJan15},
        {"1/15/2024", kJan15},  // swapped the other way
        {"15 enero 2024", kJan15},
        {"15-ene.-2024", kJan15},
        {"lunes, 15 enero 2024", kJan15},
        {"miércoles 17 ENERO 2024", kJan15 + 2},
        {"15/01/2024 3:30 p. m.", kJan15 + 15.5 * kHour},
        {"15/01/2024 15:30", kJan15 + 15.5 * kHour},
    });
  }
  {
    vb::ScopedLocale locale("de-DE");
    expectParses({{"15.01.2024", kJan15}, {"15. März 2024", vb::DateSerial(2024, 3, 15)}});
  }
  {
    vb::ScopedLocale locale("fr-FR");
    expectParses({{"15 févr. 2024", vb::DateSerial(2024, 2, 15)}, {"1 août 2024", vb::DateSerial(2024, 8, 1)}});
  }
}

TEST(DateText, MissingYearIsTheCurrentOne) {
  vb::ScopedManualClock clock(vb::DateSerial(2030, 6, 1) + 0.5);
  expectParses({
      {"3/15", vb::DateSerial(2030, 3, 15)},
      {"15 Mar", vb::DateSerial(2030, 3, 15)},
      {"Mar 15", vb::DateSerial(2030, 3, 15)},
  });
}

TEST(DateText, DateValueAndTimeValueTakeTheirPart) {
  EXPECT_EQ(vb::DateValue("1/15/2024 18:00"), kJan15);
  EXPECT_DOUBLE_EQ(vb::TimeValue("1/15/2024 18:00"), 0.75);
  EXPECT_EQ(vb::DateValue("18:00"), 0);
  EXPECT_EQ(vb::TimeValue("1/15/2024"), 0);
  EXPECT_EQ(vb::errorNumberOf([] { vb::DateValue("soon"); }), 13);
  EXPECT_EQ(vb::errorNumberOf([] { vb::TimeValue("25:00"); }), 13);
}

TEST(DateText, GeneralDateTextAsCStrWritesIt) {
  struct Case {
    const char* locale;
    vb::Date d;
    const char* text;
  };
  const Case cases[] = {
      {"en-US", kJan15, "1/15/2024"},
      {"en-US", kJan15 + 0.75, "1/15/2024 6:00:00 PM"},
      {"en-US", kJan15 + vb::TimeSerial(0, 0, 5), "1/15/2024 12:00:05 AM"},
      {"en-US", 0.5, "12:00:00 PM"},
      {"en-US", 0, "12:00:00 AM"},
      {"en-US", -1.25, "12/29/1899 6:00:00 AM"},
      {"es-ES", kJan15 + 0.75, "15/01/2024 18:00:00"},
      {"es-ES", 0.25, "6:00:00"},
      {"pt-BR", kJan15 + 0.25, "15/01/2024 06:00:00"},
      {"de-DE", kJan15, "15.01.2024"},
  };
  for (const auto& c : cases) {
    vb::ScopedLocale locale(c.locale);
    EXPECT_EQ(vb::GeneralDateText(c.d), c.text) << c.locale << " " << c.d;
  }
}

TEST(DateText, LocalePatterns) {
  {
    vb::ScopedLocale locale("en-US");
    EXPECT_EQ(vb::LongDateText(kJan15), "Monday, January 15, 2024");
    EXPECT_EQ(vb::ShortTimeText(kJan15 + 0.75), "6:00 PM");
  }
  {
    vb::ScopedLocale locale("es-ES");
    EXPECT_EQ(vb::LongDateText(kJan15), "lunes, 15 de enero de 2024");
  }
  {
    vb::ScopedLocale locale("de-DE");
    EXPECT_EQ(vb::LongDateText(kJan15), "Montag, 15. Januar 2024");
  }
}

TEST(DateNames, ComeFromTheLocale) {
  EXPECT_EQ(vb::MonthName(1), "January");
  EXPECT_EQ(vb::MonthName(12, true), "Dec");
  EXPECT_EQ(vb::WeekdayName(1), "Sunday");
  EXPECT_EQ(vb::WeekdayName(1, true, vb::vbMonday), "Mon");
  EXPECT_EQ(vb::WeekdayName(7, false, vb::vbMonday), "Sunday");
  {
    vb::ScopedLocale locale("es-ES");
    EXPECT_EQ(vb::MonthName(1), "enero");
    EXPECT_EQ(vb::WeekdayName(4), "miércoles");
    EXPECT_EQ(vb::WeekdayName(1, false, vb::vbUseSystemDayOfWeek), "lunes");
  }
  EXPECT_EQ(vb::errorNumberOf([] { vb::MonthName(13); }), 5);
  EXPECT_EQ(vb::errorNumberOf([] { vb::WeekdayName(0); }), 5);
}

}  // namespace
