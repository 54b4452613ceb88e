// The timeline's header marks, its weekends shown or squeezed, its day columns widened and narrowed
// and its visible range, on a sheet from the generated template.
#include <filesystem>
#include <string>

#include "addin/shared/ErrorsAndLogger.h"
#include "platform/excel/Comments.h"
#include "platform/excel/Formatting.h"
#include "platform/excel/Range.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "tests/addin/gantt/GanttSheetFixture.h"
#include "tests/addin/shared/LogFileText.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

class GanttTimeline : public GanttSheet {
 public:
  // 1 March (a Monday) to 30 April 2027, weekends shown, day columns 2.0 wide.
  void build(vb::Date from = DateSerial(2027, 3, 1), vb::Date to = DateSerial(2027, 4, 30)) {
    EXPECT_EQ(gantt.BuildTimelineHeader(sheet, from, to), "");
    line().EntireColumn().setColumnWidth(2.0);
    setting("Dayloom_Gantt_ShowWeekends", "1");
    setting("Dayloom_Gantt_TimeLineColWidth", "2");
  }
  excel::Range line() const { return named("Dayloom.DateLine"); }
  // Each day column's width as one letter: "W" 2.0, "s" squeezed, "0" hidden, else its width.
  std::string widths(long from = 1, long to = 14) const {
    std::string out;
    for (long i = from; i <= to; ++i) {
      const double w = line().Columns(i).ColumnWidth();
      if (w == 2.0) out += 'W';
      else if (w == 0.16) out += 's';
      else if (w == 0) out += '0';
      else out += "[" + vb::CStr(vb::Variant(w)) + "]";
    }
    return out;
  }
  std::string storedWidth() const { return gantt.VariableValue("Dayloom_Gantt_TimeLineColWidth"); }
};

// A sheet of its own for each case of a table.
struct FreshSheet : GanttTimeline {
  void TestBody() override {}
};

TEST_F(GanttTimeline, CaptionsAtEachFirstAndOnTheFirstColumnOnlyFromTheSecondToTheTwentySecond) {
  const struct {
    vb::Date from, to;
    const char* first;  // the first column's caption
  } cases[] = {
      {DateSerial(2027, 3, 1), DateSerial(2027, 4, 10), "March 2027"},
      {DateSerial(2027, 3, 2), DateSerial(2027, 4, 10), "March 2027"},
      {DateSerial(2027, 3, 22), DateSerial(2027, 4, 10), "March 2027"},
      {DateSerial(2027, 3, 23), DateSerial(2027, 4, 10), ""},
  };
  for (const auto& c : cases) {
    FreshSheet fresh;
    vb::Date from = c.from + 0.75;  // a time of day is cut off
    EXPECT_EQ(fresh.gantt.BuildTimelineHeader(fresh.sheet, from, c.to), "");
    EXPECT_EQ(from, c.from);
    const excel::Range captions = fresh.line().Offset(-1, 0);
    EXPECT_EQ(captions.Cells(1, 1).Text(), c.first) << c.from;
    const long april = static_cast<long>(DateSerial(2027, 4, 1) - c.from) + 1;
    EXPECT_EQ(captions.Cells(1, april).Text(), "April 2027") << c.from;
    EXPECT_EQ(vb::CStr(captions.Cells(1, april).Value2()), "April 2027");  // text, not a date
    EXPECT_EQ(captions.Cells(1, april + 1).Text(), "");
  }
}

// The month starting on the last day is not looked at: no caption there.
TEST_F(GanttTimeline, AMonthStartingOnTheLastDayGetsNoCaption) {
  build(DateSerial(2027, 3, 10), DateSerial(2027, 4, 1));
  const excel::Range captions = line().Offset(-1, 0);
  EXPECT_EQ(captions.Cells(1, line().ColumnsCount()).Text(), "");
}

