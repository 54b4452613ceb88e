// An automated Gantt sheet as the user works on it: edits through the sheet's Change event, double
// clicks that pick dates, right clicks that add menu entries, and the attachment that decides which
// sheet's events count.
#include <string>

#include "platform/excel/CommandBars.h"
#include "platform/excel/Range.h"
#include "platform/excel/Styles.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "tests/addin/gantt/GanttSheetFixture.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

// An automated sheet with three critical tasks of two days each, starting on 1, 2 and 3 March
// 2027. The finish day counts as worked, so finish is start plus duration minus one: the rows end
// on 2, 3 and 4 March.
class GanttEvents : public GanttSheet {
 public:
  GanttEvents() {
    vb::Date from = DateSerial(2027, 3, 1);
    EXPECT_EQ(gantt.BuildTimelineHeader(sheet, from, DateSerial(2027, 4, 30)), "");
    setting("Dayloom_StyleID", "3");
    // Today is set before the timeline's first day, so no day in the chart is past and no past
    // style mixes with the fills the tests read.
    setting("Dayloom_Gantt_Today", std::to_string(static_cast<long>(DateSerial(2027, 2, 1))));
    setting("Dayloom_PlotItem", "");
    // Filled in before automation is switched on; the finish dates come from the full
    // recalculation at the end of the constructor.
    for (long i = 1; i <= 3; ++i) {
      named("Start").Cells(i, 1).setValue(vb::Variant::date(DateSerial(2027, 3, static_cast<int>(i))));
      named("Duration").Cells(i, 1).setValue(vb::Variant(2));
      named("Category").Cells(i, 1).setText("Critical");
      named("Task").Cells(i, 1).setText("Task " + std::to_string(i));
    }
    // Replaces the date picker: notes the date it was asked to start at and returns picked, where
    // 0 means that nothing was chosen.
    gantt.setDatePick([this](excel::Application&, vb::Date start) {
      pickStarts.push_back(start);
      return picked;
    });
    gantt.setAutomate(sheet, true);
    gantt.RecalcAllAndRedraw(sheet, true);
  }
  // Value2 gives a date as its serial number, so the result compares directly with DateSerial.
  double value(const char* column, long row) const { return vb::CDbl(named(column).Cells(row, 1).Value2()); }
  // Draws the first days of a row as text, one character a day from 1 March: a dot for white, w
  // for the weekend colour, # for any other fill, which here is the task's bar. Excel colours hold
  // blue in the high byte, so 0xF7EBDD is a light blue.
  std::string fills(long row, long days = 10) const {
    std::string out;
    for (long j = 1; j <= days; ++j) {
      const long fill = vb::CLng(named("Dayloom.GanttChartBody").Cells(row, j).Interior().Color());
      out += fill == 0xFFFFFF ? '.' : fill == 0xF7EBDD ? 'w' : '#';
    }
    return out;
  }
  // Only entries with this tag are listed, so Excel's own entries in the cell menu do not matter.
  // A disabled entry is marked "(off)".
  std::vector<std::string> menu() const {
    std::vector<std::string> out;
    for (const excel::CommandBarControl& c : app.CommandBars()("cell").Controls().items())
      if (c.Tag() == "Dayloom_Gantt") out.push_back(c.Caption() + (c.Enabled() ? "" : " (off)"));
    return out;
  }
  std::vector<vb::Date> pickStarts;
  vb::Date picked = 0;
};

TEST_F(GanttEvents, AutomatingWritesItsSettingAndNothingIsToldWithoutASheet) {
  ASSERT_TRUE(gantt.automated());
  EXPECT_EQ(gantt.VariableValue("Dayloom_Gantt_Do_Automate"), "1");
  gantt.setAutomate(std::nullopt, true);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "No Gantt Sheet Active.  Try again after activating a Dayloom Gantt Sheet.");
  // The refused call leaves the earlier attachment and its automation as they were.
  EXPECT_TRUE(gantt.automated());
  gantt.setAutomate(sheet, false);
  EXPECT_EQ(gantt.VariableValue("Dayloom_Gantt_Do_Automate"), "0");
  named("Duration").Cells(1, 1).setValue(vb::Variant(5));  // not automated: nothing follows
  EXPECT_EQ(value("Finish", 1), DateSerial(2027, 3, 2));
}

