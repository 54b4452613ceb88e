#include "addin/shared/DateFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Settings.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"
#include "platform/win/Prefix.h"

namespace dayloom {
namespace {

vb::Date at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return vb::DateSerial(year, month, day) + vb::TimeSerial(hour, minute, second);
}

TEST(isMidnight, LooksAtHourAndMinuteOnly) {
  EXPECT_TRUE(isMidnight(at(2031, 3, 4)));
  EXPECT_TRUE(isMidnight(at(2031, 3, 4, 0, 0, 59)));
  EXPECT_FALSE(isMidnight(at(2031, 3, 4, 0, 1, 0)));
  EXPECT_FALSE(isMidnight(at(2031, 3, 4, 12, 0, 0)));
}

TEST(isDateOnly, ToleratesAMinuteAtEitherEndOfTheDay) {
  struct Case {
    int hour, minute, second;
    bool strict, tolerant;
  };
  const Case cases[] = {
      {0, 0, 0, true, true},     {0, 0, 30, false, true},   {0, 1, 0, false, true},
      {0, 1, 1, false, false},   {23, 59, 0, false, true},  {23, 59, 59, false, true},
      {23, 58, 59, false, false}, {12, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    const vb::Date value = at(2031, 3, 4, c.hour, c.minute, c.second);
    EXPECT_EQ(isDateOnly(value, false), c.strict) << c.hour << ":" << c.minute << ":" << c.second;
    EXPECT_EQ(isDateOnly(value, true), c.tolerant) << c.hour << ":" << c.minute << ":" << c.second;
  }
}

TEST(isDateOnly, ReadsAnyValueThatConvertsToADate) {
  vb::ScopedLocale locale("en-US");
  EXPECT_TRUE(isDateOnly(vb::Variant("3/4/2031"), false));
  EXPECT_TRUE(isDateOnly(vb::Variant("3/4/2031 12:00:30 AM"), true));
  EXPECT_FALSE(isDateOnly(vb::Variant("3/4/2031 12:00:30 AM"), false));
  EXPECT_TRUE(isDateOnly(vb::Variant::date(at(2031, 3, 4)), false));
  try {
    isDateOnly(vb::Variant("next week"), true);
    ADD_FAILURE() << "text that is no date was accepted";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), vb::err::TypeMismatch);
  }
}

TEST(weekStartDate, GivesTheSundayAndTruncatesTheCallersDate) {
  vb::Date sundayAfternoon = at(2031, 3, 2, 14, 0, 0);  // a Sunday
  EXPECT_EQ(weekStartDate(sundayAfternoon), at(2031, 3, 2));
  EXPECT_EQ(sundayAfternoon, at(2031, 3, 2));

  vb::Date saturday = at(2031, 3, 8, 9, 30, 0);
  EXPECT_EQ(weekStartDate(saturday), at(2031, 3, 2));
  EXPECT_EQ(saturday, at(2031, 3, 8));

  vb::Date wednesday = at(2031, 1, 1);  // the week reaches back into the old year
  EXPECT_EQ(weekStartDate(wednesday), at(2030, 12, 29));
}

TEST(MonthBounds, FirstAndLastDayWithoutTimeOfDay) {
  EXPECT_EQ(FirstDayOfMonth(at(2032, 2, 15, 13, 0, 0)), at(2032, 2, 1));
  EXPECT_EQ(LastDayOfMonth(at(2032, 2, 15, 13, 0, 0)), at(2032, 2, 29));
  EXPECT_EQ(LastDayOfMonth(at(2031, 2, 1)), at(2031, 2, 28));
  for (int day = 1; day <= 31; ++day) EXPECT_EQ(LastDayOfMonth(at(2031, 12, day)), at(2031, 12, 31)) << day;
  EXPECT_EQ(FirstDayOfMonth(at(2031, 12, 31, 23, 59, 0)), at(2031, 12, 1));
}

// Displayed days 2 to 8 March 2031, as a week of a calendar shows them.
class DateRangeTextTest : public ::testing::Test {
 protected:
  const vb::Date first_ = at(2031, 3, 2);
  const vb::Date last_ = at(2031, 3, 8);
  vb::ScopedLocale locale_{"en-US"};
};

