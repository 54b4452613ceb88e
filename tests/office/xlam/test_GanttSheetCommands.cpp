// "gantt pick", "menu", "view" and "totals" of the add-in's code, in process on the headless forms
// backend: a Gantt built by "gantt insert" from an iCal file, then clicked, right-clicked, viewed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Window.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Label.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/VbSettings.h"
#include "tests/office/xlam/CommandHost.h"
#include "tests/office/xlam/ShownForms.h"
#include "tools/install/Install.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CommandHost;
using testsupport::pickerDay;
using testsupport::shownForm;

// All three colour bytes are full, so the value reads the same whichever end red is stored at. The
// tests compare it with the fill of chart cells to tell a bar from an empty day.
constexpr long kWhite = 0xFFFFFF;

// Reads in binary mode so that line ends and zip bytes come back as stored. The tests take this
// before a refused command and compare afterwards; equal bytes show that the contents did not
// change. A file that cannot be opened gives an empty string.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SetUp lets the add-in's own "gantt insert" build plan.xlsx from three events, then records the
// addresses the tests click on. A test sends a command through run() and looks at the result in
// viewer, an Application apart from the host's, so what it checks has gone through the saved file.
// An ASSERT that fails in SetUp keeps the test body from running.
class GanttSheetCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
    ASSERT_EQ(dayloom::install::installGanttTemplate(DAYLOOM_DATA_FOLDER, win::windowsToHost(win::programFolder())), 1);
    win::registerBuiltModules();
    excel::Workbook& addin = host.app.Workbooks().Open(win::hostToWindows(fs::path(DAYLOOM_ADDIN_FOLDER) / "DayloomV4.xlam"), true);
    std::string why;
    // Opens the add-in's code against host, the same object that run() later hands its commands
    // to, so this must come before the first run(). The reason for a failure is returned in why
    // and shown in the message.
    ASSERT_TRUE(excel::openWorkbookCode(addin, host, &why)) << why;
    // Stored before a command can show the picker, so the tests do not meet that form with this
    // setting absent.
    win::SaveSetting("Dayloom", "FormDatePicker2", "isFirstRun", "0");
    dir = prefix.root() / "work";
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the insert reads it. DTEND of a whole-day event is the day after its last: Design
    // covers 2 to 4 March, Build 8 and 9 March, Ship 15 March.
    std::ofstream(dir / "team.ics", std::ios::binary)
        << "BEGIN:VCALENDAR\r\n"
        << "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20270302\r\nDTEND;VALUE=DATE:20270305\r\nSUMMARY:Design\r\nEND:VEVENT\r\n"
        << "BEGIN:VEVENT\r\nUID:b\r\nDTSTART;VALUE=DATE:20270308\r\nDTEND;VALUE=DATE:20270310\r\nSUMMARY:Build\r\nEND:VEVENT\r\n"
        << "BEGIN:VEVENT\r\nUID:c\r\nDTSTART;VALUE=DATE:20270315\r\nDTEND;VALUE=DATE:20270316\r\nSUMMARY:Ship\r\nEND:VEVENT\r\n"
        << "END:VCALENDAR\r\n";
    // The range starts on 1 March, so column n of the chart body stands for March n. The pick test
    // counts its columns on this.
    ASSERT_EQ(run({"insert", "--from", "2027-03-01", "--to", "2027-03-31", "--ical", (dir / "team.ics").string(), "--no-holidays",
                   "--out", plan.string()}),
              0)
        << complaint;
    // The named ranges hold task rows without the heading, so Cells(2, 1) is the second task,
    // Build. Address(false, false) leaves out the dollar signs and gives the plain form that a
    // command line takes.
    const excel::Worksheet sheet = open().ActiveSheet();
    start = sheet.Range("Start").Cells(2, 1).Address(false, false);
    finish = sheet.Range("Finish").Cells(2, 1).Address(false, false);
    tasks = sheet.Range("Task").Address(false, false);
    task2 = sheet.Range("Task").Cells(2, 1).Address(false, false);
    // Closed by its index, which works because the viewer holds just this one workbook. False
    // discards changes, so looking at the plan does not alter it.
    viewer.Workbooks()(1).Close(false);
  }

  // Returns the command's exit code and leaves its output in printed and complaint. Tests compare
  // complaint in full after several runs in a row, so each run has to replace the earlier text.
  int run(const std::vector<std::string>& arguments) { return host.run("gantt", arguments, printed, complaint); }
  // Close the plan before opening it again: the tests address it as Workbooks()(1), and a fresh
  // open is what shows the file the last command wrote.
  excel::Workbook& open() { return viewer.Workbooks().Open(win::hostToWindows(plan), true); }
  // Walks the named range instead of fixed rows, so a row that a command adds is seen only if the
  // name grew with it. A row without a task gives an empty string. The texts are copied out before
  // the book closes.
  std::vector<std::string> taskNames() {
    excel::Workbook& book = open();
    const excel::Range names = book.ActiveSheet().Range("Task");
    std::vector<std::string> seen;
    for (long r = 1; r <= names.RowsCount(); ++r) seen.push_back(names.Cells(r, 1).Text());
    book.Close(false);
    return seen;
  }
  // Has to run while a picker is up, that is from a step queued with ui->then. A failed ASSERT
  // leaves this helper but not its caller.
  void clickDay(vb::Date day) {
    forms::Form* picker = shownForm();
    ASSERT_NE(picker, nullptr);
    forms::Control* cell = pickerDay(*picker, day);
    ASSERT_NE(cell, nullptr) << vb::Format(vb::Variant::date(day), "yyyy-mm-dd") << " is not shown";
    ui->click(*cell);
  }

  // Members are built in this order and destroyed in reverse: plan below is computed from prefix,
  // and the host and viewer are gone before the prefix is taken down.
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  CommandHost host;
  excel::Application viewer;
  // dir stays empty until SetUp fills it, so plan spells out the work folder itself.
  fs::path dir, plan = prefix.root() / "work" / "plan.xlsx";
  std::string printed, complaint, start, finish, tasks, task2;
};

