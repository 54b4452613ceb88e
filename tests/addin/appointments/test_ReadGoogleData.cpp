// The calendar-file reader against one small file per way a line-by-line reader goes wrong.
#include "addin/appointments/ReadGoogleData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppointmentsTest.h"
#include "platform/ical/Values.h"
#include "platform/vb/Clock.h"
#include "platform/win/TimeZone.h"

namespace dayloom {
namespace {

using namespace testing_appointments;

class ReadGoogleDataTest : public AppointmentsTest {
 protected:
  ICalReadResult read(const std::string& file, vb::Date from = at(2024, 3, 1), vb::Date to = at(2024, 3, 31)) {
    return ReadGoogleData(fixture(file), from, to, 3, true, true);
  }
  static std::vector<std::pair<vb::Date, std::string>> startsAndSubjects(const ICalReadResult& r) {
    std::vector<std::pair<vb::Date, std::string>> out;
    for (const AptRow& row : r.table.rows()) out.emplace_back(row.start, row.subject);
    std::sort(out.begin(), out.end());
    return out;
  }
};

MATCHER_P(NearDays, expected, "") { return std::fabs(arg - expected) < 1e-6; }

TEST_F(ReadGoogleDataTest, FoldsEscapesAndParameters) {
  const auto r = read("folds_and_parameters.ics");
  ASSERT_EQ(r.status, ICalReadResult::Status::Rows);
  ASSERT_EQ(r.table.count(), 1);
  const AptRow& row = r.table(1);
  EXPECT_EQ(row.subject, "Caf\xC3\xA9 meeting, room 2");
  EXPECT_EQ(row.description, "Premi\xC3\xA8re ligne\r\nseconde suite");
  EXPECT_EQ(row.location, "Main hall, east wing");
  EXPECT_EQ(row.start, at(2024, 3, 5, 10));
  EXPECT_THAT(row.duration, NearDays(1.0 / 24));
  EXPECT_EQ(row.source, vb::Variant(static_cast<std::int32_t>(3)));
  EXPECT_TRUE(row.occurrenceKey.empty());
}

TEST_F(ReadGoogleDataTest, OptionsLeaveDescriptionAndLocationOut) {
  const auto r = ReadGoogleData(fixture("folds_and_parameters.ics"), at(2024, 3, 1), at(2024, 3, 31), 1, false, false);
  ASSERT_EQ(r.table.count(), 1);
  EXPECT_EQ(r.table(1).description, "");
  EXPECT_EQ(r.table(1).location, "");
}

TEST_F(ReadGoogleDataTest, TheOldEndMarkerIsAnOrdinaryLine) {
  const auto r = read("sentinel_line.ics");
  EXPECT_EQ(startsAndSubjects(r), (std::vector<std::pair<vb::Date, std::string>>{
                                      {at(2024, 3, 6, 9), "First"}, {at(2024, 3, 7, 9), "After the marker"}}));
}

TEST_F(ReadGoogleDataTest, ToDosJournalsAndAlarmsNeverReachAnEvent) {
  const auto r = read("nested_components.ics");
  ASSERT_EQ(r.table.count(), 1);
  EXPECT_EQ(r.table(1).subject, "[Blank Apt]");
  EXPECT_EQ(r.table(1).description, "");
  EXPECT_EQ(r.table(1).start, at(2024, 3, 8, 9));
}

TEST_F(ReadGoogleDataTest, LengthsFromEndsDurationsAndWholeDays) {
  struct Want {
    const char* file;
    const char* subject;
    vb::Date start;
    double length;
  };
  const Want wants[] = {
      {"dtend_own_zone.ics", "Ends in UTC", at(2024, 3, 12, 9), 2.0 / 24},
      {"dtend_own_zone.ics", "Ends in London", at(2024, 3, 12, 9), 2.0 / 24},
      {"durations.ics", "week", at(2024, 3, 4, 8), 7},
      {"durations.ics", "ninety", at(2024, 3, 4, 9), 1.5 / 24},
      {"durations.ics", "day and two", at(2024, 3, 4, 10), 1 + 2.0 / 24},
      {"durations.ics", "two days", at(2024, 3, 5), 2},
      {"durations.ics", "negative", at(2024, 3, 4, 11), 0},
      {"lengths.ics", "24 hours from nine", at(2024, 3, 4, 9), 1},
      {"lengths.ics", "24 hours from midnight", at(2024, 3, 4), 0},
      {"lengths.ics", "one day", at(2024, 3, 6), 0},
      {"lengths.ics", "three days", at(2024, 3, 6), 3},
      {"lengths.ics", "one hour", at(2024, 3, 7, 10), 1.0 / 24},
  };
  for (const Want& w : wants) {
    const auto r = read(w.file);
    const auto& rows = r.table.rows();
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const AptRow& a) { return a.subject == w.subject; });
    ASSERT_NE(it, rows.end()) << w.subject;
    EXPECT_EQ(it->start, w.start) << w.subject;
    EXPECT_THAT(it->duration, NearDays(w.length)) << w.subject;
  }
}

