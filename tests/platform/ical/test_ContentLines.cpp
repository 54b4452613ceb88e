// Content lines, values and zones of a calendar text: the places where a line-by-line reader
// loses or mixes data.
#include <gtest/gtest.h>

#include "platform/ical/Civil.h"
#include "platform/ical/ContentLines.h"
#include "platform/ical/Events.h"
#include "platform/ical/Values.h"
#include "platform/ical/Zones.h"

namespace {

using namespace ical;

TEST(ContentLines, UnfoldsOnBytesWithAnyLineEnd) {
  // "é" is C3 A9; the fold splits it. Lines end in CR LF, LF and CR.
  const std::string text = "\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\nSUMMARY:Caf\xC3\r\n \xA9 au lait\r"
                           "description;language=fr:une\n\tligne\r\nEND:VEVENT\r\nEND:VCALENDAR";
  const auto roots = parseComponents(text);
  ASSERT_EQ(roots.size(), 1u);
  ASSERT_EQ(roots[0].children.size(), 1u);
  const Component& ev = roots[0].children[0];
  ASSERT_TRUE(ev.property("SUMMARY"));
  EXPECT_EQ(ev.property("SUMMARY")->value, "Caf\xC3\xA9 au lait");
  const Property* d = ev.property("DESCRIPTION");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->value, "uneligne");
  ASSERT_TRUE(d->parameter("LANGUAGE"));
  EXPECT_EQ(*d->parameter("LANGUAGE"), "fr");
}

// Every kind of line end, alone or mixed, and files that never use one of CR or LF.
TEST(ContentLines, SplitsAtEveryLineEnd) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\rc", {"a", "b", "c"}},
      {"a\nb\n\nc", {"a", "b", "", "c"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two ends
      {"a\r\n b\r\n\tc\rd\n e", {"abc", "de"}},
      {"a\r\n ", {"a"}},
      {std::string(3, 'x') + "\r" + std::string(2, 'y') + "\r\n" + "z", {"xxx", "yy", "z"}},
  };
  for (const auto& [text, expected] : cases) {
    std::vector<std::string> lines;
    forEachUnfoldedLine(
        text, [](void* out, std::string_view l) { static_cast<std::vector<std::string>*>(out)->emplace_back(l); }, &lines);
    EXPECT_EQ(lines, expected) << text;
  }
}

TEST(ContentLines, ValueStartsAfterTheFirstColonOutsideQuotes) {
  Property p;
  ASSERT_TRUE(parseContentLine(R"(ATTENDEE;CN="Doe; John: Jr";ROLE=CHAIR:mailto:j@example.com)", p));
  EXPECT_EQ(p.name, "ATTENDEE");
  EXPECT_EQ(*p.parameter("CN"), "Doe; John: Jr");
  EXPECT_EQ(*p.parameter("ROLE"), "CHAIR");
  EXPECT_EQ(p.value, "mailto:j@example.com");
  EXPECT_FALSE(parseContentLine("no colon here", p));
  EXPECT_FALSE(parseContentLine(":value without a name", p));
}

TEST(ContentLines, UnescapesInOnePass) {
  EXPECT_EQ(unescapeText(R"(a\\nb\, c\; d\ne\Nf\x)"), "a\\nb, c; d\ne\nf\\x");
  EXPECT_EQ(unescapeText(R"(end\)"), "end\\");
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"plain text", "plain text"}, {R"(\,\;)", ",;"}, {R"(\q\n)", "\\q\n"},
      {R"(a\\\\b)", "a\\\\b"}, {R"(x\\)", "x\\"}, {R"(\\\n)", "\\\n"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(unescapeText(in), out) << in;
  EXPECT_EQ(unescapeText(R"(a\nb)", "\r\n"), "a\r\nb");
}

