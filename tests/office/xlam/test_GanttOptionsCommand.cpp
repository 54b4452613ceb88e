// "gantt options" of the add-in's code, in process on the headless forms backend: a Gantt built by
// "gantt insert" from an iCal file, its plot options dialog driven by the command line's choices, or
// by the test as the person at the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Convert.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "tests/office/xlam/CommandHost.h"
#include "tools/install/Install.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CommandHost;

// Reads the file unparsed, so comparing two results shows whether a run rewrote the plan at all. A
// file that cannot be opened gives an empty string, not an error.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a fresh fixture, so SetUp builds a new plan.xlsx every time and no test sees the
// options saved by another. The tests change the plan only through the command and read it back
// through a separate application object.
class GanttOptionsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(dayloom::install::installGanttTemplate(DAYLOOM_DATA_FOLDER, win::windowsToHost(win::programFolder())), 1);
    win::registerBuiltModules();
    excel::Workbook& addin = host.app.Workbooks().Open(win::hostToWindows(fs::path(DAYLOOM_ADDIN_FOLDER) / "DayloomV4.xlam"), true);
    std::string why;
    ASSERT_TRUE(excel::openWorkbookCode(addin, host, &why)) << why;
    // The folder must exist first, because an ofstream does not create missing directories.
    fs::create_directories(plan.parent_path());
    const fs::path ics = plan.parent_path() / "team.ics";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the insert reads it. DTEND is exclusive in iCalendar: Design runs from 2 March up to
    // but not including 5 March, which is 3 days, the "3" expected later as its duration.
    std::ofstream(ics, std::ios::binary)
        << "BEGIN:VCALENDAR\r\n"
        << "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20270302\r\nDTEND;VALUE=DATE:20270305\r\nSUMMARY:Design\r\nEND:VEVENT\r\n"
        << "BEGIN:VEVENT\r\nUID:b\r\nDTSTART;VALUE=DATE:20270308\r\nDTEND;VALUE=DATE:20270310\r\nSUMMARY:Build\r\nEND:VEVENT\r\n"
        << "END:VCALENDAR\r\n";
    ASSERT_EQ(run({"insert", "--from", "2027-03-01", "--to", "2027-03-31", "--ical", ics.string(), "--no-holidays", "--out", plan.string()}),
              0)
        << complaint;
  }
  // Reports the first failure the headless forms recorded, so a problem in a dialog step fails the
  // test even when the exit code looked right.
  void TearDown() override {
    if (!ui->failures().empty()) ADD_FAILURE() << ui->failures().front();
  }

  int run(const std::vector<std::string>& arguments) { return host.run("gantt", arguments, printed, complaint); }
  // Takes the arguments by value because it puts the subcommand and the plan's path in front of
  // them. A test that has to leave out the file calls run directly.
  int options(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"options", plan.string()});
    return run(arguments);
  }
  // The saved sheet, read by a viewer of its own.
  excel::Worksheet saved() {
    // Closes the previous copy without saving, so that the next Open reads what is on disk now. A
    // worksheet from an earlier call should not be used after this.
    if (viewer.Workbooks().Count() > 0) viewer.Workbooks()(1).Close(false);
    return viewer.Workbooks().Open(win::hostToWindows(plan), true).ActiveSheet();
  }
  // Qualifies the name with the sheet and evaluates it in the viewer, so the sheet has to come
  // from saved(). CStr turns numbers into text, which is why the tests compare with "1".
  std::string setting(const excel::Worksheet& sheet, const std::string& name) {
    return vb::CStr(viewer.Evaluate("'" + sheet.Name() + "'!" + name));
  }
  // The texts written in the first task row's day cells.
  static std::string barTexts(const excel::Worksheet& sheet) {
    const excel::Range row = sheet.Range("Dayloom.GanttChartBody").Rows(1);
    std::string out;
    // Cells count from 1. Each non-empty text is followed by a bar, so "Design|" means exactly one
    // cell holds text and an empty result means none does.
    for (long j = 1; j <= row.ColumnsCount(); ++j)
      if (const std::string text = row.Cells(1, j).Text(); !text.empty()) out += text + "|";
    return out;
  }
  std::vector<std::string> headings(const excel::Worksheet& sheet) {
    const excel::Range row = sheet.Range("Dayloom.DataHeadings");
    std::vector<std::string> out;
    for (long j = 1; j <= 5; ++j) out.push_back(row.Cells(1, j).Text());
    return out;
  }
  template <class T>
  static T& in(forms::Form& form, const char* name) {
    // Casting to a reference throws std::bad_cast if the control is of another type, so a wrong
    // name or type cannot pass unnoticed.
    return dynamic_cast<T&>(*form.findControl(name));
  }

  // Members are built in this order and destroyed in reverse: the prefix exists before the host
  // and viewer and outlives them, and plan needs it for its initial value.
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  CommandHost host;
  excel::Application viewer;
  fs::path plan = prefix.root() / "work" / "plan.xlsx";
  std::string printed, complaint;
};

TEST_F(GanttOptionsCommand, ChoicesAreMadeInTheDialogThenOkSavesAndRedraws) {
  EXPECT_EQ(barTexts(saved()), "Design|");  // the insertion plots the task beside its bar
  ASSERT_EQ(options({"--left", "Duration", "--hide", "Location", "--plot", "Duration", "--inside", "--adjust", "duration"}), 0)
      << complaint;
  EXPECT_EQ(printed, plan.string() + "\n");
  const excel::Worksheet sheet = saved();
  EXPECT_EQ(headings(sheet), (std::vector<std::string>{"Item No", "Task", "Duration", "Start Date", "Finish Date"}));
  EXPECT_TRUE(sheet.Range("Location").EntireColumn().Hidden());
  EXPECT_EQ(setting(sheet, "Dayloom_PlotItem"), "Duration");
  EXPECT_EQ(setting(sheet, "Dayloom_PlotInBar"), "1");
  EXPECT_EQ(setting(sheet, "Dayloom_Gantt_Adjust_Duration"), "1");
  EXPECT_EQ(barTexts(sheet), "3|");  // redrawn: the duration inside the bar
}