TEST_F(ReadGoogleDataTest, ExceptionDatesInEveryFormCompareAsInstants) {
  const auto r = read("exdates.ics");
  std::vector<std::pair<vb::Date, std::string>> want;
  for (int d : {1, 5, 6, 7, 8, 9, 10}) want.emplace_back(at(2024, 3, d, 10), "standup");
  want.emplace_back(at(2024, 3, 1), "weekly all day");
  want.emplace_back(at(2024, 3, 15), "weekly all day");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(startsAndSubjects(r), want);
}

TEST_F(ReadGoogleDataTest, ModifiedOccurrencesReplaceTheirOriginalWhicheverComesFirst) {
  const auto r = read("overrides.ics");
  EXPECT_EQ(startsAndSubjects(r), (std::vector<std::pair<vb::Date, std::string>>{
                                      {at(2024, 3, 4, 9), "series"},
                                      {at(2024, 3, 5, 14), "moved (written before its series)"},
                                      {at(2024, 3, 6, 16), "moved (written after its series)"},
                                      {at(2024, 3, 7, 9), "series"}}));
}

TEST_F(ReadGoogleDataTest, ZonesUndefinedDuplicatedOrFromTheDatabase) {
  const auto r = read("zones_unknown_and_duplicate.ics", at(2024, 7, 1), at(2024, 7, 31));
  EXPECT_EQ(startsAndSubjects(r), (std::vector<std::pair<vb::Date, std::string>>{
                                      {at(2024, 7, 4, 6), "tz database name"},
                                      {at(2024, 7, 4, 7), "first definition wins"},
                                      {at(2024, 7, 4, 12), "unknown zone"}}));
  EXPECT_NE(log().find("Company Time"), std::string::npos);
}

TEST_F(ReadGoogleDataTest, AnOccurrenceStartingBeforeTheRangeAndEndingInItIsWritten) {
  const auto r = read("starts_before_range.ics");
  EXPECT_EQ(startsAndSubjects(r), (std::vector<std::pair<vb::Date, std::string>>{
                                      {at(2024, 2, 28, 9), "three-day weekly"},
                                      {at(2024, 3, 6, 9), "three-day weekly"},
                                      {at(2024, 3, 13, 9), "three-day weekly"}}));
}

