// Inserting Gantt sheets from the generated template in the program folder, with appointments from
// an iCal file through the real gatherer.
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "addin/shared/Settings.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/Range.h"
#include "platform/excel/Window.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Files.h"
#include "tests/addin/gantt/GanttSheetFixture.h"
#include "tests/addin/shared/LogFileText.h"
#include "platform/excel/SheetDump.h"
#include "platform/vb/Clock.h"
#include "tests/support/GoldenText.h"


namespace dayloom::testing {
namespace {

namespace fs = std::filesystem;
using vb::DateSerial;
using vb::TimeSerial;

class GanttInsert : public GanttSheet {
 public:
  GanttInsert() {
    const fs::path program = win::windowsToHost(win::programFolder());
    fs::create_directories(program);
    fs::copy_file(DAYLOOM_GANTT_TEMPLATE, program / "gantt.xltx");
    WriteSetting(kSettingsApp, "Styles", "preventDupIndex", "5");
  }
  // An iCal file as the first feed, named Team.
  void feed(const std::string& events) {
    const fs::path ics = prefix.root() / "team.ics";
    std::ofstream(ics, std::ios::binary) << "BEGIN:VCALENDAR\r\n" << events << "END:VCALENDAR\r\n";
    WriteSetting(kSettingsApp, "FormGoogleICAL", "CheckDoImportGoogE", "True");
    WriteSetting(kSettingsApp, "FormGoogleICAL", "Text_URL_or_FilenameE", win::hostToWindows(ics));
    WriteSetting(kSettingsApp, "FormGoogleICAL", "TextGoogCalNameE", "Team");
  }
  static std::string event(const std::string& start, const std::string& end, const std::string& summary) {
    return "BEGIN:VEVENT\r\nUID:" + summary + "\r\nDTSTART" + start + "\r\nDTEND" + end + "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\n";
  }
  excel::Worksheet inserted(vb::Date from, vb::Date to, bool iCal = false, bool noWeekends = false) {
    GanttInsertOptions o;
    o.dontShowWeekends = noWeekends;
    o.startDate = from;
    o.endDate = to;
    o.plotWhatName = "Task";
    o.importICal = iCal;
    result = gantt.insertGantt(app, o);
    return app.ActiveWorkbook().ActiveSheet();
  }
  // Start, duration and finish of each task row, as the sheet holds them.
  static std::string rows(const excel::Worksheet& s) {
    std::string out;
    const excel::Range start = s.Range("Start");
    for (long i = 1; i <= start.RowsCount(); ++i)
      out += vb::CStr(start.Cells(i, 1).Value2()) + " " + vb::CStr(s.Range("Duration").Cells(i, 1).Value2()) + " " +
             vb::CStr(s.Range("Finish").Cells(i, 1).Value2()) + " " + s.Range("Task").Cells(i, 1).Text() + "|";
    return out;
  }
  std::optional<excel::Range> result;
};

TEST_F(GanttInsert, WithoutAppointmentsTheSheetKeepsItsEmptyRowsAndATimelineOfTheRange) {
  const excel::Worksheet s = inserted(DateSerial(2027, 3, 1), DateSerial(2027, 5, 31));
  EXPECT_EQ(s.Name(), "Dayloom Gantt Mar-May");
  const excel::Range line = s.Range("Dayloom.DateLine");
  EXPECT_EQ(vb::CDbl(line.Cells(1, 1).Value2()), DateSerial(2027, 3, 1));
  EXPECT_EQ(vb::CDbl(line.Cells(1, line.ColumnsCount()).Value2()), DateSerial(2027, 5, 31));
  EXPECT_EQ(s.Range("Start").RowsCount(), 3);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->Address(), s.Range(s.PageSetup().PrintArea()).Address());
  // The style index went up twice; the sheet holds the first.
  EXPECT_EQ(ReadSetting(kSettingsApp, "Styles", "preventDupIndex", vb::Variant("")), "7");
  GanttAutomation reader;
  reader.setGanttWorkSheet(s);
  EXPECT_EQ(reader.VariableValue("Dayloom_StyleID"), "6");
  EXPECT_EQ(reader.VariableValue("Dayloom_Gantt_Do_Automate"), "0");
  EXPECT_EQ(reader.VariableValue("Dayloom_PlotItem"), "Task");
  // Neither filter row nor Outlook block was asked for; no name lost its cells.
  for (const excel::Name& n : s.getNames().items()) EXPECT_EQ(n.RefersTo().find("#REF!"), std::string::npos) << n.getName();
  EXPECT_FALSE(reader.SheetNameExists("Dayloom.GanttAutoFilter"));
  // The Category column is hidden, not deleted: the sheet still loads its model for later edits.
  EXPECT_TRUE(s.Range("Category").EntireColumn().Hidden());
  EXPECT_TRUE(reader.LoadGanttModel(false));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(GanttInsert, AppointmentsBecomeTaskRowsThatARedrawLeavesAsTheyAre) {
  feed(event(";VALUE=DATE:20270302", ";VALUE=DATE:20270303", "One day") +
       event(":20270303T080000", ":20270304T200000", "Day and a half") +
       event(":20270305T100000", ":20270307T000000", "Until midnight") +
       event(":20270308T090000", ":20270308T090500", "Five minutes") +
       event(";VALUE=DATE:20270310", ";VALUE=DATE:20270313", "Three days"));
  const excel::Worksheet s = inserted(DateSerial(2027, 3, 1), DateSerial(2027, 3, 31), true);
  ASSERT_EQ(s.Range("Start").RowsCount(), 5);
  EXPECT_EQ(s.Range("Dayloom.GanttChartBody").RowsCount(), 5);
  const excel::Range task = s.Range("Task"), duration = s.Range("Duration"), finish = s.Range("Finish");
  EXPECT_EQ(task.Cells(1, 1).Text(), "One day");
  EXPECT_EQ(vb::CDbl(duration.Cells(1, 1).Value2()), 1);
  EXPECT_EQ(vb::CDbl(finish.Cells(1, 1).Value2()), DateSerial(2027, 3, 2));
  EXPECT_NEAR(vb::CDbl(duration.Cells(2, 1).Value2()), 1.5, 1e-9);
  EXPECT_EQ(vb::CStr(duration.Cells(2, 1).NumberFormat()), "d_i\"day\"_i\"+\"h:mm");
  // 10:00 on 5 March to midnight on the 7th: its real length, finishing on the 6th.
  EXPECT_NEAR(vb::CDbl(duration.Cells(3, 1).Value2()), 1 + 14.0 / 24, 1e-9);
  EXPECT_EQ(vb::CDbl(finish.Cells(3, 1).Value2()), DateSerial(2027, 3, 6));
  EXPECT_EQ(vb::CDbl(duration.Cells(4, 1).Value2()), 0);  // ten minutes or less: a milestone
  EXPECT_EQ(vb::CDbl(duration.Cells(5, 1).Value2()), 3);
  EXPECT_EQ(vb::CDbl(finish.Cells(5, 1).Value2()), DateSerial(2027, 3, 12));
  EXPECT_EQ(s.Range("DataSource").Cells(1, 1).Text(), "Team");
  EXPECT_EQ(s.Range("Category").Cells(1, 1).Text(), "Team");
  EXPECT_EQ(s.Range("Dayloom.GanttChartBody").Cells(3, 5).Style().Name(), "Team_6");  // the bar in the feed's style
  EXPECT_EQ(s.Range("Dayloom.GanttChartBody").Cells(4, 8).Text(), "\u25C6");

  const std::string before = rows(s);
  GanttAutomation again;
  again.RecalcAllAndRedraw(s, true);
  EXPECT_EQ(rows(s), before);
}

// 61 tasks: the rows above the chart stay in place; on a range wider than 63 days, with the chart in
// view, the columns left of it too.
TEST_F(GanttInsert, ManyTasksFreezeThePanesAtTheChart) {
  std::string events;
  for (int i = 0; i < 61; ++i) {
    const std::string day = std::to_string(20270301 + i % 28);
    events += event(";VALUE=DATE:" + day, ";VALUE=DATE:" + std::to_string(20270302 + i % 28), "T" + std::to_string(i));
  }
  feed(events);
  for (const auto& [to, columns] : {std::pair{DateSerial(2027, 6, 30), true}, std::pair{DateSerial(2027, 3, 31), false}}) {
    const excel::Worksheet s = inserted(DateSerial(2027, 3, 1), to, true);
    ASSERT_EQ(s.Range("Start").RowsCount(), 61);
    const excel::Window window = s.Parent().Windows(1);
    const excel::Range anchor = s.Range("Dayloom.GanttChartBody").Cells(1, 1);
    EXPECT_TRUE(window.FreezePanes());
    EXPECT_EQ(window.SplitRow(), anchor.Row() - 1);
    EXPECT_EQ(window.SplitColumn(), columns ? anchor.Column() - 1 : 0);
  }
}

// One object inserting twice: each sheet's bars take the styles of its own number, not those the
// first insertion looked up.
TEST_F(GanttInsert, ASecondInsertionDrawsWithItsOwnStyles) {
  feed(event(";VALUE=DATE:20270302", ";VALUE=DATE:20270303", "One day"));
  const excel::Worksheet first = inserted(DateSerial(2027, 3, 1), DateSerial(2027, 3, 31), true);
  const excel::Worksheet second = inserted(DateSerial(2027, 3, 1), DateSerial(2027, 3, 31), true);
  for (const excel::Worksheet& s : {first, second}) {
    const std::string setting = s.getNames()("Dayloom_StyleID").RefersTo();  // ="N"
    const std::string number = setting.substr(2, setting.size() - 3);
    EXPECT_EQ(s.Range("Dayloom.GanttChartBody").Cells(1, 2).Style().Name(), "Team_" + number) << s.Name();
  }
  EXPECT_NE(first.Range("Dayloom.GanttChartBody").Cells(1, 2).Style().Name(),
            second.Range("Dayloom.GanttChartBody").Cells(1, 2).Style().Name());
}

TEST_F(GanttInsert, TitlesByRangeAndASecondSheetOfTheSameRange) {
  const struct {
    vb::Date from, to;
    const char* title;
  } cases[] = {{DateSerial(2027, 3, 1), DateSerial(2027, 5, 31), "Dayloom Gantt Mar-May"},
               {DateSerial(2027, 3, 5), DateSerial(2027, 4, 12), "Dayloom Gantt Mar 5-Apr 12"},
               {DateSerial(2024, 12, 1), DateSerial(2025, 1, 31), "Gantt Dec 1 2024-Jan 31 2025"}};
  for (const auto& c : cases) EXPECT_EQ(inserted(c.from, c.to).Name(), c.title);
  GanttInsertOptions o;
  o.startDate = DateSerial(2024, 12, 1);
  o.endDate = DateSerial(2025, 1, 31);
  o.TargetSheetAfter = app.ActiveWorkbook().ActiveSheet();
  const long workbooks = app.Workbooks().Count();
  gantt.insertGantt(app, o);
  EXPECT_EQ(app.Workbooks().Count(), workbooks);
  const excel::Worksheet second = app.ActiveWorkbook().ActiveSheet();
  EXPECT_EQ(second.Name(), "Gantt Dec 1 2024-Jan 31 202 (2)");  // cut to 31 characters
  EXPECT_EQ(second.Index(), o.TargetSheetAfter->Index() + 1);
  GanttAutomation reader;
  reader.setGanttWorkSheet(second);
  EXPECT_TRUE(reader.LoadGanttModel(true));
}

TEST_F(GanttInsert, HeadingsInTheUsersLanguage) {
  WriteSetting(kSettingsApp, "FormCalOptions", "LanguageIsAuto", "False");
  const struct {
    const char* language;
    const char* start;
    const char* billing;
  } cases[] = {{"1", "Start Date", "Billing\nInformation"}, {"2", "Fecha de inicio", "Datos de facturación"},
               {"3", "Data de início", "Informações de pagamento"}, {"4", "Start Date", "Billing\nInformation"}};
  WriteSetting(kSettingsApp, "FormOutlookOptions", "List1E", "Calendar");
  WriteSetting(kSettingsApp, "FormOutlookOptions_Calendar", "CheckShowAddDataE", "1");  // keeps the Outlook block
  for (const auto& c : cases) {
    WriteSetting(kSettingsApp, "FormCalOptions", "LanguageValue", c.language);
    const excel::Worksheet s = inserted(DateSerial(2027, 3, 1), DateSerial(2027, 3, 31));
    // Without the filter row the headings stand just above the task rows.
    EXPECT_EQ(s.Range("Start").Cells(1, 1).Offset(-1, 0).Text(), c.start) << c.language;
    EXPECT_EQ(s.Range("BillingInfo").Cells(1, 1).Offset(-1, 0).Text(), c.billing) << c.language;
  }
}

TEST_F(GanttInsert, RangesNoSheetCanHoldAreRefusedBeforeAnythingIsMade) {
  const long workbooks = app.Workbooks().Count();
  for (const auto& [from, to] : {std::pair{DateSerial(2027, 3, 2), DateSerial(2027, 3, 1)},
                                 std::pair{DateSerial(2000, 1, 1), DateSerial(2060, 1, 1)}}) {
    GanttInsertOptions o;
    o.startDate = from;
    o.endDate = to;
    EXPECT_FALSE(gantt.insertGantt(app, o));
  }
  EXPECT_EQ(app.Workbooks().Count(), workbooks);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].prompt, "The Gantt's start date is after its end date.");
  EXPECT_EQ(ReadSetting(kSettingsApp, "Styles", "preventDupIndex", vb::Variant("")), "5");
}