// Lines go to the component open at the time, in order, whatever the case of their names; blank
// lines are passed over and lines without a name or a ':' are counted and dropped.
TEST(ContentLines, PropertiesLandInTheirComponentAndBadLinesAreCounted) {
  ParseReport report;
  const auto roots = parseComponents(
      "stray:before\nbegin:vcalendar\nBEGIN:VEVENT\n\nuid;x-a=1:one\nno colon\nSummary:two\n:nameless\n"
      "End:VEvent\nX-AFTER:three\nend:VCALENDAR\n",
      &report);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0].name, "VCALENDAR");
  ASSERT_EQ(roots[0].children.size(), 1u);
  const Component& ev = roots[0].children[0];
  EXPECT_EQ(ev.name, "VEVENT");
  ASSERT_EQ(ev.properties.size(), 2u);
  EXPECT_EQ(ev.properties[0].name, "UID");
  EXPECT_EQ(ev.properties[0].value, "one");
  ASSERT_TRUE(ev.properties[0].parameter("X-A"));
  EXPECT_EQ(*ev.properties[0].parameter("X-A"), "1");
  EXPECT_EQ(ev.properties[1].name, "SUMMARY");
  EXPECT_EQ(ev.properties[1].value, "two");
  ASSERT_EQ(roots[0].properties.size(), 1u);
  EXPECT_EQ(roots[0].properties[0].value, "three");
  EXPECT_EQ(report.lines, 11u);
  EXPECT_EQ(report.skippedLines, 3u);  // the stray line, the one without a colon and the nameless one
  EXPECT_EQ(report.unclosed, 0u);
}

TEST(ContentLines, StrayAndMissingEndsDoNotLoseComponents) {
  const auto roots = parseComponents(
      "BEGIN:VCALENDAR\nEND:VTODO\nBEGIN:VEVENT\nUID:1\nBEGIN:VALARM\nSUMMARY:alarm\nEND:VEVENT\n"
      "BEGIN:VTODO\nSUMMARY:todo\nEND:VTODO\nBEGIN:VEVENT\nUID:2\n");
  ASSERT_EQ(roots.size(), 1u);
  const auto events = findEvents(roots);
  ASSERT_EQ(events.size(), 2u);
  // The alarm closed with its event keeps its summary to itself; the to-do's never reaches one.
  EXPECT_EQ(readEvent(*events[0]).summary, "");
  EXPECT_EQ(readEvent(*events[1]).uid, "2");
  EXPECT_EQ(readEvent(*events[1]).summary, "");
}

// A to-do or journal whose END is misspelled or missing ends at the next component's BEGIN.
TEST(ContentLines, ALostEndOfAToDoOrJournalClosesAtTheNextBegin) {
  const auto roots = parseComponents(
      "BEGIN:VCALENDAR\nBEGIN:VTODO\nSUMMARY:todo\nEND:VTOOD\nBEGIN:VEVENT\nUID:1\nBEGIN:VALARM\nACTION:DISPLAY\n"
      "BEGIN:VJOURNAL\nSUMMARY:journal\nBEGIN:VEVENT\nUID:2\nEND:VEVENT\nBEGIN:VEVENT\nUID:3\nBEGIN:VTIMEZONE\n"
      "TZID:Z\nEND:VTIMEZONE\nEND:VCALENDAR\n");
  ASSERT_EQ(roots.size(), 1u);
  std::vector<std::string> names, uids;
  for (const Component& c : roots[0].children) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"VTODO", "VEVENT", "VJOURNAL", "VEVENT", "VEVENT", "VTIMEZONE"}));
  for (const Component* e : findEvents(roots)) uids.push_back(readEvent(*e).uid);
  EXPECT_EQ(uids, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(roots[0].children[1].children.size(), 1u);  // the alarm stays with its event
}

TEST(Values, DatesAndTimes) {
  using K = DateTimeValue::Kind;
  struct Case {
    const char* text;
    const char* tzid;
    bool ok;
    K kind;
    std::int64_t seconds;
  };
  const Case cases[] = {
      {"20240229", "", true, K::Date, civilSeconds(2024, 2, 29)},
      {"20240105T093000", "Europe/Paris", true, K::Zoned, civilSeconds(2024, 1, 5, 9, 30)},
      {"20240105T093000Z", "Europe/Paris", true, K::Utc, civilSeconds(2024, 1, 5, 9, 30)},
      {"20240105T0930", "", true, K::Floating, civilSeconds(2024, 1, 5, 9, 30)},
      {"20230229", "", false, K::Date, 0},
      {"99991231T235959", "", true, K::Floating, civilSeconds(9999, 12, 31, 23, 59, 59)},
      {"00001231", "", false, K::Date, 0},
      {"20240105T250000", "", false, K::Date, 0},
      {"20240105X", "", false, K::Date, 0},
      {"2024-01-05", "", false, K::Date, 0},
  };
  for (const Case& c : cases) {
    const auto v = parseDateTime(c.text, c.tzid);
    ASSERT_EQ(v.has_value(), c.ok) << c.text;
    if (!v) continue;
    EXPECT_EQ(v->kind, c.kind) << c.text;
    EXPECT_EQ(v->seconds, c.seconds) << c.text;
  }
}

