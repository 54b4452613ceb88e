// The settings store and the switches.
#include "addin/shared/Settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/vb/Clock.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"
#include "platform/win/Prefix.h"
#include "platform/win/Registry.h"
#include "platform/win/RunSettings.h"

using namespace dayloom;
using win::Hive;
using win::RegValue;

namespace {

const std::string kStore = "Software\\VB and VBA Program Settings\\Dayloom";

// Environment variables of one test, restored afterwards.
class Env {
 public:
  ~Env() {
    for (const auto& [n, v] : saved_) {
      if (v) ::setenv(n.c_str(), v->c_str(), 1);
      else ::unsetenv(n.c_str());
    }
  }
  void set(const std::string& name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name.c_str(), value, 1);
    else ::unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    env.set("isTovRunning", nullptr);
    ResetSettingsCaches();
  }
  ~SettingsTest() override { ResetSettingsCaches(); }

  Env env;
  win::ScopedPrefix prefix;
  std::shared_ptr<win::Registry> reg = win::Registry::current();
};

TEST_F(SettingsTest, AMissingSettingGivesItsDefaultAsTextAndCreatesNothing) {
  EXPECT_EQ(ReadSetting("Dayloom", "FormCalOptions", "LanguageValue", "1"), "1");
  EXPECT_EQ(ReadSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", true), "True");
  EXPECT_EQ(ReadSetting("Dayloom", "FormCalOptions", "x", false), "False");
  EXPECT_EQ(ReadSetting("Dayloom", "Styles", "preventDupIndex", 0), "0");
  EXPECT_EQ(ReadSetting("Dayloom", "Styles", "x", -12), "-12");
  EXPECT_EQ(ReadSetting("Dayloom", "", "x", "d"), "d");
  EXPECT_FALSE(reg->openKey(Hive::CurrentUser, "Software\\VB and VBA Program Settings"));

  WriteSetting("Dayloom", "Styles", "other", "1");  // the section exists, the key does not
  EXPECT_EQ(ReadSetting("Dayloom", "Styles", "preventDupIndex", 7), "7");
  reg->write(Hive::CurrentUser, kStore + "\\Styles", "number", RegValue::dword(3));  // not text: the default
  EXPECT_EQ(ReadSetting("Dayloom", "Styles", "number", "d"), "d");
}

TEST_F(SettingsTest, WrittenSettingsAreTextValuesOfTheFixedTreeAndMatchWithoutCase) {
  WriteSetting("Dayloom", "FormOutlookOptions_Work Calendar", "ShowEndTime", "1");
  EXPECT_EQ(reg->read(Hive::CurrentUser, kStore + "\\FormOutlookOptions_Work Calendar", "ShowEndTime"), RegValue::sz("1"));
  EXPECT_EQ(ReadSetting("DAYLOOM", "formoutlookoptions_work calendar", "SHOWENDTIME", "0"), "1");
  WriteSetting("dayloom", "FORMOUTLOOKOPTIONS_WORK CALENDAR", "showendtime", "0");
  EXPECT_EQ(reg->values(*reg->openKey(Hive::CurrentUser, kStore + "\\FormOutlookOptions_Work Calendar")).size(), 1u);
  EXPECT_EQ(ReadSetting("Dayloom", "FormOutlookOptions_Work Calendar", "ShowEndTime", "1"), "0");
  EXPECT_THROW(WriteSetting("Dayloom", "", "k", "v"), vb::Error);
}

TEST_F(SettingsTest, RemovingASettingBringsBackItsDefault) {
  WriteSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", "False");
  RemoveSetting("Dayloom", "FormCalOptions", "languageisauto");
  EXPECT_EQ(ReadSetting("Dayloom", "FormCalOptions", "LanguageIsAuto", true), "True");
  try {
    RemoveSetting("Dayloom", "FormCalOptions", "LanguageIsAuto");
    FAIL() << "removing a missing setting succeeded";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 5);
  }
  EXPECT_THROW(RemoveSetting("Dayloom", "NoSuchSection", "k"), vb::Error);

  WriteSetting("Dayloom", "Installer", "doCancel", "1");
  WriteSetting("Dayloom", "FormCalOptions", "x", "1");
  DeleteSetting("Dayloom", "Installer");
  EXPECT_EQ(ReadSetting("Dayloom", "Installer", "doCancel", "0"), "0");
  EXPECT_EQ(ReadSetting("Dayloom", "FormCalOptions", "x", "0"), "1");
  DeleteSetting("Dayloom");
  EXPECT_FALSE(reg->openKey(Hive::CurrentUser, kStore));
  EXPECT_THROW(DeleteSetting("Dayloom"), vb::Error);
}

