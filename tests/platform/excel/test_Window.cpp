#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/Window.h"
#include "platform/vb/Error.h"

namespace {

using namespace excel;

TEST(Window, VisibleRangeFollowsScrollZoomAndFrozenPanes) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Window w = app.ActiveWindow();
  w.setUsableSize(480, 300);  // 10 standard columns of 48 points, 20 rows of 15 points
  EXPECT_EQ(w.VisibleRange().Address(false, false), "A1:J20");
  w.setScrollRow(400);
  w.setScrollColumn(100);
  EXPECT_EQ(w.VisibleRange().Address(false, false), "CV400:DE419");
  w.setZoom(200);
  EXPECT_EQ(w.VisibleRange().Address(false, false), "CV400:CZ409");
  EXPECT_THROW(w.setZoom(5), vb::Error);
  w.setZoom(100);
  w.setScrollRow(1);
  w.setScrollColumn(1);
  wb.ActiveSheet().Range("C4").Select();
  w.setFreezePanes(true);
  EXPECT_EQ(w.SplitRow(), 3);
  EXPECT_EQ(w.SplitColumn(), 2);
  w.setFreezePanes(false);
  EXPECT_EQ(w.SplitRow(), 0);
}

TEST(Window, EachSheetKeepsItsOwnViewAndGotoScrolls) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet first = wb.ActiveSheet();
  Worksheet second = wb.Worksheets().Add();
  app.ActiveWindow().setDisplayGridlines(false);
  app.Goto(first.Range("E50"), true);
  EXPECT_EQ(app.ActiveSheet(), first);
  EXPECT_EQ(app.ActiveWindow().ScrollRow(), 50);
  EXPECT_EQ(app.ActiveWindow().ScrollColumn(), 5);
  EXPECT_TRUE(app.ActiveWindow().DisplayGridlines());
  EXPECT_EQ(app.Selection().Address(false, false), "E50");
  app.Goto(first.Range("F52"));  // in view: no scrolling
  EXPECT_EQ(app.ActiveWindow().ScrollRow(), 50);
  second.Activate();
  EXPECT_FALSE(app.ActiveWindow().DisplayGridlines());
  EXPECT_EQ(app.ActiveWindow().ScrollRow(), 1);
}

}  // namespace

namespace {

struct ActivateCase {
  std::string selected, activated, selection, activeCell;
};

TEST(ActivateInSelection, InsideKeepsTheSelectionOutsideSelects) {
  const std::vector<ActivateCase> cases{
      {"B2:D4", "C3", "$B$2:$D$4", "$C$3"},
      {"B2:D4", "D4", "$B$2:$D$4", "$D$4"},            // the far corner is inside
      {"B2:C3,E5:F6", "F6", "$B$2:$C$3,$E$5:$F$6", "$F$6"},  // a later area of several
      {"B2:D4", "C3:D4", "$B$2:$D$4", "$C$3"},         // a block inside: its first cell becomes active
      {"B2:D4", "E5", "$E$5", "$E$5"},
      {"B2:D4", "C3:E5", "$C$3:$E$5", "$C$3"},         // partly outside
      {"B2:C3,E5", "C3:E5", "$C$3:$E$5", "$C$3"},      // its corners lie in different areas, its middle in none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected + " then " + c.activated);
    Application app;
    Worksheet ws = app.Workbooks().Add().Worksheets()(1);
    ws.Range(c.selected).Select();
    ws.Range(c.activated).Activate();
    EXPECT_EQ(app.Selection().Address(), c.selection);
    EXPECT_EQ(app.ActiveCell().Address(), c.activeCell);
  }
}

TEST(ActivateInSelection, TheSameCellsOnAnotherSheetAreOutside) {
  Application app;
  Workbook& wb = app.Workbooks().Add();
  Worksheet first = wb.Worksheets()(1);
  Worksheet second = wb.Worksheets().Add(std::nullopt, first);
  first.Activate();
  first.Range("B2:D4").Select();
  second.Range("C3").Activate();
  EXPECT_EQ(app.Selection().Parent(), second);
  EXPECT_EQ(app.Selection().Address(), "$C$3");
  EXPECT_EQ(wb.ActiveSheet(), second);
}

}  // namespace
