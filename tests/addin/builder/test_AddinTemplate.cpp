// The generated add-in workbook holds what the builders read, guarded as the builder expects.
#include <gtest/gtest.h>

#include "addin/builder/TemplatePassword.h"
#include "office/xlam/AddinWorkbookTable.h"
#include "office/xlam/MonthlyTemplate.h"
#include "platform/excel/Application.h"
#include "platform/excel/Names.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/Window.h"
#include "platform/excel/Shapes.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace {

using addin_workbook::Item;
using addin_workbook::MonthlyLayout;

class AddinTemplate : public ::testing::Test {
 protected:
  AddinTemplate() : book(app.Workbooks().Open(win::hostToWindows(DAYLOOM_ADDIN_WORKBOOK), true)) {}
  win::ScopedPrefix prefix;
  excel::Application app;
  excel::Workbook& book;
};

TEST_F(AddinTemplate, HoldsEverySheetNameAndShapeOfItsTable) {
  for (const auto& entry : addin_workbook::kEntries) {
    SCOPED_TRACE(std::string(entry.sheet) + " " + std::string(entry.name));
    excel::Worksheet sheet = book.Worksheets()(entry.sheet);
    switch (entry.kind) {
      case Item::Sheet: EXPECT_EQ(sheet.Visible(), excel::xlSheetVeryHidden); break;
      case Item::SheetName: EXPECT_NO_THROW((void)sheet.getNames()(entry.name).RefersToRange()); break;
      case Item::Shape: EXPECT_NO_THROW((void)sheet.Shapes()(entry.name)); break;
    }
  }
  EXPECT_TRUE(book.ProtectStructure());
  EXPECT_TRUE(book.ProtectWindows());
  EXPECT_TRUE(book.IsAddin());
}

TEST_F(AddinTemplate, OnlyTheTemplatePasswordOpensTheStructure) {
  EXPECT_THROW(book.Unprotect("wrong"), vb::Error);
  EXPECT_TRUE(book.ProtectStructure());
  book.Unprotect(dayloom::kDefaultTemplatePassword);
  EXPECT_FALSE(book.ProtectStructure());
}

TEST_F(AddinTemplate, UseColorIsThePaletteColourNoHelperOverwrites) {
  excel::Worksheet sheet = book.Worksheets()("Monthly_Schedule");
  EXPECT_EQ(vb::CLng(sheet.Range("UseColor").Value()), 0x663300);
  EXPECT_EQ(book.Colors(49), 0x663300);
}

