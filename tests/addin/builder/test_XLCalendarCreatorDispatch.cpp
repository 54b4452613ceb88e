// The builder as the add-in's macros call it: by name, with Excel objects, by-reference changes seen.
#include <gtest/gtest.h>

#include "addin/builder/XLCalendarCreatorDispatch.h"
#include "tests/addin/builder/BuilderFixture.h"

#include "addin/builder/TemplatePassword.h"
#include "platform/excel/ObjectViews.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"

namespace dayloom::test {
namespace {

using Dispatch = BuilderTest;

// Drives the calendar builder by member name through its dispatch object, with Variants that wrap
// the fixture's workbooks, sheets and ranges. Tests that build call init with the add-in workbook
// first, then hand invoke an argument vector and check both the returned range and the vector
// itself, whose elements the builder rewrites in place. Where no change has to be read back they
// use call with a temporary list. The other tests check the member list, the shading property and
// the type errors.
TEST_F(Dispatch, AMacroBuildsAMonthAndSeesTheChangedArguments) {
  auto object = std::make_shared<XLCalendarCreatorDispatch>();
  object->call("init", {excel::workbookObject(*addin_)});
  EXPECT_EQ(vb::CStr(object->call("getConstant", {vb::Variant(std::string("LARGE_MOTHLY_CAL_ROWS_PER_WEEK"))})), "5");

  std::vector<vb::Variant> args{excel::rangeObject(target_->ActiveSheet().Range("B2")),
                                vb::Variant::date(vb::DateSerial(2026, 2, 1)),
                                vb::Variant(false),
                                vb::Variant(1),
                                vb::Variant(true)};  // no weekends: Monday start, forced
  const vb::Variant result = object->invoke("insertMonthlyCalendar", com::CallType::Method, args);
  EXPECT_TRUE(vb::CBool(args[2]));
  EXPECT_EQ(vb::CLng(args[3]), 1);
  EXPECT_EQ(excel::rangeOf(args[0])->Address(), "$B$2:$F$9");
  ASSERT_TRUE(excel::rangeOf(result));
  EXPECT_EQ(excel::rangeOf(result)->Address(), "$B$2:$F$9");
}

TEST_F(Dispatch, AMacroBuildsWeeksAndSeesTheMovedStart) {
  auto object = std::make_shared<XLCalendarCreatorDispatch>();
  object->call("init", {excel::workbookObject(*addin_)});
  std::vector<vb::Variant> args{excel::rangeObject(target_->ActiveSheet().Range("B2")),
                                vb::Variant::date(vb::DateSerial(2026, 2, 18)), vb::Variant(3), vb::Variant(true)};
  // The vector must be a named variable, since the moved start is read from it afterwards.
  // Wednesday 18 February goes back to Monday the 16th because the last argument asks for a Monday
  // start.
  const vb::Variant result = object->invoke("insertWeeksCalendar", com::CallType::Method, args);
  EXPECT_EQ(vb::CDbl(args[1]), vb::DateSerial(2026, 2, 16));
  ASSERT_TRUE(excel::rangeOf(result));
  // Columns B to P are one for the month labels and two for each of seven days. Rows 2 to 12 are a
  // heading, three weeks of three rows and a closing row: 1 + 9 + 1 = 11.
  EXPECT_EQ(excel::rangeOf(result)->Address(), "$B$2:$P$12");
}

TEST_F(Dispatch, AMacroBuildsAnAgendaAndATableAfterItsSheet) {
  auto object = std::make_shared<XLCalendarCreatorDispatch>();
  object->call("init", {excel::workbookObject(*addin_)});
  // The same sheet serves as the anchor for both builds, so the table lands directly after it.
  const vb::Variant after = excel::sheetObject(target_->ActiveSheet());
  std::vector<vb::Variant> agenda{vb::Variant::date(vb::DateSerial(2026, 3, 2)), vb::Variant::date(vb::DateSerial(2026, 3, 6)),
                                  after, vb::Variant(false), vb::Variant(true)};
  const vb::Variant printArea = object->invoke("insertAgenda", com::CallType::Method, agenda);
  ASSERT_TRUE(excel::rangeOf(printArea));
  EXPECT_EQ(excel::rangeOf(printArea)->Parent().Name(), "Agenda Mar 2 - Mar 6");
  EXPECT_TRUE(vb::CBool(agenda[3]));  // no weekends: Monday start
  std::vector<vb::Variant> table{vb::Variant::date(vb::DateSerial(2026, 3, 2)), vb::Variant::date(vb::DateSerial(2026, 3, 2)),
                                 after};
  const vb::Variant tableArea = object->invoke("insertTable", com::CallType::Method, table);
  ASSERT_TRUE(excel::rangeOf(tableArea));
  EXPECT_EQ(excel::rangeOf(tableArea)->Parent().Name(), "Table Mar 2");
  // Index 2 shows that the table went between the anchor sheet and the agenda built before it.
  EXPECT_EQ(excel::rangeOf(tableArea)->Parent().Index(), 2);
  // The third argument must be a sheet; a number there has to end in a type mismatch.
  std::vector<vb::Variant> wrong{vb::Variant::date(0), vb::Variant::date(0), vb::Variant(1)};
  EXPECT_EQ(vb::errorNumberOf([&] { object->invoke("insertTable", com::CallType::Method, wrong); }), vb::err::TypeMismatch);
}

TEST_F(Dispatch, AMacroBuildsBothSchedulesAndSeesTheWholeDays) {
  auto object = std::make_shared<XLCalendarCreatorDispatch>();
  object->call("init", {excel::workbookObject(*addin_)});
  const vb::Variant after = excel::sheetObject(target_->ActiveSheet());
  // Both members must behave alike for these checks. The arguments are made anew in each pass
  // because the call changes them.
  for (const char* member : {"insertSchedule", "insertSchedule_Excel12"}) {
    SCOPED_TRACE(member);
    // The first date is at 18:00 and the last at 6:00 of the same day, so the start is later than
    // the end until the times are dropped.
    std::vector<vb::Variant> args{vb::Variant::date(vb::DateSerial(2026, 3, 2) + 0.75), vb::Variant::date(vb::DateSerial(2026, 3, 2) + 0.25),
                                  after};
    const vb::Variant grid = object->invoke(member, com::CallType::Method, args);
    ASSERT_TRUE(excel::rangeOf(grid));
    // Only the beginning of the name is compared: both schedules go into one workbook, where two
    // sheets cannot share a name.
    EXPECT_EQ(excel::rangeOf(grid)->Parent().Name().rfind("Day of Mar 2, 2026", 0), 0u);
    EXPECT_EQ(vb::CDbl(args[0]), vb::DateSerial(2026, 3, 2));
    EXPECT_EQ(vb::CDbl(args[1]), vb::DateSerial(2026, 3, 2));
  }
}

// The class's face in its interface order, the shading object handed out and replaced by
// reference, and the layout members reached by name on a copy of the template.
TEST_F(Dispatch, TheFaceHoldsEveryMemberInOrder) {
  auto object = std::make_shared<XLCalendarCreatorDispatch>();
  // The comparison is on the whole ordered list, so a member that is added, renamed or moved fails
  // here.
  EXPECT_EQ(object->memberNames(),
            (std::vector<std::string>{"Ovualtion", "BatchModeSet", "BatchMode", "getConstant", "init", "insertMonthlyCalendar",
                                      "removeRowsFromDefaultCalendar", "addRowsToDefaultCalendar", "getAllMonthCaptionCells",
                                      "getAllMonthHolCells", "insertWeeksCalendar", "insertAgenda", "insertTable", "insertSchedule",
                                      "insertSchedule_Excel12", "isTrunning"}));

  const auto shading = std::dynamic_pointer_cast<OvulationGUIDispatch>(com::objectOf(object->get("Ovualtion")));
  ASSERT_TRUE(shading);
  // The property hands out a wrapper, so the test compares the object inside it with the one the
  // creator holds.
  EXPECT_EQ(shading->object(), object->creator().Ovualtion);
  const auto mine = std::make_shared<OvulationGUIDispatch>();
  object->set("Ovualtion", mine);
  // After the set, the creator must share the caller's own object and not hold a copy, so that
  // later changes by the caller reach it.
  EXPECT_EQ(object->creator().Ovualtion, mine->object());
  // An object of another class is refused, not stored.
  EXPECT_EQ(vb::errorNumberOf([&] { object->set("Ovualtion", std::make_shared<XLCalendarCreatorDispatch>()); }), vb::err::TypeMismatch);

  object->call("init", {excel::workbookObject(*addin_)});
  // The template sheet can be shown only once the add-in is unprotected, and it is made visible
  // before it is copied.
  addin_->Unprotect(kDefaultTemplatePassword);
  addin_->Worksheets()("Monthly_Schedule").setVisible(excel::xlSheetVisible);
  // The second argument is the sheet to copy after, which puts the copy into the target workbook
  // and makes it active; the next line relies on that.
  addin_->Worksheets()("Monthly_Schedule").Copy(std::nullopt, target_->Worksheets()(1));
  const excel::Worksheet copy = target_->ActiveSheet();
  const vb::Variant block = excel::rangeObject(copy.Range("Monthly"));
  // The row count is read from the sheet and not assumed, so the checks below measure only the
  // change.
  const long rows = copy.Range("Monthly").RowsCount();
  object->call("addRowsToDefaultCalendar", {vb::Variant(1), block});
  EXPECT_EQ(copy.Range("Monthly").RowsCount(), rows + 6);  // a line in each of the six bands
  // The block is looked up by name again, because the added rows have changed its extent.
  object->call("removeRowsFromDefaultCalendar", {vb::Variant(1), excel::rangeObject(copy.Range("Monthly"))});
  EXPECT_EQ(copy.Range("Monthly").RowsCount(), rows);
  for (const char* member : {"getAllMonthCaptionCells", "getAllMonthHolCells"}) {
    SCOPED_TRACE(member);
    const std::optional<excel::Range> cells = excel::rangeOf(object->call(member, {excel::sheetObject(copy), vb::Variant(false), vb::Variant(false)}));
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->Count(), 42);  // six weeks of seven days
  }
}

// The check happens in init itself: a plain number is refused there with an error number a macro
// can test, before any build starts.
TEST_F(Dispatch, ANonWorkbookIsATypeMismatch) {
  auto object = std::make_shared<XLCalendarCreatorDispatch>();
  EXPECT_EQ(vb::errorNumberOf([&] { object->call("init", {vb::Variant(1)}); }), vb::err::TypeMismatch);
}

}  // namespace
}  // namespace dayloom::test