TEST_F(GanttTimeline, TheHeaderMarksTodayAndGreysThePast) {
  build();
  ASSERT_TRUE(gantt.LoadGanttModel(true));
  const excel::Range week = named("Dayloom.DayOfTheWeek");
  const auto colour = [&](long i) { return vb::CLng(line().Cells(1, i).Font().Color()); };
  long first = 0, last = 0;
  gantt.unPlotAndResetWeekendShading(true, first, last, true, 10);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, named("Dayloom.GanttChartBody").RowsCount());
  EXPECT_EQ(colour(1), 0xD7B395);   // RGB(149,179,215)
  EXPECT_EQ(colour(10), 0xD7B395);
  EXPECT_EQ(colour(11), 0xD58D53);  // RGB(83,141,213)
  EXPECT_TRUE(vb::CBool(line().Cells(1, 10).Font().Bold()));
  EXPECT_TRUE(vb::CBool(week.Cells(1, 10).Font().Bold()));
  EXPECT_FALSE(vb::CBool(line().Cells(1, 9).Font().Bold()));
  ASSERT_TRUE(week.Cells(1, 10).Comment());
  EXPECT_EQ(week.Cells(1, 10).Comment()->Text(), "Today");

  // Moved on without the past: the old mark goes, nothing is bold or grey.
  gantt.unPlotAndResetWeekendShading(true, first, last, false, 12);
  EXPECT_FALSE(week.Cells(1, 10).Comment());
  EXPECT_FALSE(week.Cells(1, 12).Comment());
  EXPECT_FALSE(vb::CBool(line().Cells(1, 10).Font().Bold()));
  EXPECT_EQ(colour(1), 0xD58D53);
  // Shading leaves the values alone.
  EXPECT_EQ(vb::CDbl(line().Cells(1, 1).Value2()), DateSerial(2027, 3, 1));
}

TEST_F(GanttTimeline, WeekendsSqueezeAndComeBackAtTheStoredWidth) {
  build();
  EXPECT_TRUE(gantt.ShowWeekends());
  gantt.setShowWeekends(false);
  EXPECT_FALSE(gantt.ShowWeekends());
  EXPECT_EQ(widths(), "WWWWWssWWWWWss");  // 1 March is a Monday
  EXPECT_FALSE(line().Columns(6).EntireColumn().Hidden());
  setting("Dayloom_Gantt_TimeLineColWidth", "3.5");
  gantt.setShowWeekends(true);
  EXPECT_TRUE(gantt.ShowWeekends());
  EXPECT_EQ(widths(1, 2), "[3.5][3.5]");
  EXPECT_EQ(line().Columns(line().ColumnsCount()).ColumnWidth(), 3.5);
  // A stored width of 0 shows them at 1.0.
  setting("Dayloom_Gantt_TimeLineColWidth", "0");
  gantt.setShowWeekends(true);
  EXPECT_EQ(widths(5, 7), "[1][1][1]");
}

TEST_F(GanttTimeline, TheWeekendSettingReadsAsANumber) {
  build();
  const struct {
    const char* text;
    bool shown;
  } cases[] = {{"1", true}, {"0", false}, {"2", false}, {"x", true}, {"", true}};
  for (const auto& c : cases) {
    setting("Dayloom_Gantt_ShowWeekends", c.text);
    EXPECT_EQ(gantt.ShowWeekends(), c.shown) << c.text;
  }
  // A quote in the sheet's name is doubled in the reference, so the setting is still found.
  sheet.setName("Bob's plan");
  setting("Dayloom_Gantt_ShowWeekends", "0");
  EXPECT_FALSE(gantt.ShowWeekends());
  sheet.getNames()("Dayloom_Gantt_ShowWeekends").Delete();
  EXPECT_TRUE(gantt.ShowWeekends());
}

