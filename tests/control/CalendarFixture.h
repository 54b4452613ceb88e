#pragma once
// A host form with the calendar sited on it, a manual clock, a temporary prefix and the headless
// screen, shared by the control's tests.
#include <gtest/gtest.h>

#include <memory>

#include "control/ScrollingCalendar.h"
#include "platform/com/AutomationObject.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/win/Prefix.h"
#include "platform/win/VbSettings.h"

namespace dayloom::testing {

class HostForm : public forms::Form {
 public:
  HostForm() {
    setCaption("Host");
    cal.move(0, 0, 3000, 4000);
  }
  ScrollingCalendar& cal = add<ScrollingCalendar>("ScrollingCalendar1");
};

// A host form's late-bound face that answers only "hWnd", as any form does.
class HostWindowFace : public com::AutomationObject {
 public:
  explicit HostWindowFace(forms::Form& form) : AutomationObject("Form1") {
    property("hWnd", [&form](com::Args&) { return vb::Variant(static_cast<long long>(form.hWnd())); });
  }
};

// The date-picker's colours.
inline void pickerColours(ScrollingCalendar& cal) {
  cal.setLineColor(0x808080);
  cal.setDayLineColor(0xE0E0E0);
  cal.setMonthBackColor(0xF5EBDC);
  cal.setMonthForeColor(0x800000);
  cal.setDayBackColor(0xFFFFFF);
  cal.setWeekendBackColor(0xF0F0F0);
  cal.setDayOfTheWeekBackColor(0x8B4513);
  cal.setDayOfTheWeekForeColor(0xFFFFFF);
  cal.setYearBackColor(0x8B4513);
  cal.setNoteForeColor(0xFF00FF);
}

class CalendarTest : public ::testing::Test {
 protected:
  explicit CalendarTest(double dpi = 96) : ui_(dpi) {}
  void TearDown() override {
    if (!ui_->failures().empty()) ADD_FAILURE() << ui_->failures().front();
  }
  // A new control on a shown form: InitProperties, then the first Show.
  std::unique_ptr<HostForm> newHost() {
    auto host = std::make_unique<HostForm>();
    host->cal.initNew();
    host->show();
    return host;
  }
  std::unique_ptr<HostForm> loadedHost(const forms::PropertyBag& bag) {
    auto host = std::make_unique<HostForm>();
    host->cal.load(bag);
    host->show();
    return host;
  }
  forms::Headless& ui() { return *ui_; }
  vb::ManualClock& clock() { return *clock_; }

  win::ScopedPrefix prefix_;
  vb::ScopedManualClock clock_{vb::DateSerial(2015, 3, 18) + vb::TimeSerial(10, 0, 0)};
  forms::ScopedHeadless ui_;
};

}  // namespace dayloom::testing
