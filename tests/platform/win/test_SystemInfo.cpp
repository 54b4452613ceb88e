#include "platform/win/SystemInfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/vb/Locale.h"

namespace fs = std::filesystem;

namespace {

struct LocaleItem {
  const char* locale;
  std::uint32_t type;
  const char* expected;
};

// The numbers the product passes (4098, 8, 4097, 4) and the items whose derivation can go wrong:
// date orders past weekday names and quoted literals, Windows' own week and weekday numbering.
TEST(GetLocaleInfo, ItemsOfTheCurrentLocale) {
  const std::vector<LocaleItem> cases = {
      {"en-US", 4098, "United States"},
      {"en-US", 8, "United States"},
      {"en-US", 4097, "English"},
      {"en-US", 4, "English"},
      {"es-ES", 4098, "Spain"},
      {"es-ES", 8, "España"},
      {"es-ES", 4097, "Spanish"},
      {"es-ES", 4, "español"},
      {"pt-BR", win::LOCALE_SNATIVECTRYNAME, "Brasil"},
      {"pt-BR", win::LOCALE_SNATIVELANGNAME, "português"},
      {"fr-FR", win::LOCALE_SNATIVELANGNAME, "français"},
      {"de-DE", win::LOCALE_SNATIVECTRYNAME, "Deutschland"},
      {"es-ES", win::LOCALE_ICOUNTRY, "34"},
      {"es-ES", win::LOCALE_ILANGUAGE, "0c0a"},
      {"pt-BR", win::LOCALE_SNAME, "pt-BR"},
      {"pt-BR", win::LOCALE_SISO639LANGNAME, "pt"},
      {"pt-BR", win::LOCALE_SISO3166CTRYNAME, "BR"},
      {"en-US", win::LOCALE_IMEASURE, "1"},
      {"de-DE", win::LOCALE_IMEASURE, "0"},
      {"es-ES", win::LOCALE_SDECIMAL, ","},
      {"es-ES", win::LOCALE_SLIST, ";"},
      {"de-DE", win::LOCALE_SDATE, "."},
      {"es-ES", win::LOCALE_SSHORTDATE, "dd/MM/yyyy"},
      {"en-US", win::LOCALE_IDATE, "0"},
      {"es-ES", win::LOCALE_IDATE, "1"},
      {"en-US", win::LOCALE_ILDATE, "0"},  // "dddd, MMMM d, yyyy": the weekday is not the day
      {"es-ES", win::LOCALE_ILDATE, "1"},  // "dddd, d' de 'MMMM' de 'yyyy": quoted text skipped
      {"en-US", win::LOCALE_ITIME, "0"},
      {"de-DE", win::LOCALE_ITIME, "1"},
      {"en-US", win::LOCALE_IFIRSTDAYOFWEEK, "6"},  // Sunday
      {"es-ES", win::LOCALE_IFIRSTDAYOFWEEK, "0"},  // Monday
      {"en-US", win::LOCALE_IFIRSTWEEKOFYEAR, "0"},
      {"es-ES", win::LOCALE_IFIRSTWEEKOFYEAR, "2"},
      {"en-US", win::LOCALE_SDAYNAME1, "Monday"},
      {"en-US", win::LOCALE_SDAYNAME7, "Sunday"},
      {"es-ES", win::LOCALE_SABBREVDAYNAME7, "dom."},
      {"pt-BR", win::LOCALE_SMONTHNAME1 + 2, "março"},
      {"en-US", win::LOCALE_SABBREVMONTHNAME12, "Dec"},
      {"pt-BR", win::LOCALE_SCURRENCY, "R$"},
      {"pt-BR", win::LOCALE_SINTLSYMBOL, "BRL"},
  };
  for (const LocaleItem& c : cases) {
    vb::ScopedLocale locale(c.locale);
    EXPECT_EQ(win::GetLocaleInfo(win::LOCALE_USER_DEFAULT, c.type), std::optional<std::string>(c.expected))
        << c.locale << " type " << c.type;
  }
}

TEST(GetLocaleInfo, ByLcidAndUserChanges) {
  vb::Locale mine = vb::localeNamed("en-US");
  mine.decimal = ";";
  vb::ScopedLocale locale(mine);
  // The current locale carries the user's change, whichever way it is named.
  EXPECT_EQ(win::GetLocaleInfo(win::LOCALE_USER_DEFAULT, win::LOCALE_SDECIMAL), ";");
  EXPECT_EQ(win::GetLocaleInfo(0x0409, win::LOCALE_SDECIMAL | win::LOCALE_NOUSEROVERRIDE), ";");
  // Another locale by its LCID answers with its own settings.
  EXPECT_EQ(win::GetLocaleInfo(0x0C0A, win::LOCALE_SDECIMAL), ",");
  EXPECT_EQ(win::GetLocaleInfo(0x0C0A, win::LOCALE_SNATIVECTRYNAME), "España");
  // Known identity, no vb settings: names answer, regional items fail.
  EXPECT_EQ(win::GetLocaleInfo(0x0410, win::LOCALE_SNATIVELANGNAME), "italiano");
  EXPECT_EQ(win::GetLocaleInfo(0x0410, win::LOCALE_SDECIMAL), std::nullopt);
  EXPECT_EQ(win::GetLocaleInfo(0x0411, win::LOCALE_SENGCOUNTRY), std::nullopt);  // no such row
  EXPECT_EQ(win::GetLocaleInfo(win::LOCALE_USER_DEFAULT, 0x9999), std::nullopt);
  EXPECT_EQ(win::GetUserDefaultLCID(), 0x0409u);
}

TEST(GetLocaleInfo, LocaleWithoutIdentityData) {
  vb::Locale custom = vb::localeNamed("de-DE");
  custom.name = "xx-YY";
  vb::ScopedLocale locale(custom);
  EXPECT_EQ(win::GetLocaleInfo(win::LOCALE_USER_DEFAULT, win::LOCALE_SDECIMAL), ",");
  EXPECT_EQ(win::GetLocaleInfo(win::LOCALE_USER_DEFAULT, win::LOCALE_SISO3166CTRYNAME), "YY");
  EXPECT_EQ(win::GetLocaleInfo(win::LOCALE_USER_DEFAULT, win::LOCALE_SENGCOUNTRY), std::nullopt);
  EXPECT_EQ(win::GetUserDefaultLCID(), 0x0C00u);
}

TEST(SystemInfo, VersionIsWindows10) {
  win::OSVERSIONINFO v;
  v.szCSDVersion = "Service Pack 9";
  ASSERT_TRUE(win::GetVersionEx(&v));
  EXPECT_EQ(v.dwMajorVersion, 10u);
  EXPECT_EQ(v.dwMinorVersion, 0u);
  EXPECT_EQ(v.dwBuildNumber, 19045u);
  EXPECT_EQ(v.dwPlatformId, win::VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(v.szCSDVersion, "");

  win::OSVERSIONINFO wrongSize;
  wrongSize.dwOSVersionInfoSize = 0;
  EXPECT_FALSE(win::GetVersionEx(&wrongSize));
  EXPECT_EQ(wrongSize.dwMajorVersion, 0u);
  EXPECT_FALSE(win::GetVersionEx(nullptr));
}

// A folder laid out like /sys/class/power_supply.
class PowerSupplies : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "dayloom-power-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { fs::remove_all(root_); }

  void supply(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
    fs::create_directories(root_ / name);
    for (const auto& [file, value] : files) std::ofstream(root_ / name / file) << value << "\n";
  }
  win::SYSTEM_POWER_STATUS status() const { return win::powerStatusFrom(root_); }

  fs::path root_;
};

TEST_F(PowerSupplies, NoPowerSupplyFolderMeansMainsAndUnknownBattery) {
  const auto s = win::powerStatusFrom(root_ / "missing");
  EXPECT_EQ(s.ACLineStatus, win::AC_LINE_ONLINE);
  EXPECT_EQ(s.BatteryFlag, win::BATTERY_FLAG_UNKNOWN);
  EXPECT_EQ(s.BatteryLifePercent, win::BATTERY_PERCENTAGE_UNKNOWN);
  EXPECT_EQ(s.BatteryLifeTime, win::BATTERY_LIFE_UNKNOWN);
}

TEST_F(PowerSupplies, DesktopHasNoBattery) {
  supply("AC", {{"type", "Mains"}, {"online", "1"}});
  const auto s = status();
  EXPECT_EQ(s.ACLineStatus, win::AC_LINE_ONLINE);
  EXPECT_EQ(s.BatteryFlag, win::BATTERY_FLAG_NO_BATTERY);
  EXPECT_EQ(s.BatteryLifeTime, win::BATTERY_LIFE_UNKNOWN);
}

TEST_F(PowerSupplies, LaptopOnBatteryKnowsTimeLeft) {
  supply("AC", {{"type", "Mains"}, {"online", "0"}});
  supply("BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"present", "1"}, {"energy_now", "25000000"},
                  {"energy_full", "50000000"}, {"power_now", "10000000"}, {"capacity", "50"}});
  // A wireless mouse's battery is the mouse's business.
  supply("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"status", "Discharging"}, {"capacity", "4"}});
  const auto s = status();
  EXPECT_EQ(s.ACLineStatus, win::AC_LINE_OFFLINE);
  EXPECT_EQ(s.BatteryLifePercent, 50);
  EXPECT_EQ(s.BatteryFlag, 0);
  EXPECT_EQ(s.BatteryLifeTime, 9000u);       // 25 Wh at 10 W
  EXPECT_EQ(s.BatteryFullLifeTime, 18000u);  // 50 Wh at 10 W
}

TEST_F(PowerSupplies, LaptopChargingOnMains) {
  supply("ADP1", {{"type", "Mains"}, {"online", "1"}});
  supply("BAT1", {{"type", "Battery"}, {"status", "Charging"}, {"charge_now", "4000000"}, {"charge_full", "5000000"},
                  {"current_now", "-1500000"}});
  const auto s = status();
  EXPECT_EQ(s.ACLineStatus, win::AC_LINE_ONLINE);
  EXPECT_EQ(s.BatteryLifePercent, 80);
  EXPECT_EQ(s.BatteryFlag, win::BATTERY_FLAG_HIGH | win::BATTERY_FLAG_CHARGING);
  EXPECT_EQ(s.BatteryLifeTime, win::BATTERY_LIFE_UNKNOWN);  // what the welcome window tests
}

TEST_F(PowerSupplies, NearlyEmptyBatteryWithoutMainsEntry) {
  supply("BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "3"}});
  const auto s = status();
  EXPECT_EQ(s.ACLineStatus, win::AC_LINE_OFFLINE);
  EXPECT_EQ(s.BatteryLifePercent, 3);
  EXPECT_EQ(s.BatteryFlag, win::BATTERY_FLAG_LOW | win::BATTERY_FLAG_CRITICAL);
  EXPECT_EQ(s.BatteryLifeTime, win::BATTERY_LIFE_UNKNOWN);  // no rate to estimate from
}

TEST(SystemInfo, SessionsOfOurUser) {
  std::vector<win::WTS_SESSION_INFO> sessions;
  ASSERT_TRUE(win::WTSEnumerateSessions(win::WTS_CURRENT_SERVER_HANDLE, 0, 1, sessions));
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(std::count_if(sessions.begin(), sessions.end(), [](auto& s) { return s.State == win::WTSActive; }), 1);
  EXPECT_EQ(sessions[1].pWinStationName, "Console");
  std::vector<win::WTS_SESSION_INFO> untouched;
  EXPECT_FALSE(win::WTSEnumerateSessions(win::WTS_CURRENT_SERVER_HANDLE, 0, 2, untouched));
  EXPECT_FALSE(win::WTSEnumerateSessions(42, 0, 1, untouched));
  EXPECT_TRUE(untouched.empty());
}

TEST(SystemInfo, ComputerNameInWindowsForm) {
  const std::string name = win::GetComputerName();
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), 15u);
  EXPECT_EQ(name.find('.'), std::string::npos);
  EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::islower(c); })) << name;
}

}  // namespace