TEST_F(ReadGoogleDataTest, BadEventsAndRulesCostOnlyThemselves) {
  const auto began = std::chrono::steady_clock::now();
  const auto r = read("bad_input.ics");
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
  ASSERT_EQ(r.status, ICalReadResult::Status::Rows);
  const auto rows = startsAndSubjects(r);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& x) { return x.second == "huge count"; }), 31);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& x) { return x.second == "good one"; }), 1);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& x) { return x.second == "[Blank Apt]"; }), 1);
  // Rules the reader cannot use leave their event single.
  for (const char* single : {"bad monthday", "hourly"})
    EXPECT_EQ(std::count(rows.begin(), rows.end(), std::make_pair(at(2024, 3, 1, 9), std::string(single))), 1) << single;
  EXPECT_EQ(rows.size(), 35u);
  const std::string text = log();
  EXPECT_NE(text.find("bad value for BYMONTHDAY"), std::string::npos);
  EXPECT_NE(text.find("hourly"), std::string::npos);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ReadGoogleDataTest, AFileThatIsNoCalendarFailsWithTheBoxAtMostEveryTwoMinutes) {
  vb::ScopedManualClock clock(at(2024, 3, 1, 12));
  const std::string binary("\x00\x01\xFF\xFE garbage \x89PNG\r\n\x1A\n", 20);
  EXPECT_EQ(ReadGoogleDataText(binary, at(2024, 3, 1), at(2024, 3, 31), 1, false, false).status,
            ICalReadResult::Status::Failed);
  EXPECT_EQ(ReadGoogleDataText("", at(2024, 3, 1), at(2024, 3, 31), 1, false, false).status,
            ICalReadResult::Status::Failed);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Error reading iCal Calendar data.\nRefer to Dayloom help for more info.");
  clock->advanceSeconds(3 * 60);
  ReadGoogleDataText("BEGIN:VEVENT", at(2024, 3, 1), at(2024, 3, 31), 1, false, false);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(ReadGoogleDataText("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", at(2024, 3, 1), at(2024, 3, 31), 1, false, false)
                .status,
            ICalReadResult::Status::NoEvents);
}

TEST_F(ReadGoogleDataTest, TheRowBoundIsLoggedAndShownNeverSilent) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:many\r\nDTSTART:20240301T090000\r\nRRULE:FREQ=DAILY\r\n"
      "SUMMARY:daily\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:one\r\nDTSTART:20240320T090000\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  const auto r = ReadGoogleDataText(text, at(2024, 3, 1), at(2024, 3, 31), 1, false, false, nullptr, 5);
  EXPECT_EQ(r.table.count(), 5);
  EXPECT_TRUE(r.truncated);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("more than 5 entries"), std::string::npos);
  EXPECT_NE(log().find("more than 5 entries"), std::string::npos);
  EXPECT_FALSE(ReadGoogleDataText(text, at(2024, 3, 1), at(2024, 3, 31), 1, false, false).truncated);
}

