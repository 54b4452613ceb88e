// "calendar monthly|weekly|agenda|table|schedule" and "ovulation" of the add-in's code, in process with argument vectors: the builder is
// reached by ProgID as xlhost reaches it, the sheets placed and named, the settings saved as the
// dialogs save them, and every bad command line refused before anything changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/OwnerFile.h"
#include "platform/excel/WorkbookCode.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TextBox.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/Registry.h"
#include "platform/win/VbSettings.h"
#include "tests/office/xlam/CommandHost.h"
#include "tools/install/Install.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CommandHost;

// Runs the add-in's commands in the test's own process against a throwaway prefix, so what they
// print, the registry settings they save and the workbooks they write can all be read back. SetUp
// opens the add-in workbook, whose code puts its commands into the host; run() calls one of them
// and leaves its text in `printed`. setting() and sheetNames() then read the results from the
// registry and from the file. The settings last for a whole test, so the order of runs inside one
// test matters: a later run starts from the choices an earlier one saved.
class Calendar : public ::testing::Test {
 protected:
  // The order counts: the holiday data and the registered modules must be in place before the
  // workbook's code starts, because that code reaches its builder by ProgID. `host.commands` is
  // empty until openWorkbookCode succeeds. A failed ASSERT here makes the framework skip the test
  // body, so tests may use `addin` and the commands unchecked.
  void SetUp() override {
    dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
    win::registerBuiltModules();
    addin = &host.app.Workbooks().Open(win::hostToWindows(fs::path(DAYLOOM_ADDIN_FOLDER) / "DayloomV4.xlam"), true);
    std::string why;
    ASSERT_TRUE(excel::openWorkbookCode(*addin, host, &why)) << why;
    ASSERT_TRUE(host.commands.count("calendar"));
    dir = prefix.root() / "work";
    fs::create_directories(dir);
  }

  // Calls the command directly and returns its exit code: in these tests 0 is success, 1 a run
  // that failed and 2 a bad command line. `printed` is replaced by every call, so a test that
  // compares two runs must copy it in between. Stderr is not touched here; tests that expect a
  // complaint capture it around the call. An unknown command name throws from at().
  int run(std::vector<std::string> arguments, const std::string& command = "calendar") {
    std::ostringstream out;
    const int code = host.commands.at(command).run(arguments, out);
    printed = out.str();
    return code;
  }
  // Reads the key below which the VB settings are kept, where win::SaveSetting writes too. An
  // absent value comes back as nullopt and not as empty text, which lets a test tell "never saved"
  // from "saved as something".
  std::optional<std::string> setting(const std::string& section, const std::string& key) {
    const auto v = win::Registry::current()->read(win::Hive::CurrentUser, "Software\\VB and VBA Program Settings\\Dayloom\\" + section, key);
    if (!v) return std::nullopt;
    return v->text();
  }
  // Opens the file in an application of its own, so the names come from what was saved on disk and
  // not from a workbook the host still has in memory. They are in sheet order, which the callers
  // compare as well.
  std::vector<std::string> sheetNames(const fs::path& file) {
    excel::Application app;
    std::vector<std::string> names;
    for (const excel::Worksheet& ws : app.Workbooks().Open(win::hostToWindows(file), true).Worksheets().items()) names.push_back(ws.Name());
    return names;
  }

  // Must stay the first member: members are built in this order and destroyed in reverse, so the
  // host and its open workbooks are gone before the prefix they live in is removed.
  win::ScopedPrefix prefix;
  CommandHost host;
  // Belongs to host.app, which opened it; the fixture just keeps the pointer for tests that close
  // the add-in's code.
  excel::Workbook* addin = nullptr;
  // Lies inside the prefix, so files written here need no clean-up of their own.
  fs::path dir;
  std::string printed;
};

// The vector comparison checks names, count and order at once, so a thirteenth sheet or a leftover
// blank one fails it.
TEST_F(Calendar, AYearIsTwelveMonthSheetsAtB2OnePageWideWithTheHolidays) {
  const fs::path out = dir / "year.xlsx";
  ASSERT_EQ(run({"monthly", "--year", "2027", "--out", out.string()}), 0);
  EXPECT_EQ(printed, out.string() + "\n");
  EXPECT_EQ(sheetNames(out), (std::vector<std::string>{"January 2027", "February 2027", "March 2027", "April 2027", "May 2027",
                                                      "June 2027", "July 2027", "August 2027", "September 2027", "October 2027",
                                                      "November 2027", "December 2027"}));  // the empty first sheet is gone
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Open(win::hostToWindows(out), true);
  // rfind with position 0 is a "starts with" test: the print area has to begin at B2, while its
  // far corner may differ from month to month. Orientation 2 is Excel's landscape value.
  for (const excel::Worksheet& ws : book.Worksheets().items()) {
    SCOPED_TRACE(ws.Name());
    const excel::PageSetup page = ws.PageSetup();
    EXPECT_EQ(page.PrintArea().rfind("$B$2:", 0), 0u) << page.PrintArea();
    EXPECT_EQ(page.Orientation(), 2);
    EXPECT_EQ(page.FitToPagesWide(), vb::Variant(1));
  }
  // The default holidays: the United States' set, Independence Day in July.
  bool independence = false;
  // The holiday's cell depends on how the month is laid out, so a block of 40 rows by 16 columns
  // is searched for the exact text instead of naming an address.
  const excel::Worksheet july = book.Worksheets()("July 2027");
  for (long r = 1; r <= 40; ++r)
    for (long c = 1; c <= 16; ++c)
      if (july.Cells(r, c).Value() == vb::Variant("Independence Day")) independence = true;
  EXPECT_TRUE(independence);
  // One report of its own a month, among the builder's reports; the progress closed at the end.
  int months = 0;
  // Adds 1 for a text that begins with "Building " and 0 for other reports, so the builder's own
  // progress texts do not disturb the count.
  for (const auto& text : host.progress) months += text.rfind("Building ", 0) == 0;
  EXPECT_EQ(months, 12);
  EXPECT_GE(host.closed, 1);
  // The host is told which build of how many each month is, in order.
  std::vector<std::pair<int, int>> builds;
  // The expected pairs run (1, 12), (2, 12) and so on to (12, 12); a month reported twice or out
  // of order breaks the comparison.
  for (int i = 1; i <= 12; ++i) builds.emplace_back(i, 12);
  EXPECT_EQ(host.builds, builds);
}

