// Column widths in points: the correction loop on a gauge that answers as told, and the real sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "addin/builder/ColumnWidthPoints.h"
#include "platform/excel/Application.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Error.h"
#include "tests/addin/holidays/HolidayTestSupport.h"

namespace dayloom::test {
namespace {

using builder::ColumnGauge;
using builder::fitColumnWidth;

// Answers each reading with the next of its ratios to the wanted width (the last one repeats) and
// keeps every width it was given; it refuses the setting numbered refuseAt.
class ScriptedGauge final : public ColumnGauge {
 public:
  ScriptedGauge(float wanted, std::vector<float> ratios, std::size_t refuseAt = 0)
      : wanted_(wanted), ratios_(std::move(ratios)), refuseAt_(refuseAt) {}
  void setColumnWidth(float characters) override {
    if (settings.size() + 1 == refuseAt_) vb::raise(1004, "Unable to set the ColumnWidth property of the Range class");
    settings.push_back(characters);
  }
  float width() const override {
    const std::size_t i = std::min(reads_++, ratios_.size() - 1);
    return wanted_ * ratios_[i];
  }
  std::vector<float> settings;

 private:
  float wanted_;
  std::vector<float> ratios_;
  std::size_t refuseAt_;
  mutable std::size_t reads_ = 0;
};

using ColumnWidthFitting = HolidayPrefixTest;

TEST_F(ColumnWidthFitting, CorrectsTheFactorByTheMeasuredError) {
  struct Case {
    const char* what;
    std::vector<float> ratios;
    std::size_t settings;
    float secondOverFirst;  // 0: no second setting
  };
  const Case cases[] = {
      {"within 3 % at once", {1.02f}, 1, 0},
      {"10 % too narrow", {0.9f, 1.0f}, 2, 1.1f},
      {"10 % too wide", {1.1f, 1.0f}, 2, 0.9f},
      {"far too wide keeps a positive factor", {2.5f, 1.0f}, 2, 0.5f},
      {"still 5 % off after seven", {0.95f}, 7, 1.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedGauge gauge(200, c.ratios);
    fitColumnWidth(gauge, 200);
    ASSERT_EQ(gauge.settings.size(), c.settings);
    EXPECT_FLOAT_EQ(gauge.settings[0], 0.177778f * 200);
    if (c.secondOverFirst > 0) {
      EXPECT_NEAR(gauge.settings[1] / gauge.settings[0], c.secondOverFirst, 1e-5);
    }
  }
  EXPECT_EQ(log().find("SetColumnWidth"), std::string::npos);
}

TEST_F(ColumnWidthFitting, ARefusedSettingIsReportedAndTheLastWidthStays) {
  ScriptedGauge refusing(200, {0.5f}, 3);
  fitColumnWidth(refusing, 200);
  EXPECT_EQ(refusing.settings.size(), 2u);
  EXPECT_NE(log().find("ERR: SetColumnWidth error: Unable to set the ColumnWidth property of the Range class"), std::string::npos)
      << log();

  // The error is measured against the wanted width: nothing is set for none.
  ScriptedGauge nothingWanted(0, {1.0f});
  fitColumnWidth(nothingWanted, 0);
  EXPECT_TRUE(nothingWanted.settings.empty());
  EXPECT_NE(log().find("ERR: SetColumnWidth error: Division by zero"), std::string::npos) << log();
}

class ColumnWidthOnASheet : public HolidayPrefixTest {
 protected:
  excel::Application app_;
  excel::Workbook& book_ = app_.Workbooks().Add();
  excel::Worksheet sheet_ = book_.ActiveSheet();
};

TEST_F(ColumnWidthOnASheet, ReachesTheWantedPointsInEachFont) {
  struct Case {
    const char* font;
    double size;
    float points;
  };
  const Case cases[] = {{"Calibri", 11, 30}, {"Calibri", 11, 485}, {"Arial", 20, 90}, {"Courier New", 8, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.points));
    book_.Styles()("Normal").Font().setName(c.font);
    book_.Styles()("Normal").Font().setSize(c.size);
    const excel::Range column = sheet_.Range("C4:D9");
    builder::SetColumnWidth(column, c.points);
    EXPECT_NEAR(sheet_.Range("C1").Width(), c.points, 0.03 * c.points);
    EXPECT_EQ(sheet_.Range("D1").ColumnWidth(), sheet_.Range("C1").ColumnWidth());  // every column of the range
  }
  EXPECT_EQ(sheet_.Range("E1").ColumnWidth(), sheet_.Range("A1").ColumnWidth());
}

// A measuring column as wide as a run of columns, to the pixel, whatever the sheet's font.
TEST_F(ColumnWidthOnASheet, MatchesTheWidthOfOtherColumnsToThePixel) {
  struct Case {
    const char* font;
    double size;
    double left, right;  // the widths of the two columns matched, in characters
  } cases[] = {{"Calibri", 11, 3.3, 9.5}, {"Arial", 10, 2.71, 14}, {"Arial Narrow", 8, 0.5, 30}, {"Courier New", 12, 12, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.left) + "+" + std::to_string(c.right));
    book_.Styles()("Normal").Font().setName(c.font);
    book_.Styles()("Normal").Font().setSize(c.size);
    sheet_.Range("B1").setColumnWidth(c.left);
    sheet_.Range("C1").setColumnWidth(c.right);
    const double target = sheet_.Range("B1:C1").Width();
    builder::matchColumnWidth(sheet_.Range("F3"), target);
    EXPECT_NEAR(sheet_.Range("F1").Width(), target, 0.375);
    EXPECT_EQ(sheet_.Range("G1").ColumnWidth(), sheet_.Range("A1").ColumnWidth());  // only the first column
  }
}

TEST_F(ColumnWidthOnASheet, AWidthBeyondWhatTheSheetTakesIsReported) {
  const double before = sheet_.Range("B1").ColumnWidth();
  builder::SetColumnWidth(sheet_.Range("B2"), 2000);  // 355 characters; a sheet takes 255 at most
  EXPECT_EQ(sheet_.Range("B1").ColumnWidth(), before);
  EXPECT_NE(log().find("ERR: SetColumnWidth error: Unable to set the ColumnWidth property of the Range class"), std::string::npos)
      << log();
}

}  // namespace
}  // namespace dayloom::test