TEST_F(GanttSheetCommands, APickedStartMovesTheTaskAndItsBarThenTheFileIsSaved) {
  vb::Date shownAt = 0;
  // Queued before run(), because the picker is modal and the command does not return until it is
  // closed. The click on 22 March happens inside the call below.
  ui->then([&] {
    forms::Form* picker = shownForm();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isModal());
    shownAt = vb::DateSerial(2027, 3, 8);
    clickDay(vb::DateSerial(2027, 3, 22));
  });
  ASSERT_EQ(run({"pick", plan.string(), start}), 0) << complaint;
  EXPECT_EQ(printed, plan.string() + "\n");
  // Shows that the queued step did run; without this, the checks inside it could be skipped
  // unnoticed.
  EXPECT_EQ(ui->pendingSteps(), 0u);
  excel::Workbook& book = open();
  const excel::Worksheet sheet = book.ActiveSheet();
  EXPECT_EQ(vb::CDbl(sheet.Range(start).Value2()), vb::DateSerial(2027, 3, 22));
  // Two days, as before: 22 and 23 March; the old bar is gone.
  EXPECT_EQ(vb::CDbl(sheet.Range(finish).Value2()), vb::DateSerial(2027, 3, 23));
  // Row 2 is Build. Its new start, 22 March, is column 22 and must have a bar style and a fill;
  // its old start, 8 March, is column 8 and must be white again. rfind with position 0 tests for a
  // prefix.
  const excel::Range row = sheet.Range("Dayloom.GanttChartBody").Rows(2);
  EXPECT_EQ(row.Cells(1, 22).Style().Name().rfind("Google1_", 0), 0u);
  EXPECT_NE(vb::CLng(row.Cells(1, 22).Interior().Color()), kWhite);
  EXPECT_EQ(vb::CLng(row.Cells(1, 8).Interior().Color()), kWhite);
  // RefersTo gives the formula behind the name, so the text 0 appears with its equals sign and
  // quotes.
  EXPECT_EQ(sheet.getNames()("Dayloom_Gantt_Do_Automate").RefersTo(), "=\"0\"");
}

