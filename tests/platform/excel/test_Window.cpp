#include <gtest/gtest.h>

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
