// The schedule sheet: entries side by side and the conflict list, all-day rows, trimmed hours,
// narrowed days, literal texts, names and titles, weekends, pictures, the report limit and the
// golden dumps of a day and a week.
#include <gtest/gtest.h>

#include "tests/addin/builder/BuilderFixture.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "addin/builder/TemplatePassword.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Translation.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/Names.h"
#include "platform/excel/Shapes.h"
#include "platform/excel/SheetDump.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"

namespace dayloom::test {
namespace {

// Date serials count whole days with the time as the fraction, so the tests step through a week
// with plain sums: mon + 2 is Wednesday at midnight.
vb::Date day(int y, int m, int d) { return vb::DateSerial(y, m, d); }
// The minutes since midnight over the 1440 of a day: 9:15 gives 555 / 1440, about 0.385, added to
// the date.
vb::Date at(vb::Date d, int h, int m) { return d + (h * 60 + m) / 1440.0; }
// Entry lengths are in days too, so hours(1.5) is 0.0625, while a plain length of 2 means two
// whole days.
double hours(double h) { return h / 24; }

// Each test sets the options it needs, hands rows to scheduleApts, builds with schedule and then
// reads the result through sheet(). The order matters, because the builder asks the gatherer
// factory for entries during the build.
class Schedule : public BuilderTest {
 protected:
  Schedule() {
    set("FormInsertCalendar", "CheckShowUserNotes", "1");
    // Prompts are collected here instead of being shown, so a test can count them and read their
    // text.
    SetMessageBoxFunction([this](const std::string& prompt, int, const std::string&, const std::string&, int) {
      messages_.push_back(prompt);
      return 1;
    });
  }
  // Both hooks hold lambdas that capture this fixture. They are cleared here so that none of them
  // can be called after the fixture is gone.
  ~Schedule() override {
    SetAptGathererFactory({});
    SetMessageBoxFunction({});
  }

  // Call this before the build. The factory keeps its own copy of the table and makes a new
  // gatherer each time, so one call serves several builds in a row. The gatherers also get the
  // address of split_, so they must not outlive the fixture.
  void scheduleApts(const std::vector<Apt>& rows) {
    const vb::Variant table = aptTable(rows);
    SetAptGathererFactory([this, table] { return std::make_unique<SplitNotingApts>(table, &split_); });
  }

  // The fixture's entries come as saved notes, whose cell style the build makes when asked for notes.
  static ScheduleOptions withNotes() {
    ScheduleOptions o;
    o.showUserNotes = true;
    return o;
  }
  // The dates are taken by value because insertSchedule writes the dates without their times back
  // into its arguments; a test that wants to see those calls the builder directly. With no sheet
  // given, the active sheet of the target is used, since an empty TargetSheetAfter would send the
  // schedule to a new workbook.
  std::optional<excel::Range> schedule(vb::Date first, vb::Date last, ScheduleOptions o = withNotes()) {
    if (!o.TargetSheetAfter) o.TargetSheetAfter = target_->ActiveSheet();
    return creator_.insertSchedule(first, last, o);
  }

  // A successful build leaves its new sheet active, so this is the schedule just made. Loops
  // activate the first sheet again at the end of a pass, so that the next build is placed from the
  // same spot.
  excel::Worksheet sheet() { return target_->ActiveSheet(); }
  // The text of the grid's cell at a time of a day column (from 1), after trimming and merging.
  std::string labelRow(const std::string& label) {
    excel::Range grid = sheet().Range("WeekSchedule");
    for (long r = 1; r <= grid.RowsCount(); ++r)
      if (grid.Cells(r, 1).Text() == label) return std::to_string(grid.Cells(r, 1).Row());
    return "";
  }