TEST_F(GanttSheetCommands, APickerClosedWithoutAPickOrACellThatTakesNoDateLeaveTheFileAsItWas) {
  const std::string before = bytesOf(plan);
  // Closing the box counts as a normal end: exit code 0 and nothing printed. The refused cell
  // further down gives 1 instead.
  ui->then([&] { ui->closeBox(*shownForm()); });
  EXPECT_EQ(run({"pick", plan.string(), finish}), 0) << complaint;
  EXPECT_EQ(printed, "");
  EXPECT_EQ(run({"pick", plan.string(), task2}), 1);
  EXPECT_EQ(complaint, "gantt: " + task2 + " is not a Start or Finish cell of a task; nothing was changed\n");
  EXPECT_EQ(ui->pendingSteps(), 0u);  // no picker for the task's name
  EXPECT_EQ(bytesOf(plan), before);
  // No step is queued for this run, since the command has to fail before a form is shown.
  host.screen = false;
  EXPECT_EQ(run({"pick", plan.string(), start}), 1);
  EXPECT_NE(complaint.find("No X display"), std::string::npos) << complaint;
  EXPECT_EQ(bytesOf(plan), before);
}

TEST_F(GanttSheetCommands, TheMenuShowsTheGanttEntriesForTheTaskRowsOnly) {
  const std::string before = bytesOf(plan);
  // One task cell offers both entries. The whole task column turns the first into the plural and
  // disables the second. A1 lies outside the task rows and gets neither.
  const struct {
    std::string cells;
    std::string first, second;
  } cases[] = {
      {task2, "Add Line &Above\n", "Add Line &Below\n"},
      {tasks, "Add Lines &Above\n", "Add Line &Below\t(disabled)\n"},
      {"A1", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cells);
    ASSERT_EQ(run({"menu", plan.string(), c.cells}), 0) << complaint;
    // Tests the start of the output. For A1 the expected text shrinks to the Cut entry, which
    // proves that no Gantt entry stands before it.
    EXPECT_EQ(printed.rfind(c.first + c.second + "Cu&t\n", 0), 0u) << printed;  // then Excel's own entries
  }
  EXPECT_EQ(bytesOf(plan), before);
}

// Both calls name the same cell. After the first, that cell is the new empty row and Build has
// moved down one, so adding below it puts a second empty row between Design and Build.
TEST_F(GanttSheetCommands, ChoosingAnEntryAddsTaskRowsThroughTheAddInsMacro) {
  ASSERT_EQ(run({"menu", plan.string(), task2, "--choose", "Add Line Above"}), 0) << complaint;
  EXPECT_NE(printed.find(plan.string() + "\n"), std::string::npos) << printed;
  EXPECT_EQ(taskNames(), (std::vector<std::string>{"Design", "", "Build", "Ship"}));
  // The entry is found although case and the ampersand's presence differ from the first call's
  // spelling.
  ASSERT_EQ(run({"menu", plan.string(), task2, "--choose", "add line &below"}), 0) << complaint;
  EXPECT_EQ(taskNames(), (std::vector<std::string>{"Design", "", "", "Build", "Ship"}));

  // Taken after the two additions, so the refusals are measured against the longer plan.
  const std::string before = bytesOf(plan);
  // Three refusals: a disabled entry, one of Excel's own, and one the menu lacks. A found entry is
  // quoted with the menu's caption, a missing one as typed. tasks dates from SetUp and still spans
  // three cells, enough to disable the second entry.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } refused[] = {
      {{"menu", plan.string(), tasks, "--choose", "Add Line Below"}, "gantt: 'Add Line &Below' is disabled; nothing was changed\n"},
      {{"menu", plan.string(), task2, "--choose", "Copy"}, "gantt: '&Copy' is not the Gantt's own entry; nothing was changed\n"},
      {{"menu", plan.string(), "A1", "--choose", "Add Line Above"}, "gantt: the menu has no entry 'Add Line Above'; nothing was changed\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.says);
    EXPECT_EQ(run(c.args), 1);
    EXPECT_EQ(complaint, c.says);
  }
  EXPECT_EQ(bytesOf(plan), before);
}