TEST_F(GanttInsert, AMissingTemplateIsToldOnceAndNothingIsMade) {
  fs::remove(win::windowsToHost(win::programFolder() + "\\gantt.xltx"));
  const long workbooks = app.Workbooks().Count();
  inserted(DateSerial(2027, 3, 1), DateSerial(2027, 3, 31));
  EXPECT_EQ(app.Workbooks().Count(), workbooks);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Gantt data file (" + win::programFolder() +
                                 "\\gantt.xltx not found on this PC.  Please re-install this version of Dayloom.");
}

// Saving as 56 by default: the new workbook goes through a temporary .xlsx of the user's own, under a
// name no other insertion takes, and comes back read-only; the object drives the reopened sheet.
TEST_F(GanttInsert, ANewWorkbookIsReopenedFromItsOwnTemporaryFile) {
  app.setDefaultSaveFormat(56);
  const excel::Worksheet first = inserted(DateSerial(2027, 3, 1), DateSerial(2027, 3, 31));
  const excel::Worksheet second = inserted(DateSerial(2027, 3, 1), DateSerial(2027, 3, 31));
  EXPECT_TRUE(first.Parent().ReadOnly());
  EXPECT_NE(first.Parent().FullName(), second.Parent().FullName());
  EXPECT_NE(first.Parent().Name().find("Dayloom_Gantt_Temp"), std::string::npos) << first.Parent().Name();
  ASSERT_TRUE(gantt.ganttWorkSheet());
  EXPECT_TRUE(*gantt.ganttWorkSheet() == second);
  EXPECT_TRUE(gantt.LoadGanttModel(true));
  ASSERT_TRUE(result);
  EXPECT_EQ(&result->Parent().Parent(), &second.Parent());
}

