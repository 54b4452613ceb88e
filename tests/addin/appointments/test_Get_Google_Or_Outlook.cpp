/*
 * Gathers appointments from a CSV import and a notes file through Get_Apts and checks how the rows
 * are merged, sorted, cut to the dates, filtered and capped. A test first stores its sources in
 * settings and files, then fills a Call with the arguments, which Get_Apts may change. One
 * gatherer serves a whole test, so its count of import reads and its batch rows carry over from
 * call to call. Further tests put headless dialogs behind the setup openers through a shared
 * factory, and reach the same methods by name through the dispatch object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/appointments/Get_Google_Or_OutlookDispatch.h"
#include "addin/appointments/SetupDialogs.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/vb/Error.h"
#include "platform/win/Process.h"
#include "platform/win/ProcessRecorder.h"
#include "tests/addin/appointments/AppointmentTestSupport.h"
#include "tests/addin/appointments/LargeInput.h"

namespace dayloom::test {
namespace {

using V = vb::Variant;

// The process runner is shared by the whole program, so the constructor swaps in a recorder and
// keeps the old runner for the destructor to put back.
class Gatherer : public AppointmentTest {
 protected:
  Gatherer() {
    previousRunner_ = win::setProcessRunner(std::make_shared<win::ProcessRecorder>());
    set("FormImportFrom", "OptionFromFile", "True");
  }
  ~Gatherer() override { win::setProcessRunner(previousRunner_); }

  // A second call in the same test points the setting at new rows, which shows whether a later
  // gather reads again.
  void importFile(const std::string& csv) { set("FormImportFrom", "Text_ImportFileName", writeTemp("apts.csv", csv)); }
  void notesFile(const std::string& lines) {
    const auto host = win::windowsToHost(UserNotesFile());
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << lines;
  }

  // By default a call has the right key, the Excel host, March 2027 and no source, so each test
  // switches on just what it needs.
  struct Call {
    std::string key = AptsCallerKey();
    vb::Date from = at(2027, 3, 1), to = at(2027, 3, 31);
    bool google = false, import = false, outlook = false, notes = false, forExcel = true, batch = false;
    vb::Date batchStart = 0, batchEnd = 0;
    bool split = false;
    V app;
  };
  // Takes the call by reference so that a test can see the flags Get_Apts writes back, such as an
  // import turned off for Word.
  V get(Call& c) {
    return gatherer.Get_Apts(c.key, c.from, c.to, c.google, c.import, c.outlook, c.notes, c.forExcel, c.batch, c.batchStart, c.batchEnd,
                             c.split, c.app);
  }

  Get_Google_Or_Outlook gatherer;

 private:
  std::shared_ptr<win::ProcessRunner> previousRunner_;
};

// Four of the five rows touch March: Before lies in February, and Trip counts only through its end
// on 2 March. Zulu and alpha start at the same time and are expected in this order, so the table
// is not sorted by subject regardless of case.
const char* kCsv =
    "Subject,Start Date,Start Time,End Date,End Time,Description,Location\r\n"
    "Zulu,2027-03-05,09:00,,10:00,,\r\n"
    "alpha,2027-03-05,09:00,,10:00,,\r\n"
    "Before,2027-02-01,,,,,\r\n"
    "Trip,2027-02-27,22:00,2027-03-02,02:00,,\r\n"
    "Lunch,2027-03-10,12:00,,13:00,,Cafe\r\n";

TEST_F(Gatherer, OneCapHoldsForTheWholeTableAndIsReportedOnce) {
  importFile(kCsv);
  notesFile("20270305\tNote\r\n20270306\tSecond note\r\n");
  gatherer.setRowCap(4);
  Call c;
  c.import = c.notes = true;
  const V table = get(c);
  // The import's four March rows fill the table; the notes find no room.
  EXPECT_EQ(subjects(table), (std::vector<std::string>{"Trip", "Zulu", "alpha", "Lunch"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "The chosen dates hold more than 4 appointments. Only the first 4 are shown.");
  EXPECT_NE(log().find("more than 4; the rest are left out"), std::string::npos) << log();

  // Each gathered table has the whole room again.
  boxes.clear();
  // Four import rows and two notes fill the six places exactly; a full table draws no box until a
  // further row is turned away.
  gatherer.setRowCap(6);
  EXPECT_EQ(rowCount(get(c)), 6);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Gatherer, RunningOutOfMemoryEndsTheGatherInsteadOfGivingNoRows) {
  // Written before the child starts, so building 300000 rows does not use up the child's 48 MiB.
  const std::filesystem::path file = win::windowsToHost(writeTemp("many.csv", importRows(300000, 3)));
  const int code = runInChild(48u << 20, 60, [&] {
    // The child works under a prefix of its own, so the settings are stored again and the big file
    // is linked into its temp folder.
    win::ScopedPrefix own;
    set("FormImportFrom", "OptionFromFile", "True");
    set("FormImportFrom", "Text_ImportFileName", linkIntoTemp(file, "many.csv"));
    Get_Google_Or_Outlook g;
    Call c;
    c.import = true;
    const V table = g.Get_Apts(c.key, c.from, c.to, c.google, c.import, c.outlook, c.notes, c.forExcel, c.batch, c.batchStart, c.batchEnd,
                               c.split, c.app);
    // A full table would end the child with 0 and a short or empty one with 1, so neither can be
    // taken for running out of memory.
    return rowCount(table) == 300000 ? 0 : 1;
  });
  EXPECT_EQ(code, kOutOfMemory);
}

TEST_F(Gatherer, OnlyItsOwnCallersGetAnything) {
  importFile(kCsv);
  Call c;
  c.import = true;
  // Same length, one character changed: the call is refused before the import is read, and nothing
  // is logged.
  c.key = std::string(AptsCallerKey()).replace(0, 1, "x");
  EXPECT_TRUE(get(c).isEmpty());
  EXPECT_EQ(gatherer.import().reads(), 0);
  EXPECT_EQ(log(), "");
  // The key is right here, but no source is switched on, and that too gives an empty result.
  Call none;
  EXPECT_TRUE(get(none).isEmpty());

  set(kSettingsApp.data(), "AptsCallerKey", "Another key of 28 characters");
  // The key stored in the settings is accepted by the same gatherer, so it is looked up at the
  // call and not fixed when the object is made.
  c.key = "Another key of 28 characters";
  EXPECT_EQ(rowCount(get(c)), 4);
}

TEST_F(Gatherer, MergesSortsAndCutsTheSources) {
  importFile(kCsv);
  notesFile("20270305\tNote\r\n20270401\tLater note\r\n");
  Call c;
  c.import = c.notes = true;
  // Sources are mixed by time, not listed one after the other: the note of 5 March comes before
  // the 09:00 entries of that day, and the one of 1 April is cut.
  const V table = get(c);
  // The trip began before the range and stays one row; the February entry is gone.
  EXPECT_EQ(subjects(table), (std::vector<std::string>{"Trip", "Note", "Zulu", "alpha", "Lunch"}));
  // Column 4 tells the sources apart: 25 on the note in row 2, 26 on the imported Zulu in row 3.
  EXPECT_EQ(cell(table, 2, 4), V(25));
  EXPECT_EQ(cell(table, 3, 4), V(26));

  // Split, the trip's pieces of 28 February (ending at the range's first midnight), 1 and 2 March
  // stay; its first piece on 27 February goes.
  c.split = true;
  const V split = get(c);
  EXPECT_EQ(subjects(split), (std::vector<std::string>{"Trip", "Trip", "Trip", "Note", "Zulu", "alpha", "Lunch"}));
  EXPECT_EQ(vb::CDate(cell(split, 1, 1)), at(2027, 2, 28));
  EXPECT_EQ(cell(split, 1, 7), V(1));
}

TEST_F(Gatherer, TheUsersTextFilter) {
  importFile(kCsv);
  struct Case {
    const char* what;
    std::string filter;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"none", "", {"Trip", "Zulu", "alpha", "Lunch"}},
      {"blanks only are no filter", "   ", {"Trip", "Zulu", "alpha", "Lunch"}},
      {"any case, any column", "CAFE", {"Lunch"}},
      {"a leading blank belongs to the term", " lunch", {}},
      {"no match", "nothing", {}},
  };
  for (const Case& c : cases) {
    set("FormInsertCalendar", "TextFilter", c.filter);
    set("FormInsertCalendarW", "TextFilter", "Zulu");  // Word's filter is not Excel's
    Call call;
    call.import = true;
    const V table = get(call);
    EXPECT_EQ(subjects(table), c.kept) << c.what;
    // When the filter drops every row, the result is an empty Variant and not a table without
    // rows.
    if (c.kept.empty()) {
      EXPECT_TRUE(table.isEmpty()) << c.what;
    }
  }
}

TEST_F(Gatherer, WordHostsNeverImport) {
  importFile(kCsv);
  Call c;
  c.import = true;
  c.forExcel = false;
  EXPECT_TRUE(get(c).isEmpty());
  // The flag is cleared in the caller's own variable, so a caller that reuses it for Excel must
  // set it again.
  EXPECT_FALSE(c.import);
  EXPECT_EQ(gatherer.import().reads(), 0);
}

TEST_F(Gatherer, ABatchReadsTheImportOnceAndTheNextCallOutsideReadsAgain) {
  importFile(kCsv);
  Call march;
  march.import = march.batch = true;
  march.batchStart = at(2027, 3, 1);
  march.batchEnd = at(2027, 4, 30);
  // Shares the batch range of 1 March to 30 April, so the first call already reads what this one
  // needs.
  Call april = march;
  april.from = at(2027, 4, 1);
  april.to = at(2027, 4, 30);
  EXPECT_EQ(rowCount(get(march)), 4);
  // Had the batch read again, the next call would return this April row; it stays empty because
  // the old file has nothing in April.
  importFile("Subject,Start Date\r\nApril,2027-04-02\r\n");
  EXPECT_TRUE(get(april).isEmpty());  // the batch's rows, cut to April
  EXPECT_EQ(gatherer.import().reads(), 1);

  Call alone;
  alone.import = true;
  alone.from = april.from;
  alone.to = april.to;
  EXPECT_EQ(subjects(get(alone)), (std::vector<std::string>{"April"}));
  EXPECT_EQ(gatherer.import().reads(), 2);
}

TEST_F(Gatherer, WithoutAnOutlookProfileTheFailureBoxShowsOnceIn30Seconds) {
  Call c;
  c.outlook = true;
  EXPECT_TRUE(get(c).isEmpty());
  // This second failure follows at once, well within the 30 seconds, so it adds no box.
  EXPECT_TRUE(get(c).isEmpty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt.rfind("Unable to retrieve Outlook Appointment Data for 'Calendar' or no Appointment Data found.", 0), 0u)
      << boxes[0].prompt;
}

TEST_F(Gatherer, EntriesPerDayComeWithTheUnsplitTable) {
  importFile(kCsv);
  vb::Date from = at(2027, 3, 1), to = at(2027, 3, 31), bs = 0, be = 0;
  bool notes = false, outlook = false, ical = false, import = true, batch = false;
  std::int32_t most = -1;
  V app, book;
  const V table = gatherer.readInApts_Plus_Get_RowsPer(from, to, notes, outlook, ical, import, most, batch, bs, be, app, book);
  EXPECT_EQ(rowCount(table), 4);
  // Two comes from 5 March, with Zulu and alpha. The start value of -1 shows that the method
  // really writes the count.
  EXPECT_EQ(most, 2);
}

TEST_F(Gatherer, BlankSubjectInEachLanguage) {
  set("FormCalOptions", "LanguageIsAuto", "False");
  const std::pair<const char*, const char*> cases[] = {
      {"1", "[Blank Apt]"}, {"2", "[Cita Blanco]"}, {"3", "Compromisso em branco"}, {"4", "[Blank Apt]"}};
  // The same gatherer answers for each language, so the setting is read anew at every call. Value
  // 4 gets the English text.
  for (const auto& [language, text] : cases) {
    set("FormCalOptions", "LanguageValue", language);
    EXPECT_EQ(gatherer.BLANK_APT(), text) << language;
  }
}

// A headless dialog: records what it was given and closes as the test says.
struct HeadlessDialog : SetupDialog {
  // Lives in the test rather than in the dialog, because the opener owns the dialog and may
  // destroy it before the checks run.
  struct Record {
    SetupDialogKind kind{};
    V app;
    bool forSchedule = false;
    bool shown = false, unloaded = false;
  };
  HeadlessDialog(SetupDialogKind kind, Record& record, bool pressOk, bool failInit) : record(record), pressOk(pressOk), failInit(failInit) {
    record = Record{};
    record.kind = kind;
  }
  void init(V& appObj, bool isForSchedule) override {
    // Raised before anything is recorded, so a failed init leaves app and forSchedule at their
    // start values.
    if (failInit) vb::raise(vb::err::ApplicationDefined);
    record.app = appObj;
    record.forSchedule = isForSchedule;
  }
  void showModal() override {
    record.shown = true;
    ok = pressOk;
  }
  bool confirmed() const override { return ok; }
  void unload() override { record.unloaded = true; }
  Record& record;
  bool pressOk, failInit, ok = false;
};

TEST_F(Gatherer, OpenersShowTheirDialogsAndReportOk) {
  HeadlessDialog::Record record;
  bool pressOk = true, failInit = false;
  // The lambda holds pressOk and failInit by reference, so changing them later steers dialogs that
  // are yet to be made. The previous factory is kept because the test must put it back at the end.
  const SetupDialogFactory previous = SetSetupDialogFactory(
      [&](SetupDialogKind kind) { return std::make_unique<HeadlessDialog>(kind, record, pressOk, failInit); });
  excel::Application app;
  V excelApp = excel::applicationObject(app);
  bool schedule = true;
  struct Case {
    SetupDialogKind kind;
    std::function<bool()> open;
  };
  const Case cases[] = {
      {SetupDialogKind::GoogleICAL, [&] { return gatherer.showGoogleSetup(excelApp); }},
      {SetupDialogKind::Common, [&] { return gatherer.showCommonSetup(excelApp, schedule); }},
      {SetupDialogKind::OutlookOptions, [&] { return gatherer.showOutlookSetup(excelApp); }},
      {SetupDialogKind::DayloAptOptions, [&] { return gatherer.showDayloSetup(excelApp); }},
      {SetupDialogKind::ImportFrom, [&] { return gatherer.showImportFromRangeSetup(excelApp); }},
  };
  for (const Case& c : cases) {
    for (const bool ok : {true, false}) {
      pressOk = ok;
      EXPECT_EQ(c.open(), ok);
      EXPECT_EQ(record.kind, c.kind);
      // Unloading is expected after Cancel as well as after OK.
      EXPECT_TRUE(record.shown && record.unloaded);
      EXPECT_EQ(excel::applicationOf(record.app), &app);
    }
  }
  // The last dialog opened was the import one, which gets false; only the common setup passes the
  // caller's schedule flag on.
  EXPECT_TRUE(record.forSchedule == false);
  pressOk = true;
  gatherer.showCommonSetup(excelApp, schedule);
  EXPECT_TRUE(record.forSchedule);

  V wordApp("Microsoft Word");
  EXPECT_EQ(vb::errorNumberOf([&] { gatherer.showImportFromRangeSetup(wordApp); }), vb::err::TypeMismatch);
  failInit = true;
  // This opener turns a failing init into false and still unloads the dialog, while
  // showGoogleSetup lets the same error reach its caller.
  EXPECT_FALSE(gatherer.showOutlookSetup(excelApp));
  EXPECT_TRUE(record.unloaded);
  EXPECT_EQ(vb::errorNumberOf([&] { gatherer.showGoogleSetup(excelApp); }), vb::err::ApplicationDefined);

  SetSetupDialogFactory(nullptr);
  // Without a factory the openers differ in the same way: false from this one, an error from
  // showDayloSetup.
  EXPECT_FALSE(gatherer.showOutlookSetup(excelApp));
  EXPECT_EQ(vb::errorNumberOf([&] { gatherer.showDayloSetup(excelApp); }), vb::err::CantCreateObject);
  SetSetupDialogFactory(previous);
}

TEST_F(Gatherer, TheDispatchFaceInSlotOrder) {
  Get_Google_Or_OutlookDispatch object;
  EXPECT_EQ(object.memberNames(), (std::vector<std::string>{"BLANK_APT", "showGoogleSetup", "showCommonSetup", "showOutlookSetup",
                                                            "showDayloSetup", "showImportFromRangeSetup", "Get_Apts", "IsOutlookVisible",
                                                            "QuickSort", "GetDisplayTimeFormats"}));
  importFile(kCsv);
  // The order is that of Get_Apts' parameters, so index 4 is the import flag and index 7 forExcel.
  // Changed values come back in this vector.
  std::vector<V> args = {V(AptsCallerKey()), dt(2027, 3, 1), dt(2027, 3, 31), V(false), V(true), V(false), V(false),
                         V(false), V(false), dt(2027, 3, 1), dt(2027, 3, 31), V(false), V::nothing()};
  EXPECT_TRUE(object.invoke("Get_Apts", com::CallType::Method, args).isEmpty());
  EXPECT_EQ(args[4], V(false));  // forExcel false: the caller's import flag comes back false
  // The call before cleared this flag, so it has to be set again or nothing would be imported.
  args[4] = V(true);
  args[7] = V(true);
  EXPECT_EQ(rowCount(object.invoke("Get_Apts", com::CallType::Method, args)), 4);

  // QuickSort gives its result by reordering the array inside the argument, so the check looks at
  // sortArgs and not at a returned value.
  std::vector<V> sortArgs = {apts({{dt(2027, 3, 2), V("b")}, {dt(2027, 3, 1), V("a")}})};
  object.invoke("QuickSort", com::CallType::Method, sortArgs);
  EXPECT_EQ(subjects(sortArgs[0]), (std::vector<std::string>{"a", "b"}));

  // A choice that is not known, such as 2pm, gets the same format as an empty one.
  const std::pair<const char*, const char*> formats[] = {
      {"1:00pm", "H:MMam/pm"}, {"13:00", "H:MM"}, {"1:00", "HC"}, {"", "Ha/p;H:mma/p"}, {"2pm", "Ha/p;H:mma/p"}};
  for (const auto& [choice, code] : formats) {
    std::vector<V> a = {V(choice)};
    EXPECT_EQ(object.call("GetDisplayTimeFormats", a), V(code)) << choice;
  }
}

}  // namespace
}  // namespace dayloom::test