TEST_F(GanttTimeline, WideningAndNarrowingStepFromTheStoredWidth) {
  const struct {
    const char* stored;
    bool widen;
    double given;
    double width;
    const char* storedAfter;
  } cases[] = {
      {"2", true, -1, 2.15, "2.15"},   {"0.5", false, -1, 0.35, "0.35"}, {"0.25", false, -1, 0.15, "0.15"},
      {"0.2", false, -1, 0.15, "0.15"}, {"2", false, 0.05, 0.05, "0.05"}, {"2", true, 9, 9, "9"},
  };
  for (const auto& c : cases) {
    FreshSheet fresh;
    fresh.build();
    fresh.setting("Dayloom_Gantt_TimeLineColWidth", c.stored);
    if (c.widen) fresh.gantt.doWiddenTimeline(c.given);
    else fresh.gantt.doNarrowTimeline(c.given);
    EXPECT_NEAR(fresh.line().Columns(1).ColumnWidth(), c.width, 0.01) << c.stored << " " << c.widen;
    EXPECT_NEAR(fresh.line().Columns(fresh.line().ColumnsCount()).ColumnWidth(), c.width, 0.01);
    EXPECT_EQ(fresh.storedWidth(), c.storedAfter);
  }
}

// Squeezed weekends stay squeezed; hidden days stay hidden.
TEST_F(GanttTimeline, WideningKeepsSqueezedWeekendsAndHiddenDays) {
  build();
  gantt.setShowWeekends(false);
  gantt.ApplyTimelineSettings(DateSerial(2027, 3, 3), DateSerial(2027, 4, 30));
  gantt.doWiddenTimeline(2.0);
  EXPECT_EQ(widths(1, 9), "00WWWssWW");
  EXPECT_EQ(storedWidth(), "2");
}

TEST_F(GanttTimeline, AMissingOrNonNumericWidthIsToldAndChangesNothing) {
  build();
  for (const char* stored : {"abc", ""}) {
    setting("Dayloom_Gantt_TimeLineColWidth", stored);
    std::filesystem::remove(win::windowsToHost(LogFilePath()));
    gantt.doWiddenTimeline();
    gantt.doNarrowTimeline();
    const std::string log = fakes::logFileText();
    EXPECT_NE(log.find("doWiddenTimeline fail: "), std::string::npos) << log;
    EXPECT_NE(log.find("doNarrowTimeline fail: "), std::string::npos) << log;
    EXPECT_EQ(widths(1, 3), "WWW");
    EXPECT_EQ(storedWidth(), stored);
  }
  sheet.getNames()("Dayloom_Gantt_TimeLineColWidth").Delete();
  gantt.doWiddenTimeline();
  EXPECT_EQ(widths(1, 3), "WWW");
}

TEST_F(GanttTimeline, TheVisibleRangeHidesTheDaysOutsideIt) {
  build();
  const long count = line().ColumnsCount();
  const auto visible = [&] {
    std::string out;
    for (long i = 1; i <= count; ++i) out += line().Columns(i).EntireColumn().Hidden() ? '-' : '+';
    return out;
  };
  gantt.ApplyTimelineSettings(DateSerial(2027, 3, 1), DateSerial(2027, 4, 30));
  EXPECT_EQ(visible(), std::string(static_cast<std::size_t>(count), '+'));
  gantt.ApplyTimelineSettings(DateSerial(2027, 3, 4), DateSerial(2027, 4, 28));
  EXPECT_EQ(visible(), "---" + std::string(static_cast<std::size_t>(count - 5), '+') + "--");
  EXPECT_EQ(vb::CDbl(gantt.FirstVisibleDateCell()->Value2()), DateSerial(2027, 3, 4));
  EXPECT_EQ(vb::CDbl(gantt.LastVisibleDateCell()->Value2()), DateSerial(2027, 4, 28));
  // One day: exactly its column stays.
  gantt.ApplyTimelineSettings(DateSerial(2027, 3, 10), DateSerial(2027, 3, 10));
  EXPECT_EQ(visible(), std::string(9, '-') + "+" + std::string(static_cast<std::size_t>(count - 10), '-'));
  // Widened again, only that day.
  gantt.doWiddenTimeline(4.0);
  EXPECT_EQ(line().Columns(10).ColumnWidth(), 4.0);
  EXPECT_EQ(line().Columns(11).ColumnWidth(), 0);
}

}  // namespace
}  // namespace dayloom::testing