// Each edit kind through the Change event; the alerts are on afterwards and the events as before.
TEST_F(GanttEvents, EditsRedrawTheirRows) {
  named("Duration").Cells(1, 1).setValue(vb::Variant(5));
  EXPECT_EQ(value("Finish", 1), DateSerial(2027, 3, 5));
  EXPECT_EQ(fills(1), "#####ww...");  // 1 March is a Monday
  named("Start").Cells(2, 1).setValue(vb::Variant::date(DateSerial(2027, 3, 8)));
  EXPECT_EQ(value("Finish", 2), DateSerial(2027, 3, 9));
  // The bar moved to 8 and 9 March and its old days are cleared again.
  EXPECT_EQ(fills(2), ".....ww##.");
  // With this setting a typed finish changes the duration instead of being overwritten: 3 to 6
  // March gives 4 days. The bar then covers Saturday the 6th, so only Sunday still shows as
  // weekend.
  setting("Dayloom_Gantt_Adjust_Duration", "1");
  named("Finish").Cells(3, 1).setValue(vb::Variant::date(DateSerial(2027, 3, 6)));
  EXPECT_EQ(value("Duration", 3), 4);
  EXPECT_EQ(fills(3), "..####w...");
  // This category draws no bar, so the weekend shows through again.
  named("Category").Cells(3, 1).setText("none");
  EXPECT_EQ(fills(3), ".....ww...");
  // Another column: nothing recalculated.
  named("Duration").Cells(1, 1).setValue(vb::Variant(1));
  // With events off, a finish of 20 March can be planted that does not fit the duration of 1. Had
  // the Task edit recalculated the row, it would be back at 1 March.
  app.setEnableEvents(false);
  named("Finish").Cells(1, 1).setValue(vb::Variant::date(DateSerial(2027, 3, 20)));
  app.setEnableEvents(true);
  named("Task").Cells(1, 1).setText("Renamed");
  EXPECT_EQ(value("Finish", 1), DateSerial(2027, 3, 20));
  EXPECT_TRUE(app.EnableEvents());
  EXPECT_TRUE(app.DisplayAlerts());
}

// A paste over Start and Finish of one row is one edit: a Start edit, the row once.
TEST_F(GanttEvents, APasteOverStartAndFinishIsAStartEdit) {
  setting("Dayloom_Gantt_Adjust_Duration", "1");
  // One row by three columns, matching Start, Duration and Finish side by side on the sheet.
  vb::Array row(1, 1, 1, 3);
  row(1, 1) = vb::Variant::date(DateSerial(2027, 3, 3));
  row(1, 2) = vb::Variant(2);
  row(1, 3) = vb::Variant::date(DateSerial(2027, 3, 10));
  sheet.Range(named("Start").Cells(1, 1), named("Finish").Cells(1, 1)).setValue(vb::Variant(row));
  // Treated as a Finish edit, 3 to 10 March would have made the duration 8. As a Start edit the
  // pasted duration stays and the pasted finish is replaced by 4 March.
  EXPECT_EQ(value("Duration", 1), 2);
  EXPECT_EQ(value("Finish", 1), DateSerial(2027, 3, 4));
}

// Row 2 starts the day after row 1 finishes: editing row 1 moves row 2 as well.
TEST_F(GanttEvents, CellsThatReadTheEditedRowsFollow) {
  named("Start").Cells(2, 1).setFormula(vb::Variant("=" + named("Finish").Cells(1, 1).Address(false, false) + "+1"));
  // Row 1 now ends on 4 March, the formula moves row 2 to the 5th, and its finish and bar have to
  // follow although none of its cells was edited.
  named("Duration").Cells(1, 1).setValue(vb::Variant(4));
  EXPECT_EQ(value("Start", 2), DateSerial(2027, 3, 5));
  EXPECT_EQ(value("Finish", 2), DateSerial(2027, 3, 6));
  EXPECT_EQ(fills(2), "....##w...");
}

