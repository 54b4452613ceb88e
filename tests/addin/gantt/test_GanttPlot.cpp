// Timeline building, shading and bar plotting on a sheet from the generated template: each task row
// drawn as a picture of its day cells' fills ("#" a bar, "w" weekend, "p" past, "." white) with
// the texts it holds.
#include <string>

#include "addin/shared/GoodAnyProj_Excel_Names.h"
#include "addin/shared/Settings.h"
#include "platform/com/CollectionObject.h"
#include "platform/win/VbSettings.h"
#include "platform/excel/Range.h"
#include "platform/excel/Styles.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "tests/addin/gantt/GanttSheetFixture.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;
using vb::TimeSerial;

class GanttPlot : public GanttSheet {
 public:
  // A sheet for 1 March to 30 April 2027 with the stock styles of number 3 and today fixed.
  void build(vb::Date from = DateSerial(2027, 3, 1), vb::Date to = DateSerial(2027, 4, 30)) {
    EXPECT_EQ(gantt.BuildTimelineHeader(sheet, from, to), "");
    setting("Dayloom_StyleID", "3");
    setting("Dayloom_Gantt_Today", std::to_string(static_cast<long>(DateSerial(2027, 3, 10))));
    gantt.SetGanttStockStyles(book, 8, "Arial", 3);
    ASSERT_TRUE(gantt.LoadGanttModel(true));
  }
  // Task row i (1-based): start, duration, category, task.
  void task(long i, const vb::Variant& start, const vb::Variant& duration, const std::string& category, const std::string& name = "") {
    named("Start").Cells(i, 1).setValue(start);
    named("Duration").Cells(i, 1).setValue(duration);
    named("Category").Cells(i, 1).setText(category);
    named("Task").Cells(i, 1).setText(name);
  }
  std::string picture(long i, long days = 20) const {
    const excel::Range row = named("Dayloom.GanttChartBody").Rows(i);
    std::string out;
    for (long j = 1; j <= days; ++j) {
      const long fill = vb::CLng(row.Cells(1, j).Interior().Color());
      out += fill == 0xFFFFFF ? '.' : fill == 0xF7EBDD ? 'w' : fill == 0xD9D9D9 ? 'p' : '#';
    }
    return out;
  }
  std::string texts(long i) const {
    const excel::Range row = named("Dayloom.GanttChartBody").Rows(i);
    std::string out;
    for (long j = 1; j <= row.ColumnsCount(); ++j) {
      const std::string text = row.Cells(1, j).Text();
      if (!text.empty()) out += std::to_string(j) + ":" + text + " ";
    }
    return out;
  }
  double finish(long i) const { return vb::CDbl(named("Finish").Cells(i, 1).Value2()); }
};

TEST(GanttFinish, TheFinishIsTheLastDayCovered) {
  const struct {
    vb::Date start;
    double duration;
    bool ok;
    vb::Date finish;
  } cases[] = {
      {DateSerial(2027, 3, 1), 3, true, DateSerial(2027, 3, 3)},
      {DateSerial(2027, 3, 1) + TimeSerial(8, 0, 0), 3, true, DateSerial(2027, 3, 4) + TimeSerial(8, 0, 0)},
      {DateSerial(2027, 3, 1), 0, true, DateSerial(2027, 3, 1)},
      {DateSerial(2027, 6, 10), 0.5, true, DateSerial(2027, 6, 10) + TimeSerial(12, 0, 0)},
      {DateSerial(2027, 3, 1), -1, false, 0},
      // Ending at midnight: the day before that midnight, also for a start with a time of day.
      {DateSerial(2027, 3, 1) + TimeSerial(8, 0, 0), 1.6667, true, DateSerial(2027, 3, 2)},
      {DateSerial(2027, 3, 1), 3 + 30.0 / 86400, true, DateSerial(2027, 3, 3)},
      {DateSerial(2027, 3, 1), 3 - 30.0 / 86400, true, DateSerial(2027, 3, 3)},
      // A short task that ends just after its own midnight never finishes the day before it starts.
      {DateSerial(2027, 3, 1) + TimeSerial(0, 0, 10), 20.0 / 86400, true, DateSerial(2027, 3, 1) + TimeSerial(0, 0, 10)},
      {DateSerial(2027, 3, 1) + TimeSerial(23, 59, 50), 5.0 / 86400, true, DateSerial(2027, 3, 1)},
  };
  for (const auto& c : cases) {
    bool ok = !c.ok;
    const vb::Date finish = GanttAutomation::FinishFromDuration(c.start, c.duration, ok);
    EXPECT_EQ(ok, c.ok) << c.start << " + " << c.duration;
    EXPECT_NEAR(finish, c.finish, 1e-6) << c.start << " + " << c.duration;
  }
}