// A stage's failure is logged with its number and the insertion goes on: a template without the
// Location column still gives a whole Gantt.
TEST_F(GanttInsert, AFailingStepIsLoggedWithItsStageAndTheRestIsDone) {
  {
    excel::Application other;
    excel::Workbook& t = other.Workbooks().Add(win::hostToWindows(fs::path(DAYLOOM_GANTT_TEMPLATE)));
    t.ActiveSheet().getNames()("Location").Delete();
    t.SaveAs(win::programFolder() + "\\gantt.xltx");
  }
  std::filesystem::remove(win::windowsToHost(LogFilePath()));
  const excel::Worksheet s = inserted(DateSerial(2027, 3, 1), DateSerial(2027, 3, 31));
  const std::string log = fakes::logFileText();
  EXPECT_NE(log.find("InsertGantt err: 200 "), std::string::npos) << log;
  EXPECT_EQ(s.Name(), "Dayloom Gantt Mar-Mar");
  const excel::Range line = s.Range("Dayloom.DateLine");
  EXPECT_EQ(vb::CDbl(line.Cells(1, line.ColumnsCount()).Value2()), DateSerial(2027, 3, 31));
}

TEST_F(GanttInsert, TheStyleIndexRunsFromOneToSixtyFour) {
  for (const auto& [stored, next] : {std::pair{"0", "2"}, std::pair{"1", "2"}, std::pair{"63", "64"}, std::pair{"64", "1"}}) {
    WriteSetting(kSettingsApp, "Styles", "preventDupIndex", stored);
    gantt.incrementStyleIndex(sheet);
    EXPECT_EQ(ReadSetting(kSettingsApp, "Styles", "preventDupIndex", vb::Variant("")), next) << stored;
    EXPECT_EQ(gantt.VariableValue("Dayloom_StyleID"), next);
  }
}

