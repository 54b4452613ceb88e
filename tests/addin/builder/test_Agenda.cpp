// The agenda sheet: its names and titles, the day blocks with times, bullets, holidays and texts, the
// trimming of empty days, the block grown for long lists, the print width and a damaged template.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/addin/builder/BuilderFixture.h"

#include "addin/builder/TemplatePassword.h"
#include "addin/shared/Globals_EntryText.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/Names.h"
#include "platform/excel/SheetDump.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"

namespace dayloom::test {
namespace {

// DateSerial gives midnight of the day as a whole number, so adding 1 moves a date to the next
// day.
vb::Date day(int y, int m, int d) { return vb::DateSerial(y, m, d); }
// A date's fraction is the part of the day gone by, with 1440 minutes to the day: 9:30 adds 570 /
// 1440, about 0.3958. Lengths below use the same unit, so 1.5 / 24 is an hour and a half.
vb::Date at(vb::Date d, int h, int m) { return d + (h * 60 + m) / 1440.0; }

// Apt has no field for table column 6, so the description travels beside it until agendaApts
// writes it there.
struct Row {
  Apt apt;
  std::string description;
};

// The gatherer factory is set outside the fixture object, while the one installed here holds a
// pointer into the fixture. Each test therefore installs its entries with agendaApts before it
// builds, and the destructor takes the factory away again.
class Agenda : public BuilderTest {
 protected:
  // Clears the factory while split_ still exists; left in place, it would hand later builds a
  // pointer to a destroyed member.
  ~Agenda() override { SetAptGathererFactory({}); }

  // Installs the entries for the builds that follow, until the next call replaces them. With no
  // rows aptTable returns an empty Variant instead of an array; the loop then has no turns, so
  // array() is not called on it.
  void agendaApts(const std::vector<Row>& rows) {
    std::vector<Apt> apts;
    for (const Row& r : rows) apts.push_back(r.apt);
    vb::Variant table = aptTable(apts);
    // Table rows count from 1 and the vector from 0. A row without a description keeps column 6
    // unset.
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (!rows[i].description.empty()) table.array()(static_cast<long>(i + 1), 6) = vb::Variant(rows[i].description);
    // The table is captured by value, so the factory can be called repeatedly and each gatherer
    // gets its own copy. Only split_ is shared with the test.
    SetAptGathererFactory([this, table] { return std::make_unique<SplitNotingApts>(table, &split_); });
  }

  std::optional<excel::Range> agenda(vb::Date first, vb::Date last) {
    AgendaOptions o;
    return agenda(first, last, o);
  }
  // Fills in the active sheet when the caller named none, and writes it into the caller's options.
  // An options object used for a second build would thus still point at the first target.
  std::optional<excel::Range> agenda(vb::Date first, vb::Date last, AgendaOptions& o) {
    if (!o.TargetSheetAfter) o.TargetSheetAfter = target_->ActiveSheet();
    return creator_.insertAgenda(first, last, o);
  }

  // The sheet's columns B to F row by row from the first block row ("|" between cells), until the
  // block's end.
  static std::vector<std::string> block(const excel::Worksheet& s) {
    // Reads the displayed text, so number formats count in the comparison. Five cells give four
    // separators: a blank row reads "||||", and an entry without times starts with "|||".
    std::vector<std::string> rows;
    const excel::Range dayColumn = s.Range("AgendaDay");
    for (long r = 1; r <= dayColumn.RowsCount(); ++r) {
      std::string line;
      for (long c = 0; c < 5; ++c) line += (c ? "|" : "") + dayColumn.Cells(r, 1).Offset(0, c).Text();
      rows.push_back(line);
    }
    return rows;
  }