// A date-time property is its first readable value; a list keeps every readable one, each with the
// property's TZID and VALUE, a period by its start.
TEST(Values, DateTimePropertiesAndLists) {
  using K = DateTimeValue::Kind;
  Property p;
  ASSERT_TRUE(parseContentLine("EXDATE;value=date;TZID=Europe/Paris:bad, 20240102T100000 ,20240103,20240104/P1D,", p));
  const auto first = parseDateTimeProperty(p);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->kind, K::Date);
  EXPECT_EQ(first->seconds, civilSeconds(2024, 1, 2));
  EXPECT_EQ(first->tzid, "");
  std::vector<std::int64_t> days;
  for (const DateTimeValue& v : parseDateTimeList(p)) days.push_back(v.kind == K::Date ? v.seconds : -1);
  EXPECT_EQ(days, (std::vector<std::int64_t>{civilSeconds(2024, 1, 2), civilSeconds(2024, 1, 3), civilSeconds(2024, 1, 4)}));

  ASSERT_TRUE(parseContentLine("RDATE;TZID=Europe/Paris:20240105T093000,20240106T093000Z", p));
  const auto zoned = parseDateTimeList(p);
  ASSERT_EQ(zoned.size(), 2u);
  EXPECT_EQ(zoned[0].kind, K::Zoned);
  EXPECT_EQ(zoned[0].tzid, "Europe/Paris");
  EXPECT_EQ(zoned[1].kind, K::Utc);
  EXPECT_EQ(parseDateTimeProperty(p)->tzid, "Europe/Paris");

  ASSERT_TRUE(parseContentLine("DTSTART:nothing,readable", p));
  EXPECT_FALSE(parseDateTimeProperty(p));
  EXPECT_TRUE(parseDateTimeList(p).empty());
}

TEST(Values, DurationsInEveryForm) {
  struct Case {
    const char* text;
    bool ok;
    std::int64_t days, seconds;
  };
  const Case cases[] = {
      {"P2D", true, 2, 0},          {"P1W", true, 7, 0},          {"P1DT2H", true, 1, 7200},
      {"PT90M", true, 0, 5400},     {"-PT15M", true, 0, -900},    {"+P1DT1H1M1S", true, 1, 3661},
      {"PT1H30M", true, 0, 5400},   {"pt45m", true, 0, 2700},     {"P", false, 0, 0},
      {"PT", false, 0, 0},          {"1H", false, 0, 0},          {"P1H", false, 0, 0},
      {"PT1D", false, 0, 0},        {"P99999999999D", false, 0, 0},
  };
  for (const Case& c : cases) {
    const auto d = parseDuration(c.text);
    ASSERT_EQ(d.has_value(), c.ok) << c.text;
    if (!d) continue;
    EXPECT_EQ(d->days, c.days) << c.text;
    EXPECT_EQ(d->seconds, c.seconds) << c.text;
  }
}

TEST(Values, UtcOffsets) {
  EXPECT_EQ(parseUtcOffset("+0000"), 0);
  EXPECT_EQ(parseUtcOffset("-0330"), -(3 * 3600 + 30 * 60));
  EXPECT_EQ(parseUtcOffset("+013045"), 3600 + 30 * 60 + 45);
  EXPECT_FALSE(parseUtcOffset("0100"));
  EXPECT_FALSE(parseUtcOffset("+01"));
}

// A zone with an old rule ending by UNTIL and a newer one, written by hand: the switch hours of
// both rules convert exactly, and times before the first observance use its TZOFFSETFROM.
const char* kEastern =
    "BEGIN:VTIMEZONE\r\nTZID:Eastern\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19870405T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU;UNTIL=20060402T070000Z\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19671029T020000\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU;UNTIL=20061029T060000Z\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:20070311T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nDTSTART:20071104T020000\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

