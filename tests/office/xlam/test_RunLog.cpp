// The failed sources of a run, told from the library's log entries: one line each, naming the
// source as the log does and why it failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "office/xlam/RunLog.h"
#include "platform/win/Prefix.h"

namespace {

using Lines = std::vector<std::string>;

TEST(RunLog, EachFailedSourceIsOneLineWithItsReason) {
  const std::string refused =
      "12/18/2026 5:29:00 AM\tHTTP request failed: A connection with the server could not be established (http://cal.example.com)\tReadGoogleToFile\r\n"
      "12/18/2026 5:29:00 AM\tHTTP Import Failed, Using Alternate HTTP import (isTestingOtherMethod: False)\tReadGoogleToFile\r\n"
      "12/18/2026 5:29:00 AM\tAlternate HTTP import failed: Timed out (http://cal.example.com)\tReadGoogleToFile\r\n"
      "12/18/2026 5:29:00 AM\tiCal download failed: Dayloom is unable to read ical data: \r\nhttp://cal.example.com\r\n\r\nTip: to test a "
      "ical url. (tracking 31)\tReadGoogleToFile\r\n";
  const std::string notFound =
      "12/18/2026 5:29:01 AM\tHTTP 404 from https://feeds.example.org\tReadGoogleToFile\r\n"
      "12/18/2026 5:29:01 AM\tiCal download failed: Dayloom is unable to read ical data: \r\nhttps://feeds.example.org\r\n\r\nTip (tracking 31)\tReadGoogleToFile\r\n";
  const std::string missing = "12/18/2026 5:29:02 AM\tiCal download failed: File not Found: Z:\\tmp\\team.ics (tracking 0)\tReadGoogleToFile\r\n";
  const std::string unread = "12/18/2026 5:29:03 AM\tiCal read failed: no VCALENDAR in the file\tReadGoogleData\r\n";
  const struct {
    std::string logged;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"12/18/2026 5:29:00 AM\tGetHolFileArrayGenericA DAYLODAT.DAT\r\n", {}},
      {refused, {"iCal feed http://cal.example.com: A connection with the server could not be established"}},
      {notFound, {"iCal feed https://feeds.example.org: HTTP 404"}},
      {missing, {"iCal file Z:\\tmp\\team.ics: not found"}},
      {unread, {"an iCal feed or file could not be read: no VCALENDAR in the file"}},
      // The feed loop names the source it read under the reader's failure (a feed by scheme and host).
      {unread + "12/18/2026 5:29:03 AM\tiCal source not read: Z:\\tmp\\notes.ics\tgetGoogleData\r\n",
       {"iCal Z:\\tmp\\notes.ics: no VCALENDAR in the file"}},
      {unread + "12/18/2026 5:29:03 AM\tiCal source not read: https://cal.example.com/private-TOKEN/basic.ics\tgetGoogleData\r\n",
       {"iCal https://cal.example.com: no VCALENDAR in the file"}},
      // Were the log ever to hold a whole address, the line would still give scheme and host only.
      {"x\tiCal download failed: Dayloom is unable to read ical data: \r\nhttps://cal.example.com/private-TOKEN/basic.ics\r\n (tracking 31)\r\n",
       {"iCal feed https://cal.example.com: no calendar data could be read"}},
      // The reason of each feed is its own, not the one before it.
      {refused + notFound + missing,
       {"iCal feed http://cal.example.com: A connection with the server could not be established",
        "iCal feed https://feeds.example.org: HTTP 404", "iCal file Z:\\tmp\\team.ics: not found"}},
  };
  for (const auto& c : cases) EXPECT_EQ(addin_workbook::failedSources(c.logged), c.lines) << c.logged;
}

// A run sees only the entries written while it watched: the log outlives runs. A log started afresh
// meanwhile (shorter than where the watch began) is read whole.
TEST(RunLog, WatchReadsOnlyTheEntriesOfItsRun) {
  const win::ScopedPrefix prefix;
  const auto write = [](const std::filesystem::path& file, const std::string& text, std::ios::openmode mode) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | mode) << text;
  };
  const addin_workbook::LogWatch empty;  // no log yet
  write(empty.file(), "old\tERR: earlier run\r\nold line two\r\n", std::ios::trunc);
  EXPECT_EQ(empty.logged(), "old\tERR: earlier run\r\nold line two\r\n");

  const addin_workbook::LogWatch watch;
  EXPECT_EQ(watch.logged(), "");
  write(watch.file(), "new\tERR: one\r\nnew\tERR: two\r\n", std::ios::app);
  EXPECT_EQ(watch.logged(), "new\tERR: one\r\nnew\tERR: two\r\n");
  EXPECT_EQ(addin_workbook::loggedErrors(watch.logged()), 2);

  write(watch.file(), "fresh\tERR: x\r\n", std::ios::trunc);
  EXPECT_EQ(watch.logged(), "fresh\tERR: x\r\n");
  EXPECT_EQ(addin_workbook::loggedErrors(watch.logged()), 1);
  EXPECT_EQ(addin_workbook::loggedErrors("no errors\r\n"), 0);
}

}  // namespace