// Excel 2013 keeps a new workbook in its default format: no temporary file, nothing reopened.
TEST_F(GanttInsert, Excel2013KeepsTheNewWorkbookAsItIs) {
  app.setVersion("15.0");
  app.setDefaultSaveFormat(56);
  const excel::Worksheet s = inserted(DateSerial(2027, 3, 1), DateSerial(2027, 3, 31));
  EXPECT_FALSE(s.Parent().ReadOnly());
  EXPECT_EQ(s.Parent().Name().find("Dayloom_Gantt_Temp"), std::string::npos) << s.Parent().Name();
  ASSERT_TRUE(gantt.ganttWorkSheet());
  EXPECT_TRUE(*gantt.ganttWorkSheet() == s);
}

// Whole Gantt sheets against golden dumps: values, formats, styles, widths, names and marks of each
// kind of insertion and of each kind of edit. DAYLOOM_UPDATE_GOLDEN=1 writes the dumps afresh.
class GanttGolden : public GanttInsert {
 public:
  static void expectGolden(const std::string& name, const excel::Worksheet& s) {
    testsupport::expectGoldenText(fs::path(DAYLOOM_GANTT_GOLDEN) / (name + ".txt"), excel::dumpSheet(s));
  }
  // All-day, from a day of one month (yyyymmdd) for days that stay in it.
  static std::string days(int first, int count, const std::string& summary) {
    const auto day = [](int n) { return ";VALUE=DATE:" + std::to_string(n); };
    return event(day(first), day(first + count), summary);
  }
  static std::string threeTasks() {
    return days(20270302, 3, "Design") + event(":20270308T090000", ":20270309T170000", "Build") + days(20270315, 1, "Ship");
  }
  vb::ScopedManualClock clock{DateSerial(2027, 3, 10) + 0.5};  // the past is shaded up to here
};

