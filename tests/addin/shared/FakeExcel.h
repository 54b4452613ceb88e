#pragma once
// An Excel for the shared services' tests: switches, a version, macros and a status bar, with every
// call recorded and any member made to fail on demand.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "addin/shared/SaveSettings.h"
#include "platform/vb/Error.h"

namespace dayloom::fakes {

class FakeExcel : public GuardedApplication {
 public:
  struct MacroCall {
    std::string name;
    std::vector<vb::Variant> arguments;
  };

  bool events = true;
  bool alerts = true;
  bool updating = true;
  std::int32_t calculation = -4105;  // automatic
  std::string versionText = "16.0";
  std::vector<MacroCall> macros;
  std::vector<vb::Variant> statusBar;  // every value written
  std::set<std::string> failing;       // members that raise ("setDisplayAlerts", "Run" ...)
  std::vector<std::string> calls;      // every member called, in order

  vb::Variant Run(const std::string& macroName, std::vector<vb::Variant> arguments) override {
    step("Run");
    macros.push_back({macroName, std::move(arguments)});
    return {};
  }
  void setStatusBar(const vb::Variant& value) override {
    step("setStatusBar");
    statusBar.push_back(value);
  }
  std::string version() override { return step("version"), versionText; }
  bool EnableEvents() override { return step("EnableEvents"), events; }
  void setEnableEvents(bool on) override { step("setEnableEvents"), events = on; }
  bool DisplayAlerts() override { return step("DisplayAlerts"), alerts; }
  void setDisplayAlerts(bool on) override { step("setDisplayAlerts"), alerts = on; }
  bool ScreenUpdating() override { return step("ScreenUpdating"), updating; }
  void setScreenUpdating(bool on) override { step("setScreenUpdating"), updating = on; }
  std::int32_t Calculation() override { return step("Calculation"), calculation; }
  void setCalculation(std::int32_t mode) override { step("setCalculation"), calculation = mode; }

 private:
  void step(const std::string& member) {
    calls.push_back(member);
    if (failing.count(member)) vb::raise(vb::err::ApplicationDefined, member + " failed");
  }
};

}  // namespace dayloom::fakes
