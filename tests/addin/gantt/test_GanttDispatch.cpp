// GanttAutomation late-bound: each member at the dispatch id of its place in the class's interface
// (a property's Get and Let sharing one), called by name.
#include <gtest/gtest.h>

#include "addin/gantt/GanttAutomationDispatch.h"
#include "platform/excel/ObjectViews.h"
#include "tests/addin/gantt/GanttSheetFixture.h"

namespace dayloom::testing {
namespace {

using GanttDispatch = GanttSheet;

TEST_F(GanttDispatch, MembersAnswerAtTheirPlaceInTheInterface) {
  GanttAutomationDispatch object;
  const std::pair<const char*, int> places[] = {
      {"insertGantt", 0},        {"AboutDayloomGantt", 1}, {"isTrunning", 3}, {"GotoToday", 10}, {"ShowWeekends", 6},    {"RecalcAllAndRedraw", 12}, {"isDayloomGanttSheet", 13},
      {"ShowViewManager", 16}, {"SheetName", 17}, {"Automate", 18},      {"HighliteRowsOfSelection", 19}};
  for (const auto& [member, place] : places)
    EXPECT_EQ(object.dispIdOf(member), com::kFirstMemberDispId + place) << member;

  EXPECT_EQ(object.get("SheetName").stringValue(), "");  // no sheet yet
  object.gantt().setGanttWorkSheet(sheet);
  EXPECT_EQ(object.get("SheetName").stringValue(), "Gantt");
  EXPECT_FALSE(object.get("HighliteRowsOfSelection").boolValue());
  object.let("HighliteRowsOfSelection", vb::Variant(true));
  EXPECT_TRUE(object.get("HighliteRowsOfSelection").boolValue());
  EXPECT_FALSE(object.call("isDayloomGanttSheet", {excel::sheetObject(sheet), vb::Variant(true)}).boolValue());
  // Members of the face that change nothing answer without error.
  EXPECT_TRUE(object.call("AboutDayloomGantt", {}).isEmpty());
  EXPECT_TRUE(object.call("GotoToday", {vb::Variant(true)}).isEmpty());
}

}  // namespace
}  // namespace dayloom::testing