// Feeds as real servers and exporters write them, one small file per case, with the starts they
// must give in the machine zone (New York). Each case failed before its mending.
TEST_F(ReadGoogleDataTest, FeedCasesGiveTheirExpectedStarts) {
  struct Case {
    const char* file;
    vb::Date from, to;
    std::vector<std::pair<vb::Date, std::string>> starts;
  };
  const vb::Date july1 = at(2020, 7, 1), july31 = at(2020, 7, 31);
  const Case cases[] = {
      // A modified occurrence is one instance at its own start: the rule and RDATE it repeats are not
      // expanded, and the occurrences it replaces are not shown.
      {"override_with_rule.ics", july1, july31,
       {{at(2020, 7, 1, 9), "weekly"}, {at(2020, 7, 8, 14), "moved"}, {at(2020, 7, 16, 9), "moved"},
        {at(2020, 7, 22, 9), "weekly"}, {at(2020, 7, 29, 9), "weekly"}}},
      // Rules the reader cannot use leave the event single; INTERVAL=0 steps by one; RSCALE=GREGORIAN
      // is the plain calendar, and only beside it does SKIP move a missing day.
      {"unusable_rules.ics", at(2020, 1, 1), at(2020, 4, 30),
       {{at(2020, 1, 1, 9), "count-and-until"}, {at(2020, 1, 2, 9), "negative-count"}, {at(2020, 1, 3, 9), "part-twice"},
        {at(2020, 1, 4, 9), "unknown-part"}, {at(2020, 1, 5, 9), "hebrew"}, {at(2020, 1, 6, 9), "interval-zero"},
        {at(2020, 1, 7, 9), "interval-zero"}, {at(2020, 1, 8, 9), "gregorian"}, {at(2020, 1, 9, 9), "gregorian"},
        {at(2020, 1, 10, 9), "hourly"}, {at(2020, 1, 31, 12), "skip-alone"}, {at(2020, 1, 31, 13), "skip-back"},
        {at(2020, 1, 31, 14), "skip-forward"}, {at(2020, 2, 29, 13), "skip-back"}, {at(2020, 3, 1, 14), "skip-forward"},
        {at(2020, 3, 31, 12), "skip-alone"}, {at(2020, 3, 31, 13), "skip-back"}, {at(2020, 3, 31, 14), "skip-forward"}}},
      // A lost END of a to-do or journal closes at the next BEGIN; their texts stay out of events.
      {"misspelled_end.ics", july1, july31,
       {{at(2020, 7, 3, 9), "[Blank Apt]"}, {at(2020, 7, 5, 9), "after-journal"}, {at(2020, 7, 6, 9), "after-todo"}}},
      // An all-day series overridden with a date-time RECURRENCE-ID (UTC, or in a zone) by its date.
      {"allday_datetime_rid.ics", at(2020, 9, 1), at(2020, 9, 30),
       {{at(2020, 9, 7), "series"}, {at(2020, 9, 16), "moved"}, {at(2020, 9, 23), "moved"}, {at(2020, 9, 28), "series"}}},
      // TZIDs with blanks, a trailing ':' or another case find their VTIMEZONE; Windows names their zone.
      {"tzid_matching.ics", july1, july31,
       {{at(2020, 7, 10, 5), "exact"}, {at(2020, 7, 11, 5), "blanks-and-colon"}, {at(2020, 7, 12, 5), "case"},
        {at(2020, 7, 13, 15), "windows-pacific"}, {at(2020, 7, 14, 6), "windows-berlin"}, {at(2020, 7, 15, 12), "unknown"}}},
      // A VTIMEZONE of switches for 2018 to 2021 only: before and after them the tz database's offsets.
      {"zone_outside_span.ics", at(2017, 1, 1), at(2025, 12, 31),
       {{at(2017, 1, 15, 6), "winter-2017"}, {at(2019, 7, 15, 6), "summer-2019"}, {at(2020, 1, 15, 6), "winter-2020"},
        {at(2025, 1, 15, 6), "winter-2025"}}},
      // Copies of one UID: the highest SEQUENCE, then the last, stands; a change to an occurrence that a
      // later revision of its series deletes is dropped.
      {"revisions.ics", july1, july31,
       {{at(2020, 7, 1, 9), "series"}, {at(2020, 7, 8, 9), "series"}, {at(2020, 7, 10, 11), "rev2"},
        {at(2020, 7, 11, 10), "last-copy"}, {at(2020, 7, 23, 9), "current-change"}}},
      // UNTIL before DTSTART is how exporters write a deleted series: nothing, not even the start.
      {"until_before_start.ics", july1, july31, {{at(2020, 7, 11, 9), "kept"}}},
      // Unreadable events go alone; a series begun before 1900 still shows its occurrences.
      {"bad_dates.ics", july1, july31, {{at(2020, 7, 12, 8), "since-1899"}, {at(2020, 7, 12, 9), "good"}}},
  };
  for (const Case& c : cases) {
    const auto r = read(std::string("feed_cases/") + c.file, c.from, c.to);
    EXPECT_EQ(startsAndSubjects(r), c.starts) << c.file;
  }
  EXPECT_TRUE(boxes.empty());
  const std::string text = log();
  for (const char* uid : {"(UID b1)", "(UID b2)", "(UID u1)", "(UID u5)"}) EXPECT_NE(text.find(uid), std::string::npos) << uid;
  EXPECT_NE(text.find("calendar scale HEBREW not supported, read as a single event"), std::string::npos);
}

