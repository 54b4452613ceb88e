// The generated gantt.xltx, opened as the insertion opens it (a new workbook from the template), read
// back against the table it was built from, and put through what the insertion does to it: a new
// first Sunday, weeks inserted, days cut from both ends, the filter row and the Outlook block deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "office/gantt/GanttTemplateTable.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/Names.h"
#include "platform/excel/Range.h"
#include "platform/excel/Styles.h"
#include "platform/excel/Worksheet.h"
#include "platform/win/Paths.h"
#include "platform/vb/Convert.h"
#include "platform/win/Prefix.h"

namespace gt = gantt_template;

namespace {

class GanttTemplate : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Add(win::hostToWindows(std::filesystem::path(DAYLOOM_GANTT_TEMPLATE)));
  excel::Worksheet sheet = book.ActiveSheet();

  excel::Range named(const std::string& name) const { return sheet.getNames()(name).RefersToRange(); }
  std::string address(const std::string& name) const { return named(name).Address(); }
  std::string expected(long top, long left, long bottom, long right) const {
    return sheet.Range(sheet.Cells(top, left), sheet.Cells(bottom, right)).Address();
  }
  double date(long column) const { return vb::CDbl(named("Dayloom.DateLine").Cells(1, column).Value2()); }
  // Every sheet name still refers to cells (or to its text).
  void expectNoBrokenName() const {
    for (const excel::Name& n : sheet.getNames().items())
      EXPECT_EQ(n.RefersTo().find("#REF!"), std::string::npos) << n.getName() << " " << n.RefersTo();
  }
  // Each day one after the other from the first.
  void expectDaysInARow() const {
    const excel::Range line = named("Dayloom.DateLine");
    for (long i = 2; i <= line.ColumnsCount(); ++i) ASSERT_EQ(date(i), date(i - 1) + 1) << "day column " << i;
  }
};

TEST_F(GanttTemplate, HoldsEveryBlockColumnSettingAndStyleOfItsTable) {
  EXPECT_EQ(sheet.Name(), gt::kSheetName);
  for (const gt::Block& b : gt::kBlocks) {
    const std::string want = b.entireColumns ? sheet.Range(sheet.Cells(1, b.left), sheet.Cells(1, b.right)).EntireColumn().Address()
                                             : expected(b.top, b.left, b.bottom, b.right);
    EXPECT_EQ(address(std::string(b.name)), want) << b.name;
    EXPECT_EQ(sheet.getNames()(std::string(b.name)).getName(), std::string(gt::kSheetName) + "!" + std::string(b.name));
  }
  for (std::size_t i = 0; i < gt::kColumns.size(); ++i) {
    const gt::Column& c = gt::kColumns[i];
    const long column = gt::kFirstDataColumn + static_cast<long>(i);
    const excel::Range cells = named(std::string(c.name));
    EXPECT_EQ(cells.Address(), expected(gt::Rows::kFirstTask, column, gt::Rows::kLastTask, column)) << c.name;
    EXPECT_EQ(vb::CStr(cells.Cells(1, 1).Offset(-2, 0).Value()), c.heading) << c.name;
    EXPECT_EQ(vb::CStr(cells.NumberFormat()), c.format) << c.name;
    EXPECT_DOUBLE_EQ(cells.ColumnWidth(), c.width) << c.name;
    // The Outlook block is the last of the data columns.
    EXPECT_EQ(column >= gt::kOutlookLeft, c.outlook) << c.name;
  }
  for (const gt::Setting& s : gt::kSettings) {
    EXPECT_EQ(sheet.getNames()(std::string(s.name)).RefersTo(), "=\"" + std::string(s.text) + "\"");
    EXPECT_EQ(vb::CStr(app.Evaluate("'" + std::string(gt::kSheetName) + "'!" + std::string(s.name))), s.text);
  }
  for (const gt::CellStyle& c : gt::kStyles) {
    excel::Style style = book.Styles()(std::string(c.name));
    EXPECT_EQ(vb::CLng(style.Interior().Color()), c.fill) << c.name;
    // Over a bar a style changes the fill only: font, borders and number format stay the cell's.
    EXPECT_TRUE(style.IncludePatterns());
    EXPECT_FALSE(style.IncludeFont());
    EXPECT_FALSE(style.IncludeBorder());
    EXPECT_FALSE(style.IncludeNumber());
  }
  EXPECT_EQ(sheet.PageSetup().PrintArea(),
            expected(gt::Rows::kCaption, gt::kFirstDataColumn, gt::Rows::kLastTask, gt::Timeline::kLastColumn));
  EXPECT_EQ(sheet.PageSetup().Orientation(), 2);
}

