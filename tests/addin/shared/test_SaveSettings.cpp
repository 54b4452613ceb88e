#include "addin/shared/SaveSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "LogFileText.h"
#include "FakeExcel.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Globals_Progress.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/vb/Error.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace dayloom {
namespace {

using fakes::FakeExcel;

constexpr std::int32_t kManual = -4135;
constexpr std::int32_t kAutomatic = -4105;

class GuardTest : public ::testing::Test {
 protected:
  GuardTest() { ResetSettingsCaches(); }
  ~GuardTest() override { ResetSettingsCaches(); }

  static std::size_t count(const FakeExcel& x, const std::string& member) {
    return static_cast<std::size_t>(std::count(x.calls.begin(), x.calls.end(), member));
  }
  std::string logText() const { return fakes::logFileText(); }

  win::ScopedEnv notDeveloper{"isTovRunning", nullptr};
  win::ScopedPrefix prefix;
};

TEST_F(GuardTest, ABuildRunsWithExcelQuietAndLeavesItAsItFoundIt) {
  struct Case {
    bool events, alerts, updating;
    std::int32_t calculation;
    bool manual;
    bool throws;
  };
  const Case cases[] = {
      {true, true, true, kAutomatic, true, false},
      {true, true, true, kAutomatic, true, true},  // ends through an error
      {false, true, false, kAutomatic, true, false},
      {true, false, true, kManual, true, true},
      {true, true, true, kAutomatic, false, false},
  };
  for (const Case& c : cases) {
    FakeExcel excel;
    excel.events = c.events, excel.alerts = c.alerts, excel.updating = c.updating, excel.calculation = c.calculation;
    try {
      SaveSettings guard;
      guard.init(excel, c.manual);
      EXPECT_FALSE(excel.events);
      EXPECT_FALSE(excel.alerts);
      EXPECT_FALSE(excel.updating);
      EXPECT_EQ(excel.calculation, c.manual ? kManual : c.calculation);
      if (c.throws) throw std::runtime_error("the build failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(excel.events, c.events);
    EXPECT_EQ(excel.alerts, c.alerts);
    EXPECT_EQ(excel.updating, c.updating);
    EXPECT_EQ(excel.calculation, c.calculation);
    ASSERT_FALSE(excel.statusBar.empty());
    EXPECT_EQ(excel.statusBar.back(), vb::Variant(false));  // given back to Excel
  }
}

TEST_F(GuardTest, WithoutManualCalculationTheModeIsLeftAsTheBuildSetIt) {
  FakeExcel excel;
  {
    SaveSettings guard;
    guard.init(excel, false);
    excel.calculation = kManual;
  }
  EXPECT_EQ(excel.calculation, kManual);
  EXPECT_EQ(count(excel, "setCalculation"), 0u);
}

TEST_F(GuardTest, ASecondInitChangesNothing) {
  FakeExcel excel;
  {
    SaveSettings guard;
    guard.init(excel, true);
    excel.events = true;
    excel.calculation = kAutomatic;
    const std::size_t callsBefore = excel.calls.size();
    guard.init(excel, false);
    EXPECT_EQ(excel.calls.size(), callsBefore);
    excel.events = false;
    excel.calculation = 2;  // semi-automatic, set by the build
  }
  EXPECT_TRUE(excel.events);
  EXPECT_EQ(excel.calculation, kAutomatic);
}

TEST_F(GuardTest, Excel2013IsToldToStopUpdatingInAnyCase) {
  win::ScopedEnv developer("isTovRunning", "1");
  FakeExcel excel;
  excel.versionText = "15.0";
  excel.updating = false;
  {
    SaveSettings guard;
    guard.init(excel, false);
    EXPECT_EQ(count(excel, "setScreenUpdating"), 1u);
  }
  EXPECT_FALSE(excel.updating);
  EXPECT_NE(logText().find("\tInit of save settings.  SU set to false explicitly\r\n"), std::string::npos);

  ResetSettingsCaches();
  FakeExcel later;
  later.updating = false;
  {
    SaveSettings guard;
    guard.init(later, false);
  }
  EXPECT_EQ(count(later, "setScreenUpdating"), 0u);  // other versions only switch it off when on
}

TEST_F(GuardTest, AnInitThatFailsPartWayRestoresOnlyWhatItSaved) {
  struct Case {
    const char* failing;
    std::vector<std::string> restored;  // the setters the end may call
  };
  const Case cases[] = {
      {"EnableEvents", {}},
      {"DisplayAlerts", {"setEnableEvents"}},
      {"ScreenUpdating", {"setEnableEvents", "setDisplayAlerts"}},
      {"Calculation", {"setEnableEvents", "setDisplayAlerts", "setScreenUpdating"}},
  };
  for (const Case& c : cases) {
    FakeExcel excel;
    excel.failing = {c.failing};
    {
      SaveSettings guard;
      EXPECT_THROW(guard.init(excel, true), vb::Error) << c.failing;
      excel.calls.clear();
    }
    for (const char* setter : {"setEnableEvents", "setDisplayAlerts", "setScreenUpdating", "setCalculation"}) {
      const bool mayRestore = std::find(c.restored.begin(), c.restored.end(), setter) != c.restored.end();
      if (!mayRestore) {
        EXPECT_EQ(count(excel, setter), 0u) << c.failing << ": " << setter;
      }
    }
    EXPECT_TRUE(excel.events) << c.failing;
    EXPECT_TRUE(excel.alerts) << c.failing;
    EXPECT_TRUE(excel.updating) << c.failing;
    EXPECT_EQ(excel.calculation, kAutomatic) << c.failing;
  }
}

TEST_F(GuardTest, AnExcelThatQuitMidBuildEndsTheGuardQuietly) {
  excel::Application app;
  app.Workbooks().Add();
  {
    SaveSettings guard;
    guard.init(app, true);
    EXPECT_FALSE(app.EnableEvents());
    EXPECT_EQ(app.Calculation(), kManual);
    app.Quit();
    ExcelAppAdapter adapter(app);
    UpdateStatusForm(&adapter, "Month 3");
    CloseStatusForm(&adapter);
  }
  EXPECT_TRUE(app.HasQuit());
}

TEST_F(GuardTest, ExcelsOwnObjectIsRestoredToo) {
  excel::Application app;
  app.Workbooks().Add();
  app.setDisplayAlerts(false);
  {
    SaveSettings guard;
    guard.init(app, true);
    EXPECT_FALSE(app.ScreenUpdating());
    app.setStatusBar(vb::Variant("Building"));
  }
  EXPECT_TRUE(app.EnableEvents());
  EXPECT_FALSE(app.DisplayAlerts());
  EXPECT_TRUE(app.ScreenUpdating());
  EXPECT_EQ(app.Calculation(), kAutomatic);
  EXPECT_EQ(app.StatusBar(), vb::Variant(false));
}

TEST(StatusForm, TextsRunTheMacroAndFalseGivesTheStatusBarBack) {
  excel::Application app;
  excel::Workbook& book = app.Workbooks().Add();
  const vb::Variant sheet = excel::sheetObject(book.ActiveSheet());
  struct Case {
    const char* text;
    vb::Variant context;
    std::size_t arguments;  // 0: no macro, the status bar given back
  };
  const Case cases[] = {
      {"", vb::Variant(), 0},
      {"FALSE", sheet, 0},
      {"false", vb::Variant(), 0},
      {"False", vb::Variant(), 0},
      {"Building March", vb::Variant(), 1},
      {"Building March", vb::Variant::nothing(), 1},
      {"Building March", sheet, 2},
  };
  for (const Case& c : cases) {
    FakeExcel host;
    UpdateStatusForm(&host, c.text, c.context);
    if (c.arguments == 0) {
      EXPECT_TRUE(host.macros.empty()) << c.text;
      EXPECT_EQ(host.statusBar, std::vector<vb::Variant>{vb::Variant(false)}) << c.text;
      continue;
    }
    ASSERT_EQ(host.macros.size(), 1u);
    EXPECT_EQ(host.macros[0].name, "update_DayloomFormStatus");
    ASSERT_EQ(host.macros[0].arguments.size(), c.arguments);
    EXPECT_EQ(host.macros[0].arguments[0], vb::Variant(c.text));
    if (c.arguments == 2) {
      EXPECT_EQ(host.macros[0].arguments[1], sheet);
    }
    EXPECT_TRUE(host.statusBar.empty());
  }
}

TEST(StatusForm, FailuresAndMissingHostsAreIgnored) {
  FakeExcel failing;
  failing.failing = {"Run", "setStatusBar"};
  UpdateStatusForm(&failing, "Week 2");
  UpdateStatusForm(&failing, "");
  CloseStatusForm(&failing);
  EXPECT_EQ(failing.calls, (std::vector<std::string>{"Run", "setStatusBar", "Run"}));
  UpdateStatusForm(nullptr, "Week 2");
  CloseStatusForm(nullptr);

  // Excel without the add-in: its Run raises for the missing macro.
  excel::Application app;
  app.Workbooks().Add();
  ExcelAppAdapter adapter(app);
  UpdateStatusForm(&adapter, "Week 2");
  CloseStatusForm(&adapter);
}

}  // namespace
}  // namespace dayloom
