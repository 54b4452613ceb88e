// The day-cell writer: time texts in the six styles, and where entries land in a built month.
#include <gtest/gtest.h>

#include <algorithm>

#include "addin/builder/XLCalendar_OncePerCal.h"
#include "tests/addin/builder/BuilderFixture.h"

#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"

namespace dayloom::test {
namespace {

vb::Date day(int y, int m, int d) { return vb::DateSerial(y, m, d); }

using DayCellWriter = BuilderTest;

TEST_F(DayCellWriter, TimeTextsFollowTheChosenStyle) {
  struct Case {
    const char* style;
    const char* nine;
    const char* nineThirtyPm;
  };
  const Case cases[] = {{"1p", "9a", "9:30p"},        {"1pm", "9am", "9:30pm"}, {"1:00p", "9:00a", "9:30p"},
                        {"1:00pm", "9:00am", "9:30pm"}, {"1:00", "9:00 ", "9:30 "}, {"13:00", "9:00", "21:30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    set("FormCommon", "ComboTimeFormatE", c.style);
    XLCalendar_OncePerCal writer;
    EXPECT_EQ(writer.timeText(day(2026, 2, 3) + 9.0 / 24, 0, false), c.nine);
    EXPECT_EQ(writer.timeText(day(2026, 2, 3) + 21.5 / 24, 0, true), c.nineThirtyPm);
  }
}

TEST_F(DayCellWriter, EndTimesAndAllDayEntries) {
  XLCalendar_OncePerCal writer;
  EXPECT_EQ(writer.timeText(day(2026, 2, 3), 2.0 / 24, true), "12a-2a");
  EXPECT_EQ(writer.timeText(day(2026, 2, 3), 2.0 / 24, false), "12a");
  EXPECT_EQ(writer.timeText(day(2026, 2, 3), 1, true), "");
  EXPECT_EQ(writer.timeText(day(2026, 2, 3) + 0.5, 0, true), "12p");  // no length: the start only
}

class Placement : public BuilderTest {
 protected:
  std::string text(const char* at) { return vb::CStr(target_->ActiveSheet().Range(at).Value2()); }
  std::string merged(const char* at) { return target_->ActiveSheet().Range(at).MergeArea().Address(false, false); }
};

// March 2026 with weeks from Monday: 1 March is the first band's Sunday, the last column.
TEST_F(Placement, AnEntryAcrossWeekBandsTakesTheSameLineInEach) {
  useApts({apt(day(2026, 3, 1), "Fair", 3), apt(day(2026, 3, 30) + 15.0 / 24, "Conference", 3)}, 1);
  MonthlyCalendarOptions o;
  o.Size = 3;
  o.StartMonday = true;
  ASSERT_TRUE(build(day(2026, 3, 1), o));
  saveCalendar("march-across-weeks");
  EXPECT_EQ(text("N5"), "Fair");
  EXPECT_EQ(merged("N5"), "N5:O5");
  EXPECT_EQ(text("B9"), "Fair");
  EXPECT_EQ(merged("B9"), "B9:E9");
  // The month ends on the 31st: the entry shows two days and says where it goes on.
  const std::string conference = text("B25");
  EXPECT_EQ(conference.rfind("3p Conference", 0), 0u) << conference;
  EXPECT_NE(conference.find("to Apr 2"), std::string::npos) << conference;
  EXPECT_EQ(merged("B25"), "B25:E25");
}

// Each entry's line is as tall as the entry's text needs when wrapped in the merged day cell it
// stands in, in its own font: texts of many lengths around a line's end, in a busy month (eight to
// a day, lines added) and a quiet one (one a day, spare lines dropped).
TEST_F(Placement, EveryEntryLineHoldsAllItsWrappedText) {
  const std::vector<std::string> words{"2p", "Call", "with", "bank", "(overlaps", "dentist)", "and", "lunch", "after", "it"};
  std::vector<std::string> texts;
  for (int n = 4; n <= 10 && texts.size() < 32; ++n)
    for (int tail = 1; tail <= 6 && texts.size() < 32; ++tail) {
      std::string t;
      for (int w = 0; w < n; ++w) t += (w ? " " : "") + words[static_cast<std::size_t>(w)];
      texts.push_back(t + " " + std::string(static_cast<std::size_t>(tail), 'x'));
    }
  struct Case {
    const char* what;
    int perDay;
  } cases[] = {{"busy", 8}, {"quiet", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Tuesdays of February 2026 (eight a day), or every day from 1 February (one a day).
    std::vector<Apt> rows;
    for (std::size_t i = 0; i < texts.size(); ++i)
      rows.push_back(apt(c.perDay == 8 ? day(2026, 2, 3 + 7 * static_cast<int>(i / 8)) : day(2026, 2, 1 + static_cast<int>(i % 28)),
                         texts[i], 1));
    if (c.perDay == 1) rows.resize(28);
    useApts(rows, c.perDay);
    excel::Worksheet out = target_->Worksheets().Add();
    MonthlyCalendarOptions o;
    o.Size = 3;
    ASSERT_TRUE(build(day(2026, 2, 1), o));
    excel::Worksheet scratch = target_->Worksheets().Add();
    excel::Range gauge = scratch.Range("B2");
    std::size_t checked = 0;
    for (long r = 1; r <= 60; ++r)
      for (long col = 2; col <= 14; col += 2) {
        const excel::Range cell = out.Cells(r, col);  // a day's first column
        const std::string shown = vb::CStr(cell.Value2());
        if (std::find(texts.begin(), texts.end(), shown) == texts.end()) continue;
        const excel::Range area = cell.MergeArea();
        // The gauge column as wide as the area, to the pixel.
        double lo = 0, hi = 255;
        for (int i = 0; i < 40; ++i) {
          const double mid = (lo + hi) / 2;
          gauge.EntireColumn().setColumnWidth(mid);
          (gauge.Width() < area.Width() ? lo : hi) = mid;
        }
        gauge.EntireColumn().setColumnWidth(hi);
        ASSERT_NEAR(gauge.Width(), area.Width(), 0.01);
        gauge.Font().setName(vb::CStr(cell.Font().Name()));
        gauge.Font().setSize(vb::CDbl(cell.Font().Size()));
        gauge.Font().setBold(vb::CBool(cell.Font().Bold()));
        gauge.setWrapText(true);
        gauge.setValue(vb::Variant(shown));
        gauge.EntireRow().AutoFitRows();
        EXPECT_GE(vb::CDbl(cell.RowHeight()) + 0.01, vb::CDbl(gauge.RowHeight())) << shown;
        ++checked;
      }
    EXPECT_EQ(checked, rows.size());
  }
}

TEST_F(Placement, AFullDayLeavesTheEntryOutAndLaterEntriesTakeFreeLines) {
  std::vector<Apt> rows;
  for (int i = 0; i < 4; ++i) rows.push_back(apt(day(2026, 2, 4), "Item " + std::to_string(i + 1), 1));
  rows.push_back(apt(day(2026, 2, 5), "Next day", 1));
  useApts(rows, 3);  // the gatherer's count is below the table's: the fourth entry finds no line
  MonthlyCalendarOptions o;
  o.Size = 3;
  ASSERT_TRUE(build(day(2026, 2, 1), o));
  EXPECT_EQ(text("H5"), "Item 1");
  EXPECT_EQ(text("H7"), "Item 3");
  EXPECT_EQ(vb::CDbl(target_->ActiveSheet().Range("H8").Value2()), day(2026, 2, 11));
  EXPECT_EQ(text("J5"), "Next day");
}

TEST_F(Placement, LongSubjectsAreCutAndSourcesGiveStyleAndColours) {
  Apt a = apt(day(2026, 2, 3) + 10.0 / 24, std::string(300, 'x'), 1.0 / 24);
  a.source = vb::Variant(1);
  a.boldTime = true;
  a.fill = "255";  // red fill, no text colour: a readable font is chosen
  useApts({a}, 1);
  set("FormGoogleICAL", "CheckDoImportGoogE", "1");
  MonthlyCalendarOptions o;
  o.Size = 3;
  o.getGoogle = true;
  ASSERT_TRUE(build(day(2026, 2, 1), o));
  excel::Range cell = target_->ActiveSheet().Range("F5");
  EXPECT_EQ(vb::CStr(cell.Value2()), "10a " + std::string(256, 'x'));
  EXPECT_EQ(vb::CStr(cell.Style().Name()), "Dayloom_Google1_1");
  EXPECT_EQ(vb::CLng(cell.Interior().Color()), 255);
  EXPECT_TRUE(vb::CBool(cell.Characters(1, 3).Font().Bold()));
  EXPECT_FALSE(vb::CBool(cell.Characters(5, 1).Font().Bold()));
  EXPECT_EQ(vb::CStr(cell.NumberFormat()), "General");
}

// The blank that stops an entry's text spilling over goes just right of the entry.
TEST_F(Placement, TheSpillStopperStandsRightOfTheEntry) {
  useApts({apt(day(2026, 2, 4), "Wednesday", 1)}, 1);
  MonthlyCalendarOptions o;
  o.Size = 3;
  ASSERT_TRUE(build(day(2026, 2, 1), o));
  EXPECT_EQ(text("J5"), " ");
  EXPECT_EQ(text("D5"), "");
  EXPECT_EQ(text("E5"), "");
}

}  // namespace
}  // namespace dayloom::test
