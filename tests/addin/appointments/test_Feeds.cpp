// Feed rows: addresses, downloads from a local server, the failure box and the feed loop.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "AppointmentsTest.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LocalTlsFront.h"
#include "addin/appointments/FormHasGetGoogle.h"
#include "addin/appointments/GoogleFeeds.h"
#include "addin/shared/GoodAnyProject_Files.h"
#include "addin/shared/Settings.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/win/Environment.h"

namespace dayloom {
namespace {

using namespace testing_appointments;
using testing_http::Connection;
using testing_http::LocalHttpServer;
using testing_http::Request;

// One event on 5 March 2024 at 09:00 with no end time, so a read of March 2024 takes exactly one
// row, Call, from a feed that serves it.
const char* kCalendar =
    "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:f1\r\nDTSTART:20240305T090000\r\nSUMMARY:Call\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// Writes any value of the section, not just addresses: flags, prefixes and calendar names go
// through it too. Row 1 uses the bare key ending in E and a later row n appends n - 1, so row 3
// has the keys ending in E2.
void setAddress(const std::string& key, const std::string& value) { WriteSetting("Dayloom", "FormGoogleICAL", key, value); }

TEST(FeedAddress, CleanedAndClassified) {
  struct Case {
    const char* saved;
    const char* cleaned;
    bool web;
  };
  // Blanks and tabs go from both ends, and webcal or webcals in any letter case becomes https,
  // while an https address keeps its own capitals. The path with http: in its middle counts as
  // web, so the scheme is not looked for at the start alone.
  const Case cases[] = {
      {"  https://example.com/cal.ics\t ", "https://example.com/cal.ics", true},
      {"HTTPS://Example.com/x", "HTTPS://Example.com/x", true},
      {"webcal://example.com/x.ics", "https://example.com/x.ics", true},
      {"WEBCALS://example.com/x.ics", "https://example.com/x.ics", true},
      {"C:\\Users\\me\\cal.ics", "C:\\Users\\me\\cal.ics", false},
      {"C:\\odd\\http:\\name.ics", "C:\\odd\\http:\\name.ics", true},
      {"\t", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cleanFeedAddress(c.saved), c.cleaned) << c.saved;
    EXPECT_EQ(isWebAddress(cleanFeedAddress(c.saved)), c.web) << c.saved;
  }
}

// Serves feeds from a local server under tight download limits. The limits are set on the class,
// not on a form, so they would outlive the test if TearDown did not put the defaults back.
class FeedTest : public AppointmentsTest {
 protected:
  void SetUp() override {
    AppointmentsTest::SetUp();
    net::HttpLimits l;
    l.connectTimeout = std::chrono::milliseconds(1000);
    // Shorter than the 1500 ms that /slow/ waits before it answers, so that route runs into this
    // deadline.
    l.totalTimeout = std::chrono::milliseconds(400);
    // 65536 bytes, while /huge/ sends 204800 filler bytes before its calendar, so the limit is
    // passed before the marker can arrive.
    l.maxResponseBytes = 64 * 1024;
    FormHasGetGoogle::setHttpLimits(l);
    server.route("/feed/*", [](const Request&, Connection& c) {
      c.respond(200, "OK", {{"Content-Type", "text/calendar; charset=utf-8"}}, kCalendar);
    });
    // The body holds the calendar marker, so only the 404 status can make this download fail.
    server.route("/missing/*", [](const Request&, Connection& c) {
      c.respond(404, "Not Found", {{"Content-Type", "text/plain"}}, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    });
    server.route("/moved/*", [this](const Request&, Connection& c) {
      c.respond(302, "Found", {{"Location", server.url("/feed/after-redirect")}}, "");
    });
    server.route("/slow/*", [](const Request&, Connection& c) {
      if (c.pause(std::chrono::milliseconds(1500))) c.respond(200, "OK", {}, kCalendar);
    });
    server.route("/huge/*", [](const Request&, Connection& c) {
      c.respond(200, "OK", {}, std::string(200 * 1024, 'x') + kCalendar);
    });
    server.route("/notcal/*", [](const Request&, Connection& c) { c.respond(200, "OK", {}, "<html>sign in</html>"); });
  }
  void TearDown() override {
    FormHasGetGoogle::setHttpLimits(net::HttpLimits{});
    AppointmentsTest::TearDown();
  }
  // Saves the address under the row's key and reads it with a new form, so whatever one call
  // leaves for the next lies outside the form. The tracking number is copied out because the form
  // is gone on return.
  std::string download(const std::string& address, int row = 1) {
    setAddress(row == 1 ? "Text_URL_or_FilenameE" : "Text_URL_or_FilenameE" + std::to_string(row - 1), address);
    FormHasGetGoogle form;
    form.setFileIndex(row);
    form.forExcel = true;
    const std::string path = form.ReadGoogleToFile(nullptr);
    tracking = form.trackingId();
    return path;
  }

  LocalHttpServer server;
  int tracking = -1;
};

// Part of the feed addresses, in path and query. Boxes and log may name the host but must not hold
// this text.
constexpr const char* kSecret = "s3cr3t-T0KEN";

TEST_F(FeedTest, AFeedIsSavedAsTheRowsCopy) {
  const std::string path = download(server.url(std::string("/feed/") + kSecret + "/basic.ics"), 3);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path, win::Environ("temp") + "\\gcidyl_3.tov");
  EXPECT_NE(readUTF8File(path).find("SUMMARY:Call"), std::string::npos);
  // 40 is reached once the copy is saved, even if its text draws a warning; the failed downloads
  // in the next test stop at 31.
  EXPECT_EQ(tracking, 40);
  EXPECT_TRUE(boxes.empty());
  // The redirect to /feed/ is followed, and the copy is still named by its row, here 1.
  EXPECT_EQ(download(server.url("/moved/x")), win::Environ("temp") + "\\gcidyl_1.tov");
  EXPECT_EQ(log().find(kSecret), std::string::npos);
}

TEST_F(FeedTest, ErrorPagesSlowAndOversizedAnswersFailWithoutTheSecret) {
  vb::ScopedManualClock clock(at(2024, 3, 1, 12));
  struct Case {
    const char* path;
    int tracking;
  };
  const Case cases[] = {{"/missing/", 31}, {"/slow/", 31}, {"/huge/", 31}};
  for (const Case& c : cases) {
    boxes.clear();
    // A failure box is held back within a minute of the last one, so without these two minutes the
    // second and third case would show none.
    clock->advanceSeconds(120);
    EXPECT_EQ(download(server.url(std::string(c.path) + kSecret + "?token=" + kSecret)), "") << c.path;
    EXPECT_EQ(tracking, c.tracking) << c.path;
    ASSERT_EQ(boxes.size(), 1u) << c.path;
    EXPECT_NE(boxes[0].find("Dayloom is unable to read ical data: \r\nhttp://127.0.0.1\r\n"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("Error Tracking ID: 31"), std::string::npos);
    EXPECT_EQ(boxes[0].find(kSecret), std::string::npos);
  }
  EXPECT_EQ(log().find(kSecret), std::string::npos);
}

TEST_F(FeedTest, TextWithoutTheCalendarMarkerWarnsAlwaysAndIsStillSaved) {
  vb::ScopedManualClock clock(at(2024, 3, 1, 12));
  // The clock stands still between the two downloads, so a warning held back like the failure box
  // would show once, not twice.
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(download(server.url("/notcal/x")).empty());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rfind("Ical data from \r\nhttp://127.0.0.1\r\n...seems corrupt or not in proper format.", 0), 0u);
  EXPECT_EQ(tracking, 40);
}

TEST_F(FeedTest, FilePathsAndTheOnceAMinuteBox) {
  vb::ScopedManualClock clock(at(2024, 3, 1, 12));
  // A local file is read where it lies: its own path comes back, not that of a copy in the temp
  // folder.
  EXPECT_EQ(download(fixture("folds_and_parameters.ics")), fixture("folds_and_parameters.ics"));
  EXPECT_EQ(download("C:\\nowhere\\cal.ics"), "");
  EXPECT_EQ(tracking, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("System Response: File not Found: C:\\nowhere\\cal.ics\r\nError Tracking ID: 0"),
            std::string::npos);
  clock->advanceSeconds(30);
  // The failure still gives an empty path, only silently. Each download makes a new form, so the
  // time of the last box is kept outside it.
  EXPECT_EQ(download("   "), "");
  EXPECT_EQ(boxes.size(), 1u);  // within the minute: no second box
  // Now 61 s after the first box. The silent failure at 30 s did not restart the minute, or only
  // 31 s would count and this box would be held back too.
  clock->advanceSeconds(31);
  EXPECT_EQ(download(""), "");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].find("Blank file name."), std::string::npos);
}

