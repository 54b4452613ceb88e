// Task rows added at the selection, the frozen header views and the filter row, on a drawn sheet.
#include <string>

#include "platform/excel/Range.h"
#include "platform/excel/Window.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "tests/addin/gantt/GanttSheetFixture.h"

namespace dayloom::testing {
namespace {

using vb::DateSerial;

// Draws a sheet with three Critical tasks on a March 2027 timeline, then runs the add-in's row and
// view commands on it through the shared gantt object. The constructor writes settings, task cells
// and styles before it redraws, so each test starts with bars in place. Commands act on the
// current selection, so a test selects cells first and then reads the named ranges to see what
// moved, grew or froze.
class GanttRows : public GanttSheet {
 public:
  GanttRows() {
    // A variable because BuildTimelineHeader takes the start by reference and may cut its time of
    // day off.
    vb::Date from = DateSerial(2027, 3, 1);
    EXPECT_EQ(gantt.BuildTimelineHeader(sheet, from, DateSerial(2027, 3, 31)), "");
    setting("Dayloom_StyleID", "3");
    setting("Dayloom_Gantt_Today", std::to_string(static_cast<long>(DateSerial(2027, 2, 1))));
    for (long i = 1; i <= 3; ++i) {
      // Starts on 1, 2 and 3 March with three days each make every bar cover 3 March.
      named("Start").Cells(i, 1).setValue(vb::Variant::date(DateSerial(2027, 3, static_cast<int>(i))));
      named("Duration").Cells(i, 1).setValue(vb::Variant(3));
      named("Category").Cells(i, 1).setText("Critical");
      named("Task").Cells(i, 1).setText("Task " + std::to_string(i));
    }
    gantt.SetGanttStockStyles(book, 8, "Arial", 3);
    gantt.RecalcAllAndRedraw(sheet, true);
  }
  std::string tasks() const {
    std::string out;
    const excel::Range task = named("Task");
    // An empty task leaves nothing between its separators, so "Task 1||Task 2" is three rows with
    // the middle one blank.
    for (long i = 1; i <= task.RowsCount(); ++i) out += (i > 1 ? "|" : "") + task.Cells(i, 1).Text();
    return out;
  }
  // Column 3 is 3 March, the day shared by all three bars, and 222 is the fill of the Critical
  // stock style.
  bool barIn(long row) const { return vb::CLng(named("Dayloom.GanttChartBody").Cells(row, 3).Interior().Color()) == 222; }
};

TEST_F(GanttRows, RowsAreAddedAboveOrBelowTheSelectionEmptyAndWithoutABar) {
  named("Task").Cells(2, 1).Select();
  gantt.AddLineItem(false);
  EXPECT_EQ(tasks(), "Task 1||Task 2|Task 3");
  EXPECT_FALSE(barIn(2));
  EXPECT_TRUE(barIn(3));
  EXPECT_EQ(named("Start").Cells(2, 1).Text(), "");
  // Two selected rows add two: four rows become six, and the blanks go between Task 2 and Task 3.
  named("Task").Cells(3, 1).Resize(2, 1).Select();
  gantt.AddLineItem(true);  // below the first selected row
  EXPECT_EQ(tasks(), "Task 1||Task 2|||Task 3");
  EXPECT_EQ(named("Dayloom.GanttChartBody").RowsCount(), 6);
}

// Rows added above the first or below the last task row become task rows too.
TEST_F(GanttRows, RowsAtEitherEndJoinTheTaskRows) {
  named("Task").Cells(1, 1).Select();
  gantt.AddLineItem(false);
  EXPECT_EQ(tasks(), "|Task 1|Task 2|Task 3");
  named("Task").Cells(4, 1).Select();
  gantt.AddLineItem(true);
  EXPECT_EQ(tasks(), "|Task 1|Task 2|Task 3|");
  for (const char* name : {"Dayloom.GanttBody", "Dayloom.GanttChartBody", "Dayloom.GanttData", "Start", "Duration", "Finish"})
    EXPECT_EQ(named(name).RowsCount(), 5) << name;
  EXPECT_TRUE(gantt.LoadGanttModel(false));
  // A new row is a task row like the others: typed into, it is drawn.
  gantt.setAutomate(sheet, true);
  // With automation on, these edits alone must draw the bar; 2 March for two days reaches the
  // column barIn reads.
  named("Start").Cells(5, 1).setValue(vb::Variant::date(DateSerial(2027, 3, 2)));
  named("Duration").Cells(5, 1).setValue(vb::Variant(2));
  named("Category").Cells(5, 1).setText("Critical");
  EXPECT_TRUE(barIn(5));
}

TEST_F(GanttRows, ASelectionOutsideTheTaskRowsIsTold) {
  sheet.Range("A1").Select();
  gantt.AddLineItem(false);
  // Asserted, since the next line reads the first box.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "Please select the target location first");
  EXPECT_EQ(tasks(), "Task 1|Task 2|Task 3");
}

TEST_F(GanttRows, ViewsFreezeTheHeadersAndKeepTheSelection) {
  named("Task").Cells(2, 1).Select();
  // The rows above and columns left of this cell are what a view freezes.
  const excel::Range anchor = named("Dayloom.GanttChartBody").Cells(1, 1);
  const struct {
    int view;
    long rows, columns;
    bool frozen;
  } cases[] = {{2, anchor.Row() - 1, anchor.Column() - 1, true}, {3, anchor.Row() - 1, 0, true}, {4, 0, anchor.Column() - 1, true},
               {1, 0, 0, false},                               {7, 0, 0, false}};
  for (const auto& c : cases) {
    gantt.SetView(c.view);
    const excel::Window window = app.ActiveWindow();
    EXPECT_EQ(window.FreezePanes(), c.frozen) << c.view;
    EXPECT_EQ(window.SplitRow(), c.rows) << c.view;
    EXPECT_EQ(window.SplitColumn(), c.columns) << c.view;
    EXPECT_EQ(app.Selection().Address(), named("Task").Cells(2, 1).Address()) << c.view;
  }
  gantt.ShowTotals(true);
  EXPECT_TRUE(named("Dayloom.GanttAutoFilter").EntireRow().Hidden());
  gantt.ShowTotals(false);
  EXPECT_FALSE(named("Dayloom.GanttAutoFilter").EntireRow().Hidden());
}

}  // namespace
}  // namespace dayloom::testing
