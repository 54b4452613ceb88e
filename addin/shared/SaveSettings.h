#pragma once
// The Excel-state guard of a build: init switches off events, alerts and screen updating (and, on
// request, automatic calculation); the end of the object puts back what init found, however the
// build ends. Owners keep the guard in a local of the build procedure.
#include <cstdint>
#include <memory>
#include <optional>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"

namespace excel {
class Application;
}

namespace dayloom {

// Excel as the guard needs it. Every member may raise, an Excel that has quit for one.
class GuardedApplication : public MacroHost, public OfficeApplication {
 public:
  virtual bool EnableEvents() = 0;
  virtual void setEnableEvents(bool on) = 0;
  virtual bool DisplayAlerts() = 0;
  virtual void setDisplayAlerts(bool on) = 0;
  virtual bool ScreenUpdating() = 0;
  virtual void setScreenUpdating(bool on) = 0;
  virtual std::int32_t Calculation() = 0;
  virtual void setCalculation(std::int32_t mode) = 0;
};

class SaveSettings {
 public:
  SaveSettings();
  ~SaveSettings();
  SaveSettings(const SaveSettings&) = delete;
  SaveSettings& operator=(const SaveSettings&) = delete;

  // Arms the guard; only the first call on an object does anything. A failure part-way reaches the
  // caller, and the end then restores only what was saved before it. The application must outlive
  // the guard.
  void init(GuardedApplication& excelApplication, bool setManualCalculation);
  void init(excel::Application& excelApplication, bool setManualCalculation);

 private:
  std::optional<bool> savedEnableEvents_;
  std::optional<bool> savedDisplayAlerts_;
  std::optional<bool> savedScreenUpdating_;
  std::optional<std::int32_t> savedCalculation_;  // none: the mode is left alone
  bool armed_ = false;
  GuardedApplication* app_ = nullptr;
  std::unique_ptr<GuardedApplication> ownAdapter_;  // when given Excel's own object
};

}  // namespace dayloom
