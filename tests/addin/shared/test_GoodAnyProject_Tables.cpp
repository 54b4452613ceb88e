#include "addin/shared/GoodAnyProject_Tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"

using namespace dayloom;
using vb::Variant;

namespace {

// A rows × columns table from 1 whose cell (r, c) holds the text "r.c".
vb::Array numbered(long rows, long columns, long lower = 1) {
  vb::Array table(lower, rows, lower, columns);
  for (long r = lower; r <= rows; ++r)
    for (long c = lower; c <= columns; ++c) table(r, c) = Variant(std::to_string(r) + "." + std::to_string(c));
  return table;
}

vb::Array listOf(std::initializer_list<Variant> items) {
  vb::Array list(1, static_cast<long>(items.size()));
  long k = 1;
  for (const Variant& item : items) list(k++) = item;
  return list;
}

TEST(TableFillColumn, WritesTheHeaderThenTheListBelowIt) {
  Variant table(vb::Array(1, 5, 1, 3));
  fillArrayColumn(table, 2, Variant(listOf({Variant(1), Variant(2), Variant(3)})), "Subject");
  const vb::Array& t = table.array();
  EXPECT_EQ(t(1, 2), Variant("Subject"));
  EXPECT_EQ(t(2, 2), Variant(1));
  EXPECT_EQ(t(3, 2), Variant(2));
  EXPECT_EQ(t(4, 2), Variant(3));
  EXPECT_TRUE(t(5, 2).isEmpty());
  EXPECT_TRUE(t(2, 1).isEmpty() && t(2, 3).isEmpty());
}

TEST(TableFillColumn, WithoutAHeaderTheListStartsInRowOne) {
  Variant table(vb::Array(1, 5, 1, 3));
  Variant& result = fillArrayColumn(table, 2, Variant(listOf({Variant("a"), Variant("b"), Variant("c")})), "");
  EXPECT_EQ(&result, &table);
  EXPECT_EQ(table.array()(1, 2), Variant("a"));
  EXPECT_EQ(table.array()(3, 2), Variant("c"));
  EXPECT_TRUE(table.array()(4, 2).isEmpty());
}

TEST(TableFillColumn, AnEmptyListOrOneOfUpperBoundZeroOnlySetsTheHeader) {
  for (const Variant& source : {Variant(vb::Array()), Variant(vb::Array(0, 0)), Variant("not a list"), Variant()}) {
    Variant table(vb::Array(1, 3, 1, 2));
    fillArrayColumn(table, 1, source, "H");
    EXPECT_EQ(table.array()(1, 1), Variant("H"));
    for (long r = 2; r <= 3; ++r) EXPECT_TRUE(table.array()(r, 1).isEmpty()) << vb::TypeName(source);
  }
}

TEST(TableFillColumn, ElementsPastTheTableEndAreSkipped) {
  Variant table(vb::Array(1, 3, 1, 2));
  vb::Array list(0, 5);
  list(0) = Variant("never read");
  for (long k = 1; k <= 5; ++k) list(k) = Variant(k * 10);
  EXPECT_NO_THROW(fillArrayColumn(table, 2, Variant(list), "H"));
  EXPECT_EQ(table.array()(2, 2), Variant(10));
  EXPECT_EQ(table.array()(3, 2), Variant(20));
}

TEST(TableFillColumn, OnlyAFailingHeaderStoreReachesTheCaller) {
  Variant table(vb::Array(1, 3, 1, 2));
  EXPECT_THROW(fillArrayColumn(table, 7, Variant(listOf({Variant(1)})), "H"), vb::Error);
  EXPECT_NO_THROW(fillArrayColumn(table, 7, Variant(listOf({Variant(1)})), ""));
  Variant notATable("text");
  EXPECT_THROW(fillArrayColumn(notATable, 1, Variant(), "H"), vb::Error);
}

class TableSubSet : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBox = SetMessageBoxFunction([this](const std::string& prompt, int buttons, const std::string& title,
                                               const std::string&, int) {
      shown.push_back(prompt);
      EXPECT_EQ(buttons, 16);  // critical stop, OK only
      EXPECT_EQ(title, "Dayloom");
      return 1;
    });
    WriteSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
  }
  void TearDown() override { SetMessageBoxFunction(previousBox); }

  win::ScopedPrefix prefix;
  std::vector<std::string> shown;
  MessageBoxFunction previousBox;
  const std::string outOfRange = vb::errorText(vb::err::SubscriptOutOfRange);
};

TEST_F(TableSubSet, ZeroCountsReachTheEndAndAreHandedBack) {
  const Variant source(numbered(10, 4));
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  const Variant block = Array_SubSet(source, 3, 2, rows, columns, true);
  EXPECT_EQ(rows, 8);
  EXPECT_EQ(columns, 3);
  ASSERT_TRUE(block.isArray());
  const vb::Array& b = block.array();
  EXPECT_EQ(b.LBound(1), 1);
  EXPECT_EQ(b.UBound(1), 8);
  EXPECT_EQ(b.LBound(2), 1);
  EXPECT_EQ(b.UBound(2), 3);
  EXPECT_EQ(b(1, 1), Variant("3.2"));
  EXPECT_EQ(b(8, 3), Variant("10.4"));
}

TEST_F(TableSubSet, GivenCountsCutAnInnerBlock) {
  std::int32_t rows = 2;
  std::int32_t columns = 2;
  const Variant block = Array_SubSet(Variant(numbered(10, 4)), 4, 3, rows, columns, true);
  ASSERT_TRUE(block.isArray());
  EXPECT_EQ(block.array().UBound(1), 2);
  EXPECT_EQ(block.array()(1, 1), Variant("4.3"));
  EXPECT_EQ(block.array()(2, 2), Variant("5.4"));
}

