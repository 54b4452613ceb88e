#pragma once
// The Excel application as the shared services ask it: its International settings for the date
// format helper, its version text for the Excel version, its switches for the build guard, its
// macros and status bar for the progress reports and the error reporter. A caller holding the
// application wraps it for the call. Once Excel has quit, every member raises error 462, as a
// reference to a closed Excel does.
#include <string>
#include <vector>

#include "addin/shared/DateFunctions.h"
#include "addin/shared/SaveSettings.h"
#include "addin/shared/Settings.h"
#include "platform/excel/Application.h"

namespace dayloom {

class ExcelAppAdapter final : public ExcelInternational, public GuardedApplication {
 public:
  explicit ExcelAppAdapter(excel::Application& app) : app_(app) {}
  vb::Variant International(int index) override { return live().International(index); }
  std::string version() override { return live().Version(); }
  vb::Variant Run(const std::string& macroName, std::vector<vb::Variant> arguments) override {
    return live().Run(macroName, std::move(arguments));
  }
  void setStatusBar(const vb::Variant& textOrFalse) override { live().setStatusBar(textOrFalse); }
  bool EnableEvents() override { return live().EnableEvents(); }
  void setEnableEvents(bool on) override { live().setEnableEvents(on); }
  bool DisplayAlerts() override { return live().DisplayAlerts(); }
  void setDisplayAlerts(bool on) override { live().setDisplayAlerts(on); }
  bool ScreenUpdating() override { return live().ScreenUpdating(); }
  void setScreenUpdating(bool on) override { live().setScreenUpdating(on); }
  std::int32_t Calculation() override { return live().Calculation(); }
  void setCalculation(std::int32_t mode) override { live().setCalculation(mode); }

 private:
  excel::Application& live();
  excel::Application& app_;
};

// getDateFormatString asked of the application itself (xlDateSeparator and xlDateOrder).
std::string getDateFormatString(excel::Application& excelApp);

}  // namespace dayloom
