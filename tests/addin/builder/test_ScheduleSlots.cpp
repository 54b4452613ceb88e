// The schedule's arithmetic: quarter-hour rows, the cutting of entries into timed and all-day
// parts, entry texts, time prefixes and conflict lines.
#include <gtest/gtest.h>

#include "addin/builder/ScheduleSlots.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Locale.h"

namespace dayloom::schedule {
namespace {

// Feeds dates and lengths, held as fractions of a day, through free functions and compares the
// results with tables worked out by hand. No workbook or fixture is involved, so the tests do not
// depend on each other or on their order. The tables build their inputs and expected values from
// the same minute constant, which keeps rounding noise small on both sides.
constexpr double kMinute = 1.0 / 1440;
double hm(int h, int m) { return (h * 60 + m) * kMinute; }

// Rows count from 1, so 9:00 is quarter 36 and row 37; the last row is the snapped end's quarter,
// so 10:00 gives 40 and the next entry starts on 41. Halves go to the even quarter: 9:07:30 is
// 36.5 and becomes 36, 9:22:30 is 37.5 and becomes 38. The last row is at least the first, and
// neither passes 96.
TEST(ScheduleSlots, RowsSnapToTheNearestQuarterHour) {
  struct Case {
    const char* what;
    double start, length;
    long first, last;
  } cases[] = {
      {"9:00 to 10:00", hm(9, 0), hm(1, 0), 37, 40},
      {"9:07 snaps back", hm(9, 7), hm(0, 53), 37, 40},
      {"9:08 snaps on", hm(9, 8), hm(0, 52), 38, 40},
      {"9:07:30 is a half, down to the even quarter", hm(9, 7) + kMinute / 2, hm(1, 0), 37, 40},
      {"9:22:30 is a half, up to the even quarter", hm(9, 22) + kMinute / 2, 0, 39, 39},
      {"five minutes keep one row", hm(9, 0), hm(0, 5), 37, 37},
      {"no length keeps one row", hm(9, 0), 0, 37, 37},
      {"to midnight", hm(22, 0), hm(2, 0), 89, 96},
      {"back to back, first", hm(10, 0), hm(1, 0), 41, 44},
      {"back to back, second", hm(11, 0), hm(1, 0), 45, 48},
      {"10:50 starts in row 44", hm(10, 50), hm(0, 40), 44, 46},
      {"23:53 stays on the last row", hm(23, 53), hm(0, 5), 96, 96},
      {"23:59 stays on the last row", hm(23, 59), 0, 96, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SlotRows rows = slotRows(c.start, c.length);
    EXPECT_EQ(rows.first, c.first);
    EXPECT_EQ(rows.last, c.last);
  }
}

// Partial days at either end become timed parts and the whole days between them one all-day part,
// which is left out when it would be empty.
TEST(ScheduleSlots, EntriesAreCutIntoTimedAndAllDayParts) {
  const double d1 = vb::DateSerial(2026, 3, 2);
  struct Part {
    double start, length;
    bool timed;
  };
  struct Case {
    const char* what;
    double start, length;
    std::vector<Part> parts;
  } cases[] = {
      {"whole days", d1, 2, {{d1, 2, false}}},
      {"a bare date is its one day", d1, 0, {{d1, 0, false}}},
      {"within a day", d1, hm(10, 0), {{d1, hm(10, 0), true}}},
      {"over midnight, no whole day between", d1 + hm(23, 0), hm(2, 0), {{d1 + hm(23, 0), hm(1, 0), true}, {d1 + 1, hm(1, 0), true}}},
      {"10:00 day 1 to 14:00 day 3", d1 + hm(10, 0), 2 + hm(4, 0),
       {{d1 + hm(10, 0), hm(14, 0), true}, {d1 + 1, 1, false}, {d1 + 2, hm(14, 0), true}}},
      {"from midnight into day 2", d1, 1 + hm(10, 0), {{d1, 1, false}, {d1 + 1, hm(10, 0), true}}},
      {"to midnight two days on", d1 + hm(14, 0), 1 + hm(10, 0), {{d1 + hm(14, 0), hm(10, 0), true}, {d1 + 1, 1, false}}},
      {"to the next midnight has no empty all-day part", d1 + hm(14, 0), hm(10, 0), {{d1 + hm(14, 0), hm(10, 0), true}}},
      {"from 23:59 with under a day has no empty all-day part", d1 + hm(23, 59), hm(1, 1), {{d1 + 1, hm(1, 1), true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<EntryPart> parts = splitEntry(c.start, c.length);
    // A fatal check, because the loop below indexes the expected parts by the same i.
    ASSERT_EQ(parts.size(), c.parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // The tolerance is in days: 1e-9 is less than a tenth of a millisecond.
      EXPECT_NEAR(parts[i].start, c.parts[i].start, 1e-9) << i;
      EXPECT_NEAR(parts[i].duration, c.parts[i].length, 1e-9) << i;
      EXPECT_EQ(parts[i].timed, c.parts[i].timed) << i;
    }
  }
}

TEST(ScheduleSlots, TextsAndPrefixes) {
  EXPECT_EQ(entryText("", "Room 1", ""), "(Room 1)");
  EXPECT_EQ(entryText("Lunch", "Room 1", "bring slides"), "Lunch (Room 1) bring slides");
  EXPECT_EQ(entryText("Lunch", "  ", ""), "Lunch");

  // The first format serves times on the hour and the second the others: 9:00 gives "9a", 13:30
  // gives "1:30p".
  struct Case {
    const char* whole;
    const char* minutes;
    bool hc;
    const char* shown;
  } cases[] = {
      {"Ha/p", "H:mma/p", false, "9a-1:30p "},
      {"Ham/pm", "H:mmam/pm", false, "9am-1:30pm "},
      {"H:MMa/p", "H:MMa/p", false, "9:00a-1:30p "},
      {"H:MMam/pm", "H:MMam/pm", false, "9:00am-1:30pm "},
      {"", "", true, "9:00-1:30 "},
      {"H:MM", "H:MM", false, "9:00-13:30 "},
  };
  for (const Case& c : cases) EXPECT_EQ(timePrefix(46083 + hm(9, 0), hm(4, 30), true, c.hc, c.whole, c.minutes), c.shown) << c.whole;
  EXPECT_EQ(timePrefix(46083 + hm(22, 0), hm(2, 0), true, false, "Ha/p", "H:mma/p"), "10p-12a ");
  // With the third argument false the prefix shows the start alone.
  EXPECT_EQ(timePrefix(46083 + hm(9, 0), hm(1, 0), false, false, "Ha/p", "H:mma/p"), "9a ");

  vb::ScopedLocale english{"en-US"};
  EXPECT_EQ(conflictLine(vb::DateSerial(2024, 1, 5) + hm(9, 0), "9a-10a Meeting"), "Jan, 5 2024 9a-10a Meeting");
}

}  // namespace
}  // namespace dayloom::schedule
