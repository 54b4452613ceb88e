// A build as the calendar builders run one: under the Excel-state guard, reporting progress to the
// add-in workbook's progress window, failing halfway and handing the failure to the error reporter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/SaveSettings.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/WorkbookCode.h"
#include "platform/excel/host/ProgressDisplay.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the host program: it owns the Excel application that the add-in's code works on
// and passes progress calls on to a ProgressDisplay, whose record the test reads. The test opens
// the add-in with this host, then fills a sheet month by month under a SaveSettings guard.
// UpdateStatusForm leads to showProgress, and the error raised in month 3 goes to ReportError,
// which leads to closeProgress.
class TestHost : public excel::CodeHost {
 public:
  explicit TestHost(int fd) : display(fd) {}
  excel::Application& application() override { return app; }
  void addCommand(excel::HostCommand) override {}
  void showProgress(std::string_view text, std::string_view context) override { display.report(text, context); }
  void closeProgress() override { display.close(); }

  excel::Application app;
  excel::ProgressDisplay display;
};

TEST(GuardedBuild, ReportsProgressFailsHalfwayAndLeavesExcelAsItWas) {
  win::ScopedPrefix prefix;
  // The display gets the write end. The read end stays open until the end because writing to a
  // pipe without a reader raises SIGPIPE.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  TestHost host(fds[1]);
  excel::Application& app = host.app;
  const fs::path addin = fs::path(DAYLOOM_ADDIN_FOLDER) / "DayloomV4.xlam";
  excel::Workbook& addinBook = app.Workbooks().Open(win::hostToWindows(addin), true);
  std::string why;
  ASSERT_TRUE(excel::openWorkbookCode(addinBook, host, &why)) << why;

  excel::Workbook& target = app.Workbooks().Add();
  excel::Worksheet sheet = target.ActiveSheet();
  app.setDisplayAlerts(false);  // the user's own choice, which the build must give back
  dayloom::ExcelAppAdapter excelApp(app);
  {
    // The inner block ends the guard's life before the checks below. The catch sits inside it, so
    // the error is reported while the guard still holds the state.
    dayloom::SaveSettings guard;
    try {
      guard.init(app, true);
      for (int month = 1; month <= 6; ++month) {
        for (long row = 1; row <= 50; ++row) sheet.Cells(row, month).setValue(vb::Variant(row * month));
        dayloom::UpdateStatusForm(&excelApp, "Month " + std::to_string(month), excel::sheetObject(sheet));
        EXPECT_FALSE(app.ScreenUpdating());
        // Raised after month 3 has been written and reported, hence three reports and not two.
        if (month == 3) vb::raise(vb::err::SubscriptOutOfRange);
      }
    } catch (const vb::Error& e) {
      dayloom::ReportError(vb::errorText(e.number()), "insertMonthlyCalendar", &excelApp);
    }
  }

  const auto& reports = host.display.reports();
  ASSERT_EQ(reports.size(), 3u);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].text, "Month " + std::to_string(i + 1));
    EXPECT_EQ(reports[i].context, "[" + target.Name() + "]" + sheet.Name());
  }
  EXPECT_FALSE(host.display.open());  // the reporter closed it
  EXPECT_TRUE(app.EnableEvents());
  EXPECT_FALSE(app.DisplayAlerts());
  EXPECT_TRUE(app.ScreenUpdating());
  EXPECT_EQ(app.Calculation(), excel::xlCalculationAutomatic);
  EXPECT_EQ(app.StatusBar(), vb::Variant(false));
  // Row 50 times month 3. The guard gives back Excel's settings but leaves the cells already
  // written.
  EXPECT_EQ(sheet.Cells(50, 3).Value(), vb::Variant(150L));

  std::ifstream in(win::windowsToHost(dayloom::LogFilePath()), std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  // The log holds the error's text and the routine's name with a tab between them.
  EXPECT_NE(log.str().find("ERR: Subscript out of range\tinsertMonthlyCalendar"), std::string::npos) << log.str();
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