// A few hundred bytes that expand to a row a second: the expansion stops at the table's room, and a
// long text repeated on every row counts against the room's memory.
TEST_F(ReadGoogleDataTest, ExpansionStopsAtTheTablesRoom) {
  const std::string every =
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:s\r\nDTSTART:20240301T000000\r\nSUMMARY:tick\r\nRRULE:FREQ=DAILY;BYHOUR=0,1,2,3,"
      "4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23;BYMINUTE=" +
      [] {
        std::string m;
        for (int i = 0; i < 60; ++i) m += (i ? "," : "") + std::to_string(i);
        return m;
      }() +
      ";BYSECOND=0,10,20,30,40,50\r\n";
  const std::string tail = "END:VEVENT\r\nEND:VCALENDAR\r\n";
  const auto began = std::chrono::steady_clock::now();
  const auto r = ReadGoogleDataText(every + tail, at(2024, 3, 1), at(2024, 12, 31), 1, true, false, nullptr, 20000);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
  EXPECT_EQ(r.table.count(), 20000);
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(r.table.rows().back().start, at(2024, 3, 1) + 19999 * 10.0 / 86400);
  ASSERT_EQ(boxes.size(), 1u);

  boxes.clear();
  const std::string longText = "DESCRIPTION:" + std::string(20000, 'x') + "\r\n";
  const auto heavy = ReadGoogleDataText(every + longText + tail, at(2024, 3, 1), at(2024, 12, 31), 1, true, false, nullptr, 20000);
  EXPECT_TRUE(heavy.truncated);
  EXPECT_LT(heavy.table.count(), 20000 * 1024 / 20000 + 1);  // room × 1 KiB of text at most
  EXPECT_GT(heavy.table.count(), 0);
  EXPECT_EQ(boxes.size(), 1u);
}

// Many short series (a busy shared calendar): the table grows by doubling, not by each event's
// rows, so 30,000 entries read in well under the time a row-by-row growth takes (many seconds).
TEST_F(ReadGoogleDataTest, ManyEventsReadInLinearTime) {
  std::string text = "BEGIN:VCALENDAR\r\n";
  for (int e = 0; e < 10000; ++e)
    text += "BEGIN:VEVENT\r\nUID:e" + std::to_string(e) + "\r\nDTSTART:20240" + std::to_string(3 + e % 6) + "1" +
            std::to_string(e % 9) + "T090000\r\nSUMMARY:Event " + std::to_string(e) + "\r\nRRULE:FREQ=DAILY;COUNT=3\r\nEND:VEVENT\r\n";
  text += "END:VCALENDAR\r\n";
  const auto began = std::chrono::steady_clock::now();
  const auto r = ReadGoogleDataText(text, at(2024, 1, 1), at(2024, 12, 31), 1, false, false);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
  ASSERT_EQ(r.table.count(), 30000);
  EXPECT_FALSE(r.truncated);
  EXPECT_EQ(r.table.rows().back().subject, "Event 9999");
}

