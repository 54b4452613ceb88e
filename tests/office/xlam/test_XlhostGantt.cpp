// xlhost gantt insert as a user runs it: a fresh prefix with the add-in, the data and the Gantt
// template installed, appointments from an iCal file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Styles.h"
#include "platform/excel/Workbook.h"
#include "platform/forms/Render.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Environment.h"
#include "tests/platform/outlook/OutlookFixture.h"
#include "tests/support/NoDisplay.h"
#include "tests/support/RunProgram.h"
#include "tools/install/Install.h"

namespace fs = std::filesystem;

namespace {

// Runs the xlhost program on files under a fresh prefix and checks its exit code, its printed text
// and the workbook it left behind. The tests that look inside a workbook open it in an
// excel::Application of their own, so they see what reached the disk and not the program's state
// in memory. Exit code 0 means done, 1 that a well-formed command could not be carried out, 2 that
// the command line was refused. The chart has one column per day, so column n of the date line and
// of the chart body is the --from date of the insert plus n - 1 days.
class XlhostGantt : public ::testing::Test {
 protected:
  // The prefix already exists here, as a member of the fixture, so the install functions have
  // somewhere to put their files. The asserts check how many files were installed; if one fails,
  // gtest skips the test body, which would otherwise fail later with a less telling message.
  void SetUp() override {
    dir = prefix.root() / "work";
    fs::create_directories(dir);
    dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
    ASSERT_EQ(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 2);
    ASSERT_EQ(dayloom::install::installGanttTemplate(DAYLOOM_DATA_FOLDER, win::windowsToHost(win::programFolder())), 1);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before a test starts the program. The first event lasts whole days and its DTEND is
    // exclusive in iCal: 2 to 4 March. The second has times of day and a summary that begins with
    // an equals sign, which a cell could take for a formula.
    std::ofstream(dir / "team.ics", std::ios::binary)
        << "BEGIN:VCALENDAR\r\n"
        << "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20270302\r\nDTEND;VALUE=DATE:20270305\r\nSUMMARY:Design\r\nEND:VEVENT\r\n"
        << "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20270308T090000\r\nDTEND:20270308T170000\r\nSUMMARY:=1+1 review\r\nEND:VEVENT\r\n"
        << "END:VCALENDAR\r\n";
  }
  // Waits for the program to end and hands back its exit code and text. Error messages are looked
  // up in run.out as well, so the tests stream it into their failure messages.
  testsupport::ProgramRun xlhost(const std::vector<std::string>& arguments) {
    return testsupport::runProgram(DAYLOOM_XLHOST, arguments, true);
  }
  win::ScopedPrefix prefix;
  // Working folder for the files of one test. It is filled in by SetUp because it lies below the
  // root of the prefix.
  fs::path dir;
};

TEST_F(XlhostGantt, InsertWritesTheGanttAndPrintsItsPath) {
  const fs::path out = dir / "plan.xlsx";
  const auto run = xlhost({"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-31", "--ical", (dir / "team.ics").string(),
                           "--no-holidays", "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find(out.string() + "\n"), std::string::npos) << run.out;
  excel::Application app;
  // The program is given host paths on its command line, while the Excel classes take Windows
  // paths, hence the conversion at each Open and SaveAs.
  excel::Workbook& book = app.Workbooks().Open(win::hostToWindows(out));
  // A range that covers whole months is named by the months alone, here Mar-Mar. A range that
  // begins or ends inside a month carries the days too, as in Mar 5-Apr 12 in the next test.
  const excel::Worksheet sheet = book.Worksheets()("Dayloom Gantt Mar-Mar");
  EXPECT_EQ(sheet.Range("Task").Cells(1, 1).Text(), "Design");
  EXPECT_EQ(sheet.Range("Task").Cells(2, 1).Text(), "=1+1 review");  // outside text stays text
  // Finish holds the last day worked, not the exclusive end from the calendar: DTEND 5 March
  // becomes 4 March.
  EXPECT_EQ(vb::CDbl(sheet.Range("Finish").Cells(1, 1).Value2()), vb::DateSerial(2027, 3, 4));
  const excel::Range line = sheet.Range("Dayloom.DateLine");
  // The last column is the --to date itself, so both ends of the range are included: 1 to 31 March
  // gives 31 columns.
  EXPECT_EQ(vb::CDbl(line.Cells(1, line.ColumnsCount()).Value2()), vb::DateSerial(2027, 3, 31));
  // The bar in the style of the unnamed first feed.
  EXPECT_EQ(sheet.Range("Dayloom.GanttChartBody").Cells(1, 2).Style().Name().rfind("Google1_", 0), 0u);
}

TEST_F(XlhostGantt, IntoAnExistingWorkbookAfterTheSheetNamed) {
  const fs::path book = dir / "book.xlsx";
  {
    // The block ends the Application before the program opens the same file. The workbook is saved
    // as Notes, Last, so a sheet put after Notes must land between them and not at the end.
    excel::Application app;
    excel::Workbook& b = app.Workbooks().Add();
    b.Worksheets()(1).setName("Notes");
    b.Worksheets()(1).Range("A1").setValue(vb::Variant("keep me"));
    // The first argument, the sheet to insert before, is left empty; the second is the sheet to
    // insert after.
    b.Worksheets().Add(std::nullopt, b.Worksheets()(1)).setName("Last");
    b.SaveAs(win::hostToWindows(book));
  }
  const auto run = xlhost({"gantt", "insert", "--from", "2027-03-05", "--to", "2027-04-12", "--into", book.string(), "--after", "Notes"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  excel::Application app;
  excel::Workbook& b = app.Workbooks().Open(win::hostToWindows(book));
  // Two sheets were there and one is added. Index 2 proves the place after Notes, and the text in
  // A1 proves that the existing sheet was kept.
  ASSERT_EQ(b.Worksheets().Count(), 3);
  EXPECT_EQ(b.Worksheets()(2).Name(), "Dayloom Gantt Mar 5-Apr 12");
  EXPECT_EQ(b.Worksheets()("Notes").Range("A1").Text(), "keep me");
  // The template's styles came along with its sheet: the weekends are shaded.
  EXPECT_EQ(b.Worksheets()(2).Range("Dayloom.GanttChartBody").Cells(1, 2).Style().Name(), "Dayloom_Gantt_Weekend");
}

// The timeline's choices land in the file: the days outside the range hidden (a start before the
// timeline moved onto it, and told), weekends squeezed, the past grey through the day given; a width
// step after them.
TEST_F(XlhostGantt, TimelineChoicesAreAppliedRedrawnAndSaved) {
  const fs::path out = dir / "plan.xlsx";
  ASSERT_EQ(xlhost({"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-31", "--ical", (dir / "team.ics").string(),
                    "--no-holidays", "--out", out.string()})
                .exitCode,
            0);
  // 1 February lies before the first column, 1 March. Such a start is corrected with a message and
  // the run still succeeds, so exit code and text are both checked.
  auto run = xlhost({"gantt", "timeline", out.string(), "--from", "2027-02-01", "--to", "2027-03-20", "--no-weekends", "--grey-past",
                     "--today", "2027-03-10"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("The minumum timeline start date is "), std::string::npos) << run.out;
  // This is a new process that is given nothing but the width. The range, the weekends and the
  // today date from the run before can reach it through the saved file alone, and the checks below
  // expect them unchanged.
  run = xlhost({"gantt", "timeline", out.string(), "--widen", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Open(win::hostToWindows(out));
  const excel::Worksheet sheet = book.Worksheets()("Dayloom Gantt Mar-Mar");
  const excel::Range line = sheet.Range("Dayloom.DateLine");
  // Reads a name defined on the sheet. The sheet name contains spaces and a hyphen, so it has to
  // stand in single quotes in the reference.
  const auto name = [&](const char* n) { return vb::CStr(app.Evaluate("'" + sheet.Name() + "'!" + n)); };
  // The name holds the date as a serial number. The cast to long drops the decimals that
  // std::to_string would print for a double: 10 March 2027 is compared as 46456.
  EXPECT_EQ(name("Dayloom_Gantt_Today"), std::to_string(static_cast<long>(vb::DateSerial(2027, 3, 10))));
  EXPECT_EQ(name("Dayloom_Gantt_Gray_Past"), "1");
  EXPECT_EQ(name("Dayloom_Gantt_ShowWeekends"), "0");
  EXPECT_EQ(name("Dayloom_Gantt_TimeLineColWidth"), "3");
  EXPECT_FALSE(line.Columns(1).EntireColumn().Hidden());   // 1 March: the start moved onto the timeline
  EXPECT_EQ(line.Columns(1).ColumnWidth(), 3);
  EXPECT_EQ(line.Columns(6).ColumnWidth(), 0.16);          // Saturday 6 March, squeezed after widening too
  EXPECT_FALSE(line.Columns(20).EntireColumn().Hidden());  // 20 March
  EXPECT_TRUE(line.Columns(21).EntireColumn().Hidden());
  // The redraw read the settings: an empty task row is past through today, not after it.
  const excel::Range body = sheet.Range("Dayloom.GanttChartBody");
  // The calendar file has two events, so row 3 carries no bar that could cover the style of the
  // past. Column 10 is 10 March, the today date given above, and column 11 is the day after.
  EXPECT_EQ(body.Cells(3, 10).Style().Name(), "Dayloom_Gantt_Past");
  EXPECT_NE(body.Cells(3, 11).Style().Name(), "Dayloom_Gantt_Past");
}

// The dialog behind the options: what is not given keeps the sheet's (squeezed weekends, no grey
// past); a start after the end shown still lands; --screenshot alone pictures the dialog as it opens
// (on the visible days and the fixed today) and changes nothing.
TEST_F(XlhostGantt, TimelineOptionsKeepWhatIsNotGivenAndAPictureChangesNothing) {
  const fs::path out = dir / "plan.xlsx";
  ASSERT_EQ(xlhost({"gantt", "insert", "--from", "2027-03-01", "--to", "2027-04-30", "--no-holidays", "--out", out.string()}).exitCode, 0);
  // Sets the state that the next run must leave alone: weekends off, grey past off and a fixed
  // today. The visible days end on 20 March.
  auto run = xlhost({"gantt", "timeline", out.string(), "--from", "2027-03-01", "--to", "2027-03-20", "--no-weekends", "--no-grey-past",
                     "--today", "2027-03-10"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // The new start, 10 April, is later than the end now shown, 20 March. Checking the start against
  // the old end before the new end is in place would refuse or move it, so the test expects no
  // message at all.
  run = xlhost({"gantt", "timeline", out.string(), "--from", "2027-04-10", "--to", "2027-04-25"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out.find("Dayloom: "), std::string::npos) << run.out;  // nothing to correct
  const fs::path png = dir / "dialog.png";
  // Taken after the last run that is meant to write, so any save by the screenshot run would show
  // as a newer time.
  const auto before = fs::last_write_time(out);
  run = xlhost({"gantt", "timeline", out.string(), "--screenshot", png.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(fs::last_write_time(out), before);
  const auto picture = forms::loadPng(png);
  ASSERT_TRUE(picture);
  // There are 1440 twips to the inch, so at 96 dpi a pixel is 15 twips: 4380 / 15 = 292.
  EXPECT_EQ(picture->width, 292);  // 4380 twips at 96 dpi
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Open(win::hostToWindows(out));
  const excel::Worksheet sheet = book.ActiveSheet();
  const excel::Range line = sheet.Range("Dayloom.DateLine");
  const auto name = [&](const char* n) { return vb::CStr(app.Evaluate("'" + sheet.Name() + "'!" + n)); };
  EXPECT_EQ(name("Dayloom_Gantt_ShowWeekends"), "0");
  EXPECT_EQ(name("Dayloom_Gantt_Gray_Past"), "0");
  EXPECT_EQ(name("Dayloom_Gantt_Today"), std::to_string(static_cast<long>(vb::DateSerial(2027, 3, 10))));
  // The timeline starts on 1 March, which has 31 days, so an April day d is column 31 + d: 40 is 9
  // April and 57 is 26 April. The checks sit on both sides of each end of the visible range.
  EXPECT_TRUE(line.Columns(40).EntireColumn().Hidden());    // 9 April
  EXPECT_FALSE(line.Columns(41).EntireColumn().Hidden());   // 10 April
  EXPECT_FALSE(line.Columns(56).EntireColumn().Hidden());   // 25 April
  EXPECT_TRUE(line.Columns(57).EntireColumn().Hidden());
  EXPECT_EQ(line.Columns(41).ColumnWidth(), 0.16);          // Saturday 10 April, still squeezed
}

TEST_F(XlhostGantt, BadCommandLinesWriteNothing) {
  const testsupport::NoDisplay noDisplay;  // without options the timeline dialog wants a screen
  const fs::path out = dir / "bad.xlsx";
  // Each row pairs a command line with a part of the message it must give. The timeline and edit
  // rows name a workbook that does not exist, yet the complaint must be about the options, so
  // these have to be checked before the file matters.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"gantt", "insert", "--from", "2027-03-01", "--out", out.string()}, "--from and --to are required"},
      {{"gantt", "insert", "--from", "2027-03-02", "--to", "2027-03-01", "--out", out.string()}, "--to is before --from"},
      {{"gantt", "insert", "--from", "2000-01-01", "--to", "2060-01-01", "--out", out.string()}, "a Gantt holds at most 16000"},
      {{"gantt", "frobnicate"}, "unknown gantt command: frobnicate"},
      {{"gantt", "edit", out.string()}, "edit wants at least one --set or --clear"},
      {{"gantt", "edit", out.string(), "--set", "E5"}, "--set wants CELL=VALUE: E5"},
      {{"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-02", "--after", "Notes"}, "--after needs --into"},
      {{"gantt", "timeline", out.string()}, "timeline wants at least one of"},
      {{"gantt", "timeline", out.string(), "--from", "2027-03-01"}, "--from and --to go together"},
      {{"gantt", "timeline", out.string(), "--widen", "abc"}, "--widen wants a width above 0"},
      {{"gantt", "timeline", out.string(), "--narrow", "0"}, "--narrow wants a width above 0"},
      {{"gantt", "timeline", out.string(), "--weekends", "--no-weekends"}, "exclude each other"},
      {{"gantt", "timeline", out.string(), "--today", "soon"}, "--today"},
  };
  // The third row asks for 1 January 2000 to 1 January 2060, which is 21916 days with both ends
  // counted and so above the limit of 16000 named in its message.
  for (const auto& c : cases) {
    const auto run = xlhost(c.args);
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
  }
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(XlhostGantt, WithoutTheTemplateNothingIsBuilt) {
  // Undoes one step of SetUp. The program folder is a Windows path, so the file name is joined
  // with a backslash first and the whole is then converted to a host path.
  fs::remove(win::windowsToHost(win::programFolder() + "\\gantt.xltx"));
  const fs::path out = dir / "none.xlsx";
  const auto run = xlhost({"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-31", "--out", out.string()});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("gantt.xltx not found on this PC."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("gantt: nothing was built"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(out));
}

// Outlook's rows take their calendar's first category, whose colour their bar shows.
TEST_F(XlhostGantt, OutlookRowsAreColouredByTheirFirstCategory) {
  const fs::path store = outlooktest::buildStore(dir / "store");
  // Both variables must be set before the program starts, since it inherits the environment of the
  // test. The first points it to the store just built; the fixed time zone keeps the days of the
  // appointments independent of the machine the test runs on.
  const win::ScopedEnv storeEnv("DAYLOOM_OUTLOOK_STORE", store.string().c_str()), zone("TZ", "Europe/Berlin");
  const fs::path out = dir / "outlook.xlsx";
  const auto run = xlhost({"gantt", "insert", "--from", "2025-03-10", "--to", "2025-03-20", "--outlook", "--no-holidays", "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  excel::Application app;
  const excel::Worksheet sheet = app.Workbooks().Open(win::hostToWindows(out)).ActiveSheet();
  const excel::Range tasks = sheet.Range("Task");
  // The rows are found by their text, so the test does not depend on the order of the
  // appointments. Rows count from 1, which leaves 0 free to mean not found.
  long conference = 0, dayOff = 0;
  for (long r = 1; r <= tasks.RowsCount(); ++r) {
    if (tasks.Cells(r, 1).Text() == "Conference") conference = r;
    if (tasks.Cells(r, 1).Text() == "Day off") dayOff = r;
  }
  ASSERT_GT(conference, 0) << run.out;
  ASSERT_GT(dayOff, 0) << run.out;
  const excel::Range body = sheet.Range("Dayloom.GanttChartBody");
  // 12 March, the Conference's first day: the style of "Red Team" of the calendar, in its colour.
  const excel::Style red = body.Cells(conference, 3).Style();
  // The style name joins the shortened calendar and category, Cale for Calendar and Red T for Red
  // Team. The comparison covers the start of the name and leaves open what follows the underscore.
  EXPECT_EQ(red.Name().rfind("Cale.Red T_", 0), 0u) << red.Name();
  // Excel keeps a colour as red + 256 * green + 65536 * blue. 10658536 is 232 + 256 * 162 + 65536
  // * 162, so the fill is E8A2A2 as RRGGBB.
  EXPECT_EQ(vb::CLng(red.Interior().Color()), 10658536);
  // A row without a category: the calendar's own style and fill.
  const excel::Style calendar = body.Cells(dayOff, 1).Style();
  EXPECT_EQ(calendar.Name().rfind("Calendar_", 0), 0u) << calendar.Name();
  // In the same order of bytes 16777164 is red 204, green 255, blue 255, or CCFFFF.
  EXPECT_EQ(vb::CLng(calendar.Interior().Color()), 16777164);
}

// Reads a file's bytes, to tell a file left untouched.
std::string bytesOf(const fs::path& file) {
  // Binary mode and stream buffer iterators keep line ends and blanks as they are in the file. A
  // file that cannot be opened gives an empty string, not an error.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(XlhostGantt, EditTypesTheValuesAndTheGanttRedrawsBeforeItIsSaved) {
  const fs::path out = dir / "plan.xlsx";
  ASSERT_EQ(xlhost({"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-31", "--ical", (dir / "team.ics").string(),
                    "--no-holidays", "--out", out.string()})
                .exitCode,
            0);
  std::string duration, durations, finish;
  {
    excel::Application app;
    const excel::Worksheet sheet = app.Workbooks().Open(win::hostToWindows(out)).ActiveSheet();
    // The addresses are read from the sheet, so the test does not fix where the template puts its
    // columns. The two false arguments ask for relative addresses without dollar signs, in the
    // CELL form that --set takes.
    duration = sheet.Range("Duration").Cells(1, 1).Address(false, false);
    durations = sheet.Range("Duration").Resize(2, 1).Address(false, false);
    finish = sheet.Range("Finish").Cells(1, 1).Address(false, false);
  }
  auto run = xlhost({"gantt", "edit", out.string(), "--set", duration + "=5"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  {
    excel::Application app;
    const excel::Worksheet sheet = app.Workbooks().Open(win::hostToWindows(out)).ActiveSheet();
    // The first day counts as a day worked: 2 March with a duration of 5 ends on 2 + 5 - 1 = 6
    // March. The bar must reach column 6 as well, which it did not before the edit, when it ended
    // on 4 March.
    EXPECT_EQ(vb::CDbl(sheet.Range(finish).Value2()), vb::DateSerial(2027, 3, 6));
    EXPECT_EQ(sheet.Range("Dayloom.GanttChartBody").Cells(1, 6).Style().Name().rfind("Google1_", 0), 0u);
  }
  // A value over two rows is one edit, as a paste: both rows follow.
  run = xlhost({"gantt", "edit", out.string(), "--set", durations + "=2"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  {
    excel::Application app;
    const excel::Worksheet sheet = app.Workbooks().Open(win::hostToWindows(out)).ActiveSheet();
    // A task of whole days ends one day short of start plus duration: 2 + 2 - 1 = 3 March. The
    // second task has a time of day and gets the full duration added, from 8 March 09:00 to 10
    // March 09:00. Nine hours are the fraction 9 / 24 of a day, hence the comparison with a
    // tolerance.
    EXPECT_EQ(vb::CDbl(sheet.Range("Finish").Cells(1, 1).Value2()), vb::DateSerial(2027, 3, 3));
    // The second task starts at nine: two days on, at nine.
    EXPECT_NEAR(vb::CDbl(sheet.Range("Finish").Cells(2, 1).Value2()), vb::DateSerial(2027, 3, 10) + 9.0 / 24, 1e-9);
  }
}

// Edits made elsewhere (here: the file changed without the Gantt) are drawn by recalc.
TEST_F(XlhostGantt, RecalcRedrawsWhatWasEditedElsewhere) {
  const fs::path out = dir / "plan.xlsx";
  ASSERT_EQ(xlhost({"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-31", "--ical", (dir / "team.ics").string(),
                    "--no-holidays", "--out", out.string()})
                .exitCode,
            0);
  {
    excel::Application app;
    excel::Workbook& book = app.Workbooks().Open(win::hostToWindows(out));
    // Changes the saved duration without going through the program's edit command. The finish date
    // checked after recalc, 2 + 10 - 1 = 11 March, shows that the row was worked out anew from the
    // cell.
    book.ActiveSheet().Range("Duration").Cells(1, 1).setValue(vb::Variant(10));
    book.Save();
  }
  const auto run = xlhost({"gantt", "recalc", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  excel::Application app;
  const excel::Worksheet sheet = app.Workbooks().Open(win::hostToWindows(out)).ActiveSheet();
  EXPECT_EQ(vb::CDbl(sheet.Range("Finish").Cells(1, 1).Value2()), vb::DateSerial(2027, 3, 11));
  // An unknown sheet name is a well-formed command that cannot be carried out, so the code is 1
  // and not 2.
  EXPECT_EQ(xlhost({"gantt", "recalc", out.string(), "--sheet", "Nope"}).exitCode, 1);
}

// No model, a protected sheet: the message on stderr, exit 1, the file as it was.
TEST_F(XlhostGantt, EditOfASheetThatCannotBeAutomatedChangesNothing) {
  const fs::path plain = dir / "plain.xlsx", locked = dir / "locked.xlsx";
  {
    excel::Application app;
    app.Workbooks().Add().SaveAs(win::hostToWindows(plain));
  }
  ASSERT_EQ(xlhost({"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-31", "--out", locked.string()}).exitCode, 0);
  {
    excel::Application app;
    excel::Workbook& book = app.Workbooks().Open(win::hostToWindows(locked));
    // The protection must be saved, because the program is another process and learns of it from
    // the file.
    book.ActiveSheet().Protect();
    book.Save();
  }
  const struct {
    fs::path file;
    const char* says;
  } cases[] = {{plain, "This Sheet has failed Dayloom validation checks and cannot be Automated."},
               {locked, "Dayloom Gantt has detected that the current Sheet is Protected.  Unprotect to Automate."}};
  // E5=3 has the right form, so the command passes the option checks and is turned down because of
  // the sheet. The bytes are read before the run and compared after it, which would also reveal a
  // save with the same cell contents.
  for (const auto& c : cases) {
    const std::string before = bytesOf(c.file);
    const auto run = xlhost({"gantt", "edit", c.file.string(), "--set", "E5=3"});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_EQ(bytesOf(c.file), before) << c.file;
  }
}

// The colour-category window worked by the options: a new category and a recoloured built-in get
// their styles, and a task typed into the new category is drawn in its fill. A run that cannot add
// every category, a picture alone and bad command lines leave the file as it was.
TEST_F(XlhostGantt, CategoriesAreMadeThroughTheirWindowThenSaved) {
  const fs::path out = dir / "plan.xlsx";
  ASSERT_EQ(xlhost({"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-31", "--ical", (dir / "team.ics").string(),
                    "--no-holidays", "--out", out.string()})
                .exitCode,
            0);
  // --fill and --text belong to the --add before them. The colours come with and without the hash
  // sign and in small letters, and blue in small letters must find the built-in Blue instead of
  // making a second category.
  auto run = xlhost({"gantt", "categories", out.string(), "--add", "Urgent", "--fill", "C00000", "--text", "ffffff", "--add", "blue",
                     "--fill", "#0000FF"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find(out.string()), std::string::npos) << run.out;
  std::string category, number;
  {
    excel::Application app;
    excel::Workbook& book = app.Workbooks().Open(win::hostToWindows(out));
    const excel::Worksheet sheet = book.ActiveSheet();
    // The style names end in a number that the sheet keeps in this name, so it has to be read
    // before the styles can be looked up.
    number = vb::CStr(app.Evaluate("'" + sheet.Name() + "'!Dayloom_StyleID"));
    excel::Style urgent = book.Styles()("Daylo_Urgent_" + number), blue = book.Styles()("Daylo_Blue_" + number);
    // The options give RRGGBB while Excel stores blue in the highest byte, so the digits appear
    // turned round: C00000 is read back as 0x0000C0 and 0000FF as 0xFF0000.
    EXPECT_EQ(vb::CLng(urgent.Interior().Color()), 0x0000C0);
    EXPECT_EQ(vb::CLng(urgent.Font().Color()), 0xFFFFFF);
    EXPECT_EQ(vb::CLng(blue.Interior().Color()), 0xFF0000);
    // The white text was given for Urgent alone. Blue had no --text, and its font is 16771273,
    // which is C9E8FF as RRGGBB.
    EXPECT_EQ(vb::CLng(blue.Font().Color()), 16771273);
    category = sheet.Range("Category").Cells(1, 1).Address(false, false);
  }
  // Typed in small letters on purpose: the cell must still be matched to the category Urgent.
  run = xlhost({"gantt", "edit", out.string(), "--set", category + "=urgent"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // Reads the file afresh at each call, so a call before and a call after some runs can be
  // compared.
  const auto bytes = [&] {
    std::ifstream in(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  {
    excel::Application app;
    const excel::Worksheet sheet = app.Workbooks().Open(win::hostToWindows(out)).ActiveSheet();
    const excel::Range bar = sheet.Range("Dayloom.GanttChartBody").Rows(1);  // 2 to 4 March
    // Column 3 is 3 March, inside the bar of the first task. Its fill must be the one given for
    // Urgent.
    EXPECT_EQ(vb::CLng(bar.Cells(1, 3).Interior().Color()), 0x0000C0);
  }
  // Taken after the last run that is meant to save. The comparison at the end of the test covers
  // the runs in between together: too many categories, the picture and the bad command lines.
  const std::string before = bytes();
  std::vector<std::string> tooMany{"gantt", "categories", out.string()};
  // Builds one command with twelve --add options. The limit is reached on the way, and the
  // categories that would still have fitted must not be saved either.
  for (int i = 1; i <= 12; ++i) tooMany.insert(tooMany.end(), {"--add", "Extra " + std::to_string(i)});
  run = xlhost(tooMany);
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("Dayloom: The maximum amount of categories reached"), std::string::npos) << run.out;
  const fs::path png = dir / "categories.png";
  run = xlhost({"gantt", "categories", out.string(), "--screenshot", png.string()});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(fs::exists(png));
  // These break the rules of the options themselves: no workbook, a colour before any --add, a
  // colour that is not RRGGBB, a second fill for one category and a blank name. They end with code
  // 2, unlike the full category list above, which ends with 1.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } bad[] = {
      {{"gantt", "categories"}, "categories wants the workbook"},
      {{"gantt", "categories", out.string(), "--fill", "FF0000"}, "--fill follows the --add it colours"},
      {{"gantt", "categories", out.string(), "--add", "A", "--text", "red"}, "--text wants a colour as RRGGBB: red"},
      {{"gantt", "categories", out.string(), "--add", "A", "--fill", "000000", "--fill", "FFFFFF"}, "--fill given twice"},
      {{"gantt", "categories", out.string(), "--add", " "}, "--add wants a name"},
  };
  for (const auto& c : bad) {
    run = xlhost(c.args);
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
  }
  EXPECT_EQ(bytes(), before);
}

}  // namespace
