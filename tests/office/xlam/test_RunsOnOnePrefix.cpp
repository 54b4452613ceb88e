// Several xlhost runs on one prefix at once, and runs cut short: each run builds from the options of
// its own command line, whatever the others save meanwhile, nothing dies of a signal, and a gather
// never leaves its sources in the user's settings.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Convert.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/VbSettings.h"
#include "tests/support/BackgroundProgram.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunProgram.h"
#include "tools/install/Install.h"

namespace fs = std::filesystem;

namespace {

// Starts real xlhost processes on one prefix, then reads their workbooks and the stored settings
// from the test process. One test lets eight builds overlap, each with its own feed and CSV, and
// looks for entries that strayed into another's workbook. The other ends a gather by signal while
// it waits for a feed and compares the settings with those saved beforehand. SetUp must have
// installed the add-in first, since the child processes load it from the prefix.
class RunsOnOnePrefix : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = prefix.root() / "work";
    fs::create_directories(dir);
    dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
    ASSERT_EQ(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 2);
  }
  win::ScopedPrefix prefix;
  fs::path dir;
};

// Every text of the workbook's cells, one per line.
std::string cellTexts(const fs::path& file) {
  // The newline after each text keeps neighbouring cells from running together into a match that
  // no single cell holds. Rows and columns count from 1 within the used range, not from the
  // sheet's A1.
  excel::Application app;
  std::string texts;
  for (const excel::Worksheet& ws : app.Workbooks().Open(win::hostToWindows(file), true).Worksheets().items()) {
    const excel::Range used = ws.UsedRange();
    for (long r = 1; r <= used.RowsCount(); ++r)
      for (long c = 1; c <= used.ColumnsCount(); ++c) texts += vb::CStr(used.Cells(r, c).Value()) + "\n";
  }
  return texts;
}

TEST_F(RunsOnOnePrefix, EightRunsAtOnceEachBuildFromTheirOwnFeedAndFile) {
  // Keep this below 10: the CSV date has room for one digit after its 0, and the check of the
  // stored pair reads a single digit. A two-digit number would also make Feedevent1 match inside
  // Feedevent10.
  constexpr int kRuns = 8;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::vector<std::string>> runs;
    std::vector<fs::path> outs;
    for (int i = 0; i < kRuns; ++i) {
      const std::string n = std::to_string(i);
      const fs::path ics = dir / ("feed" + n + ".ics"), csv = dir / ("file" + n + ".csv");
      // The sum binds tighter than the stream operator, so run 3 gets 20270313 here and 2027-03-04
      // in its CSV. Each temporary stream closes at the end of its statement, so the files are
      // complete before any run starts.
      std::ofstream(ics, std::ios::binary) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//runs//EN\r\nBEGIN:VEVENT\r\n"
                                           << "UID:feed" << n << "@test\r\nDTSTART:202703" << 10 + i << "T090000\r\n"
                                           << "DTEND:202703" << 10 + i << "T100000\r\nSUMMARY:Feedevent" << n
                                           << "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
      std::ofstream(csv, std::ios::binary) << "Subject,Start Date,Start Time\nFileentry" << n << ",2027-03-0" << i + 1 << ",12:00\n";
      outs.push_back(dir / ("run" + n + ".xlsx"));
      runs.push_back({"calendar", "monthly", "--month", "2027-03", "--ical", ics.string(), "--csv", csv.string(), "--out",
                      outs.back().string()});
    }
    const auto ends = testsupport::runTogether(DAYLOOM_XLHOST, runs, dir);
    for (int i = 0; i < kRuns; ++i) {
      SCOPED_TRACE("run " + std::to_string(i));
      // Checked before the exit code, so that a death by signal is reported as one.
      ASSERT_EQ(ends[i].signal, 0) << ends[i].out;
      ASSERT_EQ(ends[i].exitCode, 0) << ends[i].out;
      const std::string texts = cellTexts(outs[i]);
      for (int j = 0; j < kRuns; ++j) {
        // Checked both ways: a run must show its own entries and none of the other seven.
        const bool own = i == j;
        EXPECT_EQ(texts.find("Feedevent" + std::to_string(j)) != std::string::npos, own) << "feed " << j;
        EXPECT_EQ(texts.find("Fileentry" + std::to_string(j)) != std::string::npos, own) << "file " << j;
      }
    }
    // What stays stored is one run's whole choice: its feed with its own file.
    const std::string feed = win::GetSetting("Dayloom", "FormGoogleICAL", "Text_URL_or_FilenameE");
    const std::string file = win::GetSetting("Dayloom", "FormImportFrom", "Text_ImportFileName");
    // Any of the runs may have stored last, so the feed tells which. The last digit is taken
    // because the folder's path may hold digits too: feed5.ics gives 5, and file5.csv must be
    // stored with it.
    const auto digit = feed.find_last_of("0123456789");
    ASSERT_NE(digit, std::string::npos) << feed;
    EXPECT_EQ(file, win::hostToWindows(dir / ("file" + feed.substr(digit, 1) + ".csv"))) << feed;
  }
}

// However a gather ends (a signal it can handle or one it cannot), the settings are as they were:
// the next plain build does not fetch the gather's feed.
TEST_F(RunsOnOnePrefix, AGatherCutShortLeavesTheSettingsAsTheyWere) {
  testing_http::LocalHttpServer server;
  // The pause outlasts the 10 seconds allowed for ending below, so a gather that ignored the
  // signal and waited for its feed would be noticed.
  server.route("/slow.ics", [](const testing_http::Request&, testing_http::Connection& c) { c.pause(std::chrono::seconds(30)); });
  win::SaveSetting("Dayloom", "FormGoogleICAL", "CheckDoImportGoogE", "False");
  win::SaveSetting("Dayloom", "FormGoogleICAL", "Text_URL_or_FilenameE", "C:\\mine.ics");
  win::SaveSetting("Dayloom", "FormInsertCalendar", "TextFilter", "mine");
  // SIGKILL cannot be caught, so in that pass no clean-up code of the gather gets to run.
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(sig);
    // The server's list grows over the passes, so each pass waits for a request beyond those
    // already counted.
    const std::size_t asked = server.targets().size();
    testsupport::BackgroundProgram gather(DAYLOOM_XLHOST,
                                          {"gather", "--from", "2027-03-01", "--to", "2027-03-31", "--ical", server.url("/slow.ics"),
                                           "--filter", "x"},
                                          dir / "gather.out");
    // Once the feed has been asked for, the gather is at work with its own sources, and the signal
    // arrives in the middle of it.
    ASSERT_TRUE(forms::testing::waitFor([&] { return server.targets().size() > asked; }, std::chrono::seconds(20)))
        << gather.output();
    ::kill(gather.pid(), sig);
    ASSERT_TRUE(gather.ended(std::chrono::seconds(10)));
    EXPECT_NE(gather.exitCode(), 0);
    EXPECT_EQ(win::GetSetting("Dayloom", "FormGoogleICAL", "CheckDoImportGoogE"), "False");
    EXPECT_EQ(win::GetSetting("Dayloom", "FormGoogleICAL", "Text_URL_or_FilenameE"), "C:\\mine.ics");
    EXPECT_EQ(win::GetSetting("Dayloom", "FormInsertCalendar", "TextFilter"), "mine");
    for (int row = 1; row < 10; ++row)
      EXPECT_EQ(win::GetSetting("Dayloom", "FormGoogleICAL", "Text_URL_or_FilenameE" + std::to_string(row), "<none>"), "<none>");
  }
}

}  // namespace
