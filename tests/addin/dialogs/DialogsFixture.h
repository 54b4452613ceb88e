#pragma once
// A fresh machine for the set-up dialogs: its own prefix, the US locale, the headless screen with a
// manual clock, English unless a test picks a language.
#include <gtest/gtest.h>

#include <string>

#include "addin/shared/Settings.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/forms/Headless.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Locale.h"
#include "platform/win/Prefix.h"

namespace dayloom::testing {

class DialogsTest : public ::testing::Test {
 protected:
  DialogsTest() {
    ResetSettingsCaches();
    language(1);
  }
  ~DialogsTest() override { ResetSettingsCaches(); }
  void TearDown() override {
    if (!ui_->failures().empty()) ADD_FAILURE() << ui_->failures().front();
  }
  // 1 English, 2 Spanish, 3 Portuguese, 4 French.
  static void language(int number) {
    WriteSetting(kSettingsApp, "FormCalOptions", "LanguageIsAuto", "False");
    WriteSetting(kSettingsApp, "FormCalOptions", "LanguageValue", std::to_string(number));
  }
  static const char* languageName(int number) {
    static const char* names[] = {"", "en", "es", "pt", "fr"};
    return names[number];
  }
  vb::Variant excelHost() { return excel::applicationObject(excel_); }

  forms::Headless& ui() { return *ui_; }

  win::ScopedPrefix prefix_;
  vb::ScopedLocale locale_{"en-US"};
  vb::ScopedManualClock clock_{vb::DateSerial(2015, 3, 18) + vb::TimeSerial(10, 0, 0)};
  forms::ScopedHeadless ui_;
  excel::Application excel_;
};

}  // namespace dayloom::testing