TEST_F(FeedTest, RowOneFallsBackToTheOtherHostsAddress) {
  // Only the key ending in W is filled; the form for Excel has no address under its own E key and
  // takes this one.
  setAddress("Text_URL_or_FilenameW", fixture("sentinel_line.ics"));
  FormHasGetGoogle form;
  form.setFileIndex(1);
  form.forExcel = true;
  EXPECT_EQ(form.ReadGoogleToFile(nullptr), fixture("sentinel_line.ics"));
}

// webcal and webcals feeds go over verified TLS: trusted through the test's own CA file they
// download, and without it they fail instead of falling back to plain HTTP.
TEST_F(FeedTest, WebcalFeedsFetchOverHttps) {
  testing_http::LocalTlsFront tls(server.port());
  const std::string https = tls.url(std::string("/feed/") + kSecret + "/x.ics");
  net::HttpLimits trusting;
  trusting.caFile = tls.caFile().string();
  FormHasGetGoogle::setHttpLimits(trusting);
  for (const char* scheme : {"webcal://", "webcals://", "https://"}) {
    const std::string address = scheme + https.substr(8);
    const std::string path = download(address);
    ASSERT_FALSE(path.empty()) << scheme;
    EXPECT_NE(readUTF8File(path).find("SUMMARY:Call"), std::string::npos) << scheme;
  }
  FormHasGetGoogle::setHttpLimits(net::HttpLimits{});
  vb::ScopedManualClock clock(at(2024, 3, 1, 12));
  EXPECT_EQ(download("webcal://" + https.substr(8)), "");
  ASSERT_EQ(boxes.size(), 1u);
  // The saved webcal address is named as https, so it was rewritten before the download was tried.
  EXPECT_NE(boxes[0].find("https://127.0.0.1\r\n"), std::string::npos) << boxes[0];
  EXPECT_EQ(boxes[0].find(kSecret), std::string::npos);
  EXPECT_EQ(log().find(kSecret), std::string::npos);
  // The requests did carry the secret, so its absence from box and log means it was cut there, not
  // that it was never sent.
  for (const std::string& target : server.targets()) EXPECT_NE(target.find(kSecret), std::string::npos);
}