// While a run holds the settings, the library reads the run's (what another process stores
// meanwhile does not reach it) and its writes and removals reach both the run and the store.
TEST_F(SettingsTest, TheLibraryReadsAndWritesTheSettingsTheRunHolds) {
  WriteSetting("Dayloom", "FormCalOptions", "ComboHolidayDat", "DAYLODAT01.DAT");
  WriteSetting("Dayloom", "Installer", "doCancel", "1");
  const win::RunSettings run("Dayloom", {{"FormInsertCalendar", "CheckShowHolidays", "True"}});
  reg->write(Hive::CurrentUser, kStore + "\\FormCalOptions", "ComboHolidayDat", RegValue::sz("DAYLODAT07.DAT"));
  EXPECT_EQ(ReadSetting("Dayloom", "FormCalOptions", "ComboHolidayDat", ""), "DAYLODAT01.DAT");
  EXPECT_EQ(ReadSetting("Dayloom", "FormInsertCalendar", "CheckShowHolidays", false), "True");

  WriteSetting("Dayloom", "Dayloom", "ExcelVersion", "16");
  EXPECT_EQ(ReadSetting("Dayloom", "Dayloom", "ExcelVersion", "0"), "16");
  EXPECT_EQ(reg->read(Hive::CurrentUser, kStore + "\\Dayloom", "ExcelVersion"), RegValue::sz("16"));
  RemoveSetting("Dayloom", "FormInsertCalendar", "CheckShowHolidays");
  EXPECT_EQ(ReadSetting("Dayloom", "FormInsertCalendar", "CheckShowHolidays", false), "False");
  DeleteSetting("Dayloom", "Installer");
  EXPECT_EQ(ReadSetting("Dayloom", "Installer", "doCancel", "0"), "0");
  EXPECT_FALSE(reg->openKey(Hive::CurrentUser, kStore + "\\Installer"));
}

