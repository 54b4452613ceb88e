#include <gtest/gtest.h>

#include "platform/excel/Address.h"

namespace excel {
namespace {

TEST(AddressTest, ColumnLettersRoundTripAcrossLetterCounts) {
  struct Case {
    int column;
    const char* letters;
  };
  for (const Case& c : {Case{1, "A"}, Case{26, "Z"}, Case{27, "AA"}, Case{52, "AZ"}, Case{53, "BA"},
                        Case{702, "ZZ"}, Case{703, "AAA"}, Case{16384, "XFD"}}) {
    EXPECT_EQ(columnLetters(c.column), c.letters) << c.column;
    EXPECT_EQ(columnNumber(c.letters), c.column) << c.letters;
  }
  EXPECT_EQ(columnNumber("xfd"), 16384);
  EXPECT_EQ(columnNumber("XFE"), 0);
  EXPECT_EQ(columnNumber("AAAA"), 0);
  EXPECT_EQ(columnNumber("A1"), 0);
  EXPECT_EQ(columnLetters(0), "");
  EXPECT_EQ(columnLetters(16385), "");
}

TEST(AddressTest, ParsesCellAddressesAndRefusesOthers) {
  EXPECT_EQ(parseCellAddress("B3"), (CellAddress{3, 2}));
  EXPECT_EQ(parseCellAddress("$xfd$1048576"), (CellAddress{1048576, 16384}));
  for (const char* bad : {"", "B", "3", "B0", "B03", "B1048577", "XFE1", "B3C", "$$B3", "B$"})
    EXPECT_FALSE(parseCellAddress(bad)) << bad;
}

TEST(AddressTest, ParsesRangesWholeColumnsAndRows) {
  EXPECT_EQ(parseRangeAddress("B2:A1"), (RangeRef{{1, 1}, {2, 2}}));
  EXPECT_EQ(parseRangeAddress("C:A"), RangeRef::columns(1, 3));
  EXPECT_EQ(parseRangeAddress("$2:$5"), RangeRef::rows(2, 5));
  EXPECT_FALSE(parseRangeAddress("A:1"));
  EXPECT_FALSE(parseRangeAddress("A1:B"));
  EXPECT_FALSE(parseRangeAddress("A1:B2:C3"));
}

TEST(AddressTest, WritesAddressesAsRangeAddressDoes) {
  EXPECT_EQ(RangeRef::cell({3, 2}).address(), "$B$3");
  EXPECT_EQ((RangeRef{{1, 1}, {2, 2}}).address(false, false), "A1:B2");
  EXPECT_EQ(RangeRef::columns(1, 3).address(), "$A:$C");
  EXPECT_EQ(RangeRef::rows(2, 2).address(), "$2:$2");
  EXPECT_EQ(RangeRef::columns(1, kMaxColumns).address(), "$1:$1048576");
  EXPECT_EQ(toA1({10, 28}, true, false), "AB$10");
}

TEST(AddressTest, IntersectionOfRanges) {
  RangeRef a{{1, 1}, {5, 5}}, b{{4, 4}, {9, 9}}, c{{6, 6}, {7, 7}};
  EXPECT_EQ(a.intersection(b), (RangeRef{{4, 4}, {5, 5}}));
  EXPECT_FALSE(a.intersects(c));
  EXPECT_TRUE(RangeRef::columns(2, 2).contains({1048576, 2}));
}

}  // namespace
}  // namespace excel