TEST_F(GanttSheetCommands, ViewsFreezeTheHeadersAndTotalsHideTheFilterRow) {
  long chartRow = 0, chartColumn = 0;
  {
    // The expected splits are taken from where the chart body really starts, so a change in the
    // template's headers does not break the test.
    const excel::Range body = open().ActiveSheet().Range("Dayloom.GanttChartBody");
    chartRow = body.Row();
    chartColumn = body.Column();
    viewer.Workbooks()(1).Close(false);
  }
  // A split counts the rows or columns before the body, hence minus one: a body starting in row 6
  // needs 5 frozen rows. Each view is applied to the file the previous one left, so "top" must
  // also drop the column split of "all", and "regular" must undo the freeze.
  const struct {
    const char* view;
    bool frozen;
    long rows, columns;
  } views[] = {{"all", true, chartRow - 1, chartColumn - 1}, {"top", true, chartRow - 1, 0}, {"left", true, 0, chartColumn - 1},
               {"regular", false, 0, 0}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.view);
    ASSERT_EQ(run({"view", plan.string(), v.view}), 0) << complaint;
    open();
    excel::Window window = viewer.ActiveWindow();
    EXPECT_EQ(window.FreezePanes(), v.frozen);
    EXPECT_EQ(window.SplitRow(), v.rows);
    EXPECT_EQ(window.SplitColumn(), v.columns);
    viewer.Workbooks()(1).Close(false);
  }
  // Hiding comes first so that showing has a stored hidden row to undo.
  for (const bool hide : {true, false}) {
    ASSERT_EQ(run({"totals", plan.string(), hide ? "--hide" : "--show"}), 0) << complaint;
    EXPECT_EQ(open().ActiveSheet().Range("Dayloom.GanttAutoFilter").EntireRow().Hidden(), hide);
    viewer.Workbooks()(1).Close(false);
  }
  // A Gantt built without the filter has no row to hide. Both ends of its range are in March,
  // which gives the sheet name in the message.
  const fs::path bare = dir / "bare.xlsx";
  ASSERT_EQ(run({"insert", "--from", "2027-03-01", "--to", "2027-03-31", "--no-filter", "--out", bare.string()}), 0) << complaint;
  EXPECT_EQ(run({"totals", bare.string(), "--hide"}), 1);
  EXPECT_EQ(complaint, "gantt: 'Dayloom Gantt Mar-Mar' has no filter row; nothing was changed\n");
}

// Exit code 2 stands for a command line that cannot be understood, against 1 for a valid one that
// is refused. The plan exists, so the arguments alone cause each failure.
TEST_F(GanttSheetCommands, BadCommandLinesExitTwo) {
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"pick", plan.string()}, "gantt: pick wants the cells: pick FILE CELL\n"},
      {{"pick"}, "gantt: pick wants the workbook: pick FILE CELL\n"},
      {{"menu", plan.string(), "B5", "C6"}, "gantt: unknown argument: C6\n"},
      {{"menu", plan.string(), "B5", "--choose"}, "gantt: --choose needs a value\n"},
      {{"view", plan.string(), "sideways"}, "gantt: view wants all, top, left or regular: sideways\n"},
      {{"view", plan.string()}, "gantt: view wants all, top, left or regular\n"},
      {{"totals", plan.string()}, "gantt: totals wants --hide or --show\n"},
      {{"totals", plan.string(), "--hide", "--show"}, "gantt: totals wants --hide or --show\n"},
      {{"pick", plan.string(), "B5", "--sheet", "X"}, "gantt: unknown argument: --sheet\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    EXPECT_EQ(run(c.args), 2);
    EXPECT_EQ(complaint, c.says);
  }
}

}  // namespace