TEST_F(SettingsTest, ABuildsCacheAsksTheStoreOncePerKeyAndSeesItsOwnWrites) {
  WriteSetting("Dayloom", "FormCommon", "CheckWrapTextE", "True");
  {
    const ScopedSettingsCache outer;
    EXPECT_EQ(ReadSetting("Dayloom", "FormCommon", "CheckWrapTextE", "x"), "True");
    EXPECT_EQ(ReadSetting("Dayloom", "FormCommon", "Missing", "d1"), "d1");
    // Changed behind the module's back: the build keeps what it read, defaults still per call.
    reg->write(Hive::CurrentUser, kStore + "\\FormCommon", "CheckWrapTextE", RegValue::sz("False"));
    reg->write(Hive::CurrentUser, kStore + "\\FormCommon", "Missing", RegValue::sz("now"));
    EXPECT_EQ(ReadSetting("DAYLOOM", "formcommon", "checkwraptexte", "x"), "True");
    EXPECT_EQ(ReadSetting("Dayloom", "FormCommon", "Missing", "d2"), "d2");
    {
      const ScopedSettingsCache inner;  // nested scopes share one cache
      EXPECT_EQ(ReadSetting("Dayloom", "FormCommon", "CheckWrapTextE", "x"), "True");
    }
    EXPECT_EQ(ReadSetting("Dayloom", "FormCommon", "CheckWrapTextE", "x"), "True");
    // Its own writes and removals, in any case, are seen at once.
    WriteSetting("dayloom", "FORMCOMMON", "checkwraptexte", "0");
    EXPECT_EQ(ReadSetting("Dayloom", "FormCommon", "CheckWrapTextE", "x"), "0");
    RemoveSetting("Dayloom", "FormCommon", "MISSING");
    EXPECT_EQ(ReadSetting("Dayloom", "FormCommon", "Missing", "d3"), "d3");
    WriteSetting("Dayloom", "Styles", "preventDupIndex", "5");
    EXPECT_EQ(ReadSetting("Dayloom", "Styles", "preventDupIndex", "1"), "5");
    DeleteSetting("Dayloom", "Styles");
    EXPECT_EQ(ReadSetting("Dayloom", "Styles", "preventDupIndex", "1"), "1");
    reg->write(Hive::CurrentUser, kStore + "\\FormCommon", "CheckWrapTextE", RegValue::sz("1"));
  }
  // Outside a build every read asks the store.
  EXPECT_EQ(ReadSetting("Dayloom", "FormCommon", "CheckWrapTextE", "x"), "1");
  reg->write(Hive::CurrentUser, kStore + "\\FormCommon", "CheckWrapTextE", RegValue::sz("2"));
  EXPECT_EQ(ReadSetting("Dayloom", "FormCommon", "CheckWrapTextE", "x"), "2");
}

TEST_F(SettingsTest, ABuildWritesAValueAgainOnlyWhenItDiffersFromItsOwnLastWrite) {
  const auto stored = [&] { return reg->read(Hive::CurrentUser, kStore + "\\Dayloom", "SetLanguage"); };
  const ScopedSettingsCache build;
  WriteSetting("Dayloom", "Dayloom", "SetLanguage", "1");
  // Changed behind the module's back: a rewrite of the build's own value is not needed for the
  // build, so the store shows it was left alone.
  reg->write(Hive::CurrentUser, kStore + "\\Dayloom", "SetLanguage", RegValue::sz("9"));
  WriteSetting("Dayloom", "Dayloom", "SetLanguage", "1");
  EXPECT_EQ(stored(), RegValue::sz("9"));
  WriteSetting("Dayloom", "Dayloom", "SETLANGUAGE", "1");  // other names: written
  EXPECT_EQ(stored(), RegValue::sz("1"));
  WriteSetting("Dayloom", "Dayloom", "SETLANGUAGE", "2");  // another value: written
  EXPECT_EQ(stored(), RegValue::sz("2"));
  // A value only read, never written by the build, is written even when it looks the same.
  reg->write(Hive::CurrentUser, kStore + "\\Dayloom", "Other", RegValue::expandSz("x"));
  EXPECT_EQ(ReadSetting("Dayloom", "Dayloom", "Other", ""), "x");
  WriteSetting("Dayloom", "Dayloom", "Other", "x");
  EXPECT_EQ(reg->read(Hive::CurrentUser, kStore + "\\Dayloom", "Other"), RegValue::sz("x"));
}

TEST_F(SettingsTest, ValueForms) {
  EXPECT_EQ(SettingText(true), "True");
  EXPECT_EQ(SettingText(false), "False");
  EXPECT_EQ(SettingText(-42), "-42");
  EXPECT_EQ(CheckBoxText(true), "1");
  EXPECT_EQ(CheckBoxText(false), "0");

  const std::pair<const char*, std::optional<bool>> bools[] = {
      {"True", true}, {"true", true}, {"TRUE", true}, {"1", true},  {"-1", true},
      {"False", false}, {"false", false}, {"0", false}, {"yes", std::nullopt}, {"", std::nullopt}};
  for (const auto& [text, expected] : bools) EXPECT_EQ(SettingBool(text), expected) << text;
  EXPECT_EQ(SettingLong("-17"), -17);
  EXPECT_EQ(SettingLong("abc"), std::nullopt);

  // Other numbers are written and read back by the user's regional rules.
  vb::ScopedLocale german("de-DE");
  EXPECT_EQ(SettingText(1.5), "1,5");
  EXPECT_EQ(SettingNumber(SettingText(1.5)), 1.5);
}