TEST_F(GanttPlot, TheTimelineCoversTheRangeWithCaptionsAtEachFirst) {
  build(DateSerial(2027, 3, 6), DateSerial(2027, 5, 3));  // a Saturday; the end a Monday
  const excel::Range line = named("Dayloom.DateLine");
  EXPECT_EQ(vb::CDbl(line.Cells(1, 1).Value2()), DateSerial(2027, 3, 6));
  EXPECT_EQ(vb::CDbl(line.Cells(1, line.ColumnsCount()).Value2()), DateSerial(2027, 5, 3));
  EXPECT_FALSE(line.Cells(1, 1).HasFormula());
  for (long i = 2; i <= line.ColumnsCount(); ++i) ASSERT_EQ(line.Columns(i).ColumnWidth(), line.Columns(1).ColumnWidth()) << i;
  const excel::Range captions = line.Offset(-1, 0);
  EXPECT_EQ(captions.Cells(1, 1).Text(), "March 2027");  // the 6th: its month's caption
  EXPECT_EQ(captions.Cells(1, 2).Text(), "");
  EXPECT_EQ(captions.Cells(1, 27).Text(), "April 2027");
  EXPECT_EQ(captions.Cells(1, 57).Text(), "May 2027");
  for (const excel::Name& n : sheet.getNames().items()) EXPECT_EQ(n.RefersTo().find("#REF!"), std::string::npos) << n.getName();
}

// An end 1 to 7 days past the template's last day still gets its days.
TEST_F(GanttPlot, AnEndADayPastTheTemplateStillLengthensTheTimeline) {
  // The template holds five weeks from the Sunday: 28 February to 3 April 2027.
  build(DateSerial(2027, 2, 28), DateSerial(2027, 4, 4));
  const excel::Range line = named("Dayloom.DateLine");
  EXPECT_EQ(vb::CDbl(line.Cells(1, line.ColumnsCount()).Value2()), DateSerial(2027, 4, 4));
  EXPECT_EQ(line.ColumnsCount(), 36);
}

TEST_F(GanttPlot, BarsTheirTextsAndTheShadingUnderThem) {
  build();
  setting("Dayloom_PlotItem", "Task");
  setting("Dayloom_Gantt_Gray_Past", "0");
  task(1, vb::Variant::date(DateSerial(2027, 3, 1)), vb::Variant(4), "Critical", "Whole days");
  task(2, vb::Variant::date(DateSerial(2027, 3, 1) + TimeSerial(9, 0, 0)), vb::Variant(0.25), "Blue", "Morning");
  task(3, vb::Variant::date(DateSerial(2027, 3, 3)), vb::Variant(0), "Default", "Milestone");
  gantt.RecalcAllAndRedraw(sheet, true);
  //                        March 1 is a Monday
  EXPECT_EQ(picture(1), "####.ww.....ww.....w");
  EXPECT_EQ(texts(1), "5:Whole days ");
  EXPECT_EQ(finish(1), DateSerial(2027, 3, 4));
  EXPECT_EQ(picture(2), "#....ww.....ww.....w");
  EXPECT_EQ(texts(2), "2:Morning ");
  EXPECT_EQ(picture(3), ".....ww.....ww.....w");  // a milestone: no bar style
  EXPECT_EQ(texts(3), "3:\u25C6 4:Milestone ");
  EXPECT_EQ(named("Category").Cells(2, 1).Style().Name(), "Daylo_Default_3");  // any other text: the stock Default

  // A redraw right after changes no cell.
  const double before = finish(2);
  gantt.RecalcAllAndRedraw(sheet, true);
  EXPECT_EQ(finish(2), before);
  EXPECT_EQ(texts(1), "5:Whole days ");
}

TEST_F(GanttPlot, ThePastIsGreyThroughTodayAndWeekendsStayWeekends) {
  build();
  task(1, vb::Variant::date(DateSerial(2027, 3, 8)), vb::Variant(5), "Critical");
  gantt.RecalcAllAndRedraw(sheet, true);
  // Today is 10 March: the past shading up to it, the bar over it.
  EXPECT_EQ(picture(1, 14), "pppppww#####ww");
  EXPECT_EQ(picture(2, 14), "pppppwwppp..ww");
}