TEST(Zones, EveryObservanceAndSwitchHour) {
  const auto roots = parseComponents(kEastern);
  const auto zone = Zone::fromComponent(roots.at(0));
  ASSERT_TRUE(zone);
  struct Case {
    std::int64_t wall, utc;
  };
  const Case cases[] = {
      {civilSeconds(2006, 4, 2, 1, 59), civilSeconds(2006, 4, 2, 6, 59)},   // old rule, before the gap
      {civilSeconds(2006, 4, 2, 2, 30), civilSeconds(2006, 4, 2, 7, 30)},   // in the gap: old offset
      {civilSeconds(2006, 4, 2, 3, 0), civilSeconds(2006, 4, 2, 7, 0)},
      {civilSeconds(2006, 3, 12, 3, 0), civilSeconds(2006, 3, 12, 8, 0)},   // the new rule's day, not yet
      {civilSeconds(2024, 3, 10, 3, 0), civilSeconds(2024, 3, 10, 7, 0)},   // new rule
      {civilSeconds(2024, 11, 3, 1, 30), civilSeconds(2024, 11, 3, 5, 30)}, // repeated hour: first pass
      {civilSeconds(2024, 11, 3, 2, 0), civilSeconds(2024, 11, 3, 7, 0)},
      {civilSeconds(1960, 7, 1, 12, 0), civilSeconds(1960, 7, 1, 16, 0)},   // before any onset
  };
  for (const Case& c : cases) EXPECT_EQ(zone->toUtc(c.wall), c.utc) << c.wall;
  EXPECT_EQ(zone->offsetAt(civilSeconds(2024, 11, 3, 5, 59, 59)), -4 * 3600);
  EXPECT_EQ(zone->offsetAt(civilSeconds(2024, 11, 3, 6, 0)), -5 * 3600);
}

// Found by the fuzz target: an observance whose only onset lies beyond the tabulated years.
TEST(Zones, AnOnsetBeyondTheTableStillCounts) {
  const auto roots = parseComponents(
      "BEGIN:VTIMEZONE\r\nTZID:Late\r\nBEGIN:DAYLIGHT\r\nDTSTART:40140622T020000\r\nTZOFFSETFROM:-0500\r\n"
      "TZOFFSETTO:-0400\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n");
  const auto zone = Zone::fromComponent(roots.at(0));
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->offsetAt(civilSeconds(2024, 1, 1)), -5 * 3600);
  EXPECT_EQ(zone->toUtc(civilSeconds(2024, 1, 1)), civilSeconds(2024, 1, 1, 5));
}

TEST(Zones, LookUpByTzid) {
  std::vector<std::string> notes;
  const std::string twice = std::string(kEastern) +
                            "BEGIN:VTIMEZONE\r\nTZID:Eastern\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                            "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  const ZoneSet zones = ZoneSet::fromComponents(parseComponents(twice), &notes);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(notes.size(), 1u);  // the duplicate, kept out
  const std::int64_t july = civilSeconds(2024, 7, 1, 12, 0);
  ASSERT_TRUE(zones.find("Eastern"));
  EXPECT_EQ(zones.find("Eastern")->toUtc(july), july + 4 * 3600);
  ASSERT_TRUE(zones.find("\"Eastern\""));
  // Not defined in the file, but known to the tz database.
  ASSERT_TRUE(zones.find("Asia/Kolkata"));
  EXPECT_EQ(zones.find("Asia/Kolkata")->toUtc(july), july - 5 * 3600 - 1800);
  EXPECT_FALSE(zones.find("Nowhere/Special"));
  EXPECT_FALSE(zones.find("../../etc/passwd"));
  // Written carelessly: blanks, a trailing ':', another case.
  for (const char* careless : {" Eastern ", "Eastern:", "EASTERN", "\"eastern :\""}) {
    ASSERT_TRUE(zones.find(careless)) << careless;
    EXPECT_EQ(zones.find(careless)->toUtc(july), july + 4 * 3600) << careless;
  }
  // Windows names without a VTIMEZONE: their tz database zone.
  const std::int64_t january = civilSeconds(2024, 1, 15, 12, 0);
  struct Windows {
    const char* name;
    std::int64_t julyOffset, januaryOffset;
  };
  for (const Windows& w : {Windows{"Pacific Standard Time", -7 * 3600, -8 * 3600},
                           Windows{"w. europe standard time", 2 * 3600, 3600}, Windows{"India Standard Time", 19800, 19800},
                           Windows{"AUS Eastern Standard Time", 10 * 3600, 11 * 3600}}) {
    const Zone* z = zones.find(w.name);
    ASSERT_TRUE(z) << w.name;
    EXPECT_EQ(z->toUtc(july), july - w.julyOffset) << w.name;
    EXPECT_EQ(z->toUtc(january), january - w.januaryOffset) << w.name;
  }
}