TEST_F(SettingsTest, DeveloperAndSpeedTestSwitches) {
  for (const auto& [value, on] : std::initializer_list<std::pair<const char*, bool>>{
           {nullptr, false}, {"", false}, {"0", false}, {"true", false}, {"1", true}}) {
    SCOPED_TRACE(value ? value : "(unset)");
    env.set("isTovRunning", value);
    env.set("QV_SpeedTest", value);
    EXPECT_EQ(IsDeveloperRun(), on);
    EXPECT_EQ(IsSpeedTest(), on);
    EXPECT_EQ(MaxCalendarFeeds(), on ? 20 : 10);
  }
  // Windows' environment names ignore case.
  env.set("isTovRunning", nullptr);
  env.set("QV_SpeedTest", nullptr);
  env.set("ISTOVRUNNING", "1");
  env.set("qv_speedtest", "1");
  EXPECT_TRUE(IsDeveloperRun());
  EXPECT_TRUE(IsSpeedTest());
}

TEST_F(SettingsTest, DebugModeIsReadAtMostEveryTwoSeconds) {
  vb::ScopedManualClock clock(45000.5);
  WriteSetting("Dayloom", "Dayloom", "DebugMode", "0");
  EXPECT_FALSE(IsDebugMode());  // first call reads
  WriteSetting("Dayloom", "Dayloom", "DebugMode", "1");
  clock->advanceMs(1900);
  EXPECT_FALSE(IsDebugMode());
  clock->advanceMs(100);
  EXPECT_TRUE(IsDebugMode());
  WriteSetting("Dayloom", "Dayloom", "DebugMode", "true");  // only exactly "1" counts
  clock->advanceSeconds(2);
  EXPECT_FALSE(IsDebugMode());
}

TEST_F(SettingsTest, SampleModesReadAsBooleansAndFalseWhenUnreadable) {
  EXPECT_FALSE(IsHtmlSamplesMode());
  const std::pair<const char*, bool> cases[] = {{"True", true}, {"-1", true}, {"1", true}, {"False", false}, {"0", false}, {"abc", false}};
  for (const auto& [text, on] : cases) {
    WriteSetting("Dayloom", "Dayloom", "HTML_Samples_Mode", text);
    WriteSetting("Dayloom", "Dayloom", "PrintFriendly_Samples_Mode", text);
    WriteSetting("Dayloom", "Dayloom", "Dates_As_String_Mode", text);
    EXPECT_EQ(IsHtmlSamplesMode(), on) << text;
    EXPECT_EQ(IsPrintFriendlySamplesMode(), on) << text;
    EXPECT_EQ(IsDatesAsStringMode(), on) << text;
  }
}

TEST_F(SettingsTest, RegReadShellGivesTextOrDigits) {
  reg->write(Hive::CurrentUser, "Control Panel\\International", "LocaleName", RegValue::sz("es-ES"));
  reg->write(Hive::CurrentUser, "Control Panel\\International", "Count", RegValue::dword(34));
  EXPECT_EQ(RegReadShell("HKEY_CURRENT_USER\\Control Panel\\International\\LocaleName"), "es-ES");
  EXPECT_EQ(RegReadShell("HKEY_CURRENT_USER\\Control Panel\\International\\Count"), "34");
  EXPECT_EQ(RegReadShell("HKEY_CURRENT_USER\\Control Panel\\Desktop\\PreferredUILanguages"), "");  // multi-string
  EXPECT_EQ(RegReadShell("HKEY_CURRENT_USER\\Control Panel\\International\\Nothing"), "");
  EXPECT_EQ(RegReadShell("nonsense"), "");
}

