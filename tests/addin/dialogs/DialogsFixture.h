#pragma once
// A fresh machine for the set-up dialogs: its own prefix, the US locale, the headless screen with a
// manual clock, English unless a test picks a language.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "addin/shared/Settings.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/forms/Headless.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Locale.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"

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

  // Every value of a settings section, by name.
  static std::map<std::string, std::string> section(const std::string& name) {
    std::map<std::string, std::string> out;
    auto reg = win::Registry::current();
    const auto key = reg->openKey(win::Hive::CurrentUser, "Software\\VB and VBA Program Settings\\Dayloom\\" + name);
    if (!key) return out;
    for (const auto& [value, data] : reg->values(*key)) out[value] = data.text();
    return out;
  }
  // Makes the registry refuse to store a value of that name, as a failing disk would.
  static void refuseValue(const std::string& valueName) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((win::prefixRoot() / "registry.sqlite").c_str(), &db), SQLITE_OK);
    const std::string sql = "CREATE TRIGGER refuse BEFORE INSERT ON vals WHEN NEW.fold = upper('" + valueName +
                            "') BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  forms::Headless& ui() { return *ui_; }

  win::ScopedPrefix prefix_;
  vb::ScopedLocale locale_{"en-US"};
  vb::ScopedManualClock clock_{vb::DateSerial(2015, 3, 18) + vb::TimeSerial(10, 0, 0)};
  forms::ScopedHeadless ui_;
  excel::Application excel_;
};

}  // namespace dayloom::testing