TEST_F(TableSubSet, ASourceFromZeroGivesAResultFromZeroWithRowAndColumnZeroEmpty) {
  std::int32_t rows = 2;
  std::int32_t columns = 2;
  const Variant block = Array_SubSet(Variant(numbered(3, 3, 0)), 0, 0, rows, columns, true);
  ASSERT_TRUE(block.isArray());
  const vb::Array& b = block.array();
  EXPECT_EQ(b.LBound(1), 0);
  EXPECT_EQ(b.UBound(1), 2);
  EXPECT_EQ(b(1, 1), Variant("0.0"));
  EXPECT_EQ(b(2, 2), Variant("1.1"));
  EXPECT_TRUE(b(0, 0).isEmpty() && b(0, 2).isEmpty() && b(2, 0).isEmpty());
}

TEST_F(TableSubSet, ABlockOutsideTheSourceGivesTheDescriptionText) {
  struct Case {
    const char* name;
    Variant source;
    std::int32_t firstRow, firstColumn, rows, columns;
  };
  const Case cases[] = {
      {"rows 11 to 13 do not exist", Variant(numbered(10, 4)), 9, 1, 5, 4},
      {"column 5 does not exist", Variant(numbered(10, 4)), 1, 2, 2, 4},
      {"row 0 does not exist", Variant(numbered(10, 4)), 0, 1, 2, 2},
      {"first row past the end", Variant(numbered(10, 4)), 12, 1, 0, 0},
      {"a block of two billion rows", Variant(numbered(10, 4)), 1, 1, 2000000000, 4},
      {"one dimension", Variant(listOf({Variant(1), Variant(2)})), 1, 1, 1, 1},
  };
  for (Case c : cases) {
    const Variant result = Array_SubSet(c.source, c.firstRow, c.firstColumn, c.rows, c.columns, true);
    EXPECT_EQ(result, Variant(outOfRange)) << c.name;
  }
  std::int32_t one = 1;
  std::int32_t alsoOne = 1;
  EXPECT_EQ(Array_SubSet(Variant("text"), 1, 1, one, alsoOne, true), Variant(vb::errorText(vb::err::TypeMismatch)));
  EXPECT_TRUE(shown.empty());
}

TEST_F(TableSubSet, UnlessSilentTheFailureIsShownInTheInterfaceLanguage) {
  struct Case {
    const char* language;
    std::string prompt;
  };
  const Case cases[] = {
      {"1", "Error running Array_SubSet:\n" + outOfRange},
      {"2", "Error ejecutando Array_SubSet: \n" + outOfRange},
      {"3", "Error ejecutando Array_SubSet: \n" + outOfRange},  // no Portuguese text: the Spanish one
      {"4", "Error running Array_SubSet:\n" + outOfRange},      // no French text: the English one
  };
  for (const Case& c : cases) {
    WriteSetting("Dayloom", "FormCalOptions", "LanguageValue", c.language);
    shown.clear();
    std::int32_t rows = 5;
    std::int32_t columns = 4;
    EXPECT_EQ(Array_SubSet(Variant(numbered(10, 4)), 9, 1, rows, columns, false), Variant(outOfRange));
    EXPECT_EQ(shown, std::vector<std::string>{c.prompt}) << "language " << c.language;
  }
}

TEST(TableTrim, DropsEmptyTrailingRowsOnly) {
  vb::Array table = numbered(6, 3);
  for (long c = 1; c <= 3; ++c) {
    table(5, c) = Variant("");
    table(6, c) = Variant();
  }
  table(3, 2) = Variant("");  // an empty row inside stays
  const Variant trimmed = trimEmptyTrailingRows(Variant(table));
  ASSERT_TRUE(trimmed.isArray());
  EXPECT_EQ(trimmed.array().UBound(1), 4);
  EXPECT_EQ(trimmed.array().UBound(2), 3);
  EXPECT_EQ(trimmed.array()(4, 3), Variant("4.3"));
}

TEST(TableTrim, ZeroAndFalseAreNotEmpty) {
  vb::Array table(1, 4, 1, 2);
  table(1, 1) = Variant("a");
  table(2, 2) = Variant(0);
  table(3, 1) = Variant(false);
  const Variant trimmed = trimEmptyTrailingRows(Variant(table));
  ASSERT_TRUE(trimmed.isArray());
  EXPECT_EQ(trimmed.array().UBound(1), 3);
}

TEST(TableTrim, AFullOrWhollyEmptyTableComesBackWhole) {
  const Variant full(numbered(3, 2));
  EXPECT_EQ(trimEmptyTrailingRows(full), full);
  const Variant empty(vb::Array(1, 4, 1, 2));
  EXPECT_EQ(trimEmptyTrailingRows(empty), empty);
}

TEST(TableTrim, NotATableGivesNothingAndACellWithoutTextFailsInTheCaller) {
  EXPECT_TRUE(trimEmptyTrailingRows(Variant("text")).isEmpty());
  EXPECT_TRUE(trimEmptyTrailingRows(Variant(listOf({Variant(1)}))).isEmpty());
  vb::Array table(1, 2, 1, 1);
  table(2, 1) = Variant::null();
  EXPECT_THROW(trimEmptyTrailingRows(Variant(table)), vb::Error);
}

}  // namespace