  // Stays -1 until a build asks for entries through Get_Apts, which tells "not asked" apart from
  // the answers 0 and 1.
  int split_ = -1;
};

TEST_F(Agenda, NamesAndTitlesFollowTheRange) {
  struct Case {
    vb::Date first, last;
    const char* name;
    const char* title;
  };
  // A month title needs both ends in one month: February 1 to March 28 starts on a first and ends
  // on February's last day number, yet is spelled out. A week is Sunday to Saturday or Monday to
  // Friday; the same lengths from another weekday get the plain range.
  const Case cases[] = {
      {day(2026, 3, 3), day(2026, 3, 3), "Agenda Mar 3", "Agenda For Tuesday, March 3, 2026"},
      {day(2026, 1, 1), day(2026, 1, 31), "Agenda Jan 1 - Jan 31", "Agenda For the Month of January 2026"},
      {day(2026, 2, 1), day(2026, 3, 28), "Agenda Feb 1 - Mar 28",
       "Agenda For Sunday, February 1, 2026 to Saturday, March 28, 2026"},
      {day(2026, 6, 1), day(2026, 6, 10), "Agenda Jun 1 - Jun 10",
       "Agenda For Monday, June 1, 2026 to Wednesday, June 10, 2026"},  // not the whole month
      {day(2026, 3, 1), day(2026, 3, 7), "Agenda Mar 1 - Mar 7", "Agenda for week beginning Sunday, March 1, 2026"},
      {day(2026, 3, 2), day(2026, 3, 6), "Agenda Mar 2 - Mar 6", "Agenda for week beginning Monday, March 2, 2026"},
      {day(2026, 3, 3), day(2026, 3, 9), "Agenda Mar 3 - Mar 9",
       "Agenda For Tuesday, March 3, 2026 to Monday, March 9, 2026"},  // seven days from a Tuesday
      {day(2026, 3, 1), day(2026, 3, 6), "Agenda Mar 1 - Mar 6",
       "Agenda For Sunday, March 1, 2026 to Friday, March 6, 2026"},  // six days from a Sunday
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AgendaSheetName(c.first, c.last), c.name);
    EXPECT_EQ(AgendaTitle(c.first, c.last), c.title);
  }
}

TEST_F(Agenda, DayBlocksHoldHolidaysTimesBulletsAndLiteralTexts) {
  writeHolidays("DAYLODAT.DAT", HolidayArray({holiday(day(2026, 3, 2), "Founders Day", true),
                                              holiday(day(2026, 3, 4), "Spring Fair", false),
                                              holiday(day(2026, 3, 4), "Tree Day", false)}));
  Apt review = apt(at(day(2026, 3, 2), 9, 0), "Review", 1.5 / 24);
  review.location = "Room 4";
  // Starts at midnight but lasts only 10.5 hours, so it must show 12:00 AM to 10:30 AM and not
  // pass for an all-day entry. Its subject looks like a formula, and its location of spaces must
  // add no brackets.
  Apt blank = apt(at(day(2026, 3, 2), 0, 0), "=SUM(1,2)", 10.5 / 24);
  blank.location = "  ";
  // A whole day from midnight shows no times. Excel would turn the subject "3/4" into a date if it
  // were entered as ordinary input.
  Apt allDay = apt(day(2026, 3, 3), "3/4", 1);
  allDay.boldTime = true;
  agendaApts({{blank, ""}, {review, "+bring slides"}, {allDay, ""}});
  AgendaOptions o;
  o.showHolidays = true;
  o.dontShowWeekends = true;
  const auto result = agenda(day(2026, 3, 2), day(2026, 3, 5), o);
  ASSERT_TRUE(result);
  EXPECT_EQ(split_, 1);
  // The build changes the caller's options: StartMonday was not set above.
  EXPECT_TRUE(o.StartMonday);

  excel::Worksheet s = target_->ActiveSheet();
  EXPECT_EQ(s.Name(), "Agenda Mar 2 - Mar 5");
  EXPECT_EQ(s.Index(), 2);  // after the target sheet
  EXPECT_EQ(result->Address(), s.Range("Print_Area").Address());
  EXPECT_EQ(addin_->Worksheets()("Agenda").Visible(), excel::xlSheetVeryHidden);
  EXPECT_TRUE(addin_->ProtectStructure());
  const std::string arrow = RightArrowChar();
  // A day is its date row with the holidays in the event column, its entries, a description on a
  // row of its own, and a blank separator. Wednesday has holidays but no entries and gets no "[No
  // Events]"; Thursday has neither and does.
  const std::vector<std::string> expected = {
      "Monday, March 2, 2026||||Founders Day",
      "|12:00 AM|- 10:30 AM|" + arrow + "|=SUM(1,2)",
      "|9:00 AM|- 10:30 AM|" + arrow + "|Review (Room 4)",
      "||||+bring slides",
      "||||",
      "Tuesday, March 3, 2026||||",
      "|||" + arrow + "|3/4",
      "||||",
      "Wednesday, March 4, 2026||||Spring Fair / Tree Day",
      "||||",
      "Thursday, March 5, 2026||||",
      "||||[No Events]",
      "||||",
  };
  EXPECT_EQ(block(s), expected);
  const excel::Range event = s.Range("AgendaEvent");
  // These rows hold "=SUM(1,2)", "+bring slides" and "3/4". Matching text alone would not prove
  // that the cells store strings.
  for (long r : {2L, 4L, 7L}) EXPECT_TRUE(event.Cells(r, 1).Value2().isString()) << r;
  // Row 1 is the bank holiday and row 9 the ordinary ones. Excel colours keep red in the lowest
  // byte, so 128 is a dark red and 0x993333 a blue.
  EXPECT_EQ(vb::CLng(event.Cells(1, 1).Font().Color()), 128);
  EXPECT_EQ(vb::CLng(event.Cells(9, 1).Font().Color()), 0x993333);
  // boldTime affects the start time cell, even though it is empty for this all-day entry, and
  // leaves the event text alone.
  EXPECT_TRUE(vb::CBool(s.Range("AgendaStartTime").Cells(7, 1).Font().Bold()));
  EXPECT_FALSE(vb::CBool(event.Cells(7, 1).Font().Bold()));
  // Allows three percent below the full width: 470.45 points are enough.
  EXPECT_GE(s.Range("Print_Area").Width(), 485 * 0.97);
}

TEST_F(Agenda, EmptyDaysVanishWithoutTheNoEventsSetting) {
  set("FormInsertCalendar", "CheckAgendaIncludeNoEvents", "False");
  struct Case {
    std::vector<Row> rows;
    std::vector<std::string> expected;
  };
  const std::string arrow = RightArrowChar();
  const Case cases[] = {
      {{{apt(day(2026, 3, 4), "Trip", 1), ""}},
       {"Wednesday, March 4, 2026||||", "|||" + arrow + "|Trip", "||||"}},
      {{}, {"||||", "||||", "||||"}},  // every day empty: the block keeps three rows
  };
  for (const Case& c : cases) {
    agendaApts(c.rows);
    ASSERT_TRUE(agenda(day(2026, 3, 2), day(2026, 3, 6)));
    EXPECT_EQ(block(target_->ActiveSheet()), c.expected);
    // The next build goes after the active sheet, so the first sheet is made active again.
    target_->Worksheets()(1).Activate();
  }
}

TEST_F(Agenda, ALongListGrowsTheBlockAndThePrintArea) {
  std::vector<Row> rows;
  // Starts run hourly from 8:00 to 19:00, each entry lasting half an hour, so the last one ends at
  // 7:30 PM.
  for (int i = 0; i < 12; ++i) rows.push_back({apt(at(day(2026, 3, 2), 8 + i, 0), "Slot " + std::to_string(i), 0.5 / 24), ""});
  agendaApts(rows);
  AgendaOptions o;
  o.isLandscape = true;
  ASSERT_TRUE(agenda(day(2026, 3, 2), day(2026, 3, 2), o));
  excel::Worksheet s = target_->ActiveSheet();
  const std::vector<std::string> lines = block(s);
  ASSERT_EQ(lines.size(), 14u);  // the date row, twelve entries, the separator
  EXPECT_EQ(lines[12], "|7:00 PM|- 7:30 PM|" + RightArrowChar() + "|Slot 11");
  EXPECT_EQ(s.Range("HeadingLeft").Text(), "");  // one day: no day heading
  // First row plus count minus one is the last printed row; it must be the block's fourteenth, the
  // separator after the final entry.
  EXPECT_EQ(s.Range("Print_Area").Row() + s.Range("Print_Area").RowsCount() - 1, s.Range("AgendaDay").Row() + 13);
  EXPECT_EQ(s.PageSetup().Orientation(), 2);
  EXPECT_GE(s.Range("Print_Area").Width(), 630 * 0.97);
}

TEST_F(Agenda, ATemplateLackingANameLogsItsStepsAndStillFinishes) {
  // The structure is unlocked for the deletion and locked again, so the build meets the add-in in
  // its usual guarded state with just the one name gone.
  addin_->Unprotect(kDefaultTemplatePassword);
  addin_->Worksheets()("Agenda").getNames()("AgendaEvent").Delete();
  addin_->Protect(kDefaultTemplatePassword, true, true);
  agendaApts({{apt(at(day(2026, 3, 2), 9, 0), "Review", 1.0 / 24), ""}});
  const auto result = agenda(day(2026, 3, 2), day(2026, 3, 3));
  EXPECT_TRUE(result);
  EXPECT_NE(log().find("ERR: et 400  "), std::string::npos) << log();
  EXPECT_NE(log().find("InsertAgenda"), std::string::npos);
  // The closing steps must run despite the logged error: the add-in is locked and its sheet hidden
  // as after a good build.
  EXPECT_TRUE(addin_->ProtectStructure());
  EXPECT_EQ(addin_->Worksheets()("Agenda").Visible(), excel::xlSheetVeryHidden);
}

// Only a formatted build makes styles and moves the style index on; the headings stay English
// without formatting.
TEST_F(Agenda, TheStyleIndexAdvancesOnlyForFormattedSheets) {
  struct Case {
    const char* formatted;
    const char* indexAfter;
  };
  // The index is put back to 1 on each turn, so the second case does not depend on what the first
  // left behind.
  for (const Case c : {Case{"False", "1"}, Case{"True", "2"}}) {
    SCOPED_TRACE(c.formatted);
    set("Styles", "preventDupIndex", "1");
    set("FormInsertCalendar", "OptionFormatted", c.formatted);
    agendaApts({{apt(at(day(2026, 3, 2), 9, 0), "Review", 1.0 / 24), ""}});
    ASSERT_TRUE(agenda(day(2026, 3, 2), day(2026, 3, 3)));
    EXPECT_EQ(ReadSetting(kSettingsApp, "Styles", "preventDupIndex", ""), c.indexAfter);
    target_->Worksheets()(1).Activate();
  }
}

TEST_F(Agenda, WithoutATargetSheetANewWorkbookTakesIt) {
  agendaApts({});
  vb::Date first = day(2026, 3, 2), last = day(2026, 3, 2);
  AgendaOptions o;
  const long before = app_.Workbooks().Count();
  // Calls the creator directly, because the agenda helper would fill in a target sheet.
  ASSERT_TRUE(creator_.insertAgenda(first, last, o));
  EXPECT_EQ(app_.Workbooks().Count(), before + 1);
  EXPECT_EQ(app_.ActiveWorkbook().ActiveSheet().Index(), 2);
}

TEST_F(Agenda, GoldenDayWeekAndMonth) {
  writeHolidays("DAYLODAT.DAT", HolidayArray({holiday(day(2026, 3, 17), "St. Patrick's Day", false),
                                              holiday(day(2026, 3, 30), "Spring Holiday", true)}));
  Apt dentist = apt(at(day(2026, 3, 17), 9, 30), "Dentist", 1.0 / 24);
  dentist.location = "Main St";
  dentist.fill = "13434828";  // a pale green fill: dark contrast text
  Apt call = apt(at(day(2026, 3, 17), 14, 0), "Call", 0.5 / 24);
  call.boldTime = true;
  call.text = "128";
  // The gatherer ignores the requested range, so all three builds receive all four entries,
  // including those outside their dates.
  const std::vector<Row> rows = {{dentist, "Cleaning"}, {call, ""}, {apt(day(2026, 3, 19), "Trip", 1), ""},
                                 {apt(at(day(2026, 3, 30), 8, 0), "Kick-off", 2.0 / 24), ""}};
  struct Case {
    const char* name;
    vb::Date first, last;
  };
  // March 15 to 21 is a full Sunday-to-Saturday week and the last case a whole month, so the three
  // files cover the day, week and month titles.
  const Case cases[] = {
      {"agenda-day", day(2026, 3, 17), day(2026, 3, 17)},
      {"agenda-week", day(2026, 3, 15), day(2026, 3, 21)},
      {"agenda-month", day(2026, 3, 1), day(2026, 3, 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    agendaApts(rows);
    AgendaOptions o;
    o.showHolidays = true;
    ASSERT_TRUE(agenda(c.first, c.last, o));
    saveCalendar(std::string("golden-") + c.name);
    expectGolden(c.name, excel::dumpSheet(target_->ActiveSheet()));
    target_->Worksheets()(1).Activate();
  }
}

}  // namespace
}  // namespace dayloom::test