// Each case runs against a new file or a prepared one. The names show the rules: three months from
// 2027-11 cross the year into "January 2028", weekly sheets carry the date as given, although 3
// March 2027 is a Wednesday, and an agenda whose two ends are the same day names that day once,
// "Agenda Mar 1".
TEST_F(Calendar, SheetsGoAfterTheLastOneOfANewOrExistingWorkbook) {
  struct Case {
    std::vector<std::string> args;
    // True sends the result into a workbook that already holds the sheet "Mine"; false writes a
    // new one.
    bool into;
    std::vector<std::string> sheets;
  } cases[] = {
      {{"monthly", "--month", "2027-11", "--months", "3"}, false, {"November 2027", "December 2027", "January 2028"}},
      {{"weekly", "--from", "2027-03-03", "--weeks", "4"}, false, {"Weeks 2027-03-03"}},
      {{"weekly", "--from", "2027-03-03"}, true, {"Mine", "Weeks 2027-03-03"}},
      {{"monthly", "--month", "2027-02"}, true, {"Mine", "February 2027"}},
      {{"agenda", "--from", "2027-03-01", "--to", "2027-03-31"}, false, {"Agenda Mar 1 - Mar 31"}},
      {{"agenda", "--from", "2027-03-01", "--to", "2027-03-01"}, true, {"Mine", "Agenda Mar 1"}},
      {{"table", "--from", "2027-03-01", "--to", "2027-03-31"}, false, {"Table Mar 1 2027 - Mar 31 2027"}},
      {{"table", "--from", "2027-03-01", "--to", "2027-03-07"}, true, {"Mine", "Table Mar 1 2027 - Mar 7 2027"}},
  };
  for (const Case& c : cases) {
    // The cases share this path, so the file is removed first; otherwise the workbook of the case
    // before would still be there.
    const fs::path file = dir / "book.xlsx";
    fs::remove(file);
    std::vector<std::string> args = c.args;
    if (c.into) {
      excel::Application app;
      excel::Workbook& mine = app.Workbooks().Add();
      mine.Worksheets()(1).setName("Mine");
      // A known value in the user's own sheet, read again after the run, shows that adding a sheet
      // keeps what was in the workbook.
      mine.Worksheets()(1).Range("A1").setValue(vb::Variant(42));
      mine.SaveAs(win::hostToWindows(file));
      args.insert(args.end(), {"--into", file.string()});
    } else {
      args.insert(args.end(), {"--out", file.string()});
    }
    // args[0] is the kind of calendar and args[2] the value of its first option, for example
    // "monthly 2027-11".
    SCOPED_TRACE(args[0] + " " + args[2]);
    ASSERT_EQ(run(args), 0);
    EXPECT_EQ(printed, file.string() + "\n");
    EXPECT_EQ(sheetNames(file), c.sheets);
    if (c.into) {
      excel::Application app;
      EXPECT_EQ(app.Workbooks().Open(win::hostToWindows(file), true).Worksheets()("Mine").Range("A1").Value(), vb::Variant(42));
    }
  }
}

// A month added to a workbook that has a sheet of its name takes the next numbered name.
TEST_F(Calendar, AMonthUnderATakenNameIsNumbered) {
  // The first run finds "March 2027" taken and uses (2); the second finds both and uses (3).
  // Running twice shows that the number comes from the sheets present and is not a fixed suffix.
  const fs::path file = dir / "book.xlsx";
  {
    excel::Application app;
    excel::Workbook& mine = app.Workbooks().Add();
    mine.Worksheets()(1).setName("March 2027");
    mine.SaveAs(win::hostToWindows(file));
  }
  ASSERT_EQ(run({"monthly", "--month", "2027-03", "--into", file.string()}), 0);
  ASSERT_EQ(run({"monthly", "--month", "2027-03", "--into", file.string()}), 0);
  EXPECT_EQ(sheetNames(file), (std::vector<std::string>{"March 2027", "March 2027 (2)", "March 2027 (3)"}));
}

// The add-in workbook is open while a command runs: an output of its name is refused before anything
// is built (an add-in is no output; the engine refuses any save under an open workbook's name with
// Excel's words), nothing is written and the next build still finds the add-in.
TEST_F(Calendar, AnOutputUnderTheOpenAddinsNameIsRefused) {
  // The folder differs from the add-in's; the file name alone makes the clash, since Excel does
  // not hold two open workbooks of one name.
  const fs::path out = dir / "DayloomV4.xlam";
  testing::internal::CaptureStderr();
  EXPECT_EQ(run({"monthly", "--month", "2027-03", "--out", out.string()}), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  // The complaint is about the file type, which shows that the command line check stopped the run
  // and not the later save.
  EXPECT_NE(err.find(".xlsx or .xlsm"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(printed.empty());
  // A normal build straight afterwards shows that the refusal left the open add-in usable.
  EXPECT_EQ(run({"monthly", "--month", "2027-03", "--out", (dir / "after.xlsx").string()}), 0);
  EXPECT_TRUE(fs::exists(dir / "after.xlsx"));
}

// A workbook the user may not write is refused before the build, as another user's file in a
// folder the user may write; it keeps its owner and content.
TEST_F(Calendar, AWorkbookTheUserMayNotWriteIsRefused) {
  // This folder is outside the prefix, so the test removes it itself at the end; the process id in
  // its name keeps test processes running side by side apart.
  const fs::path shared = fs::temp_directory_path() / ("dayloom_shared_" + std::to_string(::getpid()));
  fs::create_directories(shared);
  const fs::path file = shared / "theirs.xlsx";
  {
    excel::Application app;
    app.Workbooks().Add().SaveAs(win::hostToWindows(file));
  }
  // The bytes are kept from before the run, so that even a rewrite with equal sheets would be
  // noticed.
  std::ifstream in(file, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), {});
  // Permission bits do not stop root. Run as root, the file stays 0644 and the child becomes
  // another user, who may read but not write it; run as an ordinary user, mode 0444 takes the
  // write right away from its owner.
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(file.c_str(), root ? 0644 : 0444), 0);
  // The folder is opened to everybody, and by chmod because the umask may have narrowed it on
  // creation. With a writable folder the file's own rights are the single obstacle, and a save
  // that swaps in a new file would otherwise succeed.
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  testing::internal::CaptureStderr();
  // Giving up root cannot be undone in a process, so the run happens in a child. The capture
  // redirects the stderr descriptor itself, which the child inherits, so its complaint reaches the
  // parent.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: after setuid the process no longer has the right to change it. Exit
    // code 10 is none of the command's own codes, so a failed switch of user cannot pass for the
    // expected refusal.
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    // The lambda gives `own` a scope that ends before _exit, which runs no destructors. The child
    // leaves by _exit so that it does not run on into the rest of the test as a second copy.
    const int code = [&] {
      const win::ScopedPrefix own;  // the user's own machine state, gone before the exit
      return run({"monthly", "--month", "2027-03", "--into", file.string()});
    }();
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::string err = testing::internal::GetCapturedStderr();
  // Wants a normal exit with code 1: a crash, the 10 of a failed user switch and a 0 from a build
  // that went through all fail here.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << " " << err;
  EXPECT_NE(err.find("is read-only for you"), std::string::npos) << err;
  std::ifstream after(file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), before);
  struct stat st{};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // Replacing the file by a new one would make the child its owner; in the root case that would
  // show as user 65534.
  EXPECT_EQ(st.st_uid, ::geteuid());
  fs::remove_all(shared);
}