// A host that records what the add-in workbook's progress window would show.
struct ProgressHost : MacroHost {
  std::vector<std::string> shown;
  vb::Variant Run(const std::string& macro, std::vector<vb::Variant> arguments) override {
    if (macro == "update_DayloomFormStatus" && !arguments.empty()) shown.push_back(arguments[0].stringValue());
    return {};
  }
  void setStatusBar(const vb::Variant&) override {}
};

// A feed that answers one byte a second costs one deadline, not one per download way.
TEST_F(FeedTest, BothDownloadsShareOneDeadline) {
  // Promises 100000 bytes but sends one every 100 ms and at most 100, so the body stays incomplete
  // while data keeps coming, and the total deadline has to end the download.
  server.route("/trickle/*", [](const Request&, Connection& c) {
    if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) return;
    for (int i = 0; i < 100 && c.pause(std::chrono::milliseconds(100)); ++i)
      if (!c.send("B")) return;
  });
  net::HttpLimits l;
  l.totalTimeout = std::chrono::milliseconds(1500);
  FormHasGetGoogle::setHttpLimits(l);
  vb::ScopedManualClock clock(at(2024, 3, 1, 12));
  setAddress("Text_URL_or_FilenameE", server.url(std::string("/trickle/") + kSecret + "/x.ics"));
  FormHasGetGoogle form;
  form.statusText = "Retrieving iCal Calendar Data . . .";
  ProgressHost host;
  // The manual clock holds the add-in's time still, so the wait is measured on the steady clock.
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(form.ReadGoogleToFile(&host), "");
  const auto took = std::chrono::steady_clock::now() - began;
  // The lower bound shows that the deadline was really used up and the download did not just fail
  // early.
  EXPECT_GE(took, std::chrono::milliseconds(1400));
  EXPECT_LT(took, std::chrono::milliseconds(2600));  // two full downloads would take 3 s
  EXPECT_NE(log().find("No time left for the alternate HTTP import (http://127.0.0.1)"), std::string::npos);
  // The feed is named when the wait begins and again once it has lasted a second.
  EXPECT_EQ(host.shown, (std::vector<std::string>(2, "Retrieving iCal Calendar Data . . . http://127.0.0.1")));
}