TEST_F(SettingsTest, RegReadValueReadsThroughTheWin32Calls) {
  reg->write(Hive::CurrentUser, "Control Panel\\International\\User Profile", "Languages", RegValue::multiSz({"es-ES", "en-US"}));
  EXPECT_EQ(RegReadValue("hkey_current_user", "Control Panel\\International\\User Profile\\", "Languages"),
            std::string("es-ES\0en-US\0", 12));
  reg->write(Hive::CurrentUser, "Software\\R", "Text", RegValue::sz("abc"));
  reg->write(Hive::CurrentUser, "Software\\R", "Long", RegValue::sz(std::string(250, 'x')));
  EXPECT_EQ(RegReadValue("HKEY_CURRENT_USER", "Software\\R", "Text"), "abc");
  EXPECT_EQ(RegReadValue("HKEY_CURRENT_USER", "Software\\R", "Long"), "");  // more than 200 bytes

  // An abbreviated root touches nothing; a missing key is left behind, empty.
  EXPECT_EQ(RegReadValue("HKCU", "Software\\Abbreviated", "x"), "");
  EXPECT_FALSE(reg->openKey(Hive::CurrentUser, "Software\\Abbreviated"));
  EXPECT_EQ(RegReadValue("HKEY_CURRENT_USER", "Software\\Korvel Works\\DayloomV3", "Directory"), "");
  const auto made = reg->openKey(Hive::CurrentUser, "Software\\Korvel Works\\DayloomV3");
  ASSERT_TRUE(made);
  EXPECT_TRUE(reg->values(*made).empty());
}

TEST_F(SettingsTest, UserDataFolderTakesTheFirstVariableThatIsSet) {
  const std::string profile = "C:\\Users\\" + win::userName();
  env.set("APPDATA", nullptr);
  env.set("LOCALAPPDATA", nullptr);
  env.set("ProgramData", nullptr);
  env.set("SystemRoot", nullptr);
  EXPECT_EQ(UserDataFolder(), profile + "\\AppData\\Roaming\\Dayloom");  // the machine's own APPDATA
  EXPECT_EQ(UserNotesFile(), profile + "\\AppData\\Roaming\\Dayloom\\UserDates.txt");
  env.set("APPDATA", "");  // set but empty
  EXPECT_EQ(UserDataFolder(), profile + "\\AppData\\Local\\Dayloom");
  env.set("LOCALAPPDATA", "");
  env.set("ProgramData", "");
  env.set("SystemRoot", "");
  EXPECT_EQ(UserDataFolder(), "\\Dayloom");
}

struct FakeExcel : OfficeApplication {
  explicit FakeExcel(std::string v) : text(std::move(v)) {}
  std::string version() override {
    ++asked;
    if (text == "throw") throw std::runtime_error("Excel is gone");
    return text;
  }
  std::string text;
  int asked = 0;
};

TEST_F(SettingsTest, ExcelVersionComesFromTheApplicationOnceAndIsCapped) {
  const std::pair<const char*, int> cases[] = {{"16.0", 16}, {"9.0", 9}, {"17.0", 16}, {"12.0", 12}};
  for (const auto& [text, version] : cases) {
    ResetSettingsCaches();
    FakeExcel excel(text);
    EXPECT_EQ(GetExcelVersion(&excel), version) << text;
    EXPECT_EQ(ReadSetting("Dayloom", "Dayloom", "ExcelVersion", ""), std::to_string(version)) << text;
  }
  // Once known, neither Excel nor the store is asked again.
  FakeExcel other("14.0");
  WriteSetting("Dayloom", "Dayloom", "ExcelVersion", "11");
  EXPECT_EQ(GetExcelVersion(&other), 12);
  EXPECT_EQ(GetExcelVersion(), 12);
  EXPECT_EQ(other.asked, 0);
}