// Where the bar starts or ends outside the timeline, and where a long label goes.
TEST_F(GanttPlot, BarsAtTheTimelinesEdgesAndLabelsWithoutRoom) {
  build(DateSerial(2027, 3, 1), DateSerial(2027, 3, 20));
  setting("Dayloom_PlotItem", "Task");
  setting("Dayloom_Gantt_Gray_Past", "0");
  task(1, vb::Variant::date(DateSerial(2027, 2, 20)), vb::Variant(12), "Critical", "Early");
  task(2, vb::Variant::date(DateSerial(2027, 3, 17)), vb::Variant(10), "Critical", "Late");
  task(3, vb::Variant::date(DateSerial(2027, 3, 15)), vb::Variant(4), "Critical", "A label far too long for three days");
  gantt.RecalcAllAndRedraw(sheet, true);
  EXPECT_EQ(picture(1), "###..ww.....ww.....w");  // 20 February to 3 March
  EXPECT_EQ(texts(1), "4:Early ");
  EXPECT_EQ(picture(2), ".....ww.....ww..####");
  EXPECT_EQ(texts(2), "");  // past the end: no text
  EXPECT_EQ(picture(3), ".....ww.....ww####.w");
  EXPECT_EQ(texts(3), "14:A label far too long for three days ");
  EXPECT_EQ(named("Dayloom.GanttChartBody").Cells(3, 14).HorizontalAlignment(), excel::xlRight);
}

// Labels inside the bar, and each redraw leaving only the label of the current choice.
TEST_F(GanttPlot, LabelsInsideTheBarReplaceThoseBeside) {
  build();
  setting("Dayloom_PlotItem", "Task");
  setting("Dayloom_Gantt_Gray_Past", "0");
  task(1, vb::Variant::date(DateSerial(2027, 3, 1)), vb::Variant(4), "Critical", "Inside");
  task(2, vb::Variant::date(DateSerial(2027, 3, 3)), vb::Variant(0), "Default", "Mark");
  const struct {
    const char* inBar;
    const char* distributed;
    std::string first, second;
  } cases[] = {
      {"1", "0", "1:Inside ", "3:\u25C6Mark "},
      {"0", "0", "5:Inside ", "3:\u25C6 4:Mark "},
      {"1", "1", "1:Inside ", ""},  // a text item is not spread: it stands at the start
  };
  for (const auto& c : cases) {
    setting("Dayloom_PlotInBar", c.inBar);
    setting("Dayloom_PlotDistributed", c.distributed);
    gantt.RecalcAllAndRedraw(sheet, true);
    EXPECT_EQ(texts(1), c.first) << c.inBar << c.distributed;
    if (!c.second.empty()) {
      EXPECT_EQ(texts(2), c.second) << c.inBar << c.distributed;
    }
    EXPECT_EQ(picture(1, 5), "####.");
  }
}

TEST_F(GanttPlot, NoStyleNoBarAndAFileKeyCarriesItsFill) {
  build();
  setting("Dayloom_Gantt_Gray_Past", "0");
  book.Styles().Add("File_3").Interior().setColor(0xCCCCCC);
  task(1, vb::Variant::date(DateSerial(2027, 3, 1)), vb::Variant(2), "none");
  task(2, vb::Variant::date(DateSerial(2027, 3, 1)), vb::Variant(2), "File.B255");
  task(3, vb::Variant("no date"), vb::Variant(2), "Critical");
  gantt.RecalcAllAndRedraw(sheet, true);
  EXPECT_EQ(picture(1, 7), ".....ww");
  EXPECT_EQ(picture(2, 7), "##...ww");
  EXPECT_EQ(vb::CLng(named("Dayloom.GanttChartBody").Cells(2, 1).Interior().Color()), 255);
  EXPECT_EQ(picture(3, 7), ".....ww");
  EXPECT_EQ(named("Finish").Cells(3, 1).Text(), "");
}