// The runs give no output path, so the result depends on the process's current folder. That folder
// is put back before the first check, and the codes and texts are kept until then, so that a
// failing check does not leave other tests in this one's folder.
TEST_F(Calendar, TheDefaultOutputIsNamedAfterTheKindAndFirstDateInTheCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  const int yearCode = run({"monthly", "--year", "2026"});
  // Copied at once, because the next run overwrites `printed`.
  const std::string yearPrinted = printed;
  const int weekCode = run({"weekly", "--from", "2027-03-03", "--weeks", "2"});
  const std::string weekPrinted = printed;
  const int tableCode = run({"table", "--from", "2027-04-01", "--to", "2027-04-30"});
  fs::current_path(before);
  EXPECT_EQ(yearCode, 0);
  EXPECT_EQ(yearPrinted, (dir / "Dayloom 2026.xlsx").string() + "\n");
  EXPECT_EQ(weekCode, 0);
  EXPECT_EQ(weekPrinted, (dir / "Dayloom weekly 2027-03-03.xlsx").string() + "\n");
  EXPECT_EQ(tableCode, 0);
  EXPECT_EQ(printed, (dir / "Dayloom table 2027-04-01.xlsx").string() + "\n");
}

// Checks the settings after three runs: one with many options, one with none, which must change
// nothing, and one that switches the holidays off.
TEST_F(Calendar, OptionsAreSavedAsTheDialogsSaveThemAndRepeatedWithout) {
  const fs::path csv = dir / "apts.csv";
  std::ofstream(csv) << "Subject,Start Date\nDentist,2027-03-05\n";
  const fs::path ics = dir / "team.ics";
  std::ofstream(ics) << "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
  ASSERT_EQ(run({"monthly", "--month", "2027-03", "--country", "spain", "--religion", "Jewish", "--notes", "--csv", csv.string(),
                 "--ical", ics.string(), "--ical", "https://example.org/a.ics", "--out", (dir / "a.xlsx").string()}),
            0);
  // The values are in the dialogs' terms: a country becomes its data file, a religion also sets
  // its own check mark, and local paths are stored as Windows paths while a web address stays as
  // typed. The calendar sources fill numbered slots: the first --ical takes the names ending in E,
  // the second those in E1, and the slots left over, E2 and E9 here, are written as False so that
  // an older source does not come back.
  const std::map<std::pair<std::string, std::string>, std::string> saved = {
      {{"FormCalOptions", "ComboHolidayDat"}, "DAYLODAT03.DAT"},
      {{"FormInsertCalendar", "CheckShowHolidays"}, "True"},
      {{"FormInsertCalendar", "ComboHolidayR"}, "Jewish"},
      {{"FormInsertCalendar", "CheckShowHolidaysR"}, "True"},
      {{"FormInsertCalendar", "CheckShowUserNotes"}, "True"},
      {{"FormInsertCalendar", "CheckImportDataRange"}, "True"},
      {{"FormImportFrom", "OptionFromFile"}, "True"},
      {{"FormImportFrom", "Text_ImportFileName"}, win::hostToWindows(csv)},
      {{"FormGoogleICAL", "CheckDoImportGoogE"}, "True"},
      {{"FormGoogleICAL", "Text_URL_or_FilenameE"}, win::hostToWindows(ics)},
      {{"FormGoogleICAL", "CheckDoImportGoogE1"}, "True"},
      {{"FormGoogleICAL", "Text_URL_or_FilenameE1"}, "https://example.org/a.ics"},
      {{"FormGoogleICAL", "CheckDoImportGoogE2"}, "False"},
      {{"FormGoogleICAL", "CheckDoImportGoogE9"}, "False"},
  };
  // One check for two moments: right after the options were given, and again after a run that gave
  // none.
  auto expectSaved = [&] {
    for (const auto& [key, value] : saved) EXPECT_EQ(setting(key.first, key.second), value) << key.first << " " << key.second;
  };
  expectSaved();
  // A run without options leaves the last choices as they were.
  ASSERT_EQ(run({"weekly", "--from", "2027-03-01", "--out", (dir / "b.xlsx").string()}), 0);
  expectSaved();
  // One option turns off both kinds of holiday, the country's and the religion's.
  ASSERT_EQ(run({"weekly", "--from", "2027-03-01", "--no-holidays", "--out", (dir / "c.xlsx").string()}), 0);
  EXPECT_EQ(setting("FormInsertCalendar", "CheckShowHolidays"), "False");
  EXPECT_EQ(setting("FormInsertCalendar", "CheckShowHolidaysR"), "False");
}