TEST_F(FeedTest, TheLoopShowsWhichFeedItReadsWithoutItsSecret) {
  setAddress("Text_URL_or_FilenameE", fixture("sentinel_line.ics"));
  setAddress("Text_URL_or_FilenameE1", server.url(std::string("/feed/") + kSecret + "/team.ics"));
  setAddress("CheckDoImportGoogE1", "True");
  setAddress("TextGoogCalNameE1", "Team");
  ProgressHost host;
  GoogleFeeds feeds;
  ASSERT_TRUE(feeds.getGoogleData(at(2024, 3, 1), at(2024, 3, 31), true, false, 0, 0, &host));
  // Row 1 is an unnamed file and gives the plain text alone. Row 2 gives its calendar name, then
  // the same text with the host once its download begins.
  EXPECT_EQ(host.shown, (std::vector<std::string>{"Retrieving iCal Calendar Data . . .",
                                                  "Retrieving iCal Calendar Data for Calendar 'Team' . . .",
                                                  "Retrieving iCal Calendar Data for Calendar 'Team' . . . http://127.0.0.1"}));
  host.shown.clear();
  WriteSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
  WriteSetting("Dayloom", "FormCalOptions", "LanguageValue", "2");  // Spanish
  setAddress("CheckDoImportGoogE1", "False");
  feeds.getGoogleData(at(2024, 3, 1), at(2024, 3, 31), true, false, 0, 0, &host);
  EXPECT_EQ(host.shown, (std::vector<std::string>{"Obteniendo data de calendario iCal . . ."}));
}

// A copy that cannot be saved under either name is logged with the reason of the second failure.
TEST_F(FeedTest, ASecondFailedSaveLogsWhy) {
  vb::ScopedManualClock clock(at(2024, 3, 1, 12));
  // Folders stand where the copy would go: its own name, and the stamped names of the next seconds
  // (the retries wait a little on the test's clock).
  const vb::Date now = vb::Now();
  // Days since 39000 times 10000, plus the fraction of the day times 100000. Noon on 1 March 2024
  // is day 45352.5, which gives 6352 * 10000 + 50000 = 63570000. A second adds about 1.16, so
  // stamp to stamp + 3 covers noon and the three seconds after it.
  const long stamp = std::lround((std::floor(now) - 39000) * 10000 + (now - std::floor(now)) * 100000);
  const std::string folder = win::Environ("temp");
  // A folder cannot be opened as a file for writing, so a save under its name fails.
  std::filesystem::create_directories(win::windowsToHost(folder + "\\gcidyl_2.tov"));
  for (long s = stamp; s <= stamp + 3; ++s)
    std::filesystem::create_directories(win::windowsToHost(folder + "\\gcidyl_2_" + std::to_string(s) + ".tov"));
  EXPECT_EQ(download(server.url("/feed/x.ics"), 2), "");
  const std::string text = log();
  const std::string head = "ERR: Unable to save ical import file locally using alt filename ";
  const auto line = text.find(head);
  ASSERT_NE(line, std::string::npos);
  const std::string rest = text.substr(line + head.size(), text.find('\n', line) - line - head.size());
  const auto path = rest.find(folder + "\\gcidyl_2_");
  ASSERT_NE(path, std::string::npos) << rest;
  EXPECT_GT(path, 1u) << rest;  // the failure's description comes before the path
}

