// Week starts, month bounds, weekends and week rows of the control's calendar arithmetic.
#include <gtest/gtest.h>

#include "control/dateFunctions.h"
#include "platform/vb/DateTime.h"

namespace dayloom {
namespace {

using vb::DateSerial;

TEST(DateFunctions, WeekStarts) {
  struct Case {
    vb::Date d, sunday, monday;
  };
  const Case cases[] = {
      {DateSerial(2024, 3, 31), DateSerial(2024, 3, 31), DateSerial(2024, 3, 25)},  // a Sunday
      {DateSerial(2024, 4, 1), DateSerial(2024, 3, 31), DateSerial(2024, 4, 1)},    // a Monday
      {DateSerial(2024, 4, 6), DateSerial(2024, 3, 31), DateSerial(2024, 4, 1)},    // a Saturday
      {DateSerial(1899, 12, 28), DateSerial(1899, 12, 24), DateSerial(1899, 12, 25)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(weekStartSunday(c.d), c.sunday) << c.d;
    EXPECT_EQ(weekStartMonday(c.d), c.monday) << c.d;
  }
  // The Sunday start keeps the time of day; the Monday start is a whole day.
  const vb::Date wednesdayNoon = DateSerial(2024, 4, 3) + 0.5;
  EXPECT_DOUBLE_EQ(weekStartSunday(wednesdayNoon), DateSerial(2024, 3, 31) + 0.5);
  EXPECT_EQ(weekStartMonday(wednesdayNoon), DateSerial(2024, 4, 1));
  EXPECT_EQ(weekStart(wednesdayNoon, false), DateSerial(2024, 3, 31));
}

TEST(DateFunctions, MonthBoundsAndWeekends) {
  EXPECT_EQ(daysInMonth(DateSerial(2024, 2, 10)), 29);
  EXPECT_EQ(daysInMonth(DateSerial(2100, 2, 10)), 28);
  EXPECT_EQ(daysInMonth(DateSerial(2023, 12, 5)), 31);
  EXPECT_EQ(firstDayOfMonth(DateSerial(2023, 12, 5) + 0.25), DateSerial(2023, 12, 1));
  EXPECT_EQ(lastDayOfMonth(DateSerial(2023, 12, 5)), DateSerial(2023, 12, 31));
  EXPECT_TRUE(isWeekend(DateSerial(2024, 4, 6)));
  EXPECT_TRUE(isWeekend(DateSerial(2024, 4, 7)));
  EXPECT_FALSE(isWeekend(DateSerial(2024, 4, 8)));
}

TEST(DateFunctions, WeekOfMonth) {
  struct Case {
    vb::Date d;
    int sundayWeeks, mondayWeeks;
  };
  const Case cases[] = {
      {DateSerial(2024, 3, 31), 6, 5},  // 1 March 2024 is a Friday
      {DateSerial(2024, 3, 1), 1, 1},
      {DateSerial(2025, 11, 1), 1, 1},  // a month starting on a Saturday
      {DateSerial(2025, 11, 2), 2, 1},
      {DateSerial(2026, 3, 1), 1, 1},   // a month starting on a Sunday
      {DateSerial(2026, 3, 2), 1, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(weekOfMonth(c.d, false), c.sundayWeeks) << c.d;
    EXPECT_EQ(weekOfMonth(c.d, true), c.mondayWeeks) << c.d;
  }
}

}  // namespace
}  // namespace dayloom