// The saved sources reach the build: the file the import dialog chose only with --import, the file's
// appointment on this run and, with no options, on the next; holidays off leaves Independence Day out.
TEST_F(Calendar, TheSavedSourcesReachTheBuild) {
  const fs::path csv = dir / "apts.csv";
  std::ofstream(csv) << "Subject,Start Date,Start Time\nPicnic,2027-07-03,12:00\n";
  // Looks for part of a cell's text, because an appointment's cell can hold more than its subject.
  // The file is opened afresh, so what counts is what was saved.
  auto shows = [](const fs::path& file, const std::string& text) {
    excel::Application app;
    const excel::Worksheet ws = app.Workbooks().Open(win::hostToWindows(file), true).Worksheets()(1);
    for (long r = 1; r <= 40; ++r)
      for (long c = 1; c <= 16; ++c)
        if (vb::CStr(ws.Cells(r, c).Value()).find(text) != std::string::npos) return true;
    return false;
  };
  // The order of the cases is part of the test, as each starts from the settings the one before
  // left. The file is chosen but its import is off, so the first run lacks the picnic; --import
  // turns it on; --csv names the file outright; the fourth run gives nothing and still has the
  // picnic, because the choice was saved; the last drops the holidays and keeps the picnic.
  struct Case {
    std::vector<std::string> args;
    bool picnic, independence;
  } cases[] = {
      {{}, false, true},
      {{"--import"}, true, true},
      {{"--csv", csv.string()}, true, true},
      {{}, true, true},
      {{"--no-holidays"}, true, false},
  };
  // Sets up the state to start from: a file has been chosen in the import dialog, but importing it
  // is switched off.
  win::SaveSetting("Dayloom", "FormImportFrom", "OptionFromFile", "True");
  win::SaveSetting("Dayloom", "FormImportFrom", "Text_ImportFileName", win::hostToWindows(csv));
  win::SaveSetting("Dayloom", "FormInsertCalendar", "CheckImportDataRange", "False");
  int n = 0;
  for (const Case& c : cases) {
    const fs::path out = dir / ("july" + std::to_string(++n) + ".xlsx");
    std::vector<std::string> args = {"monthly", "--month", "2027-07", "--out", out.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(n);
    ASSERT_EQ(run(args), 0);
    EXPECT_EQ(shows(out, "Picnic"), c.picnic);
    EXPECT_EQ(shows(out, "Independence Day"), c.independence);
  }
}

// Each case is one faulty command line with a piece of the complaint it must bring. Limits are
// tried just past their edge where that is possible: 121 months against 120, 367 days against 366,
// the year 1899 against 1900. For --hours the end must be later than the start, so 12pm-12pm is
// refused as well as 6pm-8am.
TEST_F(Calendar, ABadCommandLineWritesNothingAndChangesNoSetting) {
  const fs::path out = dir / "out.xlsx";
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{}, "monthly, weekly, agenda, table or schedule"},
      {{"yearly"}, "unknown calendar: yearly"},
      {{"monthly", "--bogus"}, "unknown argument: --bogus"},
      {{"monthly", "--from", "2027-03-01"}, "unknown argument: --from"},
      {{"weekly", "--from", "2027-02-30"}, "not a date"},
      {{"monthly", "--month", "2027-13"}, "--month: not a month (yyyy-mm): 2027-13"},
      {{"monthly", "--month", "March"}, "--month: not a month (yyyy-mm): March"},
      {{"weekly", "--from", "03/01/2027"}, "--from: not a date (yyyy-mm-dd): 03/01/2027"},
      {{"weekly", "--from", "27-03-01"}, "--from: not a date (yyyy-mm-dd): 27-03-01"},
      // Four digits are a year as typed, never a two-digit year of the 1900s or 2000s.
      {{"monthly", "--month", "0050-01"}, "--month: 0050-01 is outside the years 1900 to 9998"},
      {{"weekly", "--from", "0001-01-01"}, "--from: 0001-01-01 is outside the years 1900 to 9998"},
      {{"agenda", "--from", "2027-03-01", "--to", "9999-01-01"}, "--to: 9999-01-01 is outside the years"},
      {{"monthly", "--year", "27"}, "--year: not a year (yyyy): 27"},
      {{"monthly", "--year", "1899"}, "outside the years 1900 to 9998"},
      // Lengths are limited before anything is built, and no range runs past 9998.
      {{"monthly", "--month", "2027-01", "--months", "121"}, "--months: at most 120"},
      {{"monthly", "--month", "9998-06", "--months", "12"}, "run past 9998"},
      {{"weekly", "--from", "2027-01-04", "--weeks", "5000"}, "--weeks: at most 520"},
      {{"weekly", "--from", "9998-12-01", "--weeks", "5"}, "run past 9998"},
      {{"agenda", "--from", "1900-01-01", "--to", "9998-12-31"}, "days; at most 3660"},
      {{"schedule", "--from", "2027-01-01", "--to", "2028-01-02"}, "is 367 days; at most 366"},
      // Where the result goes: a workbook file, named by a path of this machine.
      {{"monthly", "--out", ""}, "--out: Bad file name: an empty path"},
      {{"monthly", "--into", ""}, "--into: Bad file name"},
      {{"monthly", "--out", "calendar.pdf"}, "--out names a workbook to write, .xlsx or .xlsm: calendar.pdf"},
      {{"monthly", "--out", "old.xls"}, ".xlsx or .xlsm: old.xls"},
      {{"monthly", "--out", "report\\..\\..\\escaped.xlsx"}, "stands in a name of report\\..\\..\\escaped.xlsx"},
      {{"monthly", "--csv", "x\\..\\..\\target.csv"}, "--csv: Bad file name"},
      {{"monthly", "--ical", "x\\..\\feed.ics"}, "--ical: Bad file name"},
      {{"monthly", "--out", "\\\\server\\share\\cal.xlsx"}, "--out: "},
      {{"monthly", "--into", "Q:\\cal.xlsx"}, "--into: "},
      {{"weekly", "--from", "2027-03-01", "--weeks", "0"}, "--weeks"},
      {{"monthly", "--month", "2027-03", "--months", "0"}, "--months"},
      {{"monthly", "--month", "2027-03", "--months", "x"}, "--months"},
      {{"monthly", "--months", "2"}, "--months needs --month"},
      {{"weekly", "--weeks", "2"}, "--from is required"},
      {{"monthly", "--size", "huge"}, "--size"},
      {{"monthly", "--ical", "missing.ics"}, "no such file: missing.ics"},
      {{"monthly", "--csv", "missing.csv"}, "no such file: missing.csv"},
      {{"monthly", "--country", "Atlantis"}, "Spain"},  // the choices are listed
      {{"monthly", "--religion", "Pastafarian"}, "Muslim"},
      {{"monthly", "--year"}, "--year needs a value"},
      {{"agenda", "--from", "2027-03-10", "--to", "2027-03-09"}, "--to is before --from"},
      {{"table", "--from", "2027-03-01"}, "--from and --to are required"},
      {{"agenda", "--to", "2027-03-01"}, "--from and --to are required"},
      {{"agenda", "--from", "2027-03-01", "--to", "2027-02-29"}, "not a date"},
      {{"weekly", "--from", "2027-03-01", "--to", "2027-03-09"}, "unknown argument: --to"},
      {{"agenda", "--from", "2027-03-01", "--to", "2027-03-09", "--no-filter"}, "unknown argument: --no-filter"},
      {{"agenda", "--from", "2027-03-01", "--to", "2027-03-09", "--size", "small"}, "unknown argument: --size"},
      {{"table", "--from", "2027-03-01", "--to", "2027-03-09", "--monday"}, "unknown argument: --monday"},
      {{"table", "--from", "2027-03-01", "--to", "2027-03-09", "--religion", "Jewish"}, "unknown argument: --religion"},
      {{"table", "--from", "2027-03-01", "--to", "2027-03-09", "--ovulation"}, "unknown argument: --ovulation"},
      {{"schedule", "--from", "2027-03-01", "--to", "2027-03-05", "--hours", "13am-6pm"}, "--hours"},
      {{"schedule", "--from", "2027-03-01", "--to", "2027-03-05", "--hours", "8am"}, "--hours"},
      {{"schedule", "--from", "2027-03-01", "--to", "2027-03-05", "--hours", "6pm-8am"}, "--hours ends before it starts"},
      {{"schedule", "--from", "2027-03-01", "--to", "2027-03-05", "--hours", "12pm-12pm"}, "--hours ends before it starts"},
      {{"schedule", "--from", "2027-03-01", "--to", "2027-03-05", "--hours", "1pm-12pm"}, "--hours ends before it starts"},
      {{"schedule", "--from", "2027-03-01"}, "--from and --to are required"},
      {{"agenda", "--from", "2027-03-01", "--to", "2027-03-09", "--excel12"}, "unknown argument: --excel12"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // A saved option before the fault would show as a changed setting.
    if (!args.empty()) args.insert(args.begin() + 1, {"--notes", "--out", out.string()});
    // Goes in right behind the kind, ahead of the other added options: {"monthly", "--bogus"}
    // becomes monthly --country Spain --notes --out FILE --bogus. Good options thus come before
    // the bad one, and a command that saved while still reading would be caught.
    if (!args.empty() && args[0] != "table") args.insert(args.begin() + 1, {"--country", "Spain"});
    SCOPED_TRACE(c.says);
    testing::internal::CaptureStderr();
    const int code = run(args);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // Exactly one line break: a bad command line gets a single line of complaint and not the whole
    // usage.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(fs::exists(out));
    // No value may exist at all, since the prefix is fresh and no case is meant to succeed.
    // Nothing is reset between cases, so a setting that leaks in one case fails the later ones
    // too.
    EXPECT_FALSE(setting("FormInsertCalendar", "CheckShowUserNotes"));
    EXPECT_FALSE(setting("FormCalOptions", "ComboHolidayDat"));
  }
}

