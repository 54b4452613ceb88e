// xlhost gantt insert as a user runs it: a fresh prefix with the add-in, the data and the Gantt
// template installed, appointments from an iCal file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Workbook.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "tests/support/RunProgram.h"
#include "tools/install/Install.h"

namespace fs = std::filesystem;

namespace {

class XlhostGantt : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = prefix.root() / "work";
    fs::create_directories(dir);
    dayloom::install::installHolidayData(DAYLOOM_DATA_FOLDER, dayloom::install::installedHolidayDataFolder());
    ASSERT_EQ(dayloom::install::installAddinWorkbook(DAYLOOM_ADDIN_FOLDER), 2);
    ASSERT_EQ(dayloom::install::installGanttTemplate(DAYLOOM_DATA_FOLDER, win::windowsToHost(win::programFolder())), 1);
    std::ofstream(dir / "team.ics", std::ios::binary)
        << "BEGIN:VCALENDAR\r\n"
        << "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20270302\r\nDTEND;VALUE=DATE:20270305\r\nSUMMARY:Design\r\nEND:VEVENT\r\n"
        << "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20270308T090000\r\nDTEND:20270308T170000\r\nSUMMARY:=1+1 review\r\nEND:VEVENT\r\n"
        << "END:VCALENDAR\r\n";
  }
  testsupport::ProgramRun xlhost(const std::vector<std::string>& arguments) {
    return testsupport::runProgram(DAYLOOM_XLHOST, arguments, true);
  }
  win::ScopedPrefix prefix;
  fs::path dir;
};

TEST_F(XlhostGantt, InsertWritesTheGanttAndPrintsItsPath) {
  const fs::path out = dir / "plan.xlsx";
  const auto run = xlhost({"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-31", "--ical", (dir / "team.ics").string(),
                           "--no-holidays", "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find(out.string() + "\n"), std::string::npos) << run.out;
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Open(win::hostToWindows(out));
  const excel::Worksheet sheet = book.Worksheets()("Dayloom Gantt Mar-Mar");
  EXPECT_EQ(sheet.Range("Task").Cells(1, 1).Text(), "Design");
  EXPECT_EQ(sheet.Range("Task").Cells(2, 1).Text(), "=1+1 review");  // outside text stays text
  EXPECT_EQ(vb::CDbl(sheet.Range("Finish").Cells(1, 1).Value2()), vb::DateSerial(2027, 3, 4));
  const excel::Range line = sheet.Range("Dayloom.DateLine");
  EXPECT_EQ(vb::CDbl(line.Cells(1, line.ColumnsCount()).Value2()), vb::DateSerial(2027, 3, 31));
  // The bar in the style of the unnamed first feed.
  EXPECT_EQ(sheet.Range("Dayloom.GanttChartBody").Cells(1, 2).Style().Name().rfind("Google1_", 0), 0u);
}

TEST_F(XlhostGantt, IntoAnExistingWorkbookAfterTheSheetNamed) {
  const fs::path book = dir / "book.xlsx";
  {
    excel::Application app;
    excel::Workbook& b = app.Workbooks().Add();
    b.Worksheets()(1).setName("Notes");
    b.Worksheets()(1).Range("A1").setValue(vb::Variant("keep me"));
    b.Worksheets().Add(std::nullopt, b.Worksheets()(1)).setName("Last");
    b.SaveAs(win::hostToWindows(book));
  }
  const auto run = xlhost({"gantt", "insert", "--from", "2027-03-05", "--to", "2027-04-12", "--into", book.string(), "--after", "Notes"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  excel::Application app;
  excel::Workbook& b = app.Workbooks().Open(win::hostToWindows(book));
  ASSERT_EQ(b.Worksheets().Count(), 3);
  EXPECT_EQ(b.Worksheets()(2).Name(), "Dayloom Gantt Mar 5-Apr 12");
  EXPECT_EQ(b.Worksheets()("Notes").Range("A1").Text(), "keep me");
}

TEST_F(XlhostGantt, BadCommandLinesWriteNothing) {
  const fs::path out = dir / "bad.xlsx";
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"gantt", "insert", "--from", "2027-03-01", "--out", out.string()}, "--from and --to are required"},
      {{"gantt", "insert", "--from", "2027-03-02", "--to", "2027-03-01", "--out", out.string()}, "--to is before --from"},
      {{"gantt", "insert", "--from", "2000-01-01", "--to", "2060-01-01", "--out", out.string()}, "a Gantt holds at most 16000"},
      {{"gantt", "edit", "x.xlsx"}, "unknown gantt command: edit"},
      {{"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-02", "--after", "Notes"}, "--after needs --into"},
  };
  for (const auto& c : cases) {
    const auto run = xlhost(c.args);
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
  }
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(XlhostGantt, WithoutTheTemplateNothingIsBuilt) {
  fs::remove(win::windowsToHost(win::programFolder() + "\\gantt.xltx"));
  const fs::path out = dir / "none.xlsx";
  const auto run = xlhost({"gantt", "insert", "--from", "2027-03-01", "--to", "2027-03-31", "--out", out.string()});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("gantt.xltx not found on this PC."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("gantt: nothing was built"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