// A finish edit: the task ends at the midnight after the finish day.
TEST_F(GanttPlot, AFinishEditMovesDurationOrStart) {
  build();
  setting("Dayloom_Gantt_Gray_Past", "0");
  const struct {
    const char* adjust;
    vb::Date start;
    double duration;
    vb::Date newFinish;
    vb::Date wantStart;
    double wantDuration;
  } cases[] = {
      {"1", DateSerial(2027, 3, 1), 2, DateSerial(2027, 3, 5), DateSerial(2027, 3, 1), 5},
      {"1", DateSerial(2027, 3, 1) + TimeSerial(12, 0, 0), 1, DateSerial(2027, 3, 3), DateSerial(2027, 3, 1) + TimeSerial(12, 0, 0), 2.5},
      {"1", DateSerial(2027, 3, 10), 2, DateSerial(2027, 3, 4), DateSerial(2027, 3, 4), 0},  // before the start: a milestone that day
      {"0", DateSerial(2027, 3, 1), 2, DateSerial(2027, 3, 9), DateSerial(2027, 3, 8), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.adjust) + " " + std::to_string(c.newFinish));
    setting("Dayloom_Gantt_Adjust_Duration", c.adjust);
    task(1, vb::Variant::date(c.start), vb::Variant(c.duration), "Critical");
    named("Finish").Cells(1, 1).setValue(vb::Variant::date(c.newFinish));
    gantt.ReCalcAndRedrawOnly(false, named("Finish").Cells(1, 1), 3, "", false, false, false, 0, c.adjust == std::string("1"));
    EXPECT_NEAR(vb::CDbl(named("Start").Cells(1, 1).Value2()), c.wantStart, 1e-6);
    EXPECT_NEAR(vb::CDbl(named("Duration").Cells(1, 1).Value2()), c.wantDuration, 1e-4);
    EXPECT_NEAR(finish(1), c.newFinish, 1e-6);  // the finish stays the day the user typed
  }
  // An emptied finish: the row is drawn again from its start and duration.
  task(1, vb::Variant::date(DateSerial(2027, 3, 1)), vb::Variant(3), "Critical");
  named("Finish").Cells(1, 1).ClearContents();
  gantt.ReCalcAndRedrawOnly(false, named("Finish").Cells(1, 1), 3, "", false, false, false, 0, true);
  EXPECT_EQ(finish(1), DateSerial(2027, 3, 3));
  EXPECT_EQ(picture(1, 7), "###..ww");
}

TEST_F(GanttPlot, TooFewRowsIsToldEvenWhenQuiet) {
  build();
  sheet.getNames().Add("Start", named("Start").Cells(1, 1));
  gantt.RecalcAllAndRedraw(sheet, true);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Gantt Chart cannot be Redrawn as the number of Gantt Rows is too small or the Gantt meta names are corrupt.");
}

TEST_F(GanttPlot, CategoryStylesAreFoundByTheirCandidates) {
  build();
  book.Styles().Add("My Calenda_3").Font().setName("Arial");
  const std::pair<const char*, const char*> cases[] = {
      {"Critical", "Daylo_Critical_3"}, {"critical", "Daylo_Critical_3"}, {"Blue", "Daylo_Default_3"},
      {"My Calenda", "My Calenda_3"},   {"", "Daylo__3"},                  {"Blank", "Daylo_Blank_3"},
      {"NONE", "Daylo_NONE_3"},         {"hide", "Daylo_hide_3"},          {"file.B255", "Daylo_Default_3"}};
  for (const auto& [category, style] : cases) EXPECT_EQ(gantt.StyleForCategory(category), style) << category;
  // Stock styles are made once per number, each with its record on the sheet.
  EXPECT_EQ(vb::CStr(app.Evaluate("'Gantt'!Dayloom_Style.Critical_3")), "13750783|222|0|0|Arial");
  book.Styles()("Daylo_Critical_3").Interior().setColor(1);
  gantt.SetGanttStockStyles(book, 8, "Arial", 3);
  EXPECT_EQ(vb::CLng(book.Styles()("Daylo_Critical_3").Interior().Color()), 1);
}