// Months and days of one digit are read as meant; the sheet names show which month was built.
TEST_F(Calendar, MonthsAndDaysOfOneDigitAreRead) {
  // Both runs write the same file. After the second it holds the weekly sheet alone, so --out
  // replaces a workbook where --into adds to it. The weekly name also shows 2027-3-1 written out
  // with two digits.
  const fs::path out = dir / "march.xlsx";
  ASSERT_EQ(run({"monthly", "--month", "2027-3", "--months", "2", "--out", out.string()}), 0);
  EXPECT_EQ(sheetNames(out), (std::vector<std::string>{"March 2027", "April 2027"}));
  ASSERT_EQ(run({"weekly", "--from", "2027-3-1", "--out", out.string()}), 0);
  EXPECT_EQ(sheetNames(out), (std::vector<std::string>{"Weeks 2027-03-01"}));
}

// One list of names for --country, --religion and "holidays": listed names, data files and short
// names, without regard to case.
TEST_F(Calendar, HolidaySetsAreTakenByFullAndShortNames) {
  // `given` is what the user types and `saved` what must end up under `key`. Five spellings of one
  // country lead to DAYLODAT15.DAT, while "de" and "GERMANY (IN GERMAN)" are two different sets,
  // 39 and 32.
  struct Case {
    std::string option, given, key, saved;
  } cases[] = {
      {"--country", "United Kingdom", "ComboHolidayDat", "DAYLODAT15.DAT"},
      {"--country", "uk", "ComboHolidayDat", "DAYLODAT15.DAT"},
      {"--country", "Great Britain", "ComboHolidayDat", "DAYLODAT15.DAT"},
      {"--country", "daylodat15.dat", "ComboHolidayDat", "DAYLODAT15.DAT"},
      {"--country", "us", "ComboHolidayDat", "DAYLODAT.DAT"},
      {"--country", "GERMANY (IN GERMAN)", "ComboHolidayDat", "DAYLODAT32.DAT"},
      {"--country", "de", "ComboHolidayDat", "DAYLODAT39.DAT"},
      {"--religion", "Islamic", "ComboHolidayR", "Muslim"},
      {"--religion", "muslim", "ComboHolidayR", "Muslim"},
      {"--religion", "JEWISH", "ComboHolidayR", "Jewish"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.given);
    const fs::path out = dir / "set.xlsx";
    ASSERT_EQ(run({"monthly", "--month", "2027-12", c.option, c.given, "--out", out.string()}), 0);
    // The two options are saved in different sections: the country under FormCalOptions, the
    // religion under FormInsertCalendar.
    EXPECT_EQ(setting(c.option == "--country" ? "FormCalOptions" : "FormInsertCalendar", c.key), c.saved);
  }
  // "holidays" lists the same set under either name; an unknown one is a bad command line.
  std::map<std::string, std::string> listed;
  for (const char* name : {"United Kingdom", "UK", "gb", "Muslim", "islamic"}) {
    ASSERT_EQ(run({name, "2027"}, "holidays"), 0) << name;
    listed[name] = printed;
  }
  // Comes before the comparisons because two empty listings would also be equal; the Christmas
  // date shows there is something to compare. The Muslim set gets its own check for the same
  // reason.
  EXPECT_NE(listed["UK"].find("2027-12-25"), std::string::npos) << listed["UK"];
  EXPECT_EQ(listed["United Kingdom"], listed["UK"]);
  EXPECT_EQ(listed["gb"], listed["UK"]);
  EXPECT_FALSE(listed["Muslim"].empty());
  EXPECT_EQ(listed["islamic"], listed["Muslim"]);
  // The year must have exactly four digits, so both 27 and 20270 are refused, and a third argument
  // is an error, not ignored.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } bad[] = {
      {{"Atlantis"}, "unknown holiday set: Atlantis (choose one of: Argentina"},
      {{"Canada", "27"}, "YEAR: not a year (yyyy): 27"},
      {{"Canada", "abc"}, "YEAR: not a year (yyyy): abc"},
      {{"Canada", "20270"}, "YEAR: not a year (yyyy): 20270"},
      {{"Canada", "2027", "more"}, "too many arguments: more"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.says);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(b.args, "holidays"), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    // The complaint has to begin with the command's name and this text, not merely contain it
    // somewhere.
    EXPECT_EQ(err.rfind("holidays: " + b.says, 0), 0u) << err;
    EXPECT_EQ(printed, "");
  }
  // Runs the unknown name once more to look at the list of choices, which must offer the short
  // names beside the full ones.
  testing::internal::CaptureStderr();
  run({"Atlantis"}, "holidays");
  const std::string err = testing::internal::GetCapturedStderr();
  for (const char* valid : {"United Kingdom", "Muslim", "UK", "Islamic"}) EXPECT_NE(err.find(valid), std::string::npos) << valid;
}