TEST_F(DateRangeTextTest, PlacesEntriesAndCountsTheDaysTheyTouch) {
  struct Case {
    const char* what;
    vb::Date start, end;
    int index, count;
    const char* text;
  };
  const Case cases[] = {
      {"all day 4-5", at(2031, 3, 4), at(2031, 3, 6), 3, 2, "Trip"},
      {"to past the range", at(2031, 3, 4, 10), at(2031, 3, 11), 3, 5, "Trip     to Mar 10 \u25BA"},
      {"over the last midnight", at(2031, 3, 8, 23), at(2031, 3, 9, 1), 7, 1, "Trip     to Mar 9 \u25BA"},
      {"from before the range", at(2031, 2, 27, 9), at(2031, 3, 5, 17), 1, 4, "\u25C4 From Feb 27     Trip"},
      {"over the whole range", at(2031, 2, 27), at(2031, 3, 12), 1, 7,
       "\u25C4 From Feb 27     Trip     to Mar 12 \u25BA"},
      // An afternoon start still touches its own day.
      {"afternoon to midnight", at(2031, 3, 4, 14), at(2031, 3, 6), 3, 2, "Trip"},
      {"afternoon to past the range", at(2031, 3, 4, 14), at(2031, 3, 11), 3, 5, "Trip     to Mar 10 \u25BA"},
      {"before the range to a morning", at(2031, 2, 27, 9), at(2031, 3, 5, 10), 1, 4,
       "\u25C4 From Feb 27     Trip"},
      {"evening to morning", at(2031, 3, 4, 20), at(2031, 3, 5, 8), 3, 2, "Trip"},
      {"within one day", at(2031, 3, 5, 10), at(2031, 3, 5, 11), 4, 1, "Trip"},
      {"no length at midnight", at(2031, 3, 5), at(2031, 3, 5), 4, 1, "Trip"},
      {"end within a minute after midnight", at(2031, 3, 4, 10), at(2031, 3, 6, 0, 0, 30), 3, 2, "Trip"},
      {"end within a minute before midnight", at(2031, 3, 4, 10), at(2031, 3, 5, 23, 59, 30), 3, 2, "Trip"},
      {"first displayed day", at(2031, 3, 2), at(2031, 3, 3), 1, 1, "Trip"},
      {"last minute of the range", at(2031, 3, 8, 23, 59), at(2031, 3, 9), 7, 1, "Trip"},
      {"from before to the first morning", at(2031, 2, 27), at(2031, 3, 2, 0, 0, 30), 1, 1,
       "\u25C4 From Feb 27     Trip"},
  };
  for (const auto& c : cases) {
    std::int32_t index = -1, count = -1;
    std::string text = "Trip";
    EXPECT_TRUE(formatDateRangeText(c.start, c.end, first_, last_, index, count, text)) << c.what;
    EXPECT_EQ(index, c.index) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
  }
}

TEST_F(DateRangeTextTest, EntriesOutsideTheRangeLeaveTheOutputsAlone) {
  const struct {
    vb::Date start, end;
  } outside[] = {
      {at(2031, 2, 27), at(2031, 3, 2)},      // ends at the first displayed midnight
      {at(2031, 2, 27), at(2031, 3, 1, 12)},  // ends before the range
      {at(2031, 3, 9), at(2031, 3, 10)},      // starts the day after the last displayed day
      {at(2031, 3, 9, 8), at(2031, 3, 9, 9)},
  };
  for (const auto& c : outside) {
    std::int32_t index = -7, count = -7;
    std::string text = "Trip";
    EXPECT_FALSE(formatDateRangeText(c.start, c.end, first_, last_, index, count, text));
    EXPECT_EQ(index, -7);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(text, "Trip");
  }
}

TEST_F(DateRangeTextTest, LabelsUseTheRegionalMonthAbbreviation) {
  vb::ScopedLocale french("fr-FR");
  const std::string march = vb::localeNamed("fr-FR").monthAbbreviations[2];
  std::int32_t index = 0, count = 0;
  std::string text = "Trip";
  ASSERT_TRUE(formatDateRangeText(at(2031, 3, 4, 10), at(2031, 3, 11), first_, last_, index, count, text));
  EXPECT_EQ(text, "Trip     to " + march + " 10 \u25BA");
}

