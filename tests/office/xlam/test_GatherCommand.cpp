// "xlhost gather" end to end: the add-in's code reaches the gatherer by ProgID and prints what a
// calendar build would get from the sources named for the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"
#include "tests/platform/outlook/OutlookFixture.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

// Runs the built xlhost program as a separate process and checks its exit code, its output and
// what it leaves on disk. SetUp places the add-in in Excel's startup folder inside the test's
// prefix, write() creates source files in the work folder, and gather() starts the program on
// them. The child sees the prefix and variables such as TZ through the environment, so these must
// be set before gather() is called. setting() then reads the registry from the test's side, to
// show that sources named for one call were not stored.
class Gather : public ::testing::Test {
 protected:
  void SetUp() override {
    // Excel opens what lies in XLSTART when it starts, so the tests need not name the add-in on
    // the command line.
    const fs::path startup = win::windowsToHost(win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Excel\\XLSTART"));
    fs::create_directories(startup);
    // The workbook and the library with its code are copied together under matching names.
    // copy_file throws if the target exists, so this relies on a fresh prefix for each test.
    for (const char* file : {"DayloomV4.xlam", "DayloomV4.xlam.so"})
      fs::copy_file(fs::path(DAYLOOM_ADDIN_FOLDER) / file, startup / file);
    dir = prefix.root() / "work";
    fs::create_directories(dir);
  }
  // Binary mode keeps the byte order mark and line ends as given. The temporary stream closes at
  // the end of its statement, so the child finds a complete file. The returned path is in host
  // form.
  std::string write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  // Puts the subcommand in front of the arguments. With withErrors the result's out is searched
  // for error messages too; without it, out can be compared with the expected table in full.
  testsupport::ProgramRun gather(std::vector<std::string> arguments, bool withErrors = false) {
    arguments.insert(arguments.begin(), "gather");
    return testsupport::runProgram(DAYLOOM_XLHOST, arguments, withErrors);
  }
  // Looks where VB's SaveSetting stores its values. A missing value gives nullopt, which differs
  // from a stored empty string, so EXPECT_FALSE on the result means that nothing was written.
  std::optional<std::string> setting(const std::string& section, const std::string& key) {
    const auto v = win::Registry::current()->read(win::Hive::CurrentUser, "Software\\VB and VBA Program Settings\\Dayloom\\" + section, key);
    if (!v) return std::nullopt;
    return v->text();
  }

  win::ScopedPrefix prefix;
  fs::path dir;
};

// The rows are out of order on purpose, and each has its own point. Dentist has no end date and
// takes the start's day, "=1+1" has no end at all and gets one hour, Trip crosses two midnights,
// and Old lies before the ranges used. The quoted description contains a comma.
const char* kCsv =
    "\xEF\xBB\xBFSubject,Start Date,Start Time,End Date,End Time,Description,Location\r\n"
    "Dentist,2027-03-05,10:00,,11:00,\"check, then clean\",Main St\r\n"
    "=1+1,2027-03-05,09:00,,,,\r\n"
    "Trip,2027-03-06,22:00,2027-03-08,02:00,,\r\n"
    "Old,2027-01-01,,,,,\r\n";

TEST_F(Gather, PrintsTheCutSortedTableAndLeavesTheStoredSettingsAlone) {
  const std::string csv = write("apts.csv", kCsv);
  // This file has bare line feeds and no end columns. Its row at 09:30 falls between the first
  // file's 09:00 and 10:00, so the output shows that the sources are merged before sorting.
  const std::string second = write("more.csv", "Subject,Start Date,Start Time\nMiddle,2027-03-05,09:30\n");
  const std::string out = (dir / "out.xlsx").string();
  const auto run = gather({"--from", "2027-03-01", "--to", "2027-03-31", "--csv", csv, "--csv", second, "--xlsx", out});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // One line for each appointment, with tabs between the fields and empty fields kept. Old is
  // missing because 1 January is outside March.
  EXPECT_EQ(run.out,
            "2027-03-05 09:00\t2027-03-05 10:00\t=1+1\t\t26\t\t0\tTrue\tFile Data Import\t\t\t\t\n"
            "2027-03-05 09:30\t2027-03-05 10:30\tMiddle\t\t26\t\t0\tTrue\tFile Data Import\t\t\t\t\n"
            "2027-03-05 10:00\t2027-03-05 11:00\tDentist\tMain St\t26\tcheck, then clean\t0\tTrue\tFile Data Import\t\t\t\t\n"
            "2027-03-06 22:00\t2027-03-08 02:00\tTrip\t\t26\t\t0\tTrue\tFile Data Import\t\t\t\t\n");
  excel::Application app;
  const excel::Worksheet ws = app.Workbooks().Open(win::hostToWindows(out), true).Worksheets()(1);
  EXPECT_EQ(ws.Cells(2, 3).Value(), vb::Variant("=1+1"));  // outside text stays text
  EXPECT_FALSE(ws.Cells(2, 3).HasFormula());
  // These are settings in which a CSV name or a filter could be kept; after a call with --csv they
  // must still be absent.
  EXPECT_FALSE(setting("FormImportFrom", "Text_ImportFileName"));
  EXPECT_FALSE(setting("FormInsertCalendar", "TextFilter"));
}

TEST_F(Gather, SplitFilterAndWorkbookOutput) {
  const std::string csv = write("apts.csv", kCsv);
  const std::string out = (dir / "out.xlsx").string();
  // Trip starts before --from but reaches into the range, so it is gathered whole and then cut at
  // each midnight. The pieces carry 1 in the seventh field, where the unsplit rows of the test
  // above have 0.
  const auto run = gather({"--from", "2027-03-07", "--to", "2027-03-31", "--csv", csv, "--split", "--filter", "TRIP", "--xlsx", out});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // The first piece ends at the midnight that starts the range, so the cut keeps it; 7 March is a
  // whole day and 8 March runs to 02:00. The filter ignores case.
  EXPECT_EQ(run.out,
            "2027-03-06 22:00\t2027-03-07 00:00\tTrip\t\t26\t\t1\tTrue\tFile Data Import\t\t\t\t\n"
            "2027-03-07 00:00\t2027-03-08 00:00\tTrip\t\t26\t\t1\tTrue\tFile Data Import\t\t\t\t\n"
            "2027-03-08 00:00\t2027-03-08 02:00\tTrip\t\t26\t\t1\tTrue\tFile Data Import\t\t\t\t\n");
  excel::Application app;
  const excel::Worksheet ws = app.Workbooks().Open(win::hostToWindows(out), true).Worksheets()(1);
  // Row 1 of the sheet holds the headings, so data starts in row 2. Column 13 is the last field of
  // the printed lines, and the start must be a real date, not text that looks like one.
  EXPECT_EQ(ws.Cells(2, 3).Value(), vb::Variant("Trip"));
  EXPECT_EQ(ws.Cells(1, 13).Value(), vb::Variant("Text Color"));
  EXPECT_TRUE(ws.Cells(2, 1).Value().isDate());
}

TEST_F(Gather, ARangeOfAWorkbookIsImportedThroughTheHandOverFile) {
  // The source is named as file, sheet and cells; a text file opens as a workbook whose sheet is
  // called plan. A1:B3 takes the heading and two rows, so the fourth line must not appear. The
  // doubled quotes stand for one quote each.
  const std::string txt = write("plan.txt", "Subject\tStart Date\r\nReview\t3/9/2027\r\n\"say \"\"hi\"\"\"\t3/10/2027\r\nignored\t3/11/2027\r\n");
  const auto run = gather({"--from", "2027-03-01", "--to", "2027-03-31", "--range", txt + "!plan!A1:B3"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // A start date without a time gives midnight, and here the end equals the start.
  EXPECT_NE(run.out.find("2027-03-09 00:00\t2027-03-09 00:00\tReview\t\t26\t\t0\tTrue\tExcel Range Import"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\tsay \"hi\"\t"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("ignored"), std::string::npos) << run.out;
  // The import passes through this temporary file, which must be gone once the program ends.
  EXPECT_FALSE(fs::exists(win::windowsToHost(win::Environ("TEMP") + "\\dyltmpimp.csv")));
}

// A weekly meeting in New York with one week excepted, read where the machine's clock runs:
// occurrences come out in local time, the excepted one and those outside the range left out.
TEST_F(Gather, AnICalFeedPrintsItsOccurrencesInTheMachinesTime) {
  // COUNT=5 on Mondays gives 1, 8, 15, 22 and 29 March. The excepted 8th still uses up one of the
  // five, and the 29th is past the range, so three lines remain.
  const std::string ics = write("team.ics",
                                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"
                                "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nDTSTART:19700308T020000\r\n"
                                "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
                                "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nDTSTART:19701101T020000\r\n"
                                "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                                "BEGIN:VEVENT\r\nUID:standup-1\r\nDTSTART;TZID=America/New_York:20270301T090000\r\n"
                                "DTEND;TZID=America/New_York:20270301T100000\r\nRRULE:FREQ=WEEKLY;COUNT=5;BYDAY=MO\r\n"
                                "EXDATE;TZID=America/New_York:20270308T090000\r\nSUMMARY:Standup\r\nEND:VEVENT\r\n"
                                "END:VCALENDAR\r\n");
  // Berlin is six hours ahead of New York on 1 March, so 09:00 becomes 15:00. On the 15th New York
  // has already switched and the gap is five hours, which gives 14:00.
  struct Zone {
    const char* tz;
    const char* first;  // 1 March, before New York's switch on the 14th
    const char* later;  // 15 March, after it (Berlin switches on the 28th)
  };
  for (const Zone& z : {Zone{"America/New_York", "2027-03-01 09:00", "2027-03-15 09:00"},
                        Zone{"Europe/Berlin", "2027-03-01 15:00", "2027-03-15 14:00"}}) {
    SCOPED_TRACE(z.tz);
    // Set before the child starts, which inherits it, and put back at the end of each pass.
    win::ScopedEnv tz("TZ", z.tz);
    const auto run = gather({"--from", "2027-03-01", "--to", "2027-03-22", "--ical", ics});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out.rfind(std::string(z.first) + "\t", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(std::string(z.later) + "\t"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("2027-03-08"), std::string::npos) << run.out;  // excepted
    EXPECT_EQ(run.out.find("2027-03-29"), std::string::npos) << run.out;  // past the range
    // The three are 1, 15 and 22 March; the meeting on the 22nd shows that the day given with --to
    // is included.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
  }
  EXPECT_FALSE(setting("FormGoogleICAL", "Text_URL_or_FilenameE"));  // the feed was for this call only
}

TEST_F(Gather, BadArgumentsExitWithTwo) {
  // Among the cases are a missing --to, 30 February, an end before the start, an unknown option, a
  // range without its sheet part, an output name that is not .xlsx, and a year below 100. Each
  // must end with 2 and print no table.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--from", "2027-03-01"}, {"--from", "2027-02-30", "--to", "2027-03-01"}, {"--from", "2027-03-01", "--to", "2027-02-01"},
           {"--from", "2027-03-01", "--to", "2027-03-02", "--bogus"}, {"--from", "2027-03-01", "--to", "2027-03-02", "--range", "x.xlsx!A1"},
           // Backslashes of a host path are no separators: nothing is read from folders above.
           {"--from", "2027-03-01", "--to", "2027-03-02", "--csv", "x\\..\\..\\target.csv"},
           {"--from", "2027-03-01", "--to", "2027-03-02", "--ical", "x\\..\\..\\feed.ics"},
           {"--from", "2027-03-01", "--to", "2027-03-02", "--range", "x\\..\\b.xlsx!Sheet1!A1:F9"},
           {"--from", "2027-03-01", "--to", "2027-03-02", "--xlsx", "list.csv"}, {"--from", "2027-03-01", "--to", "2027-03-02", "--xlsx", ""},
           {"--from", "0027-03-01", "--to", "2027-03-02"}}) {
    const auto run = gather(args);
    EXPECT_EQ(run.exitCode, 2) << args.size();
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(Gather, RunningOutOfMemoryEndsTheRunWithAMessage) {
  std::string csv = "Subject,Start Date,Start Time,End Time,Description\r\n";
  // Dates run from the 10th to the 27th, so no row is lost to the cut and the days need no
  // padding. Each row lasts an hour: r = 17 gives 27 March, 13:00 to 14:00.
  for (int r = 0; r < 300000; ++r)
    csv += "Row " + std::to_string(r) + ",2027-03-" + std::to_string(10 + r % 18) + "," + std::to_string(8 + r % 12) + ":00," +
           std::to_string(9 + r % 12) + ":00,notes\r\n";
  const std::string big = write("big.csv", csv);
  const std::string small = write("small.csv", "Subject,Start Date\r\nA,2027-03-05\r\n");
  const std::vector<std::string> range = {"gather", "--from", "2027-03-01", "--to", "2027-03-31", "--csv"};
  // Works on a copy of range, whose last element is the bare --csv, so the file name can simply be
  // added at the end.
  auto with = [&](const std::string& file) {
    std::vector<std::string> args = range;
    args.push_back(file);
    return args;
  };
  // A ceiling that a small gather runs under, and that the big one's rows pass.
  constexpr std::size_t kCeiling = 250u << 20;
  // Run first as a control: under the same ceiling of 262,144,000 bytes a one-row gather succeeds,
  // so the failure below comes from the number of rows.
  const auto fits = testsupport::runProgram(DAYLOOM_XLHOST, with(small), true, kCeiling);
  EXPECT_EQ(fits.exitCode, 0) << fits.out;
  const auto run = testsupport::runProgram(DAYLOOM_XLHOST, with(big), true, kCeiling);
  // An exit code and a message mean that the program ended itself and was not killed.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("xlhost: out of memory"), std::string::npos) << run.out;
}

TEST_F(Gather, DevicesAreRefusedAtOnce) {
  // Both devices deliver bytes without end, so a program that tried to read them whole would not
  // finish. The steady clock is used because it does not jump when the system time is set.
  const auto started = std::chrono::steady_clock::now();
  const auto run = testsupport::runProgram(DAYLOOM_XLHOST, {"gather", "--from", "2027-03-01", "--to", "2027-03-31", "--ical", "/dev/zero",
                                                            "--csv", "/dev/urandom"},
                                           true);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  // A source that cannot be used is reported and skipped; the run still counts as a success. The
  // messages show host paths in Windows form, with Z: as the host's root.
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("Z:\\dev\\zero' is not a regular file"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Z:\\dev\\urandom' is not a regular file"), std::string::npos) << run.out;
}

}  // namespace

namespace {

// Adds an Outlook store to the Gather fixture. Each test points DAYLOOM_OUTLOOK_STORE at a folder
// itself, since one wants the built store and the other a missing one. The time zone is fixed to
// Berlin for both, so the printed times do not depend on the machine.
class GatherOutlook : public Gather {
 protected:
  void SetUp() override {
    // The base must go first: it sets and creates dir, in which the store is built.
    Gather::SetUp();
    store = outlooktest::buildStore(dir / "store");
  }
  fs::path store;
  // Held by pointer so that a test can set the variable later than construction. These members are
  // destroyed before the base's prefix, which puts the environment back first.
  std::unique_ptr<win::ScopedEnv> storeEnv, zone{std::make_unique<win::ScopedEnv>("TZ", "Europe/Berlin")};
};

TEST_F(GatherOutlook, TheChosenOrNamedCalendarsWithTheirCategoriesAndTheStoresProblems) {
  storeEnv = std::make_unique<win::ScopedEnv>("DAYLOOM_OUTLOOK_STORE", store.string().c_str());
  // Errors are included because the unreadable broken.ics is reported there; it must not stop the
  // store's other entries or change the exit code. Conference runs past the single day asked for
  // and is printed with its full length.
  const auto run = gather({"--from", "2025-03-12", "--to", "2025-03-12", "--outlook", "--categories"}, true);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("Outlook store: " + (store / "Calendar" / "broken.ics").string() + ": "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2025-03-12 00:00\t2025-03-14 00:00\tConference\tLisbon\tDayloom_OLCalendar\t\t\tFalse\tCalendar\t\tFalse\t10658536\t\n"),
            std::string::npos)
      << run.out;
  // With --categories a section for each calendar follows the table. The colour number is the same
  // one that Conference's row has in its twelfth field.
  EXPECT_NE(run.out.find("\n[Calendar]\nRed Team:10658536\n"), std::string::npos) << run.out;

  // Naming a calendar replaces the default one. Conference ends at the midnight that starts this
  // range, a case the cut keeps in the CSV test above, so its absence points to Calendar not being
  // read.
  const auto named = gather({"--from", "2025-03-14", "--to", "2025-03-14", "--outlook-calendar", "Anna Smith"});
  EXPECT_NE(named.out.find("Lunch with Anna"), std::string::npos) << named.out;
  EXPECT_EQ(named.out.find("Conference"), std::string::npos) << named.out;
  EXPECT_FALSE(setting("FormOutlookOptions", "List1E"));  // for this call only

  // Listing needs no dates, unlike a gather.
  const auto list = gather({"--list-outlook"});
  EXPECT_EQ(list.out, "Calendar\nWork\nSprints\nAnna Smith\n") << list.out;  // the helper adds the navigation pane's
}

TEST_F(GatherOutlook, WithoutAStoreTheFailureIsSaidAndTheStoreNamed) {
  storeEnv = std::make_unique<win::ScopedEnv>("DAYLOOM_OUTLOOK_STORE", (dir / "missing").string().c_str());
  const auto run = gather({"--from", "2025-03-12", "--to", "2025-03-12", "--outlook"}, true);
  // A missing store does not fail the run. The messages therefore have to carry the news: the
  // folder tried, the variable that sets it and the calendar left out.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("Dayloom: no Outlook calendars: " + (dir / "missing").string()), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("DAYLOOM_OUTLOOK_STORE"), std::string::npos);
  EXPECT_NE(run.out.find("Dayloom: Unable to retrieve Outlook Appointment Data for 'Calendar'"), std::string::npos) << run.out;
}

}  // namespace