// A choice a person could not make leaves the file as it was, and says why.
TEST_F(GanttOptionsCommand, AChoiceThatCannotBeMadeSavesNothing) {
  const std::string before = bytesOf(plan);
  // Choices act on the dialog in turn: hiding Finish works, and that is what disables the duration
  // handling asked for after it. The file must stay unchanged even though the first choice
  // succeeded.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--plot", "Nothing such"}, "gantt: the plot list has no entry for 'Nothing such' (a hidden column has none); nothing was saved\n"},
      {{"--left", "Item No"}, "gantt: 'Item No' cannot be moved left (its move button is disabled); nothing was saved\n"},
      {{"--right", "Data Source"}, "gantt: 'Data Source' cannot be moved right (its move button is disabled); nothing was saved\n"},
      {{"--plot", "bars", "--inside"}, "gantt: plotting inside the bars is disabled: choose a plot item first; nothing was saved\n"},
      {{"--hide", "Finish", "--adjust", "duration"},
       "gantt: the finish date handling is disabled while the Finish column is hidden; nothing was saved\n"},
      {{"--show", "Column Z"}, "gantt: the column list has no 'Column Z'; nothing was saved\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    EXPECT_EQ(options(c.args), 1);
    EXPECT_EQ(complaint, c.says);
    // Compared inside EXPECT_TRUE so that a failure does not print the workbook's binary content.
    EXPECT_TRUE(bytesOf(plan) == before);
  }
}

// Without choices the dialog is the person's: OK saves what they did, Cancel saves nothing.
TEST_F(GanttOptionsCommand, OnTheScreenOkSavesAndCancelDoesNot) {
  const std::string before = bytesOf(plan);
  // The steps are queued before the command runs, because options() does not return until the
  // dialog is closed. The form is looked up inside the lambda since it does not exist yet here.
  ui->then([&] {
    forms::Form& form = *forms::Screen::activeForm();
    ui->select(in<forms::ListBox>(form, "ListBox1"), 1);
    // A real change is made first, so that Cancel has something to discard.
    ui->click(in<forms::CommandButton>(form, "CommandMoveDown"));
    ui->click(in<forms::CommandButton>(form, "CommandCancel"));
  });
  EXPECT_EQ(options({}), 1);
  EXPECT_EQ(complaint, "gantt: the options were cancelled; nothing was saved\n");
  EXPECT_TRUE(bytesOf(plan) == before);

  ui->then([&] {
    forms::Form& form = *forms::Screen::activeForm();
    ui->select(in<forms::ComboBox>(form, "ComboPlotWhat"), "Bars only");
    // Return is pressed instead of clicking a button; the zero exit code and the saved setting
    // show that it acts as OK.
    ui->press(forms::vbKeyReturn);
  });
  ASSERT_EQ(options({}), 0) << complaint;
  const excel::Worksheet sheet = saved();
  // "Bars only" is stored as an empty plot item, and the redraw then leaves no text in the day
  // cells.
  EXPECT_EQ(setting(sheet, "Dayloom_PlotItem"), "");
  EXPECT_EQ(barTexts(sheet), "");

  // With no screen and no choices nobody could answer the dialog, so the command fails and points
  // to the command line. No steps are queued for this run.
  host.screen = false;
  EXPECT_EQ(options({}), 1);
  EXPECT_NE(complaint.find("(or give the choices on the command line)"), std::string::npos) << complaint;
}

TEST_F(GanttOptionsCommand, AScreenshotIsTakenBeforeOkAndAloneSavesNothing) {
  const std::string before = bytesOf(plan);
  const fs::path png = plan.parent_path() / "options.png";
  ASSERT_EQ(options({"--hide", "Task", "--screenshot", png.string()}), 0) << complaint;
  const auto shown = forms::loadPng(png);
  // Stops the test here, since the next line dereferences the result.
  ASSERT_TRUE(shown);
  EXPECT_GT(shown->width, 400);
  EXPECT_FALSE(bytesOf(plan) == before);

  // The first run saved the hidden column, so the second needs a new baseline. The picture is
  // removed as well, so that finding it again proves the second run wrote it.
  const std::string hidden = bytesOf(plan);
  fs::remove(png);
  ASSERT_EQ(options({"--screenshot", png.string()}), 0) << complaint;
  EXPECT_TRUE(fs::exists(png));
  EXPECT_TRUE(bytesOf(plan) == hidden);
}

TEST_F(GanttOptionsCommand, BadCommandLinesExitTwo) {
  // These go through run, as the first case has no file to give. In the last one a valid --hide
  // comes before the unknown argument and does not change the outcome.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"options"}, "gantt options: the workbook is missing: gantt options FILE [choices]\n"},
      {{"options", plan.string(), "--adjust", "later"}, "gantt options: --adjust wants start or duration: later\n"},
      {{"options", plan.string(), "--plot"}, "gantt options: --plot needs a value\n"},
      {{"options", plan.string(), "--hide", "Task", "--sideways"}, "gantt options: unknown argument: --sideways\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    // Exit code 2 marks a command line that cannot be understood, while 1 is for choices the
    // dialog refuses or a cancelled dialog.
    EXPECT_EQ(run(c.args), 2);
    EXPECT_EQ(complaint, c.says);
  }
}

}  // namespace
