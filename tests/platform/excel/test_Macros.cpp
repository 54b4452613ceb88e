#include <gtest/gtest.h>

#include "platform/win/Environment.h"

#include "platform/excel/Application.h"
#include "platform/excel/ApplicationDialogs.h"
#include "platform/excel/Macros.h"
#include "platform/forms/Headless.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace {

using namespace excel;

TEST(Macros, RunFindsTheMacroByWorkbookAndPassesArguments) {
  Application app;
  Workbook& addin = app.Workbooks().Add();
  Workbook& book = app.Workbooks().Add();  // active
  std::vector<std::string> calls;
  addin.Macros().add("close_Status", [&](std::vector<vb::Variant>& args) {
    calls.push_back("addin:" + std::to_string(args.size()));
    return vb::Variant();
  });
  book.Macros().add("Twice", [&](std::vector<vb::Variant>& args) { return vb::Variant(args.at(0).numberValue() * 2); });
  EXPECT_EQ(app.Run("CLOSE_STATUS").type(), vb::Variant().type());
  app.Run("Book1!close_Status", {vb::Variant(1), vb::Variant("x")});
  EXPECT_EQ(calls, (std::vector<std::string>{"addin:0", "addin:2"}));
  EXPECT_EQ(app.Run("'Book2'!Twice", {vb::Variant(21)}).numberValue(), 42);
  for (const char* missing : {"Nope", "Book2!close_Status", "Book9!Twice"}) {
    try {
      app.Run(missing);
      ADD_FAILURE() << missing;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 1004) << missing;
    }
  }
}

TEST(Switches, StatusBarCutCopyModeAndInternational) {
  Application app;
  Worksheet sheet = app.Workbooks().Add().ActiveSheet();
  EXPECT_FALSE(app.StatusBar().boolValue());
  app.setStatusBar(vb::Variant("Building..."));
  EXPECT_EQ(app.StatusBar().stringValue(), "Building...");
  app.setStatusBar(vb::Variant(false));
  EXPECT_TRUE(app.StatusBar().isBool());
  EXPECT_EQ(app.CutCopyMode(), 0);
  sheet.Range("A1").Copy();
  EXPECT_EQ(app.CutCopyMode(), 1);
  sheet.Range("A1").Cut();
  EXPECT_EQ(app.CutCopyMode(), 2);
  app.setCutCopyMode(false);
  EXPECT_EQ(app.CutCopyMode(), 0);
  EXPECT_TRUE(app.International(17).isString());
  const double order = app.International(32).numberValue();
  EXPECT_TRUE(order == 0 || order == 1 || order == 2);
  {
    // Only a 64-bit Office's handle overflows the 32-bit property.
    const win::ScopedEnv bits("DAYLOOM_OFFICE_BITNESS", "64");
    EXPECT_THROW(app.hInstance(), vb::Error);
  }
  {
    const win::ScopedEnv bits("DAYLOOM_OFFICE_BITNESS", "32");
    EXPECT_NE(app.hInstance(), 0);
  }
  EXPECT_THROW(app.setDefaultSaveFormat(12345), vb::Error);
}

TEST(Switches, QuitStopsWhenACloseIsCancelled) {
  Application app;
  app.Workbooks().Add();
  app.Workbooks().Add();
  bool cancel = true;
  Subscription s = app.Events().WorkbookBeforeClose.connect([&](Workbook&, bool& c) { c = cancel; });
  app.Quit();
  EXPECT_FALSE(app.HasQuit());
  EXPECT_EQ(app.Workbooks().Count(), 2);
  cancel = false;
  app.Quit();
  EXPECT_TRUE(app.HasQuit());
  EXPECT_EQ(app.Workbooks().Count(), 0);
}

TEST(Dialogs, InputBoxRangeAndGetOpenFilenameGoThroughTheScriptedDialogs) {
  forms::ScopedHeadless ui;
  Application app;
  Worksheet sheet = app.Workbooks().Add().ActiveSheet();
  ui->answerInputBox("not a ref!");
  ui->answerMsgBox(1);
  ui->answerInputBox("=B2:C3");
  ui->cancelInputBox();
  ui->answerInputBox("C:\\data\\in.csv");
  ui->cancelInputBox();
  const std::optional<Range> r = app.InputBoxRange("Pick cells");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Address(), "$B$2:$C$3");
  EXPECT_FALSE(app.InputBoxRange("Pick cells"));
  EXPECT_EQ(app.GetOpenFilename("CSV (*.csv),*.csv", 1, "Select file").stringValue(), "C:\\data\\in.csv");
  const vb::Variant cancelled = app.GetOpenFilename();
  EXPECT_TRUE(cancelled.isBool() && !cancelled.boolValue());
  EXPECT_EQ(ui->inputBoxes().at(3).title, "Select file");
  EXPECT_EQ(ui->messageBoxes().size(), 1u);
  EXPECT_TRUE(ui->failures().empty());
}

TEST(Dialogs, GetOpenFilenameAnswersAHostPathInItsWindowsForm) {
  win::ScopedPrefix prefix;
  forms::ScopedHeadless ui;
  Application app;
  const auto inside = win::windowsToHost("C:\\Users\\Public\\in.csv");
  ui->answerInputBox(inside.string());
  ui->answerInputBox("/srv/data/plan.xlsx");
  EXPECT_EQ(app.GetOpenFilename("CSV (*.csv),*.csv").stringValue(), "C:\\Users\\Public\\in.csv");
  EXPECT_EQ(app.GetOpenFilename().stringValue(), "Z:\\srv\\data\\plan.xlsx");
}

}  // namespace