// Every block's dates follow "CalStart": the first shown day and the week bands of a month.
TEST_F(AddinTemplate, BlocksShowTheMonthFromCalStart) {
  excel::Worksheet sheet = book.Worksheets()("Monthly_Schedule");
  sheet.Range("CalStart").setValue(vb::Variant::date(vb::DateSerial(2026, 4, 1)));  // a Wednesday
  struct Case {
    const char* block;
    long row, column;  // within the block
    vb::Variant expected;
  };
  const vb::Date mar29 = vb::DateSerial(2026, 3, 29), mar30 = vb::DateSerial(2026, 3, 30);
  const Case cases[] = {
      {"Monthly", 3, 1, vb::Variant(mar29)},
      {"Monthly", 3, 13, vb::Variant(mar29 + 6)},
      {"Monthly", 9, 1, vb::Variant(mar29 + 7)},  // the next band, six rows lower
      {"MonthlyStartMonday", 3, 1, vb::Variant(mar30)},
      {"MonthlyStartMonday", 33, 13, vb::Variant(mar30 + 41)},  // the 42nd day shown
      {"Compact", 3, 1, vb::Variant(std::string())},            // March stays empty
      {"Compact", 3, 4, vb::Variant(vb::DateSerial(2026, 4, 1))},
      {"CompactStartMonday", 3, 3, vb::Variant(vb::DateSerial(2026, 4, 1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.block) + " " + std::to_string(c.row) + "," + std::to_string(c.column));
    const vb::Variant value = sheet.Range(c.block).Cells(c.row, c.column).Value2();
    if (c.expected.isString()) EXPECT_EQ(vb::CStr(value), c.expected.stringValue());
    else EXPECT_EQ(vb::CDbl(value), vb::CDbl(c.expected));
  }
  EXPECT_EQ(vb::CDbl(sheet.Range("Monthly").Cells(1, 1).Value2()), vb::DateSerial(2026, 4, 1));
  EXPECT_EQ(vb::CStr(sheet.Range("Monthly").Cells(1, 1).NumberFormat()), "mmmm yyyy");
  EXPECT_EQ(sheet.Range("Compact").Cells(1, 1).Text(), "April 2026");
  EXPECT_EQ(sheet.Range("Week5_M").Row(), sheet.Range("Monthly").Row() + 2 + 4 * 6);
  EXPECT_GT(sheet.Range("TrickAutoFit").Column(), sheet.Range("CompactStartMonday").Column() + 6);
}

// What the agenda and the table rely on beyond their names: the headings' columns, the block's
// parallel columns across the row the agenda copies, the page width, the table's data rows, filter
// and frozen panes.
TEST_F(AddinTemplate, AgendaAndTableKeepTheShapesTheirBuildersUse) {
  excel::Worksheet agenda = book.Worksheets()("Agenda");
  const excel::Range left = agenda.Range("HeadingLeft");
  EXPECT_EQ(left.Offset(0, 1).Text(), "Time");
  EXPECT_EQ(left.Offset(0, 4).Text(), "Event");
  for (const char* name : {"AgendaDay", "AgendaStartTime", "AgendaEndTime", "AgendaBullet", "AgendaEvent"}) {
    const excel::Range r = agenda.Range(name);
    EXPECT_EQ(r.Row(), agenda.Range("AgendaDay").Row()) << name;
    EXPECT_EQ(r.RowsCount(), agenda.Range("AgendaDay").RowsCount()) << name;
    EXPECT_TRUE(r.Row() <= 10 && r.Row() + r.RowsCount() > 10) << name;
  }
  EXPECT_NE(vb::CStr(agenda.Range("AgendaEndTime").NumberFormat()).find("h:mm"), std::string::npos);
  EXPECT_LE(agenda.Range("Print_Area").Width(), 485);

  excel::Worksheet table = book.Worksheets()("Table");
  EXPECT_EQ(table.Range("TableData").RowsCount(), 2);
  EXPECT_EQ(table.Range("TableProtRow").Row(), table.Range("TableData").Row() + 1);
  EXPECT_TRUE(table.AutoFilterMode());
  EXPECT_EQ(table.Range("AutoFilterRow").Row() + 1, table.Range("TableDate").Row());
  EXPECT_EQ(table.Range("AddtionalCols").ColumnsCount(), 8);
  EXPECT_NE(table.Range("Daylo_NoOutlookAdditional").Text(), "");
  EXPECT_NE(vb::CStr(table.Range("TableStart").NumberFormat()).find("h:mm"), std::string::npos);
  table.Activate();
  EXPECT_TRUE(book.ActiveWindow().FreezePanes());
  EXPECT_EQ(book.ActiveWindow().SplitRow(), table.Range("AutoFilterRow").Row());
}

// The schedule grid: seven days of two columns under merged dates that follow "StartScedDate",
// a holiday row and 19 all-day rows, 96 slots whose look-up texts stand two columns left of the
// hour labels, and two free sheet rows above everything.
TEST_F(AddinTemplate, ScheduleGridHasItsDaysSlotsAndLookUps) {
  excel::Worksheet sheet = book.Worksheets()("Schedule");
  const excel::Range grid = sheet.Range("WeekSchedule"), slots = sheet.Range("AptTable"), allDay = sheet.Range("DailyAptTable");
  EXPECT_EQ(slots.RowsCount(), 96);
  EXPECT_EQ(slots.ColumnsCount(), 14);
  EXPECT_EQ(allDay.RowsCount(), 20);
  EXPECT_EQ(allDay.Row(), grid.Row() + 1);
  EXPECT_EQ(slots.Row(), allDay.Row() + allDay.RowsCount());
  EXPECT_EQ(slots.Column(), grid.Column() + 1);
  EXPECT_EQ(grid.Row() + grid.RowsCount(), slots.Row() + 96);
  EXPECT_GE(sheet.Range("ScheduleTitle").Row(), 3);
  EXPECT_LT(sheet.Range("ScheduleTitle").Row(), grid.Row());

  sheet.Range("StartScedDate").setValue(vb::Variant::date(vb::DateSerial(2026, 5, 4)));
  EXPECT_EQ(sheet.Range("StartScedDate").Address(), grid.Cells(1, 2).Address());
  EXPECT_EQ(vb::CStr(grid.Cells(1, 4).Formula()), "=StartScedDate + 1");
  for (long d = 0; d < 7; ++d) {
    const excel::Range date = grid.Cells(1, 2 + 2 * d);
    EXPECT_EQ(vb::CDbl(date.Value2()), vb::DateSerial(2026, 5, 4) + d) << d;
    EXPECT_EQ(date.MergeArea().ColumnsCount(), 2) << d;
  }

  const excel::Range lookUp = sheet.Range("TimeLookUp");
  EXPECT_EQ(lookUp.RowsCount(), 96);
  EXPECT_EQ(lookUp.Row(), slots.Row());
  EXPECT_EQ(lookUp.Column() + 2, grid.Column());
  const struct {
    long row;
    const char* text;
    const char* label;
  } rows[] = {{1, "12 am", "12 AM"}, {2, "12:15 am", ""}, {33, "8 am", "8 AM"}, {49, "12 pm", "12 PM"}, {73, "6 pm", "6 PM"},
              {96, "11:45 pm", ""}};
  for (const auto& r : rows) {
    EXPECT_EQ(lookUp.Cells(r.row, 1).Text(), r.text);
    const excel::Range label = lookUp.Cells(r.row, 1).Offset(0, 2);
    EXPECT_EQ(label.Text(), r.label);
    // A label is the slot's time, so that a number format can show it as the user chose.
    if (*r.label) {
      EXPECT_DOUBLE_EQ(vb::CDbl(label.Value2()), (r.row - 1) / 96.0);
    }
  }
}

}  // namespace