// --help or -h after a command or a kind: that usage on stdout, exit 0, nothing else done.
TEST_F(Calendar, HelpPrintsTheCommandsUsage) {
  // `starts` must open the usage and `holds` stand somewhere in it. Several cases put other
  // arguments before the help switch, one of them without naming a kind, so the switch has to be
  // found wherever it stands.
  struct Case {
    std::string command;
    std::vector<std::string> args;
    std::string starts;
    std::string holds;
  } cases[] = {
      {"calendar", {"--help"}, "usage: xlhost calendar monthly", "xlhost calendar schedule"},
      {"calendar", {"--out", "x.xlsx", "-h"}, "usage: xlhost calendar monthly", "xlhost calendar weekly"},
      {"calendar", {"monthly", "--year", "2027", "--help"}, "usage: xlhost calendar monthly [--year Y", "At most 120 months"},
      {"calendar", {"weekly", "-h"}, "usage: xlhost calendar weekly --from DATE [--weeks N]", "--no-weekends"},
      {"calendar", {"table", "--help"}, "usage: xlhost calendar table --from DATE --to DATE [--no-filter]", "--csv FILE"},
      {"calendar", {"schedule", "--help"}, "usage: xlhost calendar schedule", "--hours"},
      {"calendar", {"agenda", "--help"}, "usage: xlhost calendar agenda", "repeats the sources"},
      {"gather", {"--from", "2027-01-01", "--help"}, "usage: xlhost gather --from DATE --to DATE", "--range"},
      {"picker", {"-h"}, "usage: xlhost picker [FILE [CELL]]", "--standalone"},
      {"ovulation", {"--help"}, "usage: xlhost ovulation [--last-period DATE", "without options"},
      {"holidays", {"--help"}, "usage: xlhost holidays [SET [YEAR]]", "United Kingdom"},
      {"holidays", {"Canada", "-h"}, "usage: xlhost holidays", "Muslim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.back());
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(c.args, c.command), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(printed.rfind(c.starts, 0), 0u) << printed;
    EXPECT_NE(printed.find(c.holds), std::string::npos) << printed;
  }
  // A real ovulation run writes the session, so its absence shows that --help returned before any
  // saving.
  EXPECT_FALSE(setting("FormOvulation", "sessionID"));
  EXPECT_TRUE(host.builds.empty());  // nothing built
  EXPECT_TRUE(fs::is_empty(dir));
}

// A workbook another Dayloom is changing: the run waits for it, then refuses and changes nothing.
TEST_F(Calendar, AWorkbookAnotherRunHoldsIsRefusedAfterAWait) {
  const fs::path book = dir / "held.xlsx";
  ASSERT_EQ(run({"monthly", "--month", "2027-01", "--out", book.string()}), 0);
  // A write would change the file's time, so this catches even a save that leaves the same sheets.
  const auto before = fs::last_write_time(book);
  // Plays the other program: the wait of zero takes the file at once or not at all, and `other`
  // holds it until the test ends, which covers the whole run below.
  const auto other = excel::OwnerFile::take(book, std::chrono::milliseconds(0));
  ASSERT_TRUE(other);
  testing::internal::CaptureStderr();
  // The steady clock is used because an adjustment of the system time during the wait would spoil
  // the measurement.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run({"monthly", "--month", "2027-02", "--into", book.string()}), 1);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "calendar: 'held.xlsx' is locked for editing by another Dayloom\n");
  // Just a lower bound, as a busy machine may take longer. The run waits out its time before
  // refusing, so this test lasts at least five seconds.
  EXPECT_GE(waited, std::chrono::seconds(5));
  EXPECT_EQ(printed, "");
  EXPECT_EQ(fs::last_write_time(book), before);
  EXPECT_EQ(sheetNames(book), std::vector<std::string>{"January 2027"});
}

// Two ways to fail, both with code 1 because the command line itself is in order: an existing file
// that is no workbook, and a target in a folder that does not exist and is not created for the
// user. One capture spans both runs, so the two complaints are looked for in the same text.
TEST_F(Calendar, AnOutputThatCannotBeWrittenFailsAndLeavesTheOldFile) {
  const fs::path text = dir / "notes.xlsx";
  std::ofstream(text) << "not a workbook";
  testing::internal::CaptureStderr();
  EXPECT_EQ(run({"weekly", "--from", "2027-03-01", "--into", text.string()}), 1);
  EXPECT_EQ(run({"weekly", "--from", "2027-03-01", "--out", (dir / "no-such-folder" / "x.xlsx").string()}), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("not a workbook"), std::string::npos) << err;
  EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
  std::ifstream in(text);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a workbook");
  EXPECT_TRUE(printed.empty());
}

// An add-in workbook without its templates: every build fails, the run says so, counts the errors
// the builds logged and names the log; nothing is written.
TEST_F(Calendar, BuildsThatFailAreCountedFromTheLog) {
  // A second host with its own application, so that this failing add-in stays apart from the one
  // SetUp opened.
  CommandHost bare;
  {
    excel::Workbook& book = bare.app.Workbooks().Add();
    book.SaveAs(win::hostToWindows(dir / "Bare.xlam"));
    // Closed here so that the workbook can be opened again below, this time with its code.
    book.Close();
  }
  // The code file has to carry the workbook's full name plus .so, as the add-in's own pair does.
  // The workbook therefore gets working commands but has none of the sheets they copy from.
  fs::copy_file(fs::path(DAYLOOM_ADDIN_FOLDER) / "DayloomV4.xlam.so", dir / "Bare.xlam.so");
  excel::Workbook& addin = bare.app.Workbooks().Open(win::hostToWindows(dir / "Bare.xlam"), true);
  std::string why;
  ASSERT_TRUE(excel::openWorkbookCode(addin, bare, &why)) << why;
  const fs::path out = dir / "none.xlsx";
  std::ostringstream printedOut;
  testing::internal::CaptureStderr();
  // Called on `bare` directly, because the fixture's run() would use the complete add-in.
  const int code = bare.commands.at("calendar").run({"monthly", "--month", "2027-01", "--months", "2", "--out", out.string()}, printedOut);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(printedOut.str(), "");
  EXPECT_FALSE(fs::exists(out));
  const std::string log = win::windowsToHost(win::Environ("TEMP") + "\\dylv4Log.log").string();
  EXPECT_NE(err.find("calendar: nothing was built\n"), std::string::npos) << err;
  std::ifstream in(log);
  const std::string entries((std::istreambuf_iterator<char>(in)), {});
  int logged = 0;
  // Counts the error marks in the log; ++p steps past the start of each match so that the search
  // moves on to the next one.
  for (std::size_t p = 0; (p = entries.find("ERR: ", p)) != std::string::npos; ++p) ++logged;
  // Without this a log with no errors would let the test pass on a message about 0 errors, and the
  // failing builds would go unproved.
  ASSERT_GT(logged, 0);
  EXPECT_NE(err.find("calendar: " + std::to_string(logged) + " errors logged in " + log + "\n"), std::string::npos) << err;
}

// Agenda and table carry the range's appointments, take the add-in's page set-up, and the table's
// filter row goes with --no-filter.
TEST_F(Calendar, AgendaAndTableShowTheRangeOnePageWide) {
  // One appointment inside March and one in April: the first has to show in the sheets and the
  // second must not.
  const fs::path csv = dir / "apts.csv";
  std::ofstream(csv) << "Subject,Start Date,Start Time\nDentist,2027-03-05,09:00\nPicnic,2027-04-03,12:00\n";
  // The first case alone names the CSV file, so it has to stay first: the other three find the
  // dentist through the import it saved. Orientation 1 is portrait and 2 landscape.
  struct Case {
    std::vector<std::string> args;
    int orientation;
    bool filter;
  } cases[] = {
      {{"agenda", "--from", "2027-03-01", "--to", "2027-03-31", "--csv", csv.string()}, 1, false},
      {{"agenda", "--from", "2027-03-01", "--to", "2027-03-31", "--landscape"}, 2, false},
      {{"table", "--from", "2027-03-01", "--to", "2027-03-31"}, 1, true},
      {{"table", "--from", "2027-03-01", "--to", "2027-03-31", "--no-filter", "--landscape"}, 2, false},
  };
  for (const Case& c : cases) {
    const fs::path out = dir / "range.xlsx";
    // Removed so that a run which wrote nothing could not pass on the sheet of the case before.
    fs::remove(out);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--out", out.string()});
    SCOPED_TRACE(args[0] + " " + args.back());
    ASSERT_EQ(run(args), 0);
    excel::Application app;
    const excel::Worksheet ws = app.Workbooks().Open(win::hostToWindows(out), true).Worksheets()(1);
    const excel::PageSetup page = ws.PageSetup();
    EXPECT_FALSE(page.PrintArea().empty());
    EXPECT_EQ(page.FitToPagesWide(), vb::Variant(1));
    EXPECT_EQ(page.Orientation(), c.orientation);
    // The filter is checked for tables alone; in the agenda cases `filter` has no effect.
    if (args[0] == "table") {
      EXPECT_EQ(ws.AutoFilterMode(), c.filter);
    }
    bool dentist = false, picnic = false;
    for (long r = 1; r <= 60; ++r)
      for (long col = 1; col <= 12; ++col) {
        const std::string text = vb::CStr(ws.Cells(r, col).Value());
        dentist |= text.find("Dentist") != std::string::npos;
        picnic |= text.find("Picnic") != std::string::npos;
      }
    EXPECT_TRUE(dentist);  // the saved import reaches every later run
    EXPECT_FALSE(picnic);  // outside the range
  }
}

// A week's schedule: landscape, one page wide, overlapping entries placed, the hours saved as the
// insert dialog saves them.
TEST_F(Calendar, AScheduleOfAWeekShowsItsEntriesAndKeepsTheChosenHours) {
  // Standup runs 9:00 to 9:30 and Review starts at 9:15, so they share a quarter of an hour and
  // both must still be placed. Later is on 9 March, after the range ends on the 5th.
  const fs::path csv = dir / "week.csv";
  std::ofstream(csv) << "Subject,Start Date,Start Time,End Date,End Time\n"
                        "Standup,2027-03-01,09:00,2027-03-01,09:30\nReview,2027-03-01,09:15,2027-03-01,10:30\n"
                        "Later,2027-03-09,09:00,2027-03-09,10:00\n";
  // Builds the same week twice, without and with --excel12, and expects the same results from
  // both.
  for (const char* member : {"", "--excel12"}) {
    const fs::path out = dir / "schedule.xlsx";
    fs::remove(out);
    std::vector<std::string> args{"schedule", "--from", "2027-03-01", "--to", "2027-03-05", "--csv", csv.string(),
                                  "--hours",  "9am-5pm", "--out", out.string()};
    // The empty entry stands for "no extra option"; pushing it would hand the command an empty
    // argument.
    if (*member) args.push_back(member);
    SCOPED_TRACE(*member ? member : "schedule");
    ASSERT_EQ(run(args), 0);
    excel::Application app;
    const excel::Worksheet ws = app.Workbooks().Open(win::hostToWindows(out), true).Worksheets()(1);
    EXPECT_EQ(ws.PageSetup().Orientation(), 2);
    EXPECT_EQ(ws.PageSetup().FitToPagesWide(), vb::Variant(1));
    // The bar after each cell keeps the texts of neighbours from running together into a false
    // match.
    std::string shown;
    for (long r = 1; r <= 80; ++r)
      for (long col = 1; col <= 30; ++col) shown += vb::CStr(ws.Cells(r, col).Value()) + "|";
    EXPECT_NE(shown.find("Standup"), std::string::npos);
    EXPECT_NE(shown.find("Review"), std::string::npos);
    EXPECT_EQ(shown.find("Later"), std::string::npos);  // outside the week
    // Typed as 9am-5pm but saved with a space, as "9 am" and "5 pm".
    EXPECT_EQ(setting("FormInsertCalendar", "ComboTimeFrom"), "9 am");
    EXPECT_EQ(setting("FormInsertCalendar", "ComboTimeTo"), "5 pm");
  }
}

// One-day all-day entries with no length of their own (a feed's bare date, an import row with a
// date only) stand in the schedule's all-day rows, as the agenda and table show them.
TEST_F(Calendar, AScheduleShowsBareDateEntriesInItsAllDayRows) {
  // The event has a start date but no end, so its length of one day has to be supplied by the
  // reader; the import row below likewise has a date and no time.
  const fs::path ics = dir / "offsite.ics";
  std::ofstream(ics, std::ios::binary) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:o@t\r\n"
                                          "SUMMARY:Company offsite\r\nDTSTART;VALUE=DATE:20270303\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  const fs::path csv = dir / "dates.csv";
  std::ofstream(csv) << "Subject,Start Date\nPayday,2027-03-04\n";
  const fs::path out = dir / "schedule.xlsx";
  ASSERT_EQ(run({"schedule", "--from", "2027-03-01", "--to", "2027-03-05", "--ical", ics.string(), "--csv", csv.string(), "--out",
                 out.string()}),
            0);
  excel::Application app;
  const excel::Worksheet ws = app.Workbooks().Open(win::hostToWindows(out), true).Worksheets()(1);
  // Each stands under its day's date in the header row above it.
  std::map<std::string, double> dayOf;
  // Finds each entry by its exact text, then climbs its column to the nearest cell that holds a
  // date, which is the day it stands under. The test thus checks the right day without fixing any
  // row or column.
  for (long r = 1; r <= 30; ++r)
    for (long c = 1; c <= 30; ++c) {
      const std::string v = vb::CStr(ws.Cells(r, c).Value());
      if (v != "Company offsite" && v != "Payday") continue;
      // In a merged block the top left cell alone holds the value, so the climb asks that cell;
      // otherwise a heading merged over several columns would look empty.
      for (long up = r - 1; up >= 1; --up)
        if (const excel::Range head = ws.Cells(up, c).MergeArea().Cells(1, 1); vb::IsDate(head.Value())) {
          // Value2 gives the date as its serial number, which compares directly with DateSerial.
          dayOf[v] = vb::CDbl(head.Value2());
          break;
        }
    }
  // An entry that was not found reads as 0 here and so fails the comparison.
  EXPECT_EQ(dayOf["Company offsite"], vb::DateSerial(2027, 3, 3));
  EXPECT_EQ(dayOf["Payday"], vb::DateSerial(2027, 3, 4));
}

// What the ovulation options' OK saves, where the shading reads it; values not given are those the
// options would show: the last saved, or the layout's when they were saved not to be remembered.
TEST_F(Calendar, OvulationSavesTheCycleTheShadingReads) {
  auto ovulation = [&](const char* key) { return setting("FormOvulation", key); };
  // Gives the date and the cycle only; the flow of 5 and the luteal phase of 14 expected below are
  // the layout's own values.
  ASSERT_EQ(run({"--last-period", "2027-03-01", "--cycle", "30"}, "ovulation"), 0);
  EXPECT_FALSE(printed.empty());
  // These check marks are saved as "1" and "0", unlike the calendar dialogs' "True" and "False".
  const std::map<std::string, std::string> first = {
      {"TextDuration", "30"},         {"TextDisDuration", "5"},  {"TextLeteal", "14"},
      {"CheckShowDisDuration", "1"},  {"CheckShowFertile", "1"}, {"CheckDontRemember", "0"},
      {"sessionID", std::to_string(::getpid())},
  };
  for (const auto& [key, value] : first) EXPECT_EQ(ovulation(key.c_str()), value) << key;
  // The saved text of a date depends on the machine's date format, so it is turned back into a
  // date before comparing.
  for (const char* key : {"LabelLastODate", "LabelLastODateV"})
    EXPECT_EQ(vb::CDate(vb::Variant(ovulation(key).value_or(""))), vb::DateSerial(2027, 3, 1)) << key;

  // Changes a choice the command line does not mention, to see that the next run keeps it. The
  // cycle of 30 is not repeated there either and must last too.
  win::SaveSetting("Dayloom", "FormOvulation", "CheckShowFertile", "0");
  ASSERT_EQ(run({"--last-period", "2027-03-29", "--flow", "4", "--luteal", "12"}, "ovulation"), 0);
  EXPECT_EQ(ovulation("TextDuration"), "30");
  EXPECT_EQ(ovulation("TextDisDuration"), "4");
  EXPECT_EQ(ovulation("TextLeteal"), "12");
  EXPECT_EQ(ovulation("CheckShowFertile"), "0");
  EXPECT_EQ(vb::CDate(vb::Variant(ovulation("LabelLastODate").value_or(""))), vb::DateSerial(2027, 3, 29));

  // Not to be remembered, from another session: the layout's values come back, the choice stays.
  win::SaveSetting("Dayloom", "FormOvulation", "CheckDontRemember", "1");
  // No running program has the process id 0, so the saved values count as another session's. The
  // 30 and the switched-off fertile mark then give way to the layout's 28 and 1, while the luteal
  // phase given on the line, 13, still wins.
  win::SaveSetting("Dayloom", "FormOvulation", "sessionID", "0");
  ASSERT_EQ(run({"--last-period", "2027-04-26", "--luteal", "13"}, "ovulation"), 0);
  EXPECT_EQ(ovulation("TextDuration"), "28");
  EXPECT_EQ(ovulation("TextDisDuration"), "5");
  EXPECT_EQ(ovulation("TextLeteal"), "13");
  EXPECT_EQ(ovulation("CheckShowFertile"), "1");
  EXPECT_EQ(ovulation("CheckDontRemember"), "1");
}

// The ranges are tried one step outside: 9 for a cycle of 10 to 50 and 7 for a flow of 1 to 6. A
// valid date in front of the bad value shows that nothing is saved before the whole line is
// accepted.
TEST_F(Calendar, ABadOvulationCommandLineChangesNoSetting) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--cycle", "28"}, "--last-period is required"},
      {{"--last-period", "2027-02-29"}, "not a date"},
      {{"--last-period"}, "--last-period needs a value"},
      {{"--last-period", "2027-03-01", "--cycle", "9"}, "--cycle wants a whole number from 10 to 50: 9"},
      {{"--last-period", "2027-03-01", "--flow", "7"}, "--flow wants a whole number from 1 to 6: 7"},
      {{"--last-period", "2027-03-01", "--luteal", "x"}, "--luteal"},
      {{"--last-period", "2027-03-01", "--weeks", "2"}, "unknown argument: --weeks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    testing::internal::CaptureStderr();
    const int code = run(c.args, "ovulation");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    for (const char* key : {"TextDuration", "LabelLastODate", "sessionID"}) EXPECT_FALSE(setting("FormOvulation", key)) << key;
  }
}

}  // namespace

