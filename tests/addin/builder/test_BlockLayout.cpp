// Layout steps on a copy of the monthly template: entry lines removed and added per week band, the
// flagged-cell fallback, and a title over a block of no known width.
#include <gtest/gtest.h>

#include "tests/addin/builder/BuilderFixture.h"

#include "addin/builder/BlockMarkers.h"
#include "platform/vb/Convert.h"

namespace dayloom::test {
namespace {

class BlockLayout : public BuilderTest {
 protected:
  BlockLayout() {
    creator_.unprotectAddinWorkbook();
    excel::Worksheet templ = addin_->Worksheets()("Monthly_Schedule");
    templ.setVisible(excel::xlSheetVisible);
    templ.Copy(std::nullopt, target_->Worksheets()(1));
    work_ = target_->ActiveSheet();
  }
  // The entry lines of each week band of a block, from the row markers.
  static std::vector<int> linesPerBand(const excel::Range& block) {
    std::vector<int> bands;
    for (const int m : builder::rowMarkers(block)) {
      if (m == builder::kDayMarker) bands.push_back(0);
      else if (m == builder::kLineMarker && !bands.empty()) ++bands.back();
    }
    return bands;
  }
  std::optional<excel::Worksheet> work_;
};

TEST_F(BlockLayout, LinesAreRemovedAndAddedInEveryBand) {
  struct Case {
    int remove, add;
    int expected;
  };
  const Case cases[] = {{2, 0, 3}, {0, 2, 7}, {9, 0, 0}};  // more than a band holds: all of its lines, no day row
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.remove) + " " + std::to_string(c.add));
    addin_->Worksheets()("Monthly_Schedule").Copy(std::nullopt, target_->Worksheets()(1));
    excel::Range block = target_->ActiveSheet().Range("Monthly");
    if (c.remove) creator_.removeRowsFromDefaultCalendar(c.remove, block);
    if (c.add) creator_.addRowsToDefaultCalendar(c.add, block);
    EXPECT_EQ(linesPerBand(block), std::vector<int>(6, c.expected));
    EXPECT_EQ(block.RowsCount(), 3 + 6 * (1 + c.expected));
  }
}

TEST_F(BlockLayout, FlaggedCellsFallBackToTheirValuesWhenExcelFindsNoConstants) {
  excel::Range column = work_->Range("BZ1:BZ6");
  EXPECT_FALSE(creator_.getFlaggedCells(column));
  work_->Range("BZ2").setValue(vb::Variant(1));
  work_->Range("BZ5").setValue(vb::Variant(1));
  const auto flagged = creator_.getFlaggedCells(column);
  ASSERT_TRUE(flagged);
  EXPECT_EQ(flagged->Address(), "$BZ$2,$BZ$5");
}

TEST_F(BlockLayout, ABlockOfUnknownWidthGetsNoTitleAndTheFailureIsLogged) {
  excel::Range block = work_->Range("B2:M10");  // 12 columns
  block.Cells(1, 1).setValue(vb::Variant(std::string("title")));
  creator_.MonthlyCalSetTitle(block, 3);
  EXPECT_NE(log().find("Invalid Calendar size for setting Calendar title"), std::string::npos);
  EXPECT_EQ(vb::CStr(block.Cells(1, 1).Value2()), "");
  EXPECT_FALSE(work_->Range("F2").MergeCells());
}

}  // namespace
}  // namespace dayloom::test
