#include "addin/shared/SaveSettings.h"

#include "addin/shared/ExcelAppAdapter.h"
#include "platform/vb/Error.h"

namespace dayloom {

namespace {

constexpr std::int32_t kExcel2013 = 15;
constexpr std::int32_t kCalculationManual = -4135;

}  // namespace

SaveSettings::SaveSettings() = default;

void SaveSettings::init(excel::Application& excelApplication, bool setManualCalculation) {
  if (armed_) return;
  ownAdapter_ = std::make_unique<ExcelAppAdapter>(excelApplication);
  init(*ownAdapter_, setManualCalculation);
}

void SaveSettings::init(GuardedApplication& app, bool setManualCalculation) {
  if (armed_) return;
  app_ = &app;
  // Each switch is saved just before it is changed, so a failure part-way leaves the end nothing
  // to write back that it did not read.
  const bool events = app.EnableEvents();
  savedEnableEvents_ = events;
  const bool alerts = app.DisplayAlerts();
  savedDisplayAlerts_ = alerts;
  if (events) app.setEnableEvents(false);
  if (alerts) app.setDisplayAlerts(false);
  if (GetExcelVersion(&app) != kExcel2013) {
    const bool updating = app.ScreenUpdating();
    savedScreenUpdating_ = updating;
    if (updating) app.setScreenUpdating(false);
  } else {
    // Excel 2013 may report screen updating as off when it is not, so it is told in any case.
    savedScreenUpdating_ = app.ScreenUpdating();
    app.setScreenUpdating(false);
    if (IsDeveloperRun()) WriteLog("Init of save settings.  SU set to false explicitly", "");
  }
  if (setManualCalculation) {
    savedCalculation_ = app.Calculation();
    app.setCalculation(kCalculationManual);
  }
  armed_ = true;
}

SaveSettings::~SaveSettings() {
  if (!app_) return;
  GuardedApplication& app = *app_;
  // An Excel that quit or is busy must not turn the end of a build into a second error.
  if (savedEnableEvents_) vb::resumeNext([&] { app.setEnableEvents(*savedEnableEvents_); });
  if (savedDisplayAlerts_) vb::resumeNext([&] { app.setDisplayAlerts(*savedDisplayAlerts_); });
  vb::resumeNext([&] { app.setStatusBar(vb::Variant(false)); });
  if (savedScreenUpdating_)
    vb::resumeNext([&] {
      if (app.ScreenUpdating() != *savedScreenUpdating_) app.setScreenUpdating(*savedScreenUpdating_);
    });
  if (savedCalculation_)
    vb::resumeNext([&] {
      if (app.Calculation() != *savedCalculation_) app.setCalculation(*savedCalculation_);
    });
  app_ = nullptr;
}

}  // namespace dayloom
