#include "addin/shared/Globals_AptTable.h"

#include <gtest/gtest.h>

#include <string>

#include "SharedServicesFixture.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Limits.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace dayloom {
namespace {

class AptTableTest : public testing::SharedServicesTest {
 protected:
  ~AptTableTest() override { Shared().StyleSuffix.clear(); }
};

TEST_F(AptTableTest, StyleNames) {
  Shared().StyleSuffix = "_7";
  struct Case {
    vb::Variant kind;
    const char* want;
  };
  for (const Case& c : {Case{3, "Dayloom_Google3_7"}, Case{20, "Dayloom_Google20_7"}, Case{"3", "Dayloom_Google3_7"},
                        Case{0, "Dayloom_Google0_7"}, Case{-1, "Dayloom_Google-1_7"}, Case{25, "Dayloom_Notes_7"},
                        Case{"26", "Dayloom_Import_7"}, Case{21, "21"}, Case{24, "24"}, Case{27, "27"},
                        Case{"Team", "Team_7"}}) {
    EXPECT_EQ(AptStyleName(c.kind), c.want) << vb::CStr(c.kind);
  }
}

TEST_F(AptTableTest, FilledArrays) {
  EXPECT_TRUE(IsFilledArray(vb::Variant(vb::Array(1, 1))));
  EXPECT_TRUE(IsFilledArray(vb::Variant(vb::Array(1, 3, 1, 13))));
  EXPECT_FALSE(IsFilledArray(vb::Variant(vb::Array(0, 0))));
  EXPECT_FALSE(IsFilledArray(vb::Variant(vb::Array())));
  EXPECT_FALSE(IsFilledArray(vb::Variant()));
  EXPECT_FALSE(IsFilledArray(vb::Variant(5)));
}

TEST_F(AptTableTest, ShrinkKeepsEverythingButTheOccurrenceKey) {
  vb::Array source(1, 500, 1, 13);
  for (long r = 1; r <= 500; ++r)
    for (long c = 1; c <= 13; ++c) source(r, c) = vb::Variant(r * 100 + c);
  const vb::Variant table(source);
  const vb::Variant small = ShrinkAptArray(table, 3);
  ASSERT_EQ(small.array().UBound(1), 3);
  ASSERT_EQ(small.array().UBound(2), 13);
  for (long r = 1; r <= 3; ++r)
    for (long c = 1; c <= 13; ++c)
      EXPECT_EQ(small.array()(r, c), c == 7 ? vb::Variant(std::string()) : source(r, c)) << r << "," << c;
  EXPECT_EQ(table.array()(1, 7).numberValue(), 107) << "the source stays";
  EXPECT_NE(vb::errorNumberOf([&] { ShrinkAptArray(table, 501); }), 0);
  EXPECT_NE(vb::errorNumberOf([&] { ShrinkAptArray(vb::Variant(), 1); }), 0);
}

TEST_F(AptTableTest, TablesStartBoundedGrowAndStopWithALoggedError) {
  EXPECT_EQ(AptTableReserveRows(369), 369);
  EXPECT_EQ(AptTableReserveRows(5'000'000), kAptTableReservedRowsMax);

  vb::Array table(1, AptTableReserveRows(2), 1, 13);
  table(2, 2) = "kept";
  ASSERT_TRUE(EnsureAptTableRow(table, 3, "test"));
  EXPECT_GE(table.UBound(1), 3);
  EXPECT_EQ(table.UBound(2), 13);
  EXPECT_EQ(table(2, 2).stringValue(), "kept");

  EXPECT_FALSE(EnsureAptTableRow(table, kAptTableRowsMax + 1, "ReadFeed"));
  EXPECT_TRUE(logged("1000000 rows"));
  EXPECT_TRUE(logged("ReadFeed"));
  EXPECT_EQ(table(2, 2).stringValue(), "kept");
}

TEST_F(AptTableTest, AllDayEntries) {
  vb::Array t(1, 4, 1, 13);
  t(1, 1) = 45000.0, t(1, 5) = 45001.0;  // midnight to midnight
  t(2, 1) = 45000.0, t(2, 5) = 45000.5;
  t(3, 1) = 45000.25, t(3, 5) = 45001.0;
  t(4, 1) = 45000.0;  // no end
  const vb::Variant table(t);
  EXPECT_TRUE(IsAllDayApt(table, 1));
  EXPECT_FALSE(IsAllDayApt(table, 2));
  EXPECT_FALSE(IsAllDayApt(table, 3));
  EXPECT_TRUE(IsAllDayApt(table, 4));
  t(4, 1) = "noon";
  EXPECT_NE(vb::errorNumberOf([&] { IsAllDayApt(vb::Variant(t), 4); }), 0);
}

TEST_F(AptTableTest, FontSizes) {
  struct Case {
    double scale;
    float want;
  };
  for (const Case& c : {Case{0.4, 9}, Case{0.5, 8.5}, Case{1, 8}, Case{1.25, 7.5}, Case{2, 7}, Case{2.9, 6.5},
                        Case{3.5, 6}, Case{4.5, 5.5}, Case{5, 5}, Case{40, 5}}) {
    EXPECT_EQ(FontSizeForScale(c.scale), c.want) << c.scale;
  }
  for (const auto& [stored, want] : std::vector<std::pair<std::string, float>>{
           {"", 8.0f}, {"10", 10.0f}, {"10.5", 10.5f}, {"10.9", 10.5f}, {"9.25", 9.5f}}) {
    WriteSetting("Dayloom", "FormCommon", "ComboFontSizeE", stored);
    EXPECT_EQ(AptFontSize(1), want) << stored;
  }
  {
    vb::ScopedLocale german("de-DE");  // "," is the decimal mark there
    WriteSetting("Dayloom", "FormCommon", "ComboFontSizeE", "10.9");
    EXPECT_EQ(AptFontSize(1), 10.5f);
  }
  WriteSetting("Dayloom", "FormCommon", "ComboFontSizeE", "big");
  EXPECT_EQ(vb::errorNumberOf([] { AptFontSize(1); }), vb::err::TypeMismatch);
}

TEST_F(AptTableTest, ICalRowEstimates) {
  std::string threeEvents;
  for (int i = 0; i < 3; ++i) threeEvents += "BEGIN:VEVENT\r\nSUMMARY:x\r\n" + std::string(i == 0 ? "RRULE:FREQ=DAILY\r\n" : "") + "END:VEVENT\r\n";
  std::string sixteen;
  for (int i = 0; i < 6; ++i) sixteen += "RRULE:FREQ=WEEKLY\n";
  for (int i = 0; i < 10; ++i) sixteen += "SUMMARY:y\n";
  struct Case {
    std::string text;
    std::int32_t want;
  };
  for (const Case& c : {Case{threeEvents, 735}, Case{"", 366}, Case{"rrule summary", 366}, Case{sixteen, 5866},
                        Case{std::string(55, 'x') + "RRULESUMMARYRRULE", 366 * 2 + 1 + 366}}) {
    EXPECT_EQ(EstimateICalRowCount(c.text), c.want) << c.text.substr(0, 40);
  }
  std::string many;
  for (int i = 0; i < 60; ++i) many += "RRULE";
  EXPECT_EQ(EstimateICalRowCount(many), 366 * 60) << "20000 and above get no margin";
}

TEST_F(AptTableTest, ICalEstimateOutgrowingThirtyTwoBitsGivesTheFallback) {
  // 5,900,000 RRULEs count past 2^31 rows.
  std::string text;
  text.reserve(5'900'000 * 5);
  for (int i = 0; i < 5'900'000; ++i) text += "RRULE";
  EXPECT_EQ(EstimateICalRowCount(text), 5'000'000);
}

}  // namespace
}  // namespace dayloom