// A VTIMEZONE that lists a few years of switches defines those years; an IANA TZID takes the tz
// database's offsets before and after them, a private name keeps the table's first and last.
TEST(Zones, BeyondTheSwitchesAnIanaNameFollowsTheDatabase) {
  const std::string body =
      "BEGIN:STANDARD\r\nDTSTART:20181028T030000\r\nRDATE:20191027T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
      "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:20190331T020000\r\nRDATE:20200329T020000\r\nTZOFFSETFROM:+0100\r\n"
      "TZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
  const auto iana = Zone::fromComponent(parseComponents("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n" + body).at(0));
  const auto own = Zone::fromComponent(parseComponents("BEGIN:VTIMEZONE\r\nTZID:Office\r\n" + body).at(0));
  ASSERT_TRUE(iana && own);
  struct Case {
    std::int64_t wall;
    int ianaOffset, ownOffset;
  };
  const Case cases[] = {
      {civilSeconds(2017, 1, 15, 12), 3600, 7200},       // before the first switch
      {civilSeconds(2017, 7, 15, 12), 7200, 7200},
      {civilSeconds(2019, 1, 15, 12), 3600, 3600},       // inside: the table
      {civilSeconds(2019, 7, 15, 12), 7200, 7200},
      {civilSeconds(2025, 1, 15, 12), 3600, 7200},       // after the last switch
  };
  for (const Case& c : cases) {
    EXPECT_EQ(iana->toUtc(c.wall), c.wall - c.ianaOffset) << basicStamp(c.wall);
    EXPECT_EQ(own->toUtc(c.wall), c.wall - c.ownOffset) << basicStamp(c.wall);
    EXPECT_EQ(iana->offsetAt(c.wall - c.ianaOffset), c.ianaOffset) << basicStamp(c.wall);
  }
}

}  // namespace

namespace {

// libical's foreach leaves RDATE out, so the recurrence set is checked here by hand: extra dates
// join it in order, exceptions leave it whether written in UTC or in the start's zone.
TEST(Events, RdatesJoinAndExceptionsLeaveTheSet) {
  const std::string text =
      std::string("BEGIN:VCALENDAR\r\n") + kEastern +
      "BEGIN:VEVENT\r\nUID:r\r\nDTSTART;TZID=Eastern:20240308T090000\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY;COUNT=4\r\n"
      "RDATE;TZID=Eastern:20240320T070000,20240309T120000\r\nRDATE:20240401T120000Z\r\n"
      "EXDATE:20240309T140000Z\r\nEXDATE;TZID=Eastern:20240311T090000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  const auto roots = parseComponents(text);
  const ZoneSet zones = ZoneSet::fromComponents(roots);
  const auto occurrences = expandEvent(readEvent(*findEvents(roots).at(0)), zones, {});
  std::vector<std::int64_t> got;
  for (const Occurrence& o : occurrences) got.push_back(o.start.seconds);
  EXPECT_EQ(got, (std::vector<std::int64_t>{civilSeconds(2024, 3, 8, 14), civilSeconds(2024, 3, 9, 17),
                                            civilSeconds(2024, 3, 10, 13), civilSeconds(2024, 3, 20, 11),
                                            civilSeconds(2024, 4, 1, 12)}));
}

TEST(Events, LengthsHoldForEveryOccurrenceAlsoInTheRepeatedHour) {
  // A UTC RDATE in the second pass of New York's repeated hour, a DURATION series and a DTEND one:
  // each occurrence lasts what the event says.
  const std::string text =
      "BEGIN:VCALENDAR\r\n"
      "BEGIN:VEVENT\r\nUID:d\r\nDTSTART;TZID=America/New_York:20251101T013000\r\nDURATION:PT1H\r\n"
      "RRULE:FREQ=DAILY;COUNT=2\r\nRDATE:20251102T063000Z\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:e\r\nDTSTART;TZID=America/New_York:20251101T090000\r\n"
      "DTEND;TZID=America/New_York:20251101T094500\r\nRRULE:FREQ=DAILY;COUNT=3\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  const auto roots = parseComponents(text);
  const ZoneSet zones = ZoneSet::fromComponents(roots);
  const auto events = findEvents(roots);
  std::vector<std::pair<std::int64_t, std::int64_t>> got;
  for (const Component* c : events)
    for (const Occurrence& o : expandEvent(readEvent(*c), zones, {})) got.emplace_back(o.start.seconds, o.lengthSeconds);
  EXPECT_EQ(got, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                     {civilSeconds(2025, 11, 1, 5, 30), 3600}, {civilSeconds(2025, 11, 2, 5, 30), 3600},
                     {civilSeconds(2025, 11, 2, 6, 30), 3600}, {civilSeconds(2025, 11, 1, 13), 2700},
                     {civilSeconds(2025, 11, 2, 14), 2700}, {civilSeconds(2025, 11, 3, 14), 2700}}));
}

}  // namespace