TEST_F(GanttGolden, Insertions) {
  std::string sixtyOne;
  for (int i = 0; i < 61; ++i) sixtyOne += days(20270301 + i % 28, 1 + i % 3, "Task " + std::to_string(i + 1));
  const struct {
    const char* name;
    std::string events;
    vb::Date from, to;
    const char* language;
    bool outlookColumns, noWeekends;
  } cases[] = {
      {"no-appointments", "", DateSerial(2027, 3, 1), DateSerial(2027, 3, 31), "1", false, false},
      {"three-tasks", threeTasks(), DateSerial(2027, 3, 1), DateSerial(2027, 3, 31), "1", false, false},
      // Wider than 63 days: the panes freeze left of the chart too; the weekend columns squeezed.
      {"sixty-one-wide", sixtyOne, DateSerial(2027, 3, 1), DateSerial(2027, 5, 9), "1", false, true},
      {"outlook-columns", threeTasks(), DateSerial(2027, 3, 1), DateSerial(2027, 3, 31), "1", true, false},
      {"spanish", threeTasks(), DateSerial(2027, 3, 1), DateSerial(2027, 3, 31), "2", false, false},
      {"across-years", event(";VALUE=DATE:20241230", ";VALUE=DATE:20250103", "New Year") + days(20250115, 2, "January"), DateSerial(2024, 12, 1), DateSerial(2025, 1, 31),
       "1", false, false},
  };
  WriteSetting(kSettingsApp, "FormCalOptions", "LanguageIsAuto", "False");
  WriteSetting(kSettingsApp, "FormOutlookOptions", "List1E", "Calendar");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSetting(kSettingsApp, "FormCalOptions", "LanguageValue", c.language);
    WriteSetting(kSettingsApp, "FormOutlookOptions_Calendar", "CheckShowAddDataE", c.outlookColumns ? "1" : "0");
    WriteSetting(kSettingsApp, "Styles", "preventDupIndex", "5");
    feed(c.events);
    const excel::Worksheet s = inserted(c.from, c.to, !c.events.empty(), c.noWeekends);
    expectGolden(c.name, s);
  }
}