// Excel's application as the date format helper sees it.
class FakeExcel : public ExcelInternational {
 public:
  FakeExcel(std::string separator, int order) : separator_(std::move(separator)), order_(order) {}
  vb::Variant International(int index) override {
    ++calls;
    if (failing) vb::raise(vb::err::ApplicationDefined);
    if (index == xlDateSeparator) return separator_;
    if (index == xlDateOrder) return order_;
    return vb::Variant();
  }
  int calls = 0;
  bool failing = false;

 private:
  std::string separator_;
  int order_;
};

class DateFormatStringTest : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix_;
};

TEST_F(DateFormatStringTest, BuildsTheFormatFromExcelsDateOrderAndSeparator) {
  struct Case {
    const char* separator;
    int order;
    const char* expected;
  };
  const Case cases[] = {{"/", 0, "m/d/yy_W"}, {".", 1, "d.m.yy_W"}, {"-", 2, "yy-m-d_W"}};
  for (const auto& c : cases) {
    FakeExcel excel(c.separator, c.order);
    DateFormatStringCache cache;
    EXPECT_EQ(cache.get(excel), c.expected);
  }
}

TEST_F(DateFormatStringTest, TheExcelApplicationAnswersThroughItsAdapter) {
  vb::Locale isoLike = vb::currentLocale();
  isoLike.dateSeparator = "-";
  isoLike.dateOrder = vb::DateOrder::YMD;
  struct Case {
    vb::Locale locale;
    const char* expected;
  };
  const Case cases[] = {{vb::localeNamed("en-US"), "m/d/yy_W"}, {vb::localeNamed("de-DE"), "d.m.yy_W"},
                        {isoLike, "yy-m-d_W"}};
  for (const Case& c : cases) {
    vb::ScopedLocale locale(c.locale);
    excel::Application app;
    ExcelAppAdapter adapter(app);
    DateFormatStringCache cache;
    EXPECT_EQ(cache.get(adapter), c.expected);
  }
  ResetSettingsCaches();
  excel::Application app;
  app.setVersion("16.0");
  ExcelAppAdapter adapter(app);
  EXPECT_EQ(GetExcelVersion(&adapter), 16);
  ResetSettingsCaches();
}

TEST_F(DateFormatStringTest, KeepsTheFirstAnswer) {
  FakeExcel excel(".", 1);
  DateFormatStringCache cache;
  EXPECT_EQ(cache.get(excel), "d.m.yy_W");
  const int asked = excel.calls;
  FakeExcel other("/", 0);
  WriteSetting("Dayloom", "LocalSettings", "dateFormatString_here", "yyyy-mm-dd");
  EXPECT_EQ(cache.get(other), "d.m.yy_W");
  EXPECT_EQ(excel.calls, asked);
  EXPECT_EQ(other.calls, 0);
}

TEST_F(DateFormatStringTest, StoredOverrideWinsWithoutAskingExcel) {
  WriteSetting("Dayloom", "LocalSettings", "dateFormatString_here", "dd/mm/yyyy");
  FakeExcel excel(".", 1);
  DateFormatStringCache cache;
  EXPECT_EQ(cache.get(excel), "dd/mm/yyyy");
  EXPECT_EQ(excel.calls, 0);
}

TEST_F(DateFormatStringTest, FailingExcelRaisesAndTheNextCallAsksAgain) {
  FakeExcel excel(".", 1);
  excel.failing = true;
  DateFormatStringCache cache;
  try {
    cache.get(excel);
    ADD_FAILURE() << "the failure of Excel was swallowed";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), vb::err::ApplicationDefined);
  }
  excel.failing = false;
  EXPECT_EQ(cache.get(excel), "d.m.yy_W");
}

TEST_F(DateFormatStringTest, TheProcessKeepsOneFormat) {
  FakeExcel excel(".", 1), other("/", 0);
  const std::string first = getDateFormatString(excel);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(getDateFormatString(other), first);
  EXPECT_EQ(other.calls, 0);
}

}  // namespace
}  // namespace dayloom