// The inputs the fuzz target crashed on: each costs only its own event, with a log line naming it.
TEST_F(ReadGoogleDataTest, PastFuzzCrashesCostOnlyTheirEvent) {
  for (const auto& entry : std::filesystem::directory_iterator(DAYLOOM_ICAL_CRASHES)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string good =
        "BEGIN:VEVENT\r\nUID:good\r\nDTSTART:20240305T090000\r\nSUMMARY:good\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    std::string text = bytes.str();
    EXPECT_NO_THROW(ReadGoogleDataText(text, at(2024, 3, 1), at(2024, 3, 31), 1, false, false)) << entry.path().filename();
    // Where the input is a calendar, an event after the bad one is still read.
    const auto end = text.rfind("END:VCALENDAR");
    if (end == std::string::npos) continue;
    text.erase(end);
    const auto r = ReadGoogleDataText(text + good, at(2024, 3, 1), at(2024, 3, 31), 1, false, false);
    ASSERT_EQ(r.status, ICalReadResult::Status::Rows) << entry.path().filename();
    EXPECT_EQ(r.table.rows().back().subject, "good") << entry.path().filename();
  }
  EXPECT_NE(log().find("(UID y24)"), std::string::npos);
  EXPECT_NE(log().find("(UID long)"), std::string::npos);
}

TEST(UnescapeICalText, OnePassThenPunctuationRepairs) {
  EXPECT_EQ(unescapeICalText(R"(a\\n\,b\;c\nd)"), "a\\n,b;c\r\nd");
  EXPECT_EQ(unescapeICalText("it\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2s \xC3\xA2\xE2\x82\xAC\xC5\x93q\xC3\xA2\xE2\x82\xAC"),
            "it\xE2\x80\x99s \xE2\x80\x9Cq\xE2\x80\x9D");
  const std::pair<std::string, std::string> cases[] = {
      {"caf\xC3\xA9 \xE2\x80\x99", "caf\xC3\xA9 \xE2\x80\x99"},  // other non-ASCII text stays
      {"page\x0C" "break", "pagebreak"},
      {"\xC3\x0C\x82\xC2\xB7", "\xE2\x80\xA2"},  // a form feed inside a mis-decoding goes first
      {"\xC3\xA2\xE2\x80\x94 x", "\xE2\x80\xA2 x"},
  };
  for (const auto& [text, repaired] : cases) EXPECT_EQ(unescapeICalText(text), repaired) << text;
}

// UTC times near the machine zone's switches come out as the tz database converts them, for zones
// with half-hour offsets, southern summers and a half-hour daylight saving.
TEST(ReadGoogleDataZones, UtcTimesConvertExactlyInTheMachineZone) {
  win::ScopedPrefix prefix;
  SetMessageBoxFunction([](const std::string&, int, const std::string&, const std::string&, int) { return 1; });
  std::string text = "BEGIN:VCALENDAR\r\n";
  const char* stamps[] = {"20240310T065900Z", "20240310T070000Z", "20241103T055900Z", "20241103T060000Z",
                          "20240406T155900Z", "20240406T160000Z", "20241005T155900Z", "20241005T160000Z",
                          "20240406T145900Z", "20240406T150000Z", "20240701T120000Z", "20241231T233000Z"};
  int n = 0;
  for (const char* s : stamps)
    text += "BEGIN:VEVENT\r\nUID:" + std::to_string(n++) + "\r\nDTSTART:" + s + "\r\nSUMMARY:" + s + "\r\nEND:VEVENT\r\n";
  text += "END:VCALENDAR\r\n";
  for (const char* zone : {"America/New_York", "Australia/Sydney", "Asia/Kolkata", "Australia/Lord_Howe"}) {
    testing_appointments::ScopedTz tz(zone);
    const auto r = ReadGoogleDataText(text, at(2024, 1, 1), at(2025, 1, 31), 1, false, false);
    ASSERT_EQ(r.table.count(), static_cast<long>(std::size(stamps))) << zone;
    const win::TimeZone db = win::TimeZone::named(zone);
    for (const AptRow& row : r.table.rows()) {
      const auto utc = ical::parseDateTime(row.subject);
      ASSERT_TRUE(utc);
      EXPECT_EQ(ical::fromSerial(row.start), ical::fromSerial(db.toLocal(ical::toSerial(utc->seconds))))
          << zone << " " << row.subject;
    }
  }
  SetMessageBoxFunction(nullptr);
}

}  // namespace
}  // namespace dayloom
