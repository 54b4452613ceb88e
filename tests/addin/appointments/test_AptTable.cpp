/*
 * Checks the steps that turn appointment tables into the sorted entries of a date range: merge,
 * text filter, split by day, sort and cut, and the count of entries per day. Tables are built with
 * apts and read back through subjects, cell and rowCount. QuickSort and
 * RemoveOutOfRange_FromAptArray change the table they are given, while the merge, the filter and
 * the split return a new one. The later tests run the steps in that order and require
 * gatherAptTables to give the same cells in one pass, also from sources that aptSourceForRange has
 * cut beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "addin/appointments/AptTable.h"
#include "addin/shared/Globals_AptTable.h"
#include "platform/vb/Strings.h"
#include "tests/addin/appointments/AppointmentTestSupport.h"

namespace dayloom::test {
namespace {

using V = vb::Variant;

class AptTable : public AppointmentTest {};

// When one side is unfilled the other comes back whole, undated rows included. With two filled
// sides a row needs a readable start: "a-undated" and "b-empty" go, while the text "3/2/2027"
// counts as a date and stays.
TEST_F(AptTable, MergeKeepsOneSideWholeAndDropsUndatedRowsOfTwo) {
  const V a = apts({{dt(2027, 3, 1), V("a1")}, {V(""), V("a-undated")}, {V("3/2/2027"), V("a-text-date")}});
  const V b = apts({{V(), V("b-empty")}, {dt(2027, 2, 1), V("b1")}});
  EXPECT_EQ(subjects(MergeDataArray(a, V())), (std::vector<std::string>{"a1", "a-undated", "a-text-date"}));
  EXPECT_EQ(subjects(MergeDataArray(vb::Variant(vb::Array(0, 0, 1, 13)), b)), (std::vector<std::string>{"b-empty", "b1"}));
  EXPECT_TRUE(MergeDataArray(V(), V()).isEmpty());
  const V merged = MergeDataArray(a, b);
  EXPECT_EQ(subjects(merged), (std::vector<std::string>{"a1", "a-text-date", "b1"}));  // first's rows first, unsorted
  EXPECT_EQ(merged.array().UBound(2), 13);
}

// The upper row bound decides, not the number of rows: bounds 0 to 0 hold one row and are still
// unfilled, 0 to 1 are filled. Values that are no array give false instead of an error.
TEST_F(AptTable, FilledMeansALastRowOfAtLeastOne) {
  EXPECT_FALSE(IsFilledArray(V()));
  EXPECT_FALSE(IsFilledArray(V("text")));
  EXPECT_FALSE(IsFilledArray(V(vb::Array(0, 0, 1, 13))));
  EXPECT_TRUE(IsFilledArray(V(vb::Array(0, 1, 1, 13))));
}

TEST_F(AptTable, TextFilterLooksAtFourColumnsIgnoringCase) {
  // Columns: start, subject, location, source, length, description, key, ..., 9 calendar, 10 extra data.
  const V table = apts({
      {dt(2027, 3, 1), V("Lunch"), V(), V(1), V(0), V(), V("k1")},
      {dt(2027, 3, 1), V("x"), V("LUNCH room")},
      {dt(2027, 3, 1), V("x"), V(), V(), V(), V("a business lunch")},
      {dt(2027, 3, 1), V("x"), V(), V(), V(), V(), V(), V(), V(), V("cat|lunch")},
      {dt(2027, 3, 1), V("x"), V(), V("lunch"), V(), V(), V(), V(), V("Lunch calendar")},
      {dt(2027, 3, 1), V("ÉTÉ lunch")},
  });
  // The searched columns are 2, 3, 6 and 10. The fifth row has the word only in its source and
  // calendar, columns 4 and 9, so 5 of the 6 rows stay.
  const V lunch = applyTextFilter(table, "lunch");
  EXPECT_EQ(rowCount(lunch), 5);
  EXPECT_EQ(lunch.array().LBound(1), 0);  // rows were dropped: the shrunk form
  // Once rows are dropped the kept ones lose their key: the first row had "k1" in column 7 and now
  // has an empty text.
  for (long r = 1; r <= 5; ++r) EXPECT_EQ(cell(lunch, r, 7), V(std::string())) << r;
  EXPECT_EQ(subjects(applyTextFilter(table, "été")), (std::vector<std::string>{"ÉTÉ lunch"}));

  const V all = applyTextFilter(table, "");  // every row matches: column 7 intact
  ASSERT_EQ(rowCount(all), 6);
  EXPECT_EQ(cell(all, 1, 7), V("k1"));

  const V words = apts({{dt(2027, 3, 1), V("Weekly team meeting")}, {dt(2027, 3, 1), V("team: weekly meeting")}, {dt(2027, 3, 1), V("10 am")}});
  // The filter is one phrase and not a set of words: "team: weekly meeting" holds both words but
  // not side by side.
  EXPECT_EQ(subjects(applyTextFilter(words, "team meeting")), (std::vector<std::string>{"Weekly team meeting"}));
  // Blanks in the filter count: " 10" is not found in "10 am", which starts with the digits.
  EXPECT_FALSE(IsFilledArray(applyTextFilter(words, " 10")));
}

TEST_F(AptTable, SplitGivesOnePieceADay) {
  struct Case {
    const char* what;
    vb::Date start;
    double length;
    std::vector<std::pair<vb::Date, double>> pieces;  // start and length of each row
  };
  // Lengths are in days, so this is one hour.
  const double h = 1.0 / 24;
  // An end exactly at midnight opens no further day: 22:00 plus 2 hours stays one row, while 22:00
  // plus 4 hours gives 2 hours on each side of midnight. A whole last day is stored as length 0,
  // so three days from midnight become 1, 1 and 0. Zero and negative lengths pass through
  // unchanged.
  const Case cases[] = {
      {"same day", at(2027, 3, 1, 10), 8 * h, {{at(2027, 3, 1, 10), 8 * h}}},
      {"ends at midnight", at(2027, 3, 1, 22), 2 * h, {{at(2027, 3, 1, 22), 2 * h}}},
      {"over midnight", at(2027, 3, 1, 22), 4 * h, {{at(2027, 3, 1, 22), 2 * h}, {at(2027, 3, 2), 2 * h}}},
      {"three whole days", at(2027, 3, 1), 3, {{at(2027, 3, 1), 1}, {at(2027, 3, 2), 1}, {at(2027, 3, 3), 0}}},
      {"end in the first minute", at(2027, 3, 1, 10), 14 * h + 1 + 30.0 / 86400,
       {{at(2027, 3, 1, 10), 14 * h}, {at(2027, 3, 2), 30.0 / 86400}}},
      {"zero length", at(2027, 3, 1, 10), 0, {{at(2027, 3, 1, 10), 0}}},
      {"negative length", at(2027, 3, 1, 10), -2, {{at(2027, 3, 1, 10), -2}}},
  };
  for (const Case& c : cases) {
    const V out = SeperateMultiDayEvents(apts({{V::date(c.start), V("s"), V("loc"), V(3), V(c.length), V("d"), V("key")}}));
    // This has to stop the test on a mismatch, because the loop below uses the row number as an
    // index into pieces.
    ASSERT_EQ(rowCount(out), static_cast<long>(c.pieces.size())) << c.what;
    for (long r = 1; r <= rowCount(out); ++r) {
      const auto& [start, length] = c.pieces[static_cast<std::size_t>(r - 1)];
      // Fractions such as 1/24 are not exact in binary, so times are compared within 1e-9 of a
      // day, about 0.09 milliseconds.
      EXPECT_NEAR(vb::CDate(cell(out, r, 1)), start, 1e-9) << c.what << " row " << r;
      EXPECT_NEAR(vb::CDbl(cell(out, r, 5)), length, 1e-9) << c.what << " row " << r;
      EXPECT_EQ(cell(out, r, 3), V("loc")) << c.what;
      // An entry that was split has 1 in column 7 of its pieces in place of the key; an entry left
      // in one piece keeps its key.
      EXPECT_EQ(cell(out, r, 7), c.pieces.size() > 1 ? V(1) : V("key")) << c.what;
    }
  }
}

TEST_F(AptTable, SplitMakesOnlyTheDaysTheCutKeeps) {
  // An entry spanning three centuries within a one-month range.
  const V table = apts({{dt(1900, 1, 1, 10), V("long"), V(), V(26), V(at(2200, 1, 1) - at(1900, 1, 1, 10))}});
  // Without the two range dates this entry would be cut into more than 109,000 daily rows. With
  // them the days between its start and the eve of the range are skipped.
  const V out = SeperateMultiDayEvents(table, at(2027, 3, 1), at(2027, 3, 31));
  // The first piece, 28 February (ending at the range's first midnight) and the 31 days of March.
  ASSERT_EQ(rowCount(out), 33);
  // Row 1 is the piece of the start day in 1900, so row 2 is the first one near the range.
  EXPECT_EQ(vb::CDate(cell(out, 2, 1)), at(2027, 2, 28));
  EXPECT_EQ(vb::CDate(cell(out, 33, 1)), at(2027, 3, 31));
  // The entry goes on after 31 March, so this row is a full day of length 1 and not the 0 that
  // marks a whole last day.
  EXPECT_EQ(vb::CDbl(cell(out, 33, 5)), 1.0);
}

// A failure in one row gives up the whole table: the caller gets Empty instead of the rows split
// so far, and the log names the function.
TEST_F(AptTable, AFailedSplitIsReportedAndGivesNothing) {
  const V out = SeperateMultiDayEvents(apts({{dt(2027, 3, 1), V("a"), V(), V(), V(std::string())}}));
  EXPECT_TRUE(out.isEmpty());
  EXPECT_NE(log().find(" SeperateMultiDayEvents"), std::string::npos) << log();
}

// Subjects with the same start compare by character code, so capitals come before small letters:
// "Zulu" (Z is 90) stands ahead of "alpha" (a is 97).
TEST_F(AptTable, SortByStartThenSubjectCodeByCode) {
  V table = apts({{dt(2027, 3, 2), V("b")},
                  {dt(2027, 3, 1, 9), V("alpha")},
                  {dt(2027, 3, 1, 9), V("Zulu")},
                  {dt(2027, 3, 1, 9), V("Beta")},
                  {dt(2027, 3, 1), V("early")}});
  QuickSort(table);
  EXPECT_EQ(subjects(table), (std::vector<std::string>{"early", "Beta", "Zulu", "alpha", "b"}));
  V sorted = table;
  // Sorting a table that is already in order must leave every cell as it was.
  QuickSort(sorted);
  EXPECT_EQ(sorted, table);
  V one = apts({{dt(2027, 3, 1), V("only")}});
  QuickSort(one);
  EXPECT_EQ(subjects(one), (std::vector<std::string>{"only"}));
}

TEST_F(AptTable, SortWithinBoundsLeavesTheOtherRows) {
  V table = apts({{dt(2027, 3, 9), V("1")}, {dt(2027, 3, 8), V("2")}, {dt(2027, 3, 7), V("3")},
                  {dt(2027, 3, 6), V("4")}, {dt(2027, 3, 5), V("5")}, {dt(2027, 3, 4), V("6")}});
  // Both bounds are included: rows 3 to 5 start on 7, 6 and 5 March and are reversed, while rows
  // 1, 2 and 6 stay in place although they are out of order too.
  QuickSort(table, 3, 5);
  EXPECT_EQ(subjects(table), (std::vector<std::string>{"1", "2", "5", "4", "3", "6"}));
}

TEST_F(AptTable, AnUnreadableStartSortsLastAndIsReportedOnce) {
  V table = apts({{V("not a date"), V("bad1")}, {dt(2027, 3, 2), V("b")}, {V(std::string()), V("bad2")}, {dt(2027, 3, 1), V("a")}});
  QuickSort(table);
  const auto s = subjects(table);
  // Just the two readable rows are compared, so the order of the unreadable ones among themselves
  // is left open.
  EXPECT_EQ(std::vector<std::string>(s.begin(), s.begin() + 2), (std::vector<std::string>{"a", "b"}));
  const std::string text = log();
  const auto first = text.find("QuickSort_A_Before_B err: ");
  ASSERT_NE(first, std::string::npos) << text;
  // A sort may compare an unreadable row many times; one report for the whole sort keeps the log
  // from filling up.
  EXPECT_EQ(text.find("QuickSort_A_Before_B err: ", first + 1), std::string::npos);

  // Sorting a value that is no table is reported under QuickSort's own name and leaves the value
  // Empty; nothing is thrown to the caller.
  V none;
  QuickSort(none);
  EXPECT_NE(log().find("QuickSort err: "), std::string::npos);
  EXPECT_TRUE(none.isEmpty());
}

TEST_F(AptTable, TypedSortMatchesTheVariantOrder) {
  const V table = apts({{dt(2027, 3, 1, 9), V("alpha"), V(), V(), V(0.5)}, {dt(2027, 3, 1, 9), V("Zulu")}, {dt(2027, 2, 1), V("first")}});
  AptArray typed = AptArray::fromVariant(table);
  QuickSort(typed);
  V sorted = table;
  QuickSort(sorted);
  // The expected table also passes through AptArray, so a difference made by the conversion alone
  // is not taken for a difference in order.
  EXPECT_EQ(typed.toVariant(), AptArray::fromVariant(sorted).toVariant());
  // The February row comes first, then "Zulu", then "alpha". The duration 0.5 checks that the
  // whole row moved and not just its start and subject.
  EXPECT_EQ(typed(3).subject, "alpha");
  EXPECT_EQ(typed(3).duration, 0.5);
  EXPECT_TRUE(AptArray::fromVariant(V(vb::Array(0, 0, 1, 13))).empty());
}

TEST_F(AptTable, TheCutKeepsRowsTouchingTheRange) {
  struct Case {
    const char* what;
    V table;
    std::vector<std::string> kept;
  };
  // The range is 4 to 10 March. An entry counts by its end as well as its start: 40 days from 1
  // March reach into April, and one day from 3 March ends at the first midnight of the range,
  // which is enough to stay. The rows of each table are listed in order of their starts.
  const Case cases[] = {
      {"starts 1, 5, 20 March", apts({{dt(2027, 3, 1), V("1"), V(), V(), V(0)}, {dt(2027, 3, 5), V("5"), V(), V(), V(0)},
                                      {dt(2027, 3, 20), V("20"), V(), V(), V(0)}}), {"5"}},
      {"a long entry reaching in, a short one wholly before", apts({{dt(2027, 3, 1), V("long"), V(), V(), V(40)},
                                                                    {dt(2027, 3, 2), V("short"), V(), V(), V(0)},
                                                                    {dt(2027, 3, 20), V("20"), V(), V(), V(0)}}),
       {"long"}},
      {"a note the day before ends on the first day", apts({{dt(2027, 3, 3), V("note"), V(), V(25), V(1)}}), {"note"}},
      {"nothing in range", apts({{dt(2027, 3, 1), V("1"), V(), V(), V(0)}}), {}},
  };
  for (const Case& c : cases) {
    // The cut works in place and the cases are const, so it gets a copy.
    V table = c.table;
    RemoveOutOfRange_FromAptArray(table, at(2027, 3, 4), at(2027, 3, 10));
    EXPECT_EQ(subjects(table), c.kept) << c.what;
    if (c.kept.empty()) {
      // When no row is left the table becomes Empty, not an array without rows.
      EXPECT_TRUE(table.isEmpty()) << c.what;
    }
  }
}

// The result is the highest number of entries on any one day of the range, not a total: three
// entries on 5 May and one on 6 May give 3.
TEST_F(AptTable, EntriesPerDay) {
  struct Case {
    const char* what;
    V table;
    int expected;
  };
  const double h = 1.0 / 24;
  // A whole day ends before the next one begins, whether stored as 0 or 1, so three such days in a
  // row give 1. A timed entry counts on the day it ends, even at midnight: 22:00 plus 2 hours on 5
  // May meets the entry of 6 May and gives 2. An entry that began in April is counted from 1 May
  // on.
  const Case cases[] = {
      {"none", V(), 0},
      {"three on one day, one on the next",
       apts({{dt(2027, 5, 5, 9), V("a"), V(), V(), V(h)}, {dt(2027, 5, 5, 10), V("b"), V(), V(), V(h)},
             {dt(2027, 5, 5), V("c"), V(), V(), V(0)}, {dt(2027, 5, 6), V("d"), V(), V(), V(0)}}), 3},
      {"three whole days overlap one on each", apts({{dt(2027, 5, 5), V("a"), V(), V(), V(3)}, {dt(2027, 5, 7), V("b"), V(), V(), V(1)},
                                                     {dt(2027, 5, 8), V("c"), V(), V(), V(0)}}), 2},
      {"one whole day stored as 0 and as 1", apts({{dt(2027, 5, 5), V("a"), V(), V(), V(0)}, {dt(2027, 5, 6), V("b"), V(), V(), V(1)},
                                                   {dt(2027, 5, 7), V("c"), V(), V(), V(0)}}), 1},
      {"22:00 to midnight counts on both days", apts({{dt(2027, 5, 5, 22), V("a"), V(), V(), V(2 * h)}, {dt(2027, 5, 6, 9), V("b"), V(), V(), V(h)}}), 2},
      {"23:59:30 with one day is date-only", apts({{dt(2027, 5, 5, 23, 59, 30), V("a"), V(), V(), V(1)}, {dt(2027, 5, 6, 9), V("b"), V(), V(), V(h)}}), 1},
      {"noon with one day reaches the next", apts({{dt(2027, 5, 5, 12), V("a"), V(), V(), V(1)}, {dt(2027, 5, 6, 9), V("b"), V(), V(), V(h)}}), 2},
      {"clamped to the range", apts({{dt(2027, 4, 1), V("a"), V(), V(), V(400)}, {dt(2027, 5, 1), V("b"), V(), V(), V(0)}}), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(maxEntriesPerDay(c.table, at(2027, 5, 1), at(2027, 5, 31)), c.expected) << c.what;
}

TEST_F(AptTable, OnePassGatheringEqualsTheStepsOneAfterAnother) {
  const double h = 1.0 / 24;
  // The rows cover a split over two midnights, a start given as text, a row without a date, a long
  // entry reaching into the range and one wholly before it.
  const V first = apts({{dt(2027, 3, 3, 22), V("Trip"), V("Airport"), V(1), V(30 * h), V(), V("k")},
                        {V("3/5/2027"), V("Text date"), V(), V(1), V(h)},
                        {V(std::string()), V("Undated")},
                        {dt(2027, 2, 20), V("Long"), V(), V(1), V(20.0)},
                        {dt(2027, 2, 1), V("Before"), V(), V(1), V(0)}});
  const V second = apts({{dt(2027, 3, 5), V("alpha"), V("Airport"), V(26), V(0)}, {dt(2027, 3, 5), V("Zulu"), V(), V(26), V(1)},
                         {dt(2027, 3, 31, 23), V("Late"), V("Airport"), V(26), V(3 * h)}});
  for (const bool split : {false, true})
    for (const std::string filter : {"", "  ", "AIRPORT", "none at all"}) {
      V steps = MergeDataArray(first, second);
      // applyTextFilter takes blanks literally, so a filter of blanks has to be skipped here to
      // mean no filter.
      if (IsFilledArray(steps) && !vb::Trim(filter).empty()) steps = applyTextFilter(steps, filter);
      if (IsFilledArray(steps) && split) steps = SeperateMultiDayEvents(steps);
      // QuickSort logs an error for an unfilled value, and a filter without a match leaves one.
      if (IsFilledArray(steps)) {
        QuickSort(steps);
        RemoveOutOfRange_FromAptArray(steps, at(2027, 3, 4), at(2027, 3, 31));
      }
      // The Empty sources at both ends must make no difference to the result.
      const V onePass = gatherAptTables({V(), first, second, V()}, filter, split, at(2027, 3, 4), at(2027, 3, 31));
      const std::string what = std::string(split ? "split, " : "") + "filter '" + filter + "'";
      // The row counts must agree before cells are read, or the loop would ask onePass for rows it
      // does not have.
      ASSERT_EQ(rowCount(onePass), rowCount(steps)) << what;
      for (long r = 1; r <= rowCount(steps); ++r)
        for (long c = 1; c <= 13; ++c) EXPECT_EQ(cell(onePass, r, c), cell(steps, r, c)) << what << " row " << r << " column " << c;
    }
  // One filled source keeps its undated rows through the merge; the cut then drops them.
  EXPECT_EQ(subjects(gatherAptTables({first}, "", false, at(2027, 3, 4), at(2027, 3, 31))),
            (std::vector<std::string>{"Long", "Trip", "Text date"}));
}

}  // namespace
}  // namespace dayloom::test

namespace dayloom::test {
namespace {

// Builds a typed row with a start, a subject, a length in days and source 1; a start that is not a
// number is allowed.
AptRow aptRow(vb::Date start, const std::string& subject, double days) {
  AptRow a;
  a.start = start;
  a.subject = subject;
  a.duration = days;
  a.source = V(1);
  return a;
}

TEST_F(AptTable, ASourceCutToTheRangeGathersAsTheWholeSource) {
  const double h = 1.0 / 24;
  // Five of these eight rows touch March. The first runs from 22:00 on 28 February to 02:00 on 1
  // March, and "Long" runs from 1 February to 13 March. The two "Same" rows differ in length
  // alone, so a swap would show.
  AptArray year;
  for (const AptRow& a : {aptRow(at(2027, 2, 28) + 22 * h, "Over the month's start", 4 * h), aptRow(at(2027, 1, 10), "January", 0),
                          aptRow(at(2027, 3, 5), "Same", 0), aptRow(at(2027, 3, 5), "Same", 1), aptRow(at(2027, 2, 1), "Long", 40),
                          aptRow(at(2027, 4, 1), "April", 0), aptRow(std::nan(""), "Not a date", 0), aptRow(at(2027, 3, 31) + 23 * h, "Last", h)})
    year.add(a);
  AptArray outside;
  outside.add(aptRow(at(2027, 1, 2), "January only", 0));
  const V undatedNote = apts({{V(std::string()), V("Undated note")}, {dt(2027, 3, 9), V("Note")}});
  struct Case {
    const char* what;
    // The case refers to the table without copying it, so year and outside must outlive the cases.
    const AptArray& rows;
    V other;
  };
  const Case cases[] = {{"alone", year, V()}, {"with notes", year, undatedNote}, {"all rows outside, with notes", outside, undatedNote},
                        {"all rows outside, alone", outside, V()}};
  for (const Case& c : cases) {
    // The log grows through all cases, so its size is noted first and just the text added after it
    // is compared.
    const std::size_t logBefore = log().size();
    const V whole = gatherAptTables({c.rows.toVariant(), c.other}, "", false, at(2027, 3, 1), at(2027, 3, 31));
    const std::string reported = log().substr(logBefore);
    for (const std::size_t room : {std::size_t{0}, std::size_t{100}}) {  // in table order, and sorted ahead
      const V cut = aptSourceForRange(c.rows, at(2027, 3, 1), at(2027, 3, 31), room);
      // A table of several rows must shrink: year has 8, so at most 7 may come back. For a table
      // of one row the limit is 2, which allows the row to stay although it lies outside the
      // range.
      EXPECT_LT(rowCount(cut), c.rows.count() + (c.rows.count() == 1)) << c.what;
      const std::size_t logBetween = log().size();
      const V gathered = gatherAptTables({cut, c.other}, "", false, at(2027, 3, 1), at(2027, 3, 31));
      EXPECT_EQ(log().substr(logBetween).empty(), reported.empty()) << c.what;  // the same reports, at most their times differ
      ASSERT_EQ(rowCount(gathered), rowCount(whole)) << c.what;
      for (long r = 1; r <= rowCount(whole); ++r)
        for (long col = 1; col <= 13; ++col)
          EXPECT_EQ(cell(gathered, r, col), cell(whole, r, col)) << c.what << " room " << room << " row " << r;
    }
  }
  // Sorted only when every kept row fits the room: a cut to the room keeps the first rows of the table.
  const std::vector<std::string> tableOrder{"Over the month's start", "Same", "Same", "Long", "Last"};
  EXPECT_EQ(subjects(aptSourceForRange(year, at(2027, 3, 1), at(2027, 3, 31))), tableOrder);
  // Five rows are kept, so a room of 4 is one too small and the table order stays; a room of 5 is
  // just enough for sorting.
  EXPECT_EQ(subjects(aptSourceForRange(year, at(2027, 3, 1), at(2027, 3, 31), 4)), tableOrder);
  const V sorted = aptSourceForRange(year, at(2027, 3, 1), at(2027, 3, 31), 5);
  EXPECT_EQ(subjects(sorted), (std::vector<std::string>{"Long", "Over the month's start", "Same", "Same", "Last"}));
  EXPECT_EQ(cell(sorted, 3, 5), V(0.0));  // the two "Same" keep their table order
  EXPECT_EQ(cell(sorted, 4, 5), V(1.0));
  // A source without rows gives Empty, which gatherAptTables accepts among its sources.
  EXPECT_TRUE(aptSourceForRange(AptArray(), at(2027, 3, 1), at(2027, 3, 31)).isEmpty());
}

}  // namespace
}  // namespace dayloom::test