// The feeds share one room: what the first takes, the next cannot, and the table filling is shown once.
TEST_F(FeedTest, FeedsShareTheTablesRoom) {
  // The rule has no COUNT or UNTIL, so each feed fills all 31 days of March.
  const std::string daily =
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:d\r\nDTSTART:20240301T090000\r\nRRULE:FREQ=DAILY\r\nSUMMARY:daily\r\n"
      "END:VEVENT\r\nEND:VCALENDAR\r\n";
  auto write = [&](const std::string& name) {
    const std::string path = win::Environ("temp") + "\\" + name;
    std::ofstream(win::windowsToHost(path), std::ios::binary) << daily;
    return path;
  };
  setAddress("Text_URL_or_FilenameE", write("one.ics"));
  setAddress("Text_URL_or_FilenameE1", write("two.ics"));
  setAddress("CheckDoImportGoogE1", "True");
  GoogleFeeds feeds;
  // The first feed takes 31 of the 40 rows and leaves 9 for the second, whose other 22 days are
  // dropped.
  feeds.setRowCap(40);
  auto t = feeds.getGoogleData(at(2024, 3, 1), at(2024, 3, 31), true, false, 0, 0);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->count(), 40);
  EXPECT_EQ(std::count_if(t->rows().begin(), t->rows().end(), [](const AptRow& r) { return vb::CLng(r.source) == 2; }), 9);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST(ApplySourceFormat, PrefixAndRowOptions) {
  AptArray t;
  AptRow r;
  r.subject = "Call";
  t.add(r);
  std::string prefix = "  Work ";
  applySourceFormat(t, prefix, true, "Team", true);
  // The caller's string is changed in place: leading blanks go, while the trailing one stays to
  // part the prefix from the subject.
  EXPECT_EQ(prefix, "Work ");
  EXPECT_EQ(t(1).subject, "Work Call");
  EXPECT_TRUE(t(1).showEndTime);
  EXPECT_EQ(t(1).calendarName, "Team");
  EXPECT_TRUE(t(1).bold);
  std::string blanks = "   ";
  // A prefix of blanks only adds nothing, so the subject keeps the one prefix it has.
  applySourceFormat(t, blanks, false, "", false);
  EXPECT_EQ(t(1).subject, "Work Call");
}

TEST_F(FeedTest, TheLoopReadsActiveRowsAndKeepsABatchUntilItEnds) {
  setAddress("Text_URL_or_FilenameE", fixture("sentinel_line.ics"));
  setAddress("PrefixE", " Home ");
  // Row 2 stays unset and is skipped, yet this event gets source 3: the source is the row's
  // number, not a running count of the feeds read.
  setAddress("Text_URL_or_FilenameE2", server.url("/feed/three.ics"));
  setAddress("CheckDoImportGoogE2", "True");
  setAddress("LabelBoldBackE2", "2");
  GoogleFeeds feeds;
  auto t = feeds.getGoogleData(at(2024, 3, 1), at(2024, 3, 31), true, false, 0, 0);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->count(), 3);
  std::vector<std::pair<std::string, int>> got;
  for (const AptRow& r : t->rows()) got.emplace_back(r.subject, vb::CLng(r.source));
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"Home First", 1}, {"Home After the marker", 1}, {"Call", 3}}));
  EXPECT_TRUE(t->rows()[2].bold);
  EXPECT_FALSE(t->rows()[2].showEndTime);

  // A batch reads its own range once; a later call of the batch gets the same table.
  auto b1 = feeds.getGoogleData(at(2024, 3, 1), at(2024, 3, 1), true, true, at(2024, 3, 7), at(2024, 3, 7));
  ASSERT_TRUE(b1);
  // The batch range is 7 March alone, so the Call of 5 March falls out and the one row comes from
  // row 1's file.
  EXPECT_EQ(b1->count(), 1);
  // With row 1 off, a fresh read of 7 March would find nothing, so the one row below can only be
  // the batch's kept table.
  setAddress("CheckDoImportGoogE", "False");
  auto b2 = feeds.getGoogleData(at(2024, 3, 1), at(2024, 3, 31), true, true, at(2024, 3, 7), at(2024, 3, 7));
  ASSERT_TRUE(b2);
  EXPECT_EQ(b2->count(), 1);
  feeds.endBatch();
  setAddress("CheckDoImportGoogE2", "False");
  // With both rows off the result is a null table, not an empty one, so callers must test it
  // before using its rows.
  EXPECT_FALSE(feeds.getGoogleData(at(2024, 3, 1), at(2024, 3, 31), true, false, 0, 0));
}

}  // namespace
}  // namespace dayloom
