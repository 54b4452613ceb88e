// The Outlook calendars of the gatherer over the Outlook stand-in's store: which calendars are
// found and how, the rows and their options, the boxes, the batch, and quitting only what was
// started.
#include <gtest/gtest.h>

#include <memory>

#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/appointments/OutlookReader.h"
#include "addin/shared/DayloSpecific_ExcelFns_Outlook.h"
#include "platform/com/AutomationObject.h"
#include "platform/com/CollectionObject.h"
#include "platform/com/Creation.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/outlook/Dispatch.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/win/RegSvr32.h"
#include "tests/addin/appointments/AppointmentTestSupport.h"
#include "tests/platform/outlook/OutlookFixture.h"

namespace dayloom::test {
namespace {

using V = vb::Variant;

class OutlookCalendars : public AppointmentTest {
 protected:
  // The process id and the test name in the folder keep parallel runs apart. The zone is fixed to
  // Berlin because the expected times are local ones.
  OutlookCalendars()
      : dir_(std::filesystem::temp_directory_path() /
             ("dayloom_olcal_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        store(outlooktest::buildStore(dir_ / "store")),
        storeEnv_("DAYLOOM_OUTLOOK_STORE", store.string().c_str()),
        zone_("TZ", "Europe/Berlin") {
    outlook::registerOutlookApplicationClass();
  }
  ~OutlookCalendars() override {
    // Outlook is quit before its store is deleted, and while the environment still points there,
    // since members are destroyed after this body.
    if (auto running = com::GetActiveObject("Outlook.Application")) running->call("Quit");
    std::filesystem::remove_all(dir_);
  }
  // Reads one calendar as the Excel side would; the Word test passes false for the second flag
  // instead. Categories are collected only when a test hands in a collection.
  V read(const std::string& name, vb::Date from = at(2025, 3, 1), vb::Date to = at(2025, 4, 5), V categories = V::nothing()) {
    V app;
    return gatherer.readOutlookCalendar(name, from, to, false, true, app, nullptr, categories, V::nothing());
  }
  // Goes through the full gatherer with Outlook as the one source switched on. The batch dates
  // stay 1 to 31 March whatever range is asked for, so two calls with different ranges still
  // belong to one batch.
  V gather(vb::Date from = at(2025, 3, 1), vb::Date to = at(2025, 4, 5), bool batch = false, V categories = V::missing()) {
    bool google = false, import = false, outlook = true, notes = false, forExcel = true, split = false;
    vb::Date batchStart = at(2025, 3, 1), batchEnd = at(2025, 3, 31);
    V app;
    return gatherer.Get_Apts(AptsCallerKey(), from, to, google, import, outlook, notes, forExcel, batch, batchStart, batchEnd, split, app,
                             categories);
  }
  // In this format "nn" stands for minutes, since "mm" is the month.
  static std::string when(const V& table, long row) { return vb::Format(cell(table, row, 1), "yyyy-mm-dd hh:nn"); }
  // Rows count from 1, so 0 can mean "not found". Check for it before using the result as a row.
  static long rowOf(const V& table, const std::string& subject) {
    for (long r = 1; r <= rowCount(table); ++r)
      if (cell(table, r, 2).stringValue() == subject) return r;
    return 0;
  }
  // Writes one event straight into the store's folder; a path such as "Calendar/Work" puts it in a
  // nested calendar.
  void addItem(const std::string& file, const std::string& lines, const std::string& folder = "Calendar") {
    outlooktest::writeFile(store / folder / file, outlooktest::calendar(outlooktest::event(file, lines)));
  }

  std::filesystem::path dir_;
  std::filesystem::path store;
  win::ScopedEnv storeEnv_, zone_;
  // Lives through the whole test, so what it remembers, such as boxes already shown or a batch,
  // carries over between reads.
  Get_Google_Or_Outlook gatherer;
};

TEST_F(OutlookCalendars, TheDefaultCalendarInLocalTimeWithItsLengthsColoursAndTag) {
  // The caller supplies the collection and the read fills it.
  V categories(std::shared_ptr<com::Dispatch>(com::NewCollection()));
  const V t = read("calendar", at(2025, 3, 1), at(2025, 4, 5), categories);
  ASSERT_GT(rowCount(t), 0);
  std::vector<std::string> standups;
  for (long r = 1; r <= rowCount(t); ++r)
    if (cell(t, r, 2).stringValue().rfind("Standup NY", 0) == 0) standups.push_back(when(t, r));
  // The meeting keeps its New York hour. On 6 March that is 15:00 in Berlin; on 13 March America
  // is already on summer time and Europe is not, so it is 14:00; by 3 April both have changed and
  // it is 15:00 again. The 27th was moved to 15:30 and the 20th does not take place.
  EXPECT_EQ(standups, (std::vector<std::string>{"2025-03-06 15:00", "2025-03-13 14:00", "2025-03-27 15:30", "2025-04-03 15:00"}));
  const long dayOff = rowOf(t, "Day off"), conference = rowOf(t, "Conference");
  // Both rows must exist, because 0 is not a valid row for the cell checks below.
  ASSERT_TRUE(dayOff && conference);
  EXPECT_EQ(when(t, dayOff), "2025-03-10 00:00");
  EXPECT_EQ(vb::CDbl(cell(t, dayOff, 5)), 0);  // one whole day is stored as 0
  EXPECT_EQ(vb::CDbl(cell(t, conference, 5)), 2);
  EXPECT_EQ(cell(t, conference, 3).stringValue(), "Lisbon");
  EXPECT_EQ(vb::CLng(cell(t, conference, 12)), 10658536);  // Red Team, its first category
  EXPECT_EQ(cell(t, conference, 4).stringValue(), "Dayloom_OLcalendar");  // the name as listed
  EXPECT_TRUE(cell(t, dayOff, 12).isEmpty());
  EXPECT_EQ(rowOf(t, "File taxes"), 0);  // a task is no appointment
  EXPECT_NE(rowOf(t, "Gym"), 0);         // Outlook's holidays are shown by default

  // The result is nested: first by calendar name, then by category name, with "name:colour" as the
  // value. The colour of Red Team is the number also found in the conference row.
  com::CollectionObject* byCalendar = com::collectionOf(categories);
  ASSERT_EQ(byCalendar->items().Count(), 1);
  com::CollectionObject* used = com::collectionOf(byCalendar->items().Item(V("Calendar")));
  ASSERT_NE(used, nullptr);
  EXPECT_EQ(vb::CStr(used->items().Item(V("Red Team"))), "Red Team:10658536");
  EXPECT_EQ(vb::CStr(used->items().Item(V("Work"))), "Work:");  // a category without a list colour
  EXPECT_NE(log().find("Failed to set color for Category name: Work"), std::string::npos);
}

// Folder names match without regard to case, and the search goes down to a folder inside a folder.
// A name that is no folder can still lead to a shared calendar.
TEST_F(OutlookCalendars, EachWayOfFindingACalendar) {
  const struct {
    const char* name;
    const char* subject;
  } cases[] = {
      {"work", "Review"},                            // a folder of the default calendar
      {"SPRINTS", "Planning"},                       // a folder of a folder
      {"Anna Smith", "Lunch with Anna"},             // a shared calendar by its owner
      {"anna.smith@example.com", "Lunch with Anna"}, // or by address
  };
  for (const auto& c : cases) {
    const V t = read(c.name);
    ASSERT_NE(rowOf(t, c.subject), 0) << c.name;
    // The tag is built from the name as it was asked for, so "work" and "SPRINTS" keep the
    // caller's spelling.
    EXPECT_EQ(cell(t, 1, 4).stringValue(), "Dayloom_OL" + outlookCalendarPart(c.name)) << c.name;
  }
  EXPECT_TRUE(boxes.empty());
}

// The missing name is remembered in a reduced form without punctuation and case, so "nowhere!"
// counts as "Nowhere" and stays silent. "Elsewhere" is new and brings the second box.
TEST_F(OutlookCalendars, ACalendarFoundNowhereShowsItsBoxOncePerName) {
  EXPECT_TRUE(read("Nowhere").isEmpty());
  EXPECT_TRUE(read("nowhere!").isEmpty());  // the same name without punctuation and case
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].buttons, 64);
  EXPECT_EQ(boxes[0].title, "Dayloom");
  EXPECT_EQ(boxes[0].prompt,
            "Unable to retrieve Outlook data for calendar 'Nowhere' or no appointment data found.\n\n-Verify that calendar 'Nowhere' "
            "exists and that it contains appointment data.\n\n-For some shared calendars you may need to have Microsoft Outlook open "
            "while running Dayloom for data to be imported.");
  EXPECT_TRUE(read("Elsewhere").isEmpty());
  EXPECT_EQ(boxes.size(), 2u);
}

// Failures are limited by time and not by name. The clock is set by hand, so the second read
// happens at the same instant and shows nothing, and 31 seconds later the 30-second wait is over.
TEST_F(OutlookCalendars, ABadOptionTakesTheFailurePathAtMostEvery30Seconds) {
  vb::ScopedManualClock clock(at(2025, 3, 1, 12));
  set("FormOutlookOptions_Calendar", "CheckImportMethodE", "x");
  EXPECT_TRUE(read("Calendar").isEmpty());
  EXPECT_TRUE(read("Calendar").isEmpty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].prompt.find("Verfiy that the calendar exists and try running Dayloom while MS Outlook is open.\n\nSystem response: "),
            std::string::npos);
  EXPECT_NE(boxes[0].prompt.find("     ID: "), std::string::npos);
  clock->advanceSeconds(31);
  EXPECT_TRUE(read("Calendar").isEmpty());
  EXPECT_EQ(boxes.size(), 2u);
}

// A list that was never set means the default calendar, while an empty one means no calendar at
// all, which is not an error and shows no box.
TEST_F(OutlookCalendars, TheListOfCalendarsMergedSortedAndStampedWithTheirOptions) {
  EXPECT_GT(rowCount(gather()), 0);  // no list: "Calendar"
  set("FormOutlookOptions", "List1E", "");
  EXPECT_TRUE(gather().isEmpty());
  EXPECT_TRUE(boxes.empty());

  set("FormOutlookOptions", "List1E", "Work|Anna Smith|");  // a trailing "|" names nothing
  set("FormOutlookOptions_Anna Smith", "PrefixE", "AS");
  set("FormOutlookOptions_Anna Smith", "LabelBoldBackE", "2");
  set("FormOutlookOptions_Work", "ShowEndTimeE", "maybe");  // reported; the default, and Work still counts
  // The options belong to a calendar, not to the list: the prefix "AS" and the bold label apply to
  // Anna Smith's two rows, and the Work row stays as it was. The unreadable option falls back to
  // False and is noted in the log.
  const V t = gather();
  EXPECT_EQ(subjects(t), (std::vector<std::string>{"AS Lunch with Anna", "AS Private Appointment", "Review"}));
  EXPECT_EQ(cell(t, 1, 9).stringValue(), "Anna Smith");
  EXPECT_TRUE(cell(t, 1, 11).boolValue());
  EXPECT_FALSE(cell(t, 3, 8).boolValue());
  EXPECT_NE(log().find("ShowEndTimeE"), std::string::npos);
  EXPECT_TRUE(boxes.empty());
}

// Inside a batch the store is read once, so an event added later stays invisible until a call is
// made outside the batch.
TEST_F(OutlookCalendars, ABatchReadsOnceAndEndsWithItsBatch) {
  set("FormOutlookOptions", "List1E", "Work");
  const V first = gather(at(2025, 3, 1), at(2025, 3, 31), true);
  addItem("late.ics", "SUMMARY:Late\nDTSTART:20250320T090000Z\nDTEND:20250320T100000Z\n", "Calendar/Work");
  // The request is for the 18th alone, yet the subjects must equal those of the whole month: the
  // batch table comes back as it is, not cut to the day.
  EXPECT_EQ(subjects(gather(at(2025, 3, 18), at(2025, 3, 18), true)), subjects(first));  // the batch's table
  EXPECT_NE(rowOf(gather(at(2025, 3, 1), at(2025, 3, 31), false), "Late"), 0);           // outside the batch: read again
}

// Covers three rules about which rows are kept and how long they are: holidays can be switched
// off, repeated items are merged, and 24 hours is not the same as a whole day.
TEST_F(OutlookCalendars, HolidaysOffDuplicatesAndTimedDays) {
  set("FormOutlookOptions_Calendar", "CheckIncludeOutLookHolsE", "0");
  // The twins agree in subject, start and end, and their descriptions first differ at the 25th
  // character. The comparison looks at the beginning only, so they count as one item.
  addItem("twin-a.ics", "SUMMARY:Twin\nDTSTART:20250321T090000Z\nDTEND:20250321T100000Z\nDESCRIPTION:same first twenty chars A\n");
  addItem("twin-b.ics", "SUMMARY:Twin\nDTSTART:20250321T090000Z\nDTEND:20250321T100000Z\nDESCRIPTION:same first twenty chars B\n");
  addItem("day.ics", "SUMMARY:Shift\nDTSTART:20250322T090000Z\nDTEND:20250323T090000Z\n");
  set("FormOutlookOptions_Calendar", "CheckImportLongDescE", "1");
  set("FormInsertCalendar", "AllowImportLongDescE", "True");
  const V t = read("Calendar");
  EXPECT_EQ(rowOf(t, "Gym"), 0);  // categories exactly Holiday
  long twins = 0;
  // Adds up comparisons, each worth 0 or 1, to count the matching rows.
  for (long r = 1; r <= rowCount(t); ++r) twins += cell(t, r, 2).stringValue() == "Twin";
  EXPECT_EQ(twins, 1);
  const long shift = rowOf(t, "Shift");
  ASSERT_NE(shift, 0);
  // The shift runs from 10:00 to 10:00 in Berlin and is stored as 1; 0 is kept for true all-day
  // items such as "Day off".
  EXPECT_EQ(vb::CDbl(cell(t, shift, 5)), 1);  // 24 timed hours are not an all-day item
}

// The extra data is packed into one cell as eight fields divided by "|". Empty fields keep their
// divider, so each value can be found by its position.
TEST_F(OutlookCalendars, AdditionalDataForTheTable) {
  set("FormOutlookOptions_Calendar", "CheckShowAddDataE", "1");
  set("FormInsertCalendar", "ListType", "Spreadsheet Table");
  const V t = read("Calendar");
  const long call = rowOf(t, "Call");
  ASSERT_NE(call, 0);
  EXPECT_EQ(cell(t, call, 10).stringValue(), "|Client 7|2|Room 4|False|Pat Jones|Ann Lee; bob@example.com|Cy");
  EXPECT_EQ(cell(t, call, 6).stringValue(), "Line one\nLine two");  // the table always takes the body
  const long standup = rowOf(t, "Standup NY");
  // Seven dividers with two values between them: the category comes first, and the fifth field is
  // True for this repeating meeting.
  EXPECT_EQ(cell(t, standup, 10).stringValue(), "Work||||True|||");
}

// With ";" as the regional separator a comma still ends the first category. Surrounding blanks are
// removed, a text without a separator is returned whole, and an empty one stays empty.
TEST_F(OutlookCalendars, TheFirstCategoryUnderEveryListSeparator) {
  vb::Locale german = vb::currentLocale();
  german.listSeparator = ";";
  const struct {
    const char* text;
    const char* first;
  } cases[] = {{" Red Team; Project ", "Red Team"}, {"Red Team, Project", "Red Team"}, {"Solo", "Solo"}, {"", ""}};
  const vb::Locale previous = vb::currentLocale();
  // The locale is global to the process. The checks in the loop do not leave the test early, so
  // the restoring line below is reached after a failed comparison too.
  vb::setCurrentLocale(german);
  for (const auto& c : cases) EXPECT_EQ(firstOutlookCategory(c.text), c.first) << c.text;
  vb::setCurrentLocale(previous);
}

// After the first read no Outlook may be left running. Then the test starts one itself, and the
// second read has to use it without closing it.
TEST_F(OutlookCalendars, OnlyAnOutlookTheReadStartedIsQuit) {
  read("Calendar");
  EXPECT_EQ(com::GetActiveObject("Outlook.Application"), nullptr);
  const V running(com::CreateObject("Outlook.Application"));
  read("Calendar");
  // The call works on the instance the test holds, so it shows that this very Outlook is still
  // alive.
  EXPECT_NO_THROW(com::CallByName(running, "GetNamespace", com::CallType::Method, std::vector<V>{V("MAPI")}));
}

// The range is turned into filter text in the user's date form, here 12.03.2025. Read in the wrong
// order it would mean 3 December, and the conference would be missing.
TEST_F(OutlookCalendars, TheRangeFilterInTheRegionalDateForm) {
  vb::Locale german = vb::currentLocale();
  german.dateOrder = vb::DateOrder::DMY;
  german.shortDatePattern = "dd.MM.yyyy";
  german.dateSeparator = ".";
  const vb::Locale previous = vb::currentLocale();
  vb::setCurrentLocale(german);
  // Start and end are the same date, which covers that whole day: the conference on it is found
  // and the day off on the 10th is not.
  const V t = read("Calendar", at(2025, 3, 12), at(2025, 3, 12));
  vb::setCurrentLocale(previous);
  EXPECT_NE(rowOf(t, "Conference"), 0);
  EXPECT_EQ(rowOf(t, "Day off"), 0);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace dayloom::test

namespace dayloom::test {
namespace {

// The calendar lies three levels below the default one, beyond the reader's own search. The first
// read runs before the helper is registered and fails; the second finds it.
TEST_F(OutlookCalendars, ACalendarDeeperDownIsFoundThroughTheHelperLibrary) {
  addItem("deep.ics", "SUMMARY:Deep dive\nDTSTART:20250320T090000Z\nDTEND:20250320T100000Z\n", "Calendar/Work/Sprints/Deep");
  EXPECT_TRUE(read("Deep").isEmpty());  // the reader's own search goes two levels down
  ASSERT_EQ(boxes.size(), 1u);
  win::registerBuiltModules();
  // A new gatherer, so nothing the first one kept about the failed name plays a part in this read.
  Get_Google_Or_Outlook fresh;
  V app;
  const V t = fresh.readOutlookCalendar("Deep", at(2025, 3, 1), at(2025, 3, 31), false, true, app, nullptr, V::nothing(), V::nothing());
  EXPECT_NE(rowOf(t, "Deep dive"), 0);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(com::GetActiveObject("Outlook.Application"), nullptr) << "the reader quits the Outlook it started, after reading";
}

}  // namespace
}  // namespace dayloom::test

namespace dayloom::test {
namespace {

// Items whose range filter fails, as a store that cannot read the condition.
class RefusingItems : public com::AutomationObject {
 public:
  // The setup calls are accepted and do nothing, so the read gets as far as `Restrict` and fails
  // there and nowhere earlier.
  RefusingItems() : AutomationObject("Items") {
    for (const char* name : {"SetColumns", "Sort"}) method(name, [](com::Args&) { return V(); });
    property("IncludeRecurrences", [](com::Args&) { return V(true); }, [](com::Args&, const V&) {});
    // The return type is spelled out because the body just raises an error, and the compiler would
    // otherwise deduce void.
    method("Restrict", [](com::Args&) -> V { vb::raise(-2147352567, "Cannot parse condition."); });
  }
};

// Swallowing the error would make a broken store look like a calendar without appointments, so it
// has to reach the caller.
TEST_F(OutlookCalendars, AFailedRangeFilterIsAFailedReadNotAnEmptyCalendar) {
  vb::Collection keys;
  OutlookCalendarRead request;
  request.name = request.part = "Calendar";
  // The request holds just a pointer, so the collection must outlive it.
  request.seenKeys = &keys;
  EXPECT_THROW(readOutlookItems(V(std::shared_ptr<com::Dispatch>(std::make_shared<RefusingItems>())), request), vb::Error);
}

// The additional data was switched on for Word, and the list type would allow it, yet the column
// stays empty: Excel alone receives it.
TEST_F(OutlookCalendars, WordNeverGetsTheAdditionalDataAndASymbolOnlyNameIsNotFound) {
  set("FormOutlookOptions_Calendar", "CheckShowAddDataW", "1");
  set("FormInsertCalendar", "ListType", "Spreadsheet Table");
  V app;
  const V t = gatherer.readOutlookCalendar("Calendar", at(2025, 3, 1), at(2025, 3, 31), false, false, app, nullptr, V::nothing(),
                                           V::nothing());
  ASSERT_GT(rowCount(t), 0);
  for (long r = 1; r <= rowCount(t); ++r) EXPECT_EQ(cell(t, r, 10).stringValue(), "") << r;
  EXPECT_EQ(cell(t, rowOf(t, "Call"), 6).stringValue(), "");  // nor the table's body

  // Without its punctuation this name is empty. It must be reported as not found and not match
  // some calendar by accident.
  EXPECT_TRUE(read("!!!").isEmpty());
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
}  // namespace dayloom::test
