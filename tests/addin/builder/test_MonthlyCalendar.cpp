// Whole monthly builds on the generated add-in workbook: the finished calendar at the target cell.
#include <gtest/gtest.h>

#include "tests/addin/builder/BuilderFixture.h"

#include "addin/shared/DayloSpecific_ExcelFns_Background.h"
#include "platform/excel/Comments.h"
#include "platform/excel/Names.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"

namespace dayloom::test {
namespace {

// Each test prepares holidays, entries and options, runs a whole build at a cell of the target
// workbook, and reads the finished sheet back. In the medium and large sizes a day is two columns
// wide and each week is a band of one date row followed by its entry lines, which is where the
// expected addresses come from. The compact and small sizes use one cell a day. Besides the sheet,
// tests check what the entry source was asked for, the stored style index and the workbooks left
// open, since a build touches all of these.
vb::Date day(int y, int m, int d) { return vb::DateSerial(y, m, d); }
// Red is the lowest byte, so 0x000080 is dark red and 0x993333 is mostly blue. Captions of bank
// holidays take the first and those of other holidays the second.
constexpr long kDarkRed = 0x000080, kDarkBlue = 0x993333;

// The sheet is looked up afresh on each call, so these helpers follow whichever sheet of the
// target is active. Dates are stored as numbers, so the tests read them with CDbl rather than
// through the text helper.
class Monthly : public BuilderTest {
 protected:
  excel::Worksheet sheet() { return target_->ActiveSheet(); }
  std::string text(const char* at) { return vb::CStr(sheet().Range(at).Value2()); }
  long fontColor(const char* at) { return vb::CLng(sheet().Range(at).Font().Color()); }
};

// February 2026 begins on a Sunday and has 28 days: four week bands, three lines each.
TEST_F(Monthly, FourBandFebruaryWithHolidaysAndEntries) {
  writeHolidays("DAYLODAT.DAT", HolidayArray({holiday(day(2026, 2, 14), "Valentine's Day", false),
                                              holiday(day(2026, 2, 16), "Presidents Day", true)}));
  useApts({apt(day(2026, 2, 3) + 9.0 / 24, "Dentist", 1.0 / 24), apt(day(2026, 2, 10), "Trip", 3)}, 1);
  MonthlyCalendarOptions o;
  o.Size = 3;
  o.showHolidays = true;
  const auto calendar = build(day(2026, 2, 1), o);
  saveCalendar("february-medium");
  ASSERT_TRUE(calendar);
  // Seven days of two columns reach from B to O. Two heading rows, four bands of four rows and one
  // closing row make 19 rows, from 2 to 20.
  EXPECT_EQ(calendar->Address(), "$B$2:$O$20");
  EXPECT_EQ(target_->Names()("Dayloom_Calendar_1").RefersTo(), "=Sheet1!$B$2:$O$20");
  // The entries are asked for over exactly the days of the month.
  EXPECT_EQ(request_.first, day(2026, 2, 1));
  EXPECT_EQ(request_.last, day(2026, 2, 28));

  EXPECT_TRUE(sheet().Range("F2").MergeCells());  // the title over columns 5 to 10
  EXPECT_EQ(vb::CDbl(sheet().Range("F2").Value2()), day(2026, 2, 1));
  EXPECT_EQ(text("B2"), "");
  EXPECT_EQ(vb::CDbl(sheet().Range("B4").Value2()), day(2026, 2, 1));
  // The fourth band starts at row 4 + 3 * 4 = 16, and Saturday is the seventh pair of columns, N
  // and O.
  EXPECT_EQ(vb::CDbl(sheet().Range("N16").Value2()), day(2026, 2, 28));
  EXPECT_EQ(text("F5"), "9a Dentist");
  EXPECT_EQ(text("F9"), "Trip");
  // Tuesday to Thursday are three days of two columns each, so the merged entry runs from F to K
  // on the first line of the second band.
  EXPECT_EQ(sheet().Range("F9").MergeArea().Address(), "$F$9:$K$9");
  // A holiday's name stands in the date row, in the cell right of the date: Monday the 16th has
  // its date in D12 and its name in E12.
  EXPECT_EQ(text("E12"), "Presidents Day");
  EXPECT_EQ(fontColor("E12"), kDarkRed);
  EXPECT_EQ(text("O8"), "Valentine's Day");
  EXPECT_EQ(fontColor("O8"), kDarkBlue);
  EXPECT_EQ(text("P5"), " ");  // the column right of the calendar stops spill-over

  // The two that remain are the add-in and the target.
  EXPECT_EQ(app_.Workbooks().Count(), 2);  // the work workbook is gone
  EXPECT_TRUE(addin_->ProtectStructure());
  // This build used number 1, as the calendar's name shows, and leaves 2 stored for the next.
  EXPECT_EQ(ReadSetting(kSettingsApp, "Styles", "preventDupIndex", ""), "2");
}

// The date given is 15 February, yet both the request and the first band must start at the 1st, so
// that early holidays and entries are not lost.
TEST_F(Monthly, AMonthDateAfterTheFirstBuildsTheWholeMonth) {
  writeHolidays("DAYLODAT.DAT", HolidayArray({holiday(day(2026, 2, 2), "Groundhog Day", false)}));
  useApts({apt(day(2026, 2, 3), "Early entry", 1)}, 1);
  MonthlyCalendarOptions o;
  o.Size = 3;
  o.showHolidays = true;
  ASSERT_TRUE(build(day(2026, 2, 15), o));
  EXPECT_EQ(request_.first, day(2026, 2, 1));
  EXPECT_EQ(vb::CDbl(sheet().Range("B4").Value2()), day(2026, 2, 1));
  EXPECT_EQ(text("E4"), "Groundhog Day");
  EXPECT_EQ(text("F5"), "Early entry");
}

// Two holidays on one day: each name in its own colour, counted in characters, not bytes, so
// accented names keep their colours to the letter.
TEST_F(Monthly, TwoHolidaysOnOneDayShareTheCaptionInTheirColours) {
  // An accented letter takes two bytes but counts as one character. The cases put such names
  // first, second and in both places, because a wrong count in the first name would shift the
  // colours of everything after it.
  const std::string malvinas = "Día del Veterano y de los Caídos en Malvinas", thursday = "Jueves Santo";
  struct Case {
    std::string first;
    bool firstBank;
    std::string second;
    bool secondBank;
  } cases[] = {
      {"Presidents Day", true, "Feast", false},
      {malvinas, true, thursday, false},
      {thursday, false, malvinas, true},
      {"Añoranza", false, "Ñandú", true},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " / " + c.second);
    const std::string data = "DAYLOD" + std::to_string(++file) + ".DAT";  // a file each: read lists are kept
    writeHolidays(data, HolidayArray({holiday(day(2026, 2, 16), c.first, c.firstBank), holiday(day(2026, 2, 16), c.second, c.secondBank)}));
    set("FormCalOptions", "ComboHolidayDat", data);
    MonthlyCalendarOptions o;
    o.Size = 3;
    o.showHolidays = true;
    excel::Worksheet out = target_->Worksheets().Add();
    ASSERT_TRUE(build(day(2026, 2, 1), o));
    excel::Range caption = out.Range("E12");
    ASSERT_EQ(vb::CStr(caption.Value2()), c.first + " / " + c.second);
    // For "Añoranza / Ñandú", n is 8 and the total 16: the separator fills 9 to 11 and the second
    // name starts at n + 4 = 12. Counted in bytes the first name would be 9 long.
    const long n = vb::Len(c.first), total = vb::Len(c.first + " / " + c.second);
    auto colour = [&](long at) { return vb::CLng(caption.Characters(at, 1).Font().Color()); };
    // Checking the first and last letter of each name, and the separator between them, catches a
    // colour run that is off by one at either end.
    EXPECT_EQ(colour(1), c.firstBank ? kDarkRed : kDarkBlue);
    EXPECT_EQ(colour(n), c.firstBank ? kDarkRed : kDarkBlue);
    for (long at = n + 1; at <= n + 3; ++at) EXPECT_EQ(colour(at), kDarkBlue) << at;  // " / "
    EXPECT_EQ(colour(n + 4), c.secondBank ? kDarkRed : kDarkBlue);
    EXPECT_EQ(colour(total), c.secondBank ? kDarkRed : kDarkBlue);
  }
}

// Written as cells or pasted as a picture, the finished sheet gets its background picture.
TEST_F(Monthly, TheFinishedSheetGetsItsBackgroundInEitherOutput) {
  // Stands in for the real background service and notes the name of each sheet it is given. It
  // holds a pointer to the test's list because the factory hands ownership of the recorder away,
  // while the list must still be there to read afterwards.
  struct Recorder final : BackgroundService {
    std::vector<std::string>* sheets;
    explicit Recorder(std::vector<std::string>* s) : sheets(s) {}
    void init_ForExcel(excel::Workbook*) override {}
    void SetBackGround_toExcel(const excel::Worksheet& sheet, const std::string&) override { sheets->push_back(sheet.Name()); }
  };
  std::vector<std::string> backgrounds;
  SetBackgroundServiceFactory([&] { return std::make_unique<Recorder>(&backgrounds); });
  for (const bool picture : {false, true}) {
    SCOPED_TRACE(picture ? "picture" : "cells");
    // The list starts empty for each output, so the check below proves one call per build and not
    // merely one in total.
    backgrounds.clear();
    excel::Worksheet out = target_->Worksheets().Add();
    // The two sheets have different names so that a background put on the wrong one would be
    // noticed.
    out.setName(picture ? "As picture" : "As cells");
    MonthlyCalendarOptions o;
    o.Size = 3;
    o.asPicture = picture;
    ASSERT_TRUE(build(day(2026, 2, 1), o));
    EXPECT_EQ(backgrounds, std::vector<std::string>{out.Name()});
  }
  // The factory refers to this test's local list, so it is taken out before that list is gone.
  SetBackgroundServiceFactory({});
}

// Sizes, week starts and weekends: the block's shape, its title and the first day shown.
TEST_F(Monthly, SizesAndWeekStartsShapeTheBlock) {
  struct Case {
    std::int32_t size;
    bool monday, noWeekends;
    vb::Date month;
    const char* address;
    const char* title;      // the merged title's first cell ("" for none)
    const char* firstDay;   // where the month's first day stands
  };
  // The number of bands and lines gives each address. Size 4 has five lines a day: 2 + 4 * 6 + 1 =
  // 27 rows, ending at 28. March 2026 from Monday needs six bands, 2 + 6 * 4 + 1 = 27 rows, and
  // its 1st is a Sunday in the last pair, N. Without weekends five days of two columns end at K,
  // and five bands give 23 rows, ending at 24.
  const Case cases[] = {
      {1, false, false, day(2026, 2, 1), "$B$2:$H$8", "", "B4"},
      {2, false, false, day(2026, 2, 1), "$B$2:$H$8", "D2", "B4"},
      {4, false, false, day(2026, 2, 1), "$B$2:$O$28", "F2", "B4"},
      {3, true, false, day(2026, 3, 1), "$B$2:$O$28", "F2", "N4"},
      // Without weekends the March week of Monday 23 February shows no March day and goes.
      {3, true, true, day(2026, 3, 1), "$B$2:$K$24", "D2", "B4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size) + (c.monday ? " monday" : "") + (c.noWeekends ? " no weekends" : ""));
    // The cases share one sheet, so what the previous one wrote is cleared first.
    target_->ActiveSheet().Cells().Clear();
    MonthlyCalendarOptions o;
    o.Size = c.size;
    o.StartMonday = c.monday;
    o.excludeWeekends = c.noWeekends;
    const auto calendar = build(c.month, o);
    saveCalendar("size" + std::to_string(c.size) + (c.monday ? "-monday" : "") + (c.noWeekends ? "-no-weekends" : ""));
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->Address(), c.address);
    if (*c.title) {
      EXPECT_TRUE(sheet().Range(c.title).MergeCells());
    }
    // 1 March 2026 is a Sunday, so without weekends the first day shown is Monday the 2nd.
    const vb::Date first = c.noWeekends ? day(2026, 3, 2) : c.month;
    EXPECT_EQ(vb::CDbl(sheet().Range(c.firstDay).Value2()), first);
  }
}

// The busiest day sets the number of lines for the whole month, since all bands have the same
// height.
TEST_F(Monthly, ABusyDayAddsLinesToEveryBand) {
  std::vector<Apt> rows;
  for (int i = 0; i < 5; ++i) rows.push_back(apt(day(2026, 2, 3) + (7 + i) / 24.0, "Meeting " + std::to_string(i + 1), 0.5 / 24));
  useApts(rows, 5);
  MonthlyCalendarOptions o;
  o.Size = 3;
  const auto calendar = build(day(2026, 2, 1), o);
  ASSERT_TRUE(calendar);
  // Two heading rows, four bands of one date row and five lines, and one closing row: 27 in all.
  EXPECT_EQ(calendar->RowsCount(), 2 + 4 * 6 + 1);
  EXPECT_EQ(Shared().AptRowsPerDay, 5);
  // Column 6 is F, Tuesday's first column. The five meetings fill rows 5 to 9 in order of time,
  // from "7a" to "11a".
  for (int i = 0; i < 5; ++i) EXPECT_EQ(vb::CStr(sheet().Cells(5 + i, 6).Value2()), std::to_string(7 + i) + "a Meeting " + std::to_string(i + 1));
}

TEST_F(Monthly, CompactHolidaysColourTheDayAndBecomeItsNote) {
  writeHolidays("DAYLODAT.DAT", HolidayArray({holiday(day(2026, 2, 14), "Valentine's Day", false),
                                              holiday(day(2026, 2, 16), "Presidents Day", true)}));
  useApts({apt(day(2026, 2, 3), "Never shown", 1)}, 1);
  MonthlyCalendarOptions o;
  o.Size = 1;
  o.showHolidays = true;
  ASSERT_TRUE(build(day(2026, 2, 1), o));
  saveCalendar("february-compact");
  // One column a day and one row a week from row 4: Saturday the 14th is H5 and Monday the 16th is
  // C6.
  EXPECT_EQ(fontColor("H5"), kDarkBlue);
  // In this size a bank holiday's day is pure red, not the dark red that captions use.
  EXPECT_EQ(fontColor("C6"), 0x0000FF);
  // The note must exist before its text can be read, so a missing one ends the test here.
  ASSERT_TRUE(sheet().Range("C6").Comment());
  EXPECT_NE(sheet().Range("C6").Comment()->Text().find("Presidents Day"), std::string::npos);
  // The compact title is plain text in the block's first cell, while the medium size stores a date
  // there for its title.
  EXPECT_EQ(text("B2"), "February 2026");
}

// A small month names its holidays in the notes its block carries to the sheet.
TEST_F(Monthly, SmallHolidaysBecomeNotesOfTheirDays) {
  writeHolidays("DAYLODAT.DAT", HolidayArray({holiday(day(2027, 5, 31), "Memorial Day", true)}));
  MonthlyCalendarOptions o;
  o.Size = 2;
  o.showHolidays = true;
  ASSERT_TRUE(build(day(2027, 5, 1), o));
  // May 2027 starts on a Saturday, so the 31st falls in the sixth week, row 9, under Monday in C.
  EXPECT_EQ(vb::CDbl(sheet().Range("C9").Value2()), day(2027, 5, 31));
  ASSERT_TRUE(sheet().Range("C9").Comment());
  EXPECT_NE(sheet().Range("C9").Comment()->Text().find("Memorial Day"), std::string::npos);
  // The count shows that no other day got a note and that the holiday was not noted twice.
  EXPECT_EQ(sheet().Comments().Count(), 1);
}

TEST_F(Monthly, DaysAfterTheMonthAreBlankedWithANotesBox) {
  MonthlyCalendarOptions o;
  o.Size = 3;
  ASSERT_TRUE(build(day(2026, 4, 1), o));  // April 2026 ends on a Thursday
  // Band 5 (rows 20 to 23): Friday and Saturday are blanked; Friday's first cell reads "Notes:".
  EXPECT_EQ(text("L20"), "Notes:");
  // The line below the heading holds a single space rather than nothing, unlike Saturday's date
  // cell, which is empty.
  EXPECT_EQ(text("L21"), " ");
  EXPECT_EQ(text("N20"), "");
  // M20 is the second cell of Friday's date row, so the blank style covers the day's full width.
  EXPECT_EQ(vb::CStr(sheet().Range("M20").Style().Name()), "Dayloom_BlankCells_1");
}

TEST_F(Monthly, BatchBuildsShareOneWorkWorkbookAndOneStyleIndex) {
  useApts({}, 0);
  // Batch mode must be on before the first build; it keeps the work workbook open from one build
  // to the next and passes the range to the entry source.
  creator_.BatchModeSet(true, day(2026, 1, 1), day(2026, 2, 28));
  MonthlyCalendarOptions o;
  o.Size = 3;
  ASSERT_TRUE(build(day(2026, 1, 1), o, "B2"));
  // January ends well above row 40, so the two calendars do not overlap on the sheet.
  ASSERT_TRUE(build(day(2026, 2, 1), o, "B40"));
  ASSERT_NE(creator_.buildWorkbook(), nullptr);
  EXPECT_EQ(creator_.buildWorkbook()->Worksheets().Count(), 3);
  EXPECT_TRUE(request_.batchMode);
  EXPECT_EQ(request_.batchEnd, day(2026, 2, 28));
  // Two builds have moved the style index on by only one, while the calendars themselves are still
  // named separately, as the next check shows.
  EXPECT_EQ(ReadSetting(kSettingsApp, "Styles", "preventDupIndex", ""), "2");
  EXPECT_NO_THROW((void)target_->Names()("Dayloom_Calendar_2"));
  // Ending the batch closes the shared work workbook, which leaves the add-in and the target open.
  creator_.BatchModeSet(false, 0, 0);
  EXPECT_EQ(creator_.buildWorkbook(), nullptr);
  EXPECT_EQ(app_.Workbooks().Count(), 2);
}

TEST_F(Monthly, AnAddinWithoutTheTemplateGivesNothingAndLogsTheSteps) {
  excel::Workbook& bare = app_.Workbooks().Add();
  XLCalendarCreator creator;
  creator.init(bare);
  // Adding the bare workbook made it the active one, so the target is activated again before the
  // build.
  target_->Activate();
  MonthlyCalendarOptions o;
  o.Size = 3;
  excel::Range topLeft = target_->ActiveSheet().Range("B2");
  // The failure comes back as an empty result, not as an exception, and the caller's target cell
  // stays where it was.
  EXPECT_FALSE(creator.insertMonthlyCalendar(topLeft, day(2026, 2, 1), o));
  EXPECT_NE(log().find("insertMonthlyCalendar"), std::string::npos);
  EXPECT_EQ(topLeft.Address(), "$B$2");
  // The index has moved on although nothing was built, so a failed build uses up its number too.
  EXPECT_EQ(ReadSetting(kSettingsApp, "Styles", "preventDupIndex", ""), "2");
}

// March 2024 begins on a Friday: 1 March is block column 11 of the first band (target column L).
TEST_F(Monthly, OvulationModeShadesTheDayRowsOfFlowAndFertileDays) {
  // The current date is held at 10 March 2024, so the result does not depend on the day the test
  // is run.
  vb::ScopedManualClock clock(day(2024, 3, 10));
  set("FormOvulation", "LabelLastODate", "3/1/2024");
  set("FormOvulation", "TextDuration", "28");
  set("FormOvulation", "TextDisDuration", "5");
  MonthlyCalendarOptions o;
  o.Size = 3;
  o.Mode = "|OVULATION|";
  ASSERT_TRUE(build(day(2024, 3, 1), o));
  EXPECT_EQ(vb::CDbl(sheet().Range("L4").Value2()), day(2024, 3, 1));
  // L4 and M4 are the two cells of Friday the 1st, and the shade must cover both.
  EXPECT_EQ(vb::CLng(sheet().Range("L4").Interior().Color()), 10859493);  // first flow day
  EXPECT_EQ(vb::CLng(sheet().Range("M4").Interior().Color()), 10859493);
  // 15 March is 14 days after the start and again a Friday, two bands lower: 4 + 2 * 4 = row 12.
  EXPECT_EQ(vb::CDbl(sheet().Range("L12").Value2()), day(2024, 3, 15));
  EXPECT_EQ(vb::CLng(sheet().Range("L12").Interior().Color()), 16753628);  // the ovulation day
  EXPECT_EQ(vb::CLng(sheet().Range("L13").Interior().Color()), 0xFFFFFF);  // its lines stay white
}

TEST_F(Monthly, OutlookRaisesTheSizeAndWeekendsForceMonday) {
  useApts({}, 0);
  MonthlyCalendarOptions o;
  o.Size = 1;
  o.getOutlook = true;
  o.excludeWeekends = true;
  ASSERT_TRUE(build(day(2026, 2, 1), o));
  // The build changes the caller's own options: Outlook entries raise size 1 to 3, and leaving out
  // weekends turns the Monday start on. A caller that reuses the options for another build starts
  // from these values.
  EXPECT_EQ(o.Size, 3);
  EXPECT_TRUE(o.StartMonday);
  EXPECT_TRUE(request_.outlook);
}

}  // namespace
}  // namespace dayloom::test