// Outlook's calendars get a style each, and each coloured category of one a style in its colour whose
// text stays readable on it; the gatherer files a calendar's categories under its settings name.
TEST_F(GanttPlot, OutlookCalendarsAndTheirColouredCategoriesGetStyles) {
  setting("Dayloom_StyleID", "3");
  win::SaveSetting("Dayloom", "Styles", "preventDupIndex", "3");
  win::SaveSetting("Dayloom", "FormInsertCalendar", "CheckImportOutlook", "True");
  win::SaveSetting("Dayloom", "FormOutlookOptions", "List1E", "Calendar|Work|Team Events Long");
  win::SaveSetting("Dayloom", "FormOutlookOptions_Calendar", "ColorTextE", "0");
  win::SaveSetting("Dayloom", "FormOutlookOptions_Work", "ColorTextE", "16777215");
  win::SaveSetting("Dayloom", "FormOutlookOptions_Work", "LabelBoldBackE", "TRUE");
  const struct {
    std::string calendar, key, category;
    long colour, text;  // -4105: automatic
  } cases[] = {
      {"Calendar", "Calendar", "Dark", 128, 13154982},            // dark on dark: grey-blue
      {"Calendar", "Calendar", "Light", 16777215, 0},             // light on dark: as the calendar
      {"Work", "Work", "Pale", 16777164, 0},                      // light on light: black
      {"Work", "Work", "Navy", 8388608, 16777215},                // dark on light: as the calendar
      {"Team Events Long", "Team Events Long", "Deep", 128, 13154982},  // no text colour counts as dark
      {"Team Events Long", "Team Events Long", "Sky", 16777215, -4105},
  };
  auto byCalendar = com::NewCollection();
  for (const std::string calendar : {"Calendar", "Work", "Team Events Long"}) {
    auto used = com::NewCollection();
    for (const auto& c : cases)
      if (c.key == calendar) used->add(vb::Variant(c.category + ":" + std::to_string(c.colour)), c.category);
    byCalendar->add(vb::Variant(std::shared_ptr<com::Dispatch>(used)), calendar);
  }
  book.setColors(20, 16777164);  // the calendars' own fill
  gantt.createStyle(book, false, true, false, vb::Variant(std::shared_ptr<com::Dispatch>(byCalendar)));
  EXPECT_EQ(book.Colors(20), 16777163);
  for (const std::string calendar : {"Calendar", "Work", "Team Events Long"}) {
    std::string name = calendar;
    const std::string style = gantt.ColorCatName_from_Cal_Info(name, "", "", false) + "_3";
    ASSERT_TRUE(StyleExists(book, style)) << style;
    EXPECT_EQ(vb::CLng(book.Styles()(style).Interior().Color()), 16777164) << style;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calendar + "/" + c.category);
    std::string calendar = c.calendar;
    const std::string name = gantt.ColorCatName_from_Cal_Info(calendar, "", c.category, false) + "_3";
    ASSERT_TRUE(StyleExists(book, name)) << name;
    excel::Style style = book.Styles()(name);
    EXPECT_EQ(vb::CLng(style.Interior().Color()), c.colour);
    if (c.text == -4105) EXPECT_EQ(vb::CLng(style.Font().ColorIndex()), -4105);
    else EXPECT_EQ(vb::CLng(style.Font().Color()), c.text);
    EXPECT_EQ(vb::CBool(style.Font().Bold()), c.calendar == "Work");
    EXPECT_EQ(gantt.StyleForCategory(name.substr(0, name.size() - 2)), name);
  }
  // Without the Outlook gate nothing is made.
  GanttAutomation other;
  other.setGanttWorkSheet(sheet);
  win::SaveSetting("Dayloom", "Styles", "preventDupIndex", "4");
  win::SaveSetting("Dayloom", "FormInsertCalendar", "CheckImportOutlook", "False");
  other.createStyle(book, false, true, false, vb::Variant::nothing());
  EXPECT_FALSE(StyleExists(book, "Calendar_4"));
}

TEST(GanttCategoryNames, TheWorkedTable) {
  GanttAutomation gantt;
  const struct {
    std::string calendar, source, category;
    bool keep;
    std::string name;
  } cases[] = {
      {"Default", "", "", true, "Default"},
      {"Noncritical", "", "", true, "Noncritical"},
      {"any text", "25", "", true, "Daylo"},
      {"Excel Range Import", "26", "", true, "File"},
      {"My Calendar", "2", "", false, "My Calenda"},
      {"", "3", "", false, "Google3"},
      {"Project Alpha", "", "Urgent", true, "Proj.Urgen"},
      {"Team", "", "Red", true, "Team.Red"},
      {"Default", "1", "", false, "Default2"},
      {"default", "1", "", false, "Default2"},  // the same description in other letters
      {"Daylo", "4", "", false, "Daylo2"},
      {"Daylo!", "5", "", false, "Daylo23"},
  };
  for (const auto& c : cases) {
    std::string calendar = c.calendar;
    EXPECT_EQ(gantt.ColorCatName_from_Cal_Info(calendar, c.source, c.category, c.keep), c.name) << c.calendar << "/" << c.source;
  }
}

}  // namespace
}  // namespace dayloom::testing