  int split_ = -1;
  // The prompts in the order they were raised, over all builds of one test.
  std::vector<std::string> messages_;
};

// Two entries can stand side by side in a day. At 9:15 Meeting runs until 10:00 and Standup until
// 9:30, so both of Friday's columns are taken and Review has to go to the list.
TEST_F(Schedule, OverlapsStandSideBySideAndTheThirdIsListedBelow) {
  const vb::Date mon = day(2024, 1, 1);
  const vb::Date fri = day(2024, 1, 5);
  Apt a = apt(at(fri, 9, 0), "Meeting", hours(1));
  a.showEnd = true;
  Apt b = apt(at(fri, 9, 0), "Standup", hours(0.5));
  Apt c = apt(at(fri, 9, 15), "Review", hours(1));
  c.showEnd = true;
  scheduleApts({a, b, c});
  set("FormInsertCalendar", "CheckAutoAdjust", "0");
  const auto result = schedule(mon, day(2024, 1, 7));
  ASSERT_TRUE(result);
  excel::Worksheet s = sheet();
  // Seven days with one column each, plus Friday's second one, make eight.
  const excel::Range grid = s.Range("AptTable");
  // Friday is the only day that kept two columns: five single days before it.
  EXPECT_EQ(grid.ColumnsCount(), 8);
  // Rows are quarter hours, so 9 am is row 1 + 4. Monday to Thursday take columns 1 to 4, which
  // puts Friday's first column at 5.
  const excel::Range nine = grid.Cells(5, 5);  // 8 am is the first row; 9 am the fifth
  EXPECT_EQ(nine.Text(), "9a-10a Meeting");
  // One hour merges four quarter-hour rows; the half hour of Standup beside it merges two. Only
  // Meeting asks for its end time, so Standup shows its start alone.
  EXPECT_EQ(nine.MergeArea().RowsCount(), 4);
  EXPECT_EQ(nine.Offset(0, 1).Text(), "9a Standup");
  EXPECT_EQ(nine.Offset(0, 1).MergeArea().RowsCount(), 2);
  // The list starts five rows under the grid, in English in every language.
  const excel::Range whole = s.Range("WeekSchedule");
  // Cells may reach beyond the range it is called on: RowsCount() is the last row of the schedule,
  // and five more lands on the header of the list.
  const excel::Range header = whole.Cells(whole.RowsCount() + 5, 1);
  EXPECT_EQ(header.Text(), "Conflicting items which are not reflected above:");
  EXPECT_EQ(header.Offset(1, 0).Text(), "Jan, 5 2024 9:15a-10:15a Review");
  // An assertion and not an expectation, because the next line reads the first message.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("up to 2 entries"), std::string::npos);
  EXPECT_EQ(log().find("ERR:"), std::string::npos) << log();
}

// Excel would turn texts such as =1+1, 3/4 or 2026-01-01 into a formula, a fraction or a date if
// they were entered plainly. The rows cover three ways onto the sheet: the grid, the all-day rows
// and the conflict list.
TEST_F(Schedule, OutsideTextStaysLiteralOnEveryPath) {
  // The three entries at 9:00 overlap fully. Two fill the columns of Monday and the third, +5,
  // ends up in the conflict list, so its text is checked on that path.
  const vb::Date mon = day(2026, 3, 2);
  scheduleApts({apt(at(mon, 9, 0), "=1+1", hours(1)), apt(at(mon, 9, 0), "3/4", hours(1)), apt(at(mon, 9, 0), "+5", hours(1)),
                apt(mon + 1, "@all", 1), apt(mon + 2, "2026-01-01", 2)});
  ASSERT_TRUE(schedule(mon, mon + 6));
  excel::Worksheet s = sheet();
  const excel::Range grid = s.Range("AptTable");
  const std::string dump = excel::dumpSheet(s);
  for (const char* text : {"9a =1+1", "9a 3/4", "@all", "2026-01-01"}) EXPECT_NE(dump.find(text), std::string::npos) << text;
  EXPECT_NE(dump.find("9a +5"), std::string::npos);
  EXPECT_FALSE(grid.Cells(1, 1).HasFormula());
}

// Golden dumps hold the whole sheet, so a change in layout, format or text shows up even where no
// other test looks. The same entries go through every case, and only the range and the options
// differ.
TEST_F(Schedule, GoldenSchedules) {
  const vb::Date mon = day(2026, 3, 2);
  Apt review = apt(at(mon, 9, 0), "Review", hours(1.5));
  review.location = "Room 4";
  review.showEnd = true;
  review.fill = "13434828";
  Apt call = apt(at(mon, 10, 0), "Call", hours(1));
  call.boldTime = true;
  Apt late = apt(at(mon + 2, 19, 0), "Dinner", hours(2));
  Apt trip = apt(mon + 3, "Trip", 2);
  // Starts on Friday at 22:00 and runs four hours, so it crosses midnight and ends on Saturday at
  // 2:00.
  Apt overnight = apt(at(mon + 4, 22, 0), "Flight", hours(4));
  overnight.showEnd = true;
  // Clash runs from 9:30 to 10:30. Between 10:00 and 10:30 it meets both Review and Call, which is
  // one entry more than the two columns can hold.
  const std::vector<Apt> rows = {review, call, late, trip, overnight, apt(at(mon, 9, 30), "Clash", hours(1))};
  struct Case {
    const char* name;
    vb::Date first, last;
    bool noWeekends, picture;
    const char* autoAdjust;
  };
  for (const Case c : {Case{"schedule-day", mon, mon, false, false, "1"}, Case{"schedule-week", mon, mon + 6, false, false, "1"},
                       Case{"schedule-10-days", mon, mon + 9, false, false, "0"},
                       Case{"schedule-no-weekends", mon, mon + 6, true, false, "1"},
                       Case{"schedule-picture", mon, mon + 6, false, true, "1"}}) {
    SCOPED_TRACE(c.name);
    set("FormInsertCalendar", "CheckAutoAdjust", c.autoAdjust);
    scheduleApts(rows);
    ScheduleOptions o = withNotes();
    // With weekends dropped, Monday to Sunday leaves five days, and the part of Flight after
    // midnight falls on a day that has no column.
    o.dontShowWeekends = c.noWeekends;
    o.asPicture = c.picture;
    o.isLandscape = true;
    ASSERT_TRUE(schedule(c.first, c.last, o));
    saveCalendar(std::string("golden-") + c.name);
    expectGolden(c.name, excel::dumpSheet(sheet()));
    target_->Worksheets()(1).Activate();
  }
}

// The sheet name and the title decide separately what counts as a week. Among these cases the
// title speaks of a week for the ranges starting on Sunday or Monday that end by Saturday, even
// Monday to Thursday, while the name does so only for Monday to Saturday.
TEST(ScheduleNames, NameAndTitleFollowTheirOwnWeekBounds) {
  // Month and weekday names follow the locale, so it is fixed here to keep the expected texts the
  // same on every machine.
  vb::ScopedLocale english{"en-US"};
  struct Case {
    const char* what;
    vb::Date first, last;
    // Passed on as the third argument. For Monday to Saturday it shortens the name from "Week of
    // Monday, March 4, 2024" to "Week of Mar 4, 2024" and leaves the title as it was.
    bool english;
    const char* name;
    const char* title;
  } cases[] = {
      {"one day", day(2024, 3, 5), day(2024, 3, 5), false, "Day of Mar 5, 2024", "Dayloom Schedule for Tuesday, March 5, 2024"},
      {"Monday to Saturday", day(2024, 3, 4), day(2024, 3, 9), false, "Week of Monday, March 4, 2024",
       "Dayloom Schedule for Week Beginning Monday, March 4, 2024"},
      {"Sunday to Saturday", day(2024, 3, 3), day(2024, 3, 9), false, "Mar 3 - Mar 9, 2024",
       "Dayloom Schedule for Week Beginning Sunday, March 3, 2024"},
      {"Wednesday to Tuesday", day(2024, 3, 6), day(2024, 3, 12), false, "Mar 6 - Mar 12, 2024",
       "Dayloom Schedule for Wednesday, March 6, 2024 - Tuesday, March 12, 2024"},
      {"Monday to Thursday", day(2024, 3, 4), day(2024, 3, 7), false, "Mar 4 - Mar 7, 2024",
       "Dayloom Schedule for Week Beginning Monday, March 4, 2024"},
      {"English-only week", day(2024, 3, 4), day(2024, 3, 9), true, "Week of Mar 4, 2024",
       "Dayloom Schedule for Week Beginning Monday, March 4, 2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScheduleSheetName(c.first, c.last, c.english), c.name);
    EXPECT_EQ(ScheduleTitle(c.first, c.last, c.english), c.title);
  }
}

// Excel allows 31 characters in a sheet name, and a Spanish week name with its long date goes over
// that. When the name is already taken, the number must still fit, so the text in front of it may
// keep at most 27 characters.
TEST_F(Schedule, ASpanishWeekNameIsCutBeforeItsNumber) {
  set("FormCalOptions", "LanguageIsAuto", "0");
  set("FormCalOptions", "LanguageValue", std::to_string(UILanguage_Spanish));
  vb::ScopedLocale spanish{"es-ES"};
  scheduleApts({});
  const vb::Date mon = day(2026, 9, 14);
  // Monday to Saturday, the span that gets a "week of" name.
  ASSERT_TRUE(schedule(mon, mon + 5));
  const std::string first = sheet().Name();
  target_->Worksheets()(1).Activate();
  // The same range again in the same workbook, so the first name is taken and the second needs a
  // number.
  ASSERT_TRUE(schedule(mon, mon + 5));
  const std::string second = sheet().Name();
  EXPECT_LE(first.size(), 31u) << first;
  EXPECT_EQ(first.rfind("Semana del ", 0), 0u) << first;
  EXPECT_LE(second.size(), 31u) << second;
  EXPECT_EQ(second.substr(second.size() - 4), " (2)") << second;
}

// The hours kept: the chosen ones, their fallbacks, and auto-adjust widening them to the entries.
TEST_F(Schedule, TheGridKeepsTheChosenHours) {
  // One day is enough, since the trimming works on rows.
  const vb::Date mon = day(2026, 3, 2);
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    const char* autoAdjust;
    std::vector<Apt> apts;
    const char* firstLabel;
    const char* lastLabel;  // the label of the last hour kept
    // Four rows an hour: 8 am to 6 pm is 10 x 4 = 40, and an entry at 6:30 moves the start to 6
    // am, giving 48. The entry from 19:15 to 19:45 gives 49 rows, which run from 8 am to 8:15 pm,
    // so the last label is that of 8 pm.
    long rows;
  } cases[] = {
      {"8 to 6", "8 am", "6 pm", "0", {}, "8a ", "5p ", 40},
      {"whole day", "12 am", "12 am", "0", {}, "12a ", "11p ", 96},
      {"unknown texts fall back", "25 o'clock", "never", "0", {}, "8a ", "5p ", 40},
      {"auto-adjust, entries inside", "8 am", "6 pm", "1", {apt(at(mon, 9, 0), "In", hours(1))}, "8a ", "5p ", 40},
      {"auto-adjust, early entry", "8 am", "6 pm", "1", {apt(at(mon, 6, 30), "Early", hours(1))}, "6a ", "5p ", 48},
      {"auto-adjust, late entry", "8 am", "6 pm", "1", {apt(at(mon, 19, 15), "Late", hours(0.5))}, "8a ", "8p ", 49},
      {"auto-adjust, no entries", "9 am", "5 pm", "1", {}, "9a ", "4p ", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("FormInsertCalendar", "ComboTimeFrom", c.from);
    set("FormInsertCalendar", "ComboTimeTo", c.to);
    set("FormInsertCalendar", "CheckAutoAdjust", c.autoAdjust);
    scheduleApts(c.apts);
    ASSERT_TRUE(schedule(mon, mon));
    const excel::Range grid = sheet().Range("AptTable");
    const excel::Range labels = sheet().Range("WeekSchedule").Columns(1);
    // The schedule range begins above the grid with its header and all-day rows. This is the
    // number of those rows, so label row offset + 1 stands beside the first row of the grid.
    const long offset = grid.Row() - labels.Row();
    EXPECT_EQ(grid.RowsCount(), c.rows);
    EXPECT_EQ(labels.Cells(offset + 1, 1).Text().find(c.firstLabel), 0u) << labels.Cells(offset + 1, 1).Text();
    std::string last;
    // A label stands only at the first quarter of its hour, so the walk goes upwards to the last
    // cell with text. With 40 rows from 8 am, rows 40 to 38 are empty and row 37 holds "5p ".
    for (long r = grid.RowsCount(); r >= 1 && last.empty(); --r) last = labels.Cells(offset + r, 1).Text();
    EXPECT_EQ(last, c.lastLabel);
    target_->Worksheets()(1).Activate();
  }
}

// From later than To: the top cut runs first, the To row goes with it, and the bottom cut that
// can no longer be made is reported; nothing outside the grid is deleted.
TEST_F(Schedule, ReversedHoursCutOnlyInsideTheGridAndAreReported) {
  // Of the 96 quarter hours of the day, the cut before 6 pm removes 72 and leaves 24. The 8 am row
  // is among those removed, so the second cut has no row to start from.
  const vb::Date mon = day(2026, 3, 2);
  set("FormInsertCalendar", "ComboTimeFrom", "6 pm");
  set("FormInsertCalendar", "ComboTimeTo", "8 am");
  for (const char* autoAdjust : {"0", "1"}) {
    SCOPED_TRACE(autoAdjust);
    set("FormInsertCalendar", "CheckAutoAdjust", autoAdjust);
    scheduleApts({apt(at(mon, 19, 0), "Evening", hours(1))});
    // The log grows over both passes, so only the part added after this point may prove that this
    // pass reported the failed cut.
    const std::size_t before = log().size();
    ASSERT_TRUE(schedule(mon, mon));
    const excel::Range grid = sheet().Range("AptTable");
    EXPECT_EQ(grid.RowsCount(), 24);  // 6 pm to midnight
    // The lookup column must shrink together with the grid, or times would be matched to the wrong
    // rows.
    EXPECT_EQ(sheet().Range("TimeLookUp").RowsCount(), 24);
    // The row of the start date is still the first row of the schedule, so the cuts took nothing
    // from the header.
    EXPECT_EQ(sheet().Range("WeekSchedule").Rows(1).Row(), sheet().Range("StartScedDate").Row());
    EXPECT_NE(excel::dumpSheet(sheet()).find("Evening"), std::string::npos);
    EXPECT_NE(log().substr(before).find("TrimSched"), std::string::npos);
    target_->Worksheets()(1).Activate();
  }
}

// A date without a time or a length is an all-day entry of that day, as the agenda and table
// show it; only the midnight cases drop an all-day part that covers no whole day.
TEST_F(Schedule, ABareDateIsAnAllDayEntryOfItsDay) {
  const vb::Date mon = day(2026, 3, 2);
  // The last entry starts at 14:00 and lasts ten hours, ending exactly at midnight. It touches the
  // next day without covering any of it, so it must leave no all-day text.
  scheduleApts({apt(mon + 1, "Company offsite", 0), apt(mon + 2, "Two days", 2), apt(at(mon, 14, 0), "To midnight", hours(10))});
  ASSERT_TRUE(schedule(mon, mon + 4));
  // The all-day texts under each day's date.
  const excel::Range area = sheet().Range("DailyAptTable");
  // Keyed by date serial, so a day that has two columns collects both under one key.
  std::map<double, std::string> allDay;
  for (long c = 1; c <= area.ColumnsCount(); ++c) {
    // Row 0 is the row just above the all-day area, where the dates stand. A date merged over two
    // columns keeps its value only in the top left cell, so the second column has to look there as
    // well.
    const double date = vb::CDbl(area.Cells(0, c).MergeArea().Cells(1, 1).Value2());
    for (long r = 1; r <= area.RowsCount(); ++r) allDay[date] += vb::CStr(area.Cells(r, c).Value()) + "|";
  }
  EXPECT_NE(allDay[mon + 1].find("Company offsite"), std::string::npos) << allDay[mon + 1];
  EXPECT_NE(allDay[mon + 2].find("Two days"), std::string::npos) << allDay[mon + 2];
  EXPECT_EQ(allDay[mon].find("To midnight"), std::string::npos);  // timed only
}

// The target gets the add-in's palette before the calendar colour is looked up in it, so a
// target whose palette lacks that colour still gets coloured borders and header.
TEST_F(Schedule, TheCalendarColourIsFoundInThePaletteTheTargetIsGiven) {
  // The colour is read from the template and searched for among the 56 slots of a workbook
  // palette. Running past the last slot leaves 57, which the assertion catches before the index is
  // used.
  const long useColor = vb::CLng(addin_->Worksheets()("Monthly_Schedule").Range("UseColor").Value());
  long index = 1;
  while (index <= 56 && addin_->Colors(index) != useColor) ++index;
  ASSERT_LE(index, 56);
  // Gives that slot another colour in the target, so the lookup can return this index only after
  // the add-in's palette has been copied over.
  target_->setColors(index, 0x123456);
  scheduleApts({});
  ASSERT_TRUE(schedule(day(2026, 3, 2), day(2026, 3, 2)));
  EXPECT_EQ(creator_.colorMode(), index);
  EXPECT_EQ(vb::CLng(sheet().Range("WeekSchedule").Rows(1).Interior().ColorIndex()), index);
}

// Rows are handed out in the order of the entries, and row 1 is for holidays. Middle takes row 2
// on Tuesday; Span needs Monday to Wednesday free in one row and so gets row 3.
TEST_F(Schedule, AllDayRowsTakeHolidaysFirstAndTheTopmostRowFreeOnAllTheirDays) {
  const vb::Date mon = day(2026, 3, 2);
  writeHolidays("DAYLODAT.DAT", HolidayArray({holiday(mon + 1, "Bank Day", true)}));
  // Before starts on Saturday and lasts four days, so Monday and Tuesday remain inside the range.
  // Rows 2 and 3 are taken on Tuesday, which sends it to row 4.
  scheduleApts({apt(mon + 1, "Middle", 1), apt(mon, "Span", 3), apt(mon - 2, "Before", 4)});
  ScheduleOptions o = withNotes();
  o.showHolidays = true;
  ASSERT_TRUE(schedule(mon, mon + 6, o));
  const excel::Range area = sheet().Range("DailyAptTable");
  EXPECT_EQ(area.Cells(1, 2).Text(), "Bank Day");  // Monday kept one column, Tuesday is the second
  // Excel stores colours with red in the lowest byte, so this is pure red.
  EXPECT_EQ(vb::CLng(area.Cells(1, 2).Font().Color()), 0x0000FF);
  EXPECT_EQ(area.Cells(2, 2).Text(), "Middle");
  EXPECT_EQ(area.Cells(2, 1).Text(), "");  // Tuesday's row is taken, so the span goes below on all its days
  EXPECT_EQ(area.Cells(3, 1).Text(), "Span");
  EXPECT_EQ(area.Cells(3, 1).MergeArea().ColumnsCount(), 3);
  EXPECT_EQ(area.Cells(4, 1).Text(), "Before");  // began before the range: only its last two days show
  EXPECT_EQ(area.Cells(4, 1).MergeArea().ColumnsCount(), 2);
  EXPECT_EQ(area.RowsCount(), 4);  // the holiday row and the rows in use, no empty one
}

// The dates of the header row, left to right.
std::vector<double> headerDates(const excel::Worksheet& s) {
  std::vector<double> dates;
  const excel::Range header = s.Range("WeekSchedule").Rows(1);
  // The empty test comes first because IsNumeric accepts an empty value in VB and CDbl would make
  // it 0. Cells hidden under a merged date are empty, so a day with two columns is counted once.
  for (long c = 1; c <= header.ColumnsCount(); ++c)
    if (const vb::Variant v = header.Cells(1, c).Value2(); !v.isEmpty() && vb::IsNumeric(v)) dates.push_back(vb::CDbl(v));
  return dates;
}

// In the first case the start time is later than the end time on the same day. The range is valid
// only because the times are dropped before the dates are compared.
TEST_F(Schedule, EveryDayOfTheRangeGetsItsColumns) {
  struct Case {
    const char* what;
    vb::Date first, last;
    std::size_t days;
  } cases[] = {
      {"one day, times dropped", at(day(2026, 3, 4), 15, 0), at(day(2026, 3, 4), 9, 0), 1},
      {"ten days", day(2026, 3, 2), day(2026, 3, 11), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scheduleApts({apt(at(std::floor(c.last), 9, 0), "Last day", hours(1))});
    // Separate variables, because insertSchedule changes them and the checks below compare the
    // result with the dates of the case.
    vb::Date first = c.first, last = c.last;
    ScheduleOptions o = withNotes();
    o.TargetSheetAfter = target_->ActiveSheet();
    ASSERT_TRUE(creator_.insertSchedule(first, last, o));
    EXPECT_EQ(first, std::floor(c.first));
    EXPECT_EQ(last, std::floor(c.last));
    const std::vector<double> dates = headerDates(sheet());
    ASSERT_EQ(dates.size(), c.days);
    for (std::size_t i = 0; i < dates.size(); ++i) EXPECT_EQ(dates[i], first + static_cast<double>(i));
    // No day has overlapping entries, so each day is narrowed to one column and the two counts
    // agree.
    EXPECT_EQ(sheet().Range("AptTable").ColumnsCount(), static_cast<long>(c.days));
    EXPECT_NE(excel::dumpSheet(sheet()).find("9a Last day"), std::string::npos);
    target_->Worksheets()(1).Activate();
  }
}

// Without weekends the five days left share the whole width, and the second Monday gets a separator.
TEST_F(Schedule, WithoutWeekendsTheWeekdaysShareTheWidth) {
  scheduleApts({});
  ScheduleOptions o = withNotes();
  o.dontShowWeekends = true;
  o.isLandscape = true;
  const vb::Date mon = day(2026, 3, 2);
  // Fourteen days less two weekends leave ten columns.
  ASSERT_TRUE(schedule(mon, mon + 13, o));
  excel::Worksheet s = sheet();
  const std::vector<double> dates = headerDates(s);
  ASSERT_EQ(dates.size(), 10u);
  // Counted from Monday, Saturday is 6 and Sunday 7, so a value below 6 is a weekday.
  for (double d : dates) EXPECT_LT(vb::Weekday(d, vb::vbMonday), 6) << d;
  const excel::Range grid = s.Range("AptTable");
  // About 800 points over ten columns is 80 each; the tolerance allows for Excel's rounding of
  // column widths.
  EXPECT_NEAR(grid.Columns(1).Width(), 800.0 / 10, 2.0);
  // Columns 1 to 5 hold the first week, so the next Monday is column 6. Friday's column is checked
  // as well, to show that the heavy border marks the new week and not each day.
  const excel::Range secondMonday = grid.Columns(6);
  EXPECT_EQ(vb::CLng(secondMonday.Cells(2, 1).Borders(excel::xlEdgeLeft).Weight()), creator_.getOuterBorderWeight());
  EXPECT_NE(vb::CLng(grid.Columns(5).Cells(2, 1).Borders(excel::xlEdgeLeft).Weight()), creator_.getOuterBorderWeight());
}

TEST_F(Schedule, APictureTakesTheGridsPlaceAndEveryUsedColumnIsCleared) {
  // 30 March is the 29th day of the range, so its text stands in a column beyond Z, where clearing
  // only the single-letter columns would leave it behind.
  scheduleApts({apt(at(day(2026, 3, 30), 9, 0), "Far right", hours(1))});
  ScheduleOptions o = withNotes();
  o.asPicture = true;
  const vb::Date mon = day(2026, 3, 2);
  ASSERT_TRUE(schedule(mon, mon + 29, o));  // thirty days reach past column Z
  excel::Worksheet s = sheet();
  // Exactly one shape must exist before its position is read.
  ASSERT_EQ(s.Shapes().Count(), 1);
  EXPECT_EQ(s.Shapes()(1).Left(), 20);
  EXPECT_EQ(s.Shapes()(1).Top(), 20);
  const std::string dump = excel::dumpSheet(s);
  EXPECT_EQ(dump.find("Far right"), std::string::npos) << dump.substr(0, 2000);
  EXPECT_EQ(dump.find(" = text"), std::string::npos) << dump.substr(0, 2000);
}

// A rejected range must leave the workbook as it was: no new sheet, one error in the log and the
// add-in protected again.
TEST_F(Schedule, BadRangesMakeNoSheet) {
  scheduleApts({});
  struct Case {
    const char* what;
    vb::Date first, last;
  } cases[] = {
      {"ends before it starts", day(2026, 3, 9), day(2026, 3, 2)},
      {"past the sheet's last column", day(2026, 1, 1), day(2026, 1, 1) + 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long sheets = target_->Worksheets().Count();
    const std::string before = log();
    EXPECT_FALSE(schedule(c.first, c.last));
    EXPECT_EQ(target_->Worksheets().Count(), sheets);
    const std::string added = log().substr(before.size());
    std::size_t reports = 0;
    // Each search starts one character after the last hit, so every report is counted once.
    // Exactly one is wanted, which shows that the build stopped at the first error.
    for (std::size_t at = added.find("ERR:"); at != std::string::npos; at = added.find("ERR:", at + 1)) ++reports;
    EXPECT_EQ(reports, 1u) << added;
    EXPECT_TRUE(addin_->ProtectStructure());
  }
}

// A template without its names: each step that needs one is reported, at most fifteen times, and
// the template is hidden again and the add-in protected whatever the count.
TEST_F(Schedule, ATemplateLackingItsNamesIsReportedAndHiddenAgain) {
  // The structure is unlocked only to delete the names and locked again before the build, so the
  // checks at the end see the state the builder leaves behind.
  addin_->Unprotect(kDefaultTemplatePassword);
  for (const char* n : {"WeekSchedule", "AptTable", "DailyAptTable", "StartScedDate", "TimeLookUp", "ScheduleTitle", "WeekScheduleAsPict"})
    addin_->Worksheets()("Schedule").getNames()(n).Delete();
  addin_->Protect(kDefaultTemplatePassword, true, true);
  scheduleApts({apt(at(day(2026, 3, 2), 9, 0), "Review", hours(1))});
  ScheduleOptions o = withNotes();
  o.dontShowWeekends = true;
  // The result is ignored on purpose: what counts here is the number of reports and the state of
  // the template afterwards. Dropping weekends over two weeks brings in further steps that need
  // the names.
  schedule(day(2026, 3, 2), day(2026, 3, 15), o);
  const std::string text = log();
  std::size_t reports = 0;
  for (std::size_t at = text.find("(sched)"); at != std::string::npos; at = text.find("(sched)", at + 1)) ++reports;
  EXPECT_GE(reports, 5u) << text;
  EXPECT_LE(reports, 15u) << text;
  EXPECT_TRUE(addin_->ProtectStructure());
  EXPECT_EQ(addin_->Worksheets()("Schedule").Visible(), excel::xlSheetVeryHidden);
}

// The all-day area has 20 rows at most. Row 1 is for holidays, so items 0 to 18 fit and items 19
// and 20 do not, yet the two together raise a single message.
TEST_F(Schedule, FullAllDayRowsAreToldOncePerBuilder) {
  const vb::Date mon = day(2026, 3, 2);
  std::vector<Apt> many;
  for (int i = 0; i < 21; ++i) many.push_back(apt(mon, "Item " + std::to_string(i), 1));
  scheduleApts(many);
  ASSERT_TRUE(schedule(mon, mon));
  const std::string dump = excel::dumpSheet(sheet());
  // The quotes are part of the search, so only a cell holding exactly this text matches.
  EXPECT_NE(dump.find("\"Item 18\""), std::string::npos);
  EXPECT_EQ(dump.find("\"Item 19\""), std::string::npos);  // the holiday row and 19 more
  EXPECT_EQ(messages_.size(), 1u);
  target_->Worksheets()(1).Activate();
  // The second build uses the same builder and overflows again, but the message count stays at
  // one.
  ASSERT_TRUE(schedule(mon, mon));
  EXPECT_EQ(messages_.size(), 1u);
}

// The labels are times, so the chosen display shows them as it shows the entries' times.
TEST_F(Schedule, TimeLabelsTakeTheChosenTimeDisplay) {
  struct Case {
    const char* choice;
    const char* format;  // of the label cells; none when the labels are cut to text
    const char* nineAm;  // as shown
    const char* onePm;
  } cases[] = {
      {"1p", "Ha/p_ ", "9a ", "1p "},
      {"1pm", "Ham/pm_ ", "9AM ", "1PM "},
      {"13:00", "H:MM_ ", "9:00 ", "13:00 "},
      {"1:00", nullptr, "9 ", "1 "},
  };
  set("FormInsertCalendar", "CheckAutoAdjust", "0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    set("FormCommon", "ComboTimeFormatE", c.choice);
    scheduleApts({});
    ASSERT_TRUE(schedule(day(2026, 3, 2), day(2026, 3, 2)));
    const excel::Range labels = sheet().Range("WeekSchedule").Columns(1);
    // The position of the first grid row within the label column, which is 8 am as long as the
    // grid starts at that hour. Auto-adjust is off, so no entry can move it.
    const long eightAm = sheet().Range("AptTable").Row() - labels.Row() + 1;
    // Four quarter-hour rows further is 9 am; twenty rows are five hours, which gives 1 pm.
    const excel::Range nine = labels.Cells(eightAm + 4, 1), one = labels.Cells(eightAm + 20, 1);
    EXPECT_EQ(nine.Text(), c.nineAm);
    EXPECT_EQ(one.Text(), c.onePm);
    if (c.format) {
      EXPECT_EQ(vb::CStr(nine.NumberFormat()), c.format);
      // The label is still a real time, 9 / 24 = 0.375, and only its format changes what is shown.
      EXPECT_NEAR(vb::CDbl(nine.Value2()), 9.0 / 24, 1e-9);
    } else {
      EXPECT_EQ(vb::CStr(nine.Value()), "9 ");
    }
    target_->Worksheets()(1).Activate();
  }
}

// The builder is called directly here, because the fixture's schedule() would fill in the target
// sheet.
TEST_F(Schedule, WithoutATargetSheetTheScheduleGoesToANewWorkbook) {
  scheduleApts({apt(at(day(2026, 3, 2), 9, 0), "Review", hours(1))});
  const long books = app_.Workbooks().Count();
  const long sheets = target_->Worksheets().Count();
  vb::Date first = day(2026, 3, 2), last = first;
  ScheduleOptions o = withNotes();
  const auto grid = creator_.insertSchedule(first, last, o);
  ASSERT_TRUE(grid);
  EXPECT_EQ(app_.Workbooks().Count(), books + 1);
  EXPECT_EQ(target_->Worksheets().Count(), sheets);
  // Sheet and then workbook: the addresses are compared to show that the grid lives in another
  // workbook than the target.
  EXPECT_NE(&grid->Parent().Parent(), target_);
  EXPECT_NE(excel::dumpSheet(grid->Parent()).find("9a Review"), std::string::npos);
}

TEST_F(Schedule, TheTemplateIsHiddenWhileTheSheetIsFilled) {
  // The template is hidden as soon as it is copied, so no later failure can leave it showing.
  struct SeesTheTemplate final : AptGatherer {
    excel::Workbook* addin;
    int* visible;
    SeesTheTemplate(excel::Workbook* a, int* v) : addin(a), visible(v) {}
    // The builder calls this in the middle of its work, which makes it a point from which the
    // template can be observed. It returns no entries and a maximum of 0, so the schedule stays
    // empty.
    vb::Variant readInApts_Plus_Get_RowsPer(const AptRequest&, std::int32_t& maxPerDay) override {
      maxPerDay = 0;
      *visible = addin->Worksheets()("Schedule").Visible();
      return vb::Variant();
    }
  };
  // Starts at a value other than very hidden, so the check also fails if the gatherer is never
  // called.
  int visibleWhileFilling = -1;
  SetAptGathererFactory([this, &visibleWhileFilling] { return std::make_unique<SeesTheTemplate>(addin_, &visibleWhileFilling); });
  ASSERT_TRUE(schedule(day(2026, 3, 2), day(2026, 3, 8)));
  EXPECT_EQ(visibleWhileFilling, excel::xlSheetVeryHidden);
}

TEST_F(Schedule, OvulationModeShadesTheFirstAllDayRowOfItsDays) {
  // The clock is held at 10 March, so the outcome does not depend on the day the test runs.
  vb::ScopedManualClock clock(day(2024, 3, 10));
  set("FormOvulation", "LabelLastODate", "3/1/2024");
  set("FormOvulation", "TextDuration", "28");
  set("FormOvulation", "TextDisDuration", "5");
  scheduleApts({});
  ScheduleOptions o = withNotes();
  // The mode is picked out of a string of parts separated by bars.
  o.modeStr = "x|ovulation|";
  ASSERT_TRUE(schedule(day(2024, 3, 11), day(2024, 3, 17), o));
  const excel::Range area = sheet().Range("DailyAptTable");
  // The range starts on Monday 11 March and has no entries, so each day has one column and the
  // fifth is Friday the 15th. Monday is checked next as a day that must stay without this colour.
  EXPECT_EQ(vb::CLng(area.Cells(1, 5).Interior().Color()), 16753628);  // 15 March, the ovulation day
  EXPECT_NE(vb::CLng(area.Cells(1, 1).Interior().Color()), 16753628);
}

}  // namespace
}  // namespace dayloom::test