TEST_F(SettingsTest, ExcelVersionWithoutAnApplication) {
  EXPECT_EQ(GetExcelVersion(), 15);  // nothing stored
  for (const auto& [stored, version] : std::initializer_list<std::pair<const char*, int>>{{"14", 14}, {"16.0", 16}, {" 11 ", 11}, {"0", 15}, {"abc", 15}}) {
    WriteSetting("Dayloom", "Dayloom", "ExcelVersion", stored);
    EXPECT_EQ(GetExcelVersion(), version) << stored;
  }
  // The stored version is not remembered: an application seen later is still asked.
  FakeExcel excel("16.0");
  EXPECT_EQ(GetExcelVersion(&excel), 16);
  EXPECT_EQ(excel.asked, 1);

  ResetSettingsCaches();
  FakeExcel broken("throw"), odd("x.y");
  EXPECT_EQ(GetExcelVersion(&broken), 15);
  EXPECT_EQ(GetExcelVersion(&odd), 15);
  EXPECT_EQ(GetExcelVersion(&excel), 16);  // still asked after the failures
}

TEST_F(SettingsTest, WordVersionTextIsReadAsFound) {
  EXPECT_EQ(GetWordVersionText(), "");
  WriteSetting("Dayloom", "Dayloom", "WordVersion", "16.0");
  EXPECT_EQ(GetWordVersionText(), "16.0");
}

TEST_F(SettingsTest, IntText) {
  EXPECT_EQ(IntText(-1.5), "-2");
  EXPECT_EQ(IntText(2.9), "2");
  EXPECT_EQ(IntText(vb::Variant()), "0");
  EXPECT_EQ(IntText("7.5"), "7");
  EXPECT_EQ(IntText(3e9), "");
  EXPECT_EQ(IntText(vb::Variant::null()), "");
  EXPECT_EQ(IntText("abc"), "");
  env.set("isTovRunning", "1");
  EXPECT_THROW(IntText("abc"), vb::Error);
}

TEST_F(SettingsTest, ADamagedRegistryIsAnErrorThatNamesItsFile) {
  win::ScopedPrefix fresh;  // a prefix whose registry file is damaged before first use
  const auto damaged = win::prefixRoot() / "registry.sqlite";
  std::ofstream(damaged) << "not a database at all, but long enough to look like a header................................";
  try {
    ReadSetting("Dayloom", "Dayloom", "DebugMode", "0");
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_NE(e.description().find(damaged.string()), std::string::npos) << e.description();
  }
  EXPECT_FALSE(IsDebugMode());  // switches absorb it
}

TEST_F(SettingsTest, WritersInSeveralProcessesAtOnceLoseNothing) {
  constexpr int kWriters = 4, kKeys = 150;
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(gate[1]);
      char c;
      (void)::read(gate[0], &c, 1);  // all start together when the gate closes
      int rc = 0;
      try {
        for (int k = 0; k < kKeys; ++k) {
          // The same section for everyone (created by whoever comes first), a shared key too.
          WriteSetting("Dayloom", "Race", "w" + std::to_string(w) + "_k" + std::to_string(k), std::to_string(w * 1000 + k));
          WriteSetting("Dayloom", "Race", "last", std::to_string(w));
        }
      } catch (...) {
        rc = 1;
      }
      ::_exit(rc);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k)
      ASSERT_EQ(ReadSetting("Dayloom", "Race", "w" + std::to_string(w) + "_k" + std::to_string(k), ""),
                std::to_string(w * 1000 + k));
  EXPECT_EQ(reg->values(*reg->openKey(Hive::CurrentUser, kStore + "\\Race")).size(), static_cast<std::size_t>(kWriters * kKeys + 1));
}

}  // namespace
