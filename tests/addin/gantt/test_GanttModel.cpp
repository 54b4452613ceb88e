// Loading the sheet model, the per-sheet settings, the column list the dialogs show and the
// redefinition of the data block, on sheets made from the generated template.
#include <string>

#include "addin/shared/Globals_Version.h"
#include "platform/excel/Range.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Locale.h"
#include "tests/addin/gantt/GanttSheetFixture.h"
#include "tests/addin/shared/LogFileText.h"

namespace dayloom::testing {
namespace {

using GanttModel = GanttSheet;

// An empty optional becomes "(none)", so an accessor that bound nothing fails as a readable
// mismatch of addresses instead of dereferencing an empty value.
std::string addressOf(const std::optional<excel::Range>& r) { return r ? r->Address() : "(none)"; }

// The load has to come first: the accessors are then compared, by address, with the ranges the
// sheet's own names give.
TEST_F(GanttModel, TheTemplateSheetLoadsAndEveryAccessorGivesItsName) {
  ASSERT_TRUE(gantt.LoadGanttModel(false));
  EXPECT_TRUE(boxes.empty());
  // Each row pairs a pointer to a const member function with the sheet name it must match. An
  // accessor with another signature, such as one taking arguments, cannot join this table.
  const std::pair<std::optional<excel::Range> (GanttAutomation::*)() const, const char*> accessors[] = {
      {&GanttAutomation::GanttRange, "Dayloom.Gantt"},
      {&GanttAutomation::GanttChartRange, "Dayloom.GanttChart"},
      {&GanttAutomation::GanttChartFutureRange, "Dayloom.GanttChartFuture"},
      {&GanttAutomation::GanttDataRange, "Dayloom.GanttData"},
      {&GanttAutomation::GanttBodyRange, "Dayloom.GanttBody"},
      {&GanttAutomation::GanttChartBodyRange, "Dayloom.GanttChartBody"},
      {&GanttAutomation::GanttChartBodyWeekdayRange, "Dayloom.GanttChartBodyWeekday"},
      {&GanttAutomation::DateLineRange, "Dayloom.DateLine"},
      {&GanttAutomation::DayOfTheWeekRange, "Dayloom.DayOfTheWeek"},
      {&GanttAutomation::DataHeadingsRange, "Dayloom.DataHeadings"},
      {&GanttAutomation::StartColumnRange, "Start"},
      {&GanttAutomation::CategoryColumnRange, "Category"},
      {&GanttAutomation::AutoFilterRange, "Dayloom.GanttAutoFilter"},
      {&GanttAutomation::DurationColumnRange, "Duration"},
      {&GanttAutomation::FinishColumnRange, "Finish"},
      {&GanttAutomation::ItemNoColumnRange, "ItemNo"},
      {&GanttAutomation::PctCompleteColumnRange, "PctComplete"}};
  // The inner parentheses are required, since a call binds tighter than the .* operator.
  for (const auto& [accessor, name] : accessors) EXPECT_EQ(addressOf((gantt.*accessor)()), named(name).Address()) << name;
  // The date row is kept as values, one per day column.
  const excel::Range line = named("Dayloom.DateLine");
  // An assertion rather than an expectation, because back() on an empty vector below would be
  // undefined.
  ASSERT_EQ(static_cast<long>(gantt.dateLineValues().size()), line.ColumnsCount());
  EXPECT_EQ(vb::CDbl(gantt.dateLineValues().back()), vb::CDbl(line.Cells(1, line.ColumnsCount()).Value2()));
  EXPECT_EQ(GanttAutomation::nameAdjustDuration(), "Dayloom_Gantt_Adjust_Duration");
  EXPECT_EQ(GanttAutomation::nameFinish12am(), "Dayloom_Gantt_Finish_12am");
}

// What breaks the load, and the item the box names.
TEST_F(GanttModel, AValidationFailureNamesItsItemAndQuietLoadsShowNothing) {
  // The break functions are lambdas without captures, which is what lets them convert to a plain
  // function pointer. They reach the fixture only through the reference they are handed.
  struct Case {
    const char* what;
    void (*breakIt)(GanttSheet&);
    const char* item;
  };
  // Two kinds of loss are covered: deleting a column leaves its name defined but without cells,
  // while deleting a name removes the definition and leaves the cells. Either has to fail the load
  // and report the item.
  const Case cases[] = {
      {"no sheet", [](GanttSheet& t) { t.gantt.setGanttWorkSheet(std::nullopt); }, "Dayloom.Gantt"},
      {"Category column deleted", [](GanttSheet& t) { t.named("Category").EntireColumn().Delete(); }, "Category"},
      {"date row name gone", [](GanttSheet& t) { t.sheet.getNames()("Dayloom.DateLine").Delete(); }, "Dayloom.DateLine"},
      {"neither Duration nor Finish",
       [](GanttSheet& t) {
         // Both names have to go, since a sheet with Finish alone still loads, as the next test
         // shows.
         t.sheet.getNames()("Duration").Delete();
         t.sheet.getNames()("Finish").Delete();
       },
       "Duration_Column or Finish_Column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GanttSheet& self = *this;
    // Each break is destructive, so every case starts from a new workbook made from the template.
    // Both the fixture's sheet and the sheet held by gantt must be moved to it, or a break would
    // act on one sheet and the load on another.
    excel::Workbook& fresh = app.Workbooks().Add(win::hostToWindows(std::filesystem::path(DAYLOOM_GANTT_TEMPLATE)));
    sheet = fresh.ActiveSheet();
    gantt.setGanttWorkSheet(sheet);
    c.breakIt(self);
    boxes.clear();
    // The quiet load runs before the loud one, so an empty list proves it showed nothing and the
    // count of one below belongs to the loud load alone.
    EXPECT_FALSE(gantt.LoadGanttModel(true));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(gantt.LoadGanttModel(false));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Dayloom");
    EXPECT_EQ(boxes[0].buttons, forms::vbCritical);
    // Searching backwards from position 0 can match only at position 0, so this tests that the
    // prompt starts with the text.
    EXPECT_EQ(boxes[0].prompt.rfind("This Sheet has failed Dayloom validation checks and cannot be Automated.  Required data", 0), 0u);
    // The line break after the item makes the match exact: "Dayloom.Gantt" would otherwise also be
    // found in "Dayloom.GanttData".
    EXPECT_NE(boxes[0].prompt.find(std::string("\r\n\r\nItem: ") + c.item + "\r\n"), std::string::npos) << boxes[0].prompt;
    EXPECT_NE(boxes[0].prompt.find("\r\nPlease generate a new Gantt from Dayloom to Automate"), std::string::npos);
    EXPECT_FALSE(gantt.automated());
  }
}

// Only the name is deleted, so Duration's accessor comes back empty while Finish alone satisfies
// the load.
TEST_F(GanttModel, AFinishWithoutDurationLoads) {
  sheet.getNames()("Duration").Delete();
  EXPECT_TRUE(gantt.LoadGanttModel(false));
  EXPECT_FALSE(gantt.DurationColumnRange());
  EXPECT_TRUE(gantt.FinishColumnRange());
}

TEST_F(GanttModel, AProtectedSheetFailsBeforeTheOptionalNamesAndSaysSo) {
  // This first load binds Finish. Its name is then deleted, so a range still bound after the
  // failed load shows that the load stopped before looking the name up again.
  ASSERT_TRUE(gantt.LoadGanttModel(false));
  sheet.getNames()("Finish").Delete();
  sheet.Protect();
  EXPECT_FALSE(gantt.LoadGanttModel(false));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Dayloom Gantt has detected that the current Sheet is Protected.  Unprotect to Automate.");
  EXPECT_EQ(boxes[0].buttons, forms::vbInformation);
  EXPECT_TRUE(gantt.FinishColumnRange());  // what the last load bound
  EXPECT_FALSE(gantt.LoadGanttModel(true));
  // Still the one box from the loud load: the quiet one added none.
  EXPECT_EQ(boxes.size(), 1u);
}

// The sheet's version against the library's: a newer sheet is noted in the log and still loads. The
// version text is read with "." as its decimal mark whatever the locale groups with.
TEST_F(GanttModel, ANewerSheetVersionIsNotedAndTheLoadGoesOn) {
  // In German "." groups digits, so "0.50" read by the locale could come out as 50 and pass for a
  // newer version.
  vb::ScopedLocale german("de-DE");
  const struct {
    std::string version;
    bool noted;
  } cases[] = {{"", false}, {"not a number", false}, {"0.50", false}, {AppVersionText(), false}, {"9999.5", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // The log is deleted before each load so that its text comes from that load alone. Removing a
    // file that does not exist is no error, which matters after the loads that log nothing.
    std::filesystem::remove(win::windowsToHost(LogFilePath()));
    setting("Dayloom_Gantt_Version", c.version);
    EXPECT_TRUE(gantt.LoadGanttModel(false));
    const std::string log = fakes::logFileText();
    EXPECT_EQ(log.find("newer Dayloom version") != std::string::npos, c.noted) << log;
    if (c.noted) {
      EXPECT_NE(log.find("Please update Dayloom to at least version 9999"), std::string::npos) << log;
    }
    std::filesystem::remove(win::windowsToHost(LogFilePath()));
    EXPECT_TRUE(gantt.LoadGanttModel(true));  // quiet: no note
    EXPECT_EQ(fakes::logFileText().find("newer Dayloom version"), std::string::npos);
  }
}

TEST_F(GanttModel, SettingsReadBackAsWrittenAndAMissingOneIsLogged) {
  setting("Dayloom_Gantt_Gray_Past", "1");
  setting("Dayloom_PlotItem", "");
  EXPECT_EQ(gantt.VariableValue("Dayloom_Gantt_Gray_Past"), "1");
  // An empty setting and a missing one both read as ""; only the log entry checked below tells
  // them apart.
  EXPECT_EQ(gantt.VariableValue("Dayloom_PlotItem"), "");
  EXPECT_EQ(gantt.VariableValue("Dayloom_PlotInBar"), "0");  // the template's
  std::filesystem::remove(win::windowsToHost(LogFilePath()));
  EXPECT_EQ(gantt.VariableValue("Dayloom_Nothing"), "");
  const std::string log = fakes::logFileText();
  EXPECT_NE(log.find("VariableValue failed to get name Dayloom_Nothing\n"), std::string::npos) << log;
  // A sheet name with an apostrophe is quoted as Excel quotes it.
  sheet.setName("Bob's plan");
  // In a reference Excel doubles the apostrophe and quotes the whole name: 'Bob''s
  // plan'!Dayloom_Gantt_Gray_Past.
  EXPECT_EQ(gantt.VariableValue("Dayloom_Gantt_Gray_Past"), "1");
}

// 16 data columns, 3 of them hidden: 13 rows in order, then 3 empty ones. A visible column without a
// heading keeps its row, empty.
TEST_F(GanttModel, TheColumnListKeepsARowForEveryColumnAndSkipsHiddenOnes) {
  for (const char* hidden : {"PctComplete", "Category", "Sensitivity"}) named(hidden).EntireColumn().setHidden(true);
  // The heading is two rows above the first task row because the template still has its filter row
  // in between.
  named("Location").Cells(1, 1).Offset(-2, 0).setValue(vb::Variant(""));
  ASSERT_TRUE(gantt.LoadGanttModel(true));
  const std::vector<GanttColumnName> rows = gantt.arrayOfColumnsAndRangeNames();
  // Stops the test on a wrong size, since the loop below indexes all 16 rows.
  ASSERT_EQ(rows.size(), 16u);
  // The empty row after Finish is Location, whose cleared heading blanks its name as well. The
  // three at the end make up for the hidden columns, which leave no gap where they stood.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"Item No", "ItemNo"}, {"Task", "Task"}, {"Start Date", "Start"}, {"Duration", "Duration"}, {"Finish Date", "Finish"},
      {"", ""}, {"Data Source", "DataSource"}, {"Categories", "Categories"}, {"Billing Information", "BillingInfo"},
      {"Resources", "Resources"}, {"Organizer", "Organizer"}, {"Required Attendees", "RequiredAttendees"},
      {"Optional Attendees", "OptionalAttendees"}, {"", ""}, {"", ""}, {"", ""}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(rows[i].heading, want[i].first) << i;
    EXPECT_EQ(rows[i].name, want[i].second) << i;
  }
  EXPECT_EQ(gantt.FindSheetName(named("Task").Address()), "Task");
  EXPECT_EQ(gantt.FindSheetName("$A$1"), "");
  EXPECT_TRUE(gantt.SheetNameExists("Task"));
  EXPECT_FALSE(gantt.SheetNameExists("Nothing"));
}

// After the Outlook block is deleted, as the insertion does: the data block ends just left of the
// chart, the headings span it, and the names that lost their cells are gone.
TEST_F(GanttModel, RedefiningTheDataBlockDropsTheNamesThatLostTheirCells) {
  ASSERT_TRUE(gantt.LoadGanttModel(true));
  // Deleting the columns leaves the names defined on them pointing at #REF!, which resetDataRanges
  // then has to clear away.
  named("Dayloom.OutlookExtra").EntireColumn().Delete();
  gantt.resetDataRanges();
  const excel::Range chartBody = named("Dayloom.GanttChartBody");
  const excel::Range data = named("Dayloom.GanttData");
  // Column plus count is the first column to the right of the block: data in columns 2 to 10 gives
  // 2 + 9 = 11, where the chart must begin.
  EXPECT_EQ(data.Column() + data.ColumnsCount(), chartBody.Column());
  EXPECT_EQ(named("Dayloom.DataHeadings").ColumnsCount(), data.ColumnsCount());
  for (const excel::Name& n : sheet.getNames().items()) EXPECT_EQ(n.RefersTo().find("#REF!"), std::string::npos) << n.getName();
  EXPECT_FALSE(gantt.SheetNameExists("Categories"));
  // A loud load that succeeds shows that none of the deleted columns is required.
  EXPECT_TRUE(gantt.LoadGanttModel(false));
  // The template's 16 data columns less the 7 of the deleted block.
  EXPECT_EQ(gantt.arrayOfColumnsAndRangeNames().size(), 9u);
}

}  // namespace
}  // namespace dayloom::testing