// Each kind of edit through the sheet's Change event, a paste over two rows and added rows.
TEST_F(GanttGolden, Edits) {
  const struct {
    const char* name;
    std::function<void(const excel::Worksheet&, GanttAutomation&)> edit;
  } cases[] = {
      {"edit-start", [](const excel::Worksheet& s, GanttAutomation&) {
         s.Range("Start").Cells(1, 1).setValue(vb::Variant::date(DateSerial(2027, 3, 4)));
       }},
      {"edit-duration", [](const excel::Worksheet& s, GanttAutomation&) { s.Range("Duration").Cells(2, 1).setValue(vb::Variant(4)); }},
      {"edit-finish", [](const excel::Worksheet& s, GanttAutomation&) {
         s.Range("Finish").Cells(3, 1).setValue(vb::Variant::date(DateSerial(2027, 3, 18)));
       }},
      {"edit-category", [](const excel::Worksheet& s, GanttAutomation&) { s.Range("Category").Cells(1, 1).setText("Critical"); }},
      {"paste-durations", [](const excel::Worksheet& s, GanttAutomation&) {
         s.Range("Duration").Cells(1, 1).Resize(2, 1).setValue(vb::Variant(2));
       }},
      {"added-rows", [](const excel::Worksheet& s, GanttAutomation& g) {
         s.Range("Task").Cells(2, 1).Resize(2, 1).Select();
         g.AddLineItem(false);
       }},
  };
  feed(threeTasks());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSetting(kSettingsApp, "Styles", "preventDupIndex", "5");
    const excel::Worksheet s = inserted(DateSerial(2027, 3, 1), DateSerial(2027, 3, 31), true);
    GanttAutomation user;
    user.setAutomate(s, true);
    ASSERT_TRUE(user.automated());
    c.edit(s, user);
    expectGolden(c.name, s);
  }
}

}  // namespace
}  // namespace dayloom::testing
