#pragma once
// A fresh machine for the picker's tests: its own prefix, the US locale, the headless screen with a
// manual clock, and the control library registered as the installer leaves it.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "addin/entry/FormDatePicker2.h"
#include "addin/entry/PickerHolder.h"
#include "addin/entry/PickerSettings.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Settings.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Label.h"
#include "platform/forms/UserControl.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"

namespace dayloom::testing {

// The visible day cell of the picker's calendar that shows the date (each cell carries its date,
// yyyy-mm-dd, in its Tag).
inline forms::Control& shownDayCell(FormDatePicker2& picker, vb::Date d) {
  const std::string key = vb::Format(vb::Variant::date(d), "yyyy-mm-dd");
  for (int i = 0;; ++i) {
    forms::Control* cell = picker.ScrollingCalendar1.control().findControl("Label1", i);
    if (!cell) throw std::runtime_error("no cell shows " + key);
    if (cell->tag() == key && cell->visible()) return *cell;
  }
}

class PickerTest : public ::testing::Test {
 protected:
  PickerTest() {
    ResetSettingsCaches();
    Shared().HostMode = 0;
    Shared().StartPosition = 0;
    Shared().WordWindowCaption.clear();
  }
  ~PickerTest() override {
    UnloadPicker();
    ReleaseSharedForms();
    ResetSettingsCaches();
  }
  void SetUp() override {
    ASSERT_EQ(win::regsvr32({"/s", win::programFolder() + "\\ScrollingDayloV3.ocx"}), win::kRegsvrOk);
    // A returning user: the first-run greeting is tested on its own.
    WriteSetting(kSettingsApp, kPickerSection, "isFirstRun", "0");
  }
  void TearDown() override {
    if (!ui_->failures().empty()) ADD_FAILURE() << ui_->failures().front();
  }

  static void option(const std::string& key, const std::string& value) {
    WriteSetting(kSettingsApp, "FormCalOptions", key, value);
  }
  static std::string pickerSetting(const std::string& key) {
    return ReadSetting(kSettingsApp, kPickerSection, key, vb::Variant("absent"));
  }
  static void writeNotes(const std::string& bytes) {
    const auto path = win::windowsToHost(UserNotesFile());
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  static forms::Control& dayCell(FormDatePicker2& picker, vb::Date d) { return shownDayCell(picker, d); }

  forms::Headless& ui() { return *ui_; }

  win::ScopedPrefix prefix_;
  vb::ScopedLocale locale_{"en-US"};
  vb::ScopedManualClock clock_{vb::DateSerial(2015, 3, 18) + vb::TimeSerial(10, 0, 0)};
  forms::ScopedHeadless ui_;
};

}  // namespace dayloom::testing
