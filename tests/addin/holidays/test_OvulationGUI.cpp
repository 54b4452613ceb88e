// Ovulation shading on a small sheet of day cells, on the test clock, with a recording message box.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "addin/holidays/OvulationGUI.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Application.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Paths.h"
#include "tests/addin/holidays/HolidayTestSupport.h"

namespace dayloom::test {
namespace {

vb::Date march(int d) { return vb::DateSerial(2024, 3, d); }
constexpr long kFlow[] = {10859493, 10333411, 11451112, 12700397, 14015475};
constexpr long kFertile[] = {16774138, 16771062, 16764396, 16758756, 16753628, 16764396, 16774138};
constexpr long kWhite = 0xFFFFFF;

// March 2024 as day blocks of two rows in row pairs 2-3, 4-5 ... of column B; the row above each
// block's first row is the previous block's second row, so each day owns its own top row.
class Ovulation : public HolidayPrefixTest {
 protected:
  Ovulation() {
    for (int d = 1; d <= 31; ++d) days_.emplace(IntText(vb::Variant(march(d))), sheet_.Cells(3 * d + 1, 2).Resize(2, 2));
    previous_ = SetMessageBoxFunction([this](const std::string& prompt, int, const std::string&, const std::string&, int) {
      prompts_.push_back(prompt);
      return 1;
    });
  }
  ~Ovulation() override { SetMessageBoxFunction(previous_); }
  void inputs(const char* lastPeriod, const char* cycle, const char* flow, const char* luteal = "14") {
    set("FormOvulation", "LabelLastODate", lastPeriod);
    set("FormOvulation", "TextDuration", cycle);
    set("FormOvulation", "TextDisDuration", flow);
    set("FormOvulation", "TextLeteal", luteal);
  }
  long dayRow(int d, bool above) {
    excel::Range block = sheet_.Cells(3 * d + 1, 2);
    return vb::CLng((above ? block.Offset(-1, 0) : block).Interior().Color());
  }

  vb::ScopedManualClock clock_{march(10) + 0.5};
  excel::Application app_;
  excel::Worksheet sheet_ = app_.Workbooks().Add().ActiveSheet();
  OvulationDayTargets days_;
  std::vector<std::string> prompts_;
  MessageBoxFunction previous_;
  OvulationGUI ovulation_;
};

TEST_F(Ovulation, TheWorkedMarchExample) {
  inputs("3/1/2024", "28", "5");
  ovulation_.addOvulationShading(days_, true, march(1), march(31), "excel");
  EXPECT_TRUE(prompts_.empty());
  for (int d = 1; d <= 5; ++d) EXPECT_EQ(dayRow(d, true), kFlow[d - 1]) << d;
  for (int d = 29; d <= 31; ++d) EXPECT_EQ(dayRow(d, true), kFlow[d - 29]) << d;
  for (int d = 11; d <= 17; ++d) EXPECT_EQ(dayRow(d, true), kFertile[d - 11]) << d;
  EXPECT_EQ(dayRow(6, true), kWhite);
  EXPECT_EQ(dayRow(20, true), kWhite);
  EXPECT_EQ(dayRow(1, false), kWhite);  // the block itself stays as it was
}

TEST_F(Ovulation, FlowDaysPastTheRampTakeItsLastColourAndFertileDaysWinOverlaps) {
  inputs("3/1/2024", "12", "6", "10");  // ovulation on 3 March: window 27 February to 4 March
  ovulation_.addOvulationShading(days_, false, march(1), march(10), "EXCEL");
  EXPECT_EQ(dayRow(5, false), kFertile[6]);
  EXPECT_EQ(dayRow(6, false), kFlow[4]);
  EXPECT_EQ(dayRow(1, false), kFertile[2]);
}

TEST_F(Ovulation, MissingOrStaleInputsShowTheMessageAndPaintNothing) {
  struct Case {
    const char *last, *cycle, *flow;
    bool message;
  };
  const Case cases[] = {{"3/1/2024", "28", "0", true},
                        {"3/1/2024", "0", "5", true},
                        {"10/11/2023", "28", "5", true},    // 151 days before today
                        {"10/12/2023", "28", "5", false}};  // exactly 150: accepted
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last + std::string(" ") + c.cycle + " " + c.flow);
    prompts_.clear();
    inputs(c.last, c.cycle, c.flow);
    ovulation_.addOvulationShading(days_, true, march(1), march(2), "Excel");
    EXPECT_EQ(prompts_.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_NE(prompts_.front().find("Ovulation has not been Setup"), std::string::npos);
      EXPECT_EQ(dayRow(1, true), kWhite);
    }
  }
}

// Nothing saved yet: each input takes its default (the date 0, no cycle, no flow), so a build asking for
// the shading gets the not-set-up message, not an error.
TEST_F(Ovulation, NothingSavedShowsTheMessageAndLogsNoError) {
  ovulation_.addOvulationShading(days_, true, march(1), march(2), "Excel");
  ASSERT_EQ(prompts_.size(), 1u);
  EXPECT_NE(prompts_.front().find("Ovulation has not been Setup"), std::string::npos);
  std::ifstream in(win::windowsToHost(LogFilePath()), std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(log.find("AddholM"), std::string::npos) << log;
}

// A typed cycle below one day used to keep the passes on the same day for ever.
TEST_F(Ovulation, ACycleBelowOneDayEnds) {
  inputs("3/1/2024", "-3", "2");
  set("FormOvulation", "CheckShowFertile", "0");
  ovulation_.addOvulationShading(days_, true, march(1), march(4), "Excel");
  for (int d = 1; d <= 4; ++d) EXPECT_EQ(dayRow(d, true), kFlow[0]) << d;  // a new cycle every day
  EXPECT_EQ(dayRow(5, true), kWhite);
}

TEST_F(Ovulation, OtherHostsAreLeftAlone) {
  inputs("3/1/2024", "28", "5");
  ovulation_.addOvulationShading(days_, true, march(1), march(31), "WORD");
  EXPECT_EQ(dayRow(1, true), kWhite);
  EXPECT_EQ(ovulation_.generic("anything"), "");
}

}  // namespace
}  // namespace dayloom::test