TEST_F(GanttTemplate, TheDateRowCountsFromTheFirstSundayAndTheWeekdayRowFollowsIt) {
  EXPECT_EQ(named("Dayloom.DateLine").ColumnsCount(), gt::Timeline::kDays);
  EXPECT_EQ(date(1), gt::Timeline::kFirstSunday);
  expectDaysInARow();
  const excel::Range weekdays = named("Dayloom.DayOfTheWeek");
  const char* letters = "SMTWTFS";
  for (long i = 1; i <= 14; ++i) EXPECT_EQ(weekdays.Cells(1, i).Text(), std::string(1, letters[(i - 1) % 7])) << i;

  named("Dayloom.TimeLineFirstSunday").setValue(vb::Variant(vb::Date(46108)));  // 2026-03-29
  sheet.Calculate();
  EXPECT_EQ(date(1), 46108);
  EXPECT_EQ(date(gt::Timeline::kDays), 46108 + gt::Timeline::kDays - 1);
  expectDaysInARow();
}

// Lengthening as the timeline does: copies of the prototype week inserted at it. Every name over the
// days and the print area take the new columns in, and the dates run on without a gap or a repeat.
TEST_F(GanttTemplate, WeeksInsertedAtThePrototypeWeekWidenEveryChartName) {
  const long weeks = 3;
  const std::string area = sheet.PageSetup().PrintArea();
  named("Dayloom.PrototypeWeek").Copy();
  named("Dayloom.PrototypeWeek").Resize(sheet.Rows().RowsCount(), weeks * 7).Insert();
  sheet.Calculate();
  const long days = gt::Timeline::kDays + weeks * 7;
  for (const char* name : {"Dayloom.DateLine", "Dayloom.DayOfTheWeek", "Dayloom.GanttChart", "Dayloom.GanttChartBody",
                           "Dayloom.GanttChartBodyWeekday", "Dayloom.GanttChartFuture", "Dayloom.GanttAutoFilter"})
    EXPECT_EQ(named(name).ColumnsCount(), name == std::string("Dayloom.GanttAutoFilter") ? days + static_cast<long>(gt::kColumns.size()) : days)
        << name;
  EXPECT_EQ(named("Dayloom.Gantt").ColumnsCount(), days + static_cast<long>(gt::kColumns.size()));
  EXPECT_EQ(sheet.PageSetup().PrintArea(),
            expected(gt::Rows::kCaption, gt::kFirstDataColumn, gt::Rows::kLastTask, gt::Timeline::kLastColumn + weeks * 7));
  EXPECT_NE(sheet.PageSetup().PrintArea(), area);
  EXPECT_EQ(named("Dayloom.GanttLink").Column(), gt::Timeline::kLinkColumn + weeks * 7);
  expectDaysInARow();
  expectNoBrokenName();
}

// Shortening as the timeline does: the link cell copied x + 1 columns left, the last x day columns
// deleted, the dates made values; then the days before the start deleted; then the filter row and the
// Outlook block.
TEST_F(GanttTemplate, CuttingDaysAndDeletingTheOptionalBlocksLeavesEveryNameValid) {
  const long x = 10;
  const excel::Range link = named("Dayloom.GanttLink");
  link.Copy(link.Offset(0, -(x + 1)));
  const excel::Range body = named("Dayloom.GanttChartBody");
  body.Columns(body.ColumnsCount() - x + 1).Resize(body.RowsCount(), x).EntireColumn().Delete();
  expectNoBrokenName();
  excel::Range line = named("Dayloom.DateLine");
  line.setValue(line.Value());
  named("Dayloom.GanttChartBody").Columns(1).Resize(1, 3).EntireColumn().Delete();
  EXPECT_EQ(named("Dayloom.DateLine").ColumnsCount(), gt::Timeline::kDays - x - 3);
  EXPECT_EQ(date(1), gt::Timeline::kFirstSunday + 3);
  expectDaysInARow();

  named("Dayloom.GanttAutoFilter").EntireRow().Delete();
  named("Dayloom.OutlookExtra").EntireColumn().Delete();
  // Exactly the names of what was deleted lost their cells.
  std::set<std::string> broken, want = {std::string(gt::kSheetName) + "!Dayloom.OutlookExtra",
                                        std::string(gt::kSheetName) + "!Dayloom.GanttAutoFilter"};
  for (const gt::Column& c : gt::kColumns)
    if (c.outlook) want.insert(std::string(gt::kSheetName) + "!" + std::string(c.name));
  for (const excel::Name& n : sheet.getNames().items())
    if (n.RefersTo().find("#REF!") != std::string::npos) broken.insert(n.getName());
  EXPECT_EQ(broken, want);
  // The headings now stand one row above the task cells, each still over its own column.
  EXPECT_EQ(vb::CStr(named("Task").Cells(1, 1).Offset(-1, 0).Value()), "Task");
  EXPECT_EQ(named("Dayloom.GanttData").Address(),
            expected(gt::Rows::kFirstTask - 1, gt::kFirstDataColumn, gt::Rows::kLastTask - 1, gt::kOutlookLeft - 1));
  EXPECT_EQ(named("Dayloom.GanttChartBody").Column(), gt::kOutlookLeft);
}

}  // namespace