TEST_F(GanttEvents, ADoubleClickOnADateCellPicksADate) {
  const vb::Date today = vb::Date(static_cast<long>(vb::Now()));
  picked = DateSerial(2027, 3, 9);
  bool cancel = false;
  // Raised directly, as Excel would on a double click. Setting cancel to true keeps Excel from
  // opening the cell for editing.
  sheet.Events().BeforeDoubleClick.raise(named("Start").Cells(2, 1), cancel);
  EXPECT_TRUE(cancel);
  ASSERT_EQ(pickStarts.size(), 1u);
  EXPECT_EQ(pickStarts[0], DateSerial(2027, 3, 2));
  EXPECT_EQ(value("Start", 2), DateSerial(2027, 3, 9));
  EXPECT_EQ(value("Finish", 2), DateSerial(2027, 3, 10));  // the written date is an edit
  // No pick: the cell stays, and the click still starts no editing.
  picked = 0;
  named("Start").Cells(3, 1).setValue(vb::Variant(5));
  cancel = false;
  sheet.Events().BeforeDoubleClick.raise(named("Start").Cells(3, 1), cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(pickStarts.back(), today);  // a serial below 10 starts at today
  EXPECT_EQ(value("Start", 3), 5);
  cancel = false;
  // Task holds no dates: the click goes through to Excel, and the picker is not asked a third
  // time.
  sheet.Events().BeforeDoubleClick.raise(named("Task").Cells(1, 1), cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(pickStarts.size(), 2u);
}

TEST_F(GanttEvents, ARightClickOnTaskRowsOffersOnePairOfEntries) {
  bool cancel = false;
  sheet.Events().BeforeRightClick.raise(named("Task").Cells(1, 1), cancel);
  // The second click replaces the first one's entries; otherwise the menu would grow with each
  // right click.
  sheet.Events().BeforeRightClick.raise(named("Task").Cells(2, 1), cancel);
  EXPECT_EQ(menu(), (std::vector<std::string>{"Add Line &Above", "Add Line &Below"}));
  // The pair stands at the top of the cell menu, so positions 1 and 2 are its entries.
  const excel::CommandBarControl first = app.CommandBars()("cell").Controls()(1);
  EXPECT_EQ(first.OnAction(), "DayloomV4.xlam!GanttAddLines");
  EXPECT_EQ(first.FaceId(), 462);
  EXPECT_EQ(app.CommandBars()("cell").Controls()(2).OnAction(), "DayloomV4.xlam!GanttAddLinesBelow");
  // Three selected rows turn the first caption into the plural and disable adding below.
  sheet.Events().BeforeRightClick.raise(named("Task").Resize(3, 1), cancel);
  EXPECT_EQ(menu(), (std::vector<std::string>{"Add Lines &Above", "Add Line &Below (off)"}));
  // A click outside the task rows takes the entries away and adds none.
  sheet.Events().BeforeRightClick.raise(sheet.Range("A1"), cancel);
  EXPECT_TRUE(menu().empty());
  EXPECT_FALSE(cancel);
  sheet.Events().BeforeRightClick.raise(named("Task").Cells(1, 1), cancel);
  // The cell menu belongs to the application and not to the sheet, so leaving the sheet has to
  // remove the entries.
  sheet.Events().Deactivate.raise();
  EXPECT_TRUE(menu().empty());
}

// Attaching another sheet moves the handlers: the first sheet's edits no longer count.
TEST_F(GanttEvents, TheHandlersFollowTheAttachedSheet) {
  excel::Worksheet other = book.Worksheets().Add();
  // The second argument only says whether the given sheet is automated; the attachment moves to it
  // either way.
  gantt.setAutomate(other, false);
  named("Duration").Cells(1, 1).setValue(vb::Variant(7));
  EXPECT_EQ(value("Finish", 1), DateSerial(2027, 3, 2));
  gantt.setAutomate(sheet, true);
  // Writing the 7 already in the cell still raises Change, and with the sheet attached again the
  // finish becomes 1 March plus 6 days.
  named("Duration").Cells(1, 1).setValue(vb::Variant(7));
  EXPECT_EQ(value("Finish", 1), DateSerial(2027, 3, 7));
}

}  // namespace
}  // namespace dayloom::testing
