// Items of the store as the Outlook readers walk them: expansion, order, times in the machine zone,
// properties, Restrict in several regional settings.
#include <gtest/gtest.h>

#include <fstream>

#include "OutlookTestSupport.h"
#include "platform/vb/Locale.h"

namespace {

using namespace outlooktest;

// The series keeps 09:00 in New York while Berlin's clock shifts around it. 6 March is 14:00 UTC
// and 15:00 in Berlin; on 13 March only New York has summer time, so it is 14:00; the occurrence
// moved to 10:30 on 27 March is 15:30; by 3 April Berlin has switched too and it is 15:00 again.
// 20 March is absent.
TEST_F(OutlookTest, MovedAndExcludedOccurrencesOfANewYorkSeriesInBerlin) {
  // Only the series, dropped into a store of its own.
  const auto only = dir / "only";
  writeFile(only / "Calendar" / "series.ics", newYorkSeries());
  // Overrides the fixture's store for this test, and must stand before calendarFolder() creates
  // the application.
  ScopedEnv env("DAYLOOM_OUTLOOK_STORE", only.string().c_str());
  V items = call(expanded(calendarFolder()), "Restrict", {"[Start] <= '04/05/2025' AND [End] >= '03/01/2025'"});
  std::vector<std::string> starts;
  // Takes hour and minute after the first capital T, "1500" from "Standup NY@20250306T150000". A
  // subject with a capital T would break this cut.
  for (const std::string& s : walk(items)) starts.push_back(s.substr(s.find('T') + 1, 4));
  EXPECT_EQ(starts, (std::vector<std::string>{"1500", "1400", "1530", "1500"}));
  EXPECT_EQ(walk(items)[2], "Standup NY (moved)@20250327T153000");
  // With recurrences on, Count gives the largest 32-bit value even though this restriction holds
  // just four items.
  EXPECT_EQ(vb::CLng(get(items, "Count")), 2147483647);
}

// Reads the same files under two machine zones. Call at 12:00 UTC becomes 13:00 in Berlin and
// 08:00 in New York; floating times and all-day dates keep their clock reading in both.
TEST_F(OutlookTest, TimesFollowTheMachineZone) {
  struct Case {
    const char* tz;
    const char* subject;
    const char* start;
    const char* end;
    bool allDay;
  };
  const Case cases[] = {
      {"Europe/Berlin", "Call", "20250315T130000", "20250315T140000", false},     // UTC
      {"America/New_York", "Call", "20250315T080000", "20250315T090000", false},  // after the US switch
      {"Europe/Berlin", "Gym", "20250316T180000", "20250316T190000", false},      // floating stays
      {"America/New_York", "Gym", "20250316T180000", "20250316T190000", false},
      {"Europe/Berlin", "Day off", "20250310T000000", "20250311T000000", true},
      {"America/New_York", "Conference", "20250312T000000", "20250314T000000", true},
      {"America/New_York", "Standup NY", "20250306T090000", "20250306T093000", false},
  };
  for (const Case& c : cases) {
    ScopedEnv tz("TZ", c.tz);
    // Recurrences stay off here, so Count is a real number to loop to and the series shows its
    // first start, 6 March.
    V items = get(calendarFolder(), "Items");
    // Without this flag a subject missing from the store would skip the checks and the case would
    // pass.
    bool found = false;
    for (std::int32_t i = 1; i <= vb::CLng(get(items, "Count")); ++i) {
      V item = call(items, "Item", {i});
      if (vb::CStr(get(item, "Subject")) != c.subject) continue;
      found = true;
      EXPECT_EQ(stamp(get(item, "Start")), c.start) << c.tz << " " << c.subject;
      EXPECT_EQ(stamp(get(item, "End")), c.end) << c.tz << " " << c.subject;
      EXPECT_EQ(vb::CBool(get(item, "AllDayEvent")), c.allDay) << c.subject;
    }
    EXPECT_TRUE(found) << c.subject;
  }
}

TEST_F(OutlookTest, CountsOrderAndNothingPastTheEnd) {
  V folder = calendarFolder();
  V items = get(folder, "Items");
  // Six readable files: the broken one, the dotfile and the .tmp are left out.
  EXPECT_EQ(vb::CLng(get(items, "Count")), 6);
  // An index past the end gives Nothing and raises no error, which is what ends walk().
  EXPECT_TRUE(call(items, "Item", {7}).isNothing());
  // Not sorted by start ascending: no occurrences, whatever IncludeRecurrences says.
  let(items, "IncludeRecurrences", true);
  // The second argument asks for descending order. The to-do then comes first, since the series
  // counts by its first start on 6 March and not by its later occurrences.
  call(items, "Sort", {"[Start]", true});
  EXPECT_EQ(vb::CLng(get(items, "Count")), 6);
  EXPECT_EQ(walk(items).front(), "File taxes@20250317T000000");

  // The lower bound drops the occurrence of 6 March and keeps that of 13 March, so the filter
  // judges single occurrences and not the series as a whole.
  V march = call(expanded(folder), "Restrict", {"[Start] >= '03/09/2025' AND [Start] < '03/18/2025'"});
  EXPECT_EQ(walk(march), (std::vector<std::string>{"Day off@20250310T000000", "Conference@20250312T000000",
                                                   "Standup NY@20250313T140000", "Call@20250315T130000",
                                                   "Gym@20250316T180000", "File taxes@20250317T000000"}));
  EXPECT_TRUE(call(march, "Item", {7}).isNothing());
  // 48 is Outlook's class number for a task and 26 that for an appointment: the to-do stands among
  // the appointments but keeps its own class.
  EXPECT_EQ(vb::CLng(get(call(march, "Item", {6}), "Class")), 48);
  EXPECT_EQ(vb::CLng(get(call(march, "Item", {1}), "Class")), 26);
  // A restriction of a restriction keeps both (the to-do is due on a date, a whole day).
  EXPECT_EQ(walk(call(march, "Restrict", {"[AllDayEvent] = True"})),
            (std::vector<std::string>{"Day off@20250310T000000", "Conference@20250312T000000", "File taxes@20250317T000000"}));
}

TEST_F(OutlookTest, AnEndlessSeriesNeverEndsAndWalksInOrder) {
  writeFile(store / "Calendar" / "daily.ics",
            calendar(event("daily", "SUMMARY:Daily\nDTSTART:20250101T070000Z\nDTEND:20250101T071500Z\nRRULE:FREQ=DAILY\n")));
  V items = expanded(calendarFolder());
  // The fixture adds 40 entries of its own, 35 of them from the New York series. Item 20000 is
  // therefore daily occurrence 19960, which falls 19959 days after 1 January 2025.
  V item = call(items, "Item", {20000});
  ASSERT_FALSE(item.isNothing());
  EXPECT_EQ(vb::CStr(get(item, "Subject")), "Daily");
  // Everything else lies in 2025, so the 20000th is a daily one, some 55 years on.
  EXPECT_EQ(stamp(get(item, "Start")).substr(0, 4), "2079");
  double previous = 0;
  // 400 entries reach into late December 2025, past the last fixture item on 6 November, so this
  // stretch covers the whole merge of the series with the others. Equal starts are allowed.
  for (std::int32_t i = 1; i <= 400; ++i) {
    const double start = vb::CDate(get(call(items, "Item", {i}), "Start"));
    EXPECT_LE(previous, start) << i;
    previous = start;
  }
}

TEST_F(OutlookTest, ALongCountedSeriesWalksToItsEnd) {
  // A counted series is expanded from its start each time: the walk must still end soon.
  writeFile(store / "Calendar" / "counted.ics",
            calendar(event("counted", "SUMMARY:Counted\nDTSTART:20250101T070000Z\nRRULE:FREQ=DAILY;COUNT=300000\n")));
  // The filter leaves this series alone in the view, so item n is its nth occurrence.
  V items = call(expanded(calendarFolder()), "Restrict", {"[Subject] = 'Counted'"});
  // The last occurrence is 299999 days after the first. 07:00 UTC reads 09:00 because the day
  // falls in Berlin's summer time.
  EXPECT_EQ(stamp(get(call(items, "Item", {300000}), "Start")), "28460516T090000");
  EXPECT_TRUE(call(items, "Item", {300001}).isNothing());
}

TEST_F(OutlookTest, PropertiesOfAnItem) {
  // The filter's lower case 'call' finds the subject "Call": texts compare without regard to case.
  V items = call(expanded(calendarFolder()), "Restrict", {"[Subject] = 'call'"});
  V call1 = call(items, "Item", {1});
  EXPECT_EQ(vb::CStr(get(call1, "Body")), "Line one\nLine two");
  EXPECT_EQ(vb::CLng(get(call1, "Sensitivity")), 2);  // its own calendar shows a private item whole
  EXPECT_EQ(vb::CStr(get(call1, "Organizer")), "Pat Jones");
  // An attendee without a role counts as required, and one without a name is shown by the address
  // without its mailto prefix. The room goes to Resources although it has no role either.
  EXPECT_EQ(vb::CStr(get(call1, "RequiredAttendees")), "Ann Lee; bob@example.com");
  EXPECT_EQ(vb::CStr(get(call1, "OptionalAttendees")), "Cy");
  EXPECT_EQ(vb::CStr(get(call1, "Resources")), "Room 4");
  EXPECT_EQ(vb::CStr(get(call1, "BillingInformation")), "Client 7");
  EXPECT_FALSE(vb::CBool(get(call1, "IsRecurring")));
  EXPECT_EQ(vb::CStr(get(call1, "Categories")), "");

  V conference = call(call(expanded(calendarFolder()), "Restrict", {"[Location] = 'Lisbon'"}), "Item", {1});
  EXPECT_EQ(vb::CStr(get(conference, "Categories")), "Red Team, Project");
  {
    vb::ScopedLocale german("de-DE");
    // The same object is read again: the separator follows the locale in force at the time of
    // reading, not at the time the item was fetched.
    EXPECT_EQ(vb::CStr(get(conference, "Categories")), "Red Team; Project");
  }
  // Item 2 is the occurrence of 13 March. It reports its own start, yet still says that it is
  // recurring.
  V series = call(call(expanded(calendarFolder()), "Restrict", {"[Categories] = 'work'"}), "Item", {2});
  EXPECT_TRUE(vb::CBool(get(series, "IsRecurring")));
  EXPECT_EQ(stamp(get(series, "Start")), "20250313T140000");

  // SetColumns refuses what Outlook cannot cache, and leaves the rest readable.
  V all = expanded(calendarFolder());
  // One column that cannot be cached is enough to make the call raise, though Start in the same
  // list is allowed.
  EXPECT_EQ(errorOf([&] { call(all, "SetColumns", {"Start,Body"}); }), outlook::kCannotParse);
  call(all, "SetColumns", {"Start,Subject,Location,End,AllDayEvent"});
  EXPECT_EQ(vb::CStr(get(call(call(all, "Restrict", {"[Subject] = 'Call'"}), "Item", {1}), "Body")), "Line one\nLine two");
}

// Only the name and the date order and pattern differ from en-US, so a result that changes under
// this locale comes from the way dates are read.
vb::Locale britishLocale() {
  vb::Locale l = vb::localeNamed("en-US");
  l.name = "en-GB";
  l.dateOrder = vb::DateOrder::DMY;
  l.shortDatePattern = "dd/MM/yyyy";
  return l;
}

TEST_F(OutlookTest, RestrictReadsDatesInTheRegionalSettings) {
  struct Case {
    vb::Locale locale;
    const char* filter;
  };
  // Each filter asks for the same span in another notation, the last with NOT for the upper bound.
  // The 14:00 matters: Call starts at 13:00 on 15 March in Berlin, and a bare date, which means
  // midnight, would leave it out. Read in US order, 12/03 would be 3 December.
  const Case cases[] = {
      {vb::localeNamed("en-US"), "[Start] >= '03/12/2025' AND [Start] < '03/15/2025 14:00'"},
      {britishLocale(), "[Start] >= '12/03/2025' and [Start] < '15/03/2025 14:00'"},
      {vb::localeNamed("de-DE"), "([Start] >= '12.03.2025') AND NOT ([Start] >= '15.03.2025 14:00')"},
  };
  for (const Case& c : cases) {
    // Must stay in force while Restrict parses the filter.
    vb::ScopedLocale locale(c.locale);
    EXPECT_EQ(walk(call(expanded(calendarFolder()), "Restrict", {c.filter})),
              (std::vector<std::string>{"Conference@20250312T000000", "Standup NY@20250313T140000", "Call@20250315T130000"}))
        << c.locale.name;
  }
  // OR and <> on texts, any case.
  EXPECT_EQ(walk(call(get(calendarFolder(), "Items"), "Restrict", {"[Subject] = 'GYM' Or [Subject] = \"Day off\""})),
            (std::vector<std::string>{"Day off@20250310T000000", "Gym@20250316T180000"}));
}

TEST_F(OutlookTest, BadFiltersRaise) {
  // Each text fails in its own way: a missing value, a dangling AND, an open bracket, a property
  // without square brackets, a reversed operator, an unreadable date, an open quote and an unknown
  // connective.
  const char* bad[] = {"[Start] >=", "[Start] >= '03/12/2025' AND", "([Subject] = 'x'", "Subject = 'x'",
                       "[Start] => '03/12/2025'", "[Start] >= 'not a date'", "[Subject] = 'open", "[Subject] = 'x' XOR [Subject] = 'y'"};
  V items = get(calendarFolder(), "Items");
  for (const char* filter : bad) {
    std::string text;
    EXPECT_EQ(errorOf([&] { call(items, "Restrict", {filter}); }, &text), outlook::kCannotParse) << filter;
    // Checks only that the message begins this way, as the part after the quote depends on the
    // filter.
    EXPECT_EQ(text.rfind("Cannot parse condition. Error at \"", 0), 0u) << filter << ": " << text;
  }
  std::string text;
  // An unknown property raises the same number as a syntax error, but the message names the
  // property.
  EXPECT_EQ(errorOf([&] { call(items, "Restrict", {"[Colour] = 'x'"}); }, &text), outlook::kCannotParse);
  EXPECT_EQ(text, "The property \"Colour\" in the condition is not valid.");
}

TEST_F(OutlookTest, EachItemsCallSeesWhatASyncChanged) {
  V folder = calendarFolder();
  EXPECT_EQ(vb::CLng(get(get(folder, "Items"), "Count")), 6);
  writeFile(store / "Calendar" / "new.ics", calendar(event("new", "SUMMARY:New\nDTSTART:20250401T100000Z\n")));
  std::filesystem::remove(store / "Calendar" / "todo.ics");
  writeFile(store / "Calendar" / "utc.ics", calendar(event("utc-call", "SUMMARY:Call moved\nDTSTART:20250402T100000Z\n")));
  V items = get(folder, "Items");
  // One file added, one removed and one rewritten leave the count at six, so the walk below is
  // what proves the change.
  EXPECT_EQ(vb::CLng(get(items, "Count")), 6);
  EXPECT_EQ(walk(call(items, "Restrict", {"[Start] >= '04/01/2025'"})),
            (std::vector<std::string>{"New@20250401T120000", "Call moved@20250402T120000"}));
}

// However a file changes, the next Items call sees it, also where the folder itself hears nothing
// of the change (another link to the file, a symlinked item) and where the folder is replaced.
TEST_F(OutlookTest, ItemsSeeEveryKindOfChange) {
  V folder = calendarFolder();
  // Hides the fixture's dir of the same name; here it is the calendar folder itself.
  const auto dir = store / "Calendar";
  // Asks the same folder object for fresh Items on each call. The fixture's items all start in
  // March, so the bound leaves only those written here.
  auto may = [&] { return walk(call(get(folder, "Items"), "Restrict", {"[Start] >= '05/01/2025'"})); };
  auto item = [](const char* uid, const std::string& subject) {
    return calendar(event(uid, "SUMMARY:" + subject + "\nDTSTART:20250501T100000Z\n"));
  };
  auto rewrite = [](const std::filesystem::path& file, const std::string& text) {  // same inode
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  };
  using List = std::vector<std::string>;
  writeFile(dir / "a.ics", item("a", "Alpha"));
  writeFile(store / "elsewhere.ics", item("b", "Beta"));
  // The file now has two names, one of them outside the calendar folder, and is later rewritten
  // through that outer name.
  std::filesystem::create_hard_link(store / "elsewhere.ics", dir / "b.ics");
  writeFile(store / "target.ics", item("c", "Gamma"));
  std::filesystem::create_symlink(store / "target.ics", dir / "c.ics");
  EXPECT_EQ(may(), (List{"Alpha@20250501T120000", "Beta@20250501T120000", "Gamma@20250501T120000"}));
  // The second reading, with nothing changed in between, must give the same list as the first.
  EXPECT_EQ(may(), (List{"Alpha@20250501T120000", "Beta@20250501T120000", "Gamma@20250501T120000"}));

  // The new subjects are as long as the old ones, so file size cannot give the change away.
  rewrite(dir / "a.ics", item("a", "Alphb"));  // in place, same size
  rewrite(store / "elsewhere.ics", item("b", "Betb"));
  rewrite(store / "target.ics", item("c", "Gammb"));
  EXPECT_EQ(may(), (List{"Alphb@20250501T120000", "Betb@20250501T120000", "Gammb@20250501T120000"}));

  // As a sync tool writes: a temp file renamed over the item.
  writeFile(dir / "a.ics.5f2c.tmp", item("a", "Alphc"));
  // The rename puts a new file under the old name, unlike the rewrites above, which keep the file
  // and change its content.
  std::filesystem::rename(dir / "a.ics.5f2c.tmp", dir / "a.ics");
  // Removes only the link. Its target remains in the store, outside the folder, and Gammb must
  // still vanish from the list.
  std::filesystem::remove(dir / "c.ics");
  EXPECT_EQ(may(), (List{"Alphc@20250501T120000", "Betb@20250501T120000"}));

  // The old directory lives on under another name with its items, while writeFile creates a new
  // one at the path. The folder object held since the start must follow the path and show only
  // Delta.
  std::filesystem::rename(dir, store / "Calendar.old");
  writeFile(dir / "d.ics", item("d", "Delta"));
  EXPECT_EQ(may(), (List{"Delta@20250501T120000"}));
  // A rewrite in the new directory shows that later changes there are noticed as well.
  rewrite(dir / "d.ics", item("d", "Deltb"));
  EXPECT_EQ(may(), (List{"Deltb@20250501T120000"}));
}

}  // namespace