namespace {

// Names must match exactly. It throws with the name instead of returning a null pointer, so a
// renamed control shows up as such and the callers can use the result directly.
forms::Control& controlNamed(forms::Form& form, const std::string& name) {
  for (forms::Control* c : form.controls())
    if (c->name() == name) return *c;
  throw std::runtime_error("no control " + name);
}

// Without options the add-in opens the library's options dialog on the host's screen, for its
// session; OK saves what the dialog saves, Cancel nothing. A host without a screen says why.
TEST_F(Calendar, OvulationWithoutOptionsOpensTheDialogOnTheHostsScreen) {
  auto saved = [&](const char* key) { return setting("FormOvulation", key); };
  // The host now answers as one without a display, and its reason has to come through behind the
  // command's name.
  host.screen = false;
  testing::internal::CaptureStderr();
  EXPECT_EQ(run({}, "ovulation"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ovulation: No X display: DISPLAY is not set; windows need an X server (a desktop, or xvfb-run)\n");

  // Set up after the run without a screen, which needs no forms. The steps are given to it before
  // each run, because the run does not return until the dialog has been answered.
  forms::ScopedHeadless ui;
  host.screen = true;
  const std::string march = vb::CStr(vb::Variant::date(vb::DateSerial(2027, 3, 1)));
  // The dialog needs a date to be confirmed, and the test types none, so it is supplied through
  // the settings.
  win::SaveSetting("Dayloom", "FormOvulation", "LabelLastODateV", march);
  std::string shown;
  ui->then([&] {
    forms::Form* form = forms::Screen::activeForm();
    // A failed ASSERT leaves just this step, not the test, so nothing would press Cancel after it.
    ASSERT_NE(form, nullptr);
    shown = form->windowClass();
    ui->click(controlNamed(*form, "CommandCancel"));
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(run({}, "ovulation"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ovulation: cancelled; nothing saved\n");
  // Also proves that the step really ran: `shown` would otherwise still be empty.
  EXPECT_EQ(shown, "FormOvulation");
  EXPECT_FALSE(saved("TextDuration"));

  ui->then([&] {
    forms::Form& form = *forms::Screen::activeForm();
    // The cast to a reference throws if the control is no text box, so the step cannot go on with
    // a wrong one.
    dynamic_cast<forms::TextBox&>(controlNamed(form, "TextDuration")).setText("31");
    ui->click(controlNamed(form, "CommandOK"));
  });
  ASSERT_EQ(run({}, "ovulation"), 0);
  EXPECT_EQ(saved("TextDuration"), "31");
  EXPECT_EQ(saved("LabelLastODate"), march);
  EXPECT_EQ(saved("sessionID"), std::to_string(::getpid()));
  // 31 was typed in the dialog; the date comes from the settings, and the flow of 5 and the luteal
  // phase of 14 from the dialog's own start values.
  EXPECT_EQ(printed, "ovulation: last period " + march + ", cycle 31 days, flow 5 days, luteal phase 14 days\n");
  // Mistakes made while the script ran are collected by the headless screen, so they have to be
  // asked for here.
  EXPECT_TRUE(ui->failures().empty());
}

// The add-in's closing, which xlhost runs as it ends: the cycle goes when it was not to be
// remembered, the choice itself stays; remembered values are left alone.
TEST_F(Calendar, ClosingTheAddinForgetsTheCycleOnlyWhenNotToBeRemembered) {
  // The values that make up the cycle. All get the text "30" below, even the dates, because the
  // test looks at whether they exist and not at what they say.
  const char* cycle[] = {"TextDuration", "TextDisDuration", "TextLeteal", "LabelLastODate", "LabelLastODateV"};
  for (const char* dontRemember : {"0", "1"}) {
    SCOPED_TRACE(dontRemember);
    for (const char* key : cycle) win::SaveSetting("Dayloom", "FormOvulation", key, "30");
    win::SaveSetting("Dayloom", "FormOvulation", "CheckDontRemember", dontRemember);
    std::string why;
    // Runs the closing once per choice on the same workbook, with the values written anew each
    // time.
    ASSERT_TRUE(excel::closeWorkbookCode(*addin, host, &why)) << why;
    // The values must still exist exactly when the choice is "0". The std::string makes this a
    // comparison of text; two char pointers would compare addresses.
    for (const char* key : cycle) EXPECT_EQ(setting("FormOvulation", key).has_value(), dontRemember == std::string("0")) << key;
    EXPECT_EQ(setting("FormOvulation", "CheckDontRemember"), dontRemember);
  }
  // A workbook without code has nothing to close.
  excel::Workbook& plain = host.app.Workbooks().Add();
  std::string why;
  // Success with no reason given: a caller may close any workbook without first asking whether it
  // has code.
  EXPECT_TRUE(excel::closeWorkbookCode(plain, host, &why));
  EXPECT_EQ(why, "");
}

}  // namespace
