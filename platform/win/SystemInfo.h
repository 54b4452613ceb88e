#pragma once
// What the product asks Windows about the machine: locale items, the Windows version, the power
// status, the logged-on sessions, the user name and the computer name.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace win {

// ---- GetLocaleInfo ------------------------------------------------------------------------------

inline constexpr std::uint32_t LOCALE_USER_DEFAULT = 0x0400;
inline constexpr std::uint32_t LOCALE_SYSTEM_DEFAULT = 0x0800;

inline constexpr std::uint32_t LOCALE_ILANGUAGE = 0x0001;
inline constexpr std::uint32_t LOCALE_SLANGUAGE = 0x0002;
inline constexpr std::uint32_t LOCALE_SABBREVLANGNAME = 0x0003;
inline constexpr std::uint32_t LOCALE_SNATIVELANGNAME = 0x0004;
inline constexpr std::uint32_t LOCALE_ICOUNTRY = 0x0005;
inline constexpr std::uint32_t LOCALE_SCOUNTRY = 0x0006;
inline constexpr std::uint32_t LOCALE_SABBREVCTRYNAME = 0x0007;
inline constexpr std::uint32_t LOCALE_SNATIVECTRYNAME = 0x0008;
inline constexpr std::uint32_t LOCALE_IDEFAULTLANGUAGE = 0x0009;
inline constexpr std::uint32_t LOCALE_IDEFAULTCOUNTRY = 0x000A;
inline constexpr std::uint32_t LOCALE_IDEFAULTCODEPAGE = 0x000B;
inline constexpr std::uint32_t LOCALE_SLIST = 0x000C;
inline constexpr std::uint32_t LOCALE_IMEASURE = 0x000D;
inline constexpr std::uint32_t LOCALE_SDECIMAL = 0x000E;
inline constexpr std::uint32_t LOCALE_STHOUSAND = 0x000F;
inline constexpr std::uint32_t LOCALE_SGROUPING = 0x0010;
inline constexpr std::uint32_t LOCALE_IDIGITS = 0x0011;
inline constexpr std::uint32_t LOCALE_ILZERO = 0x0012;
inline constexpr std::uint32_t LOCALE_SNATIVEDIGITS = 0x0013;
inline constexpr std::uint32_t LOCALE_SCURRENCY = 0x0014;
inline constexpr std::uint32_t LOCALE_SINTLSYMBOL = 0x0015;
inline constexpr std::uint32_t LOCALE_SMONDECIMALSEP = 0x0016;
inline constexpr std::uint32_t LOCALE_SMONTHOUSANDSEP = 0x0017;
inline constexpr std::uint32_t LOCALE_SMONGROUPING = 0x0018;
inline constexpr std::uint32_t LOCALE_ICURRDIGITS = 0x0019;
inline constexpr std::uint32_t LOCALE_ICURRENCY = 0x001B;
inline constexpr std::uint32_t LOCALE_INEGCURR = 0x001C;
inline constexpr std::uint32_t LOCALE_SDATE = 0x001D;
inline constexpr std::uint32_t LOCALE_STIME = 0x001E;
inline constexpr std::uint32_t LOCALE_SSHORTDATE = 0x001F;
inline constexpr std::uint32_t LOCALE_SLONGDATE = 0x0020;
inline constexpr std::uint32_t LOCALE_IDATE = 0x0021;
inline constexpr std::uint32_t LOCALE_ILDATE = 0x0022;
inline constexpr std::uint32_t LOCALE_ITIME = 0x0023;
inline constexpr std::uint32_t LOCALE_ICENTURY = 0x0024;
inline constexpr std::uint32_t LOCALE_ITLZERO = 0x0025;
inline constexpr std::uint32_t LOCALE_IDAYLZERO = 0x0026;
inline constexpr std::uint32_t LOCALE_IMONLZERO = 0x0027;
inline constexpr std::uint32_t LOCALE_S1159 = 0x0028;
inline constexpr std::uint32_t LOCALE_S2359 = 0x0029;
inline constexpr std::uint32_t LOCALE_SDAYNAME1 = 0x002A;  // Monday; ...7 (0x0030) is Sunday
inline constexpr std::uint32_t LOCALE_SDAYNAME7 = 0x0030;
inline constexpr std::uint32_t LOCALE_SABBREVDAYNAME1 = 0x0031;
inline constexpr std::uint32_t LOCALE_SABBREVDAYNAME7 = 0x0037;
inline constexpr std::uint32_t LOCALE_SMONTHNAME1 = 0x0038;
inline constexpr std::uint32_t LOCALE_SMONTHNAME12 = 0x0043;
inline constexpr std::uint32_t LOCALE_SABBREVMONTHNAME1 = 0x0044;
inline constexpr std::uint32_t LOCALE_SABBREVMONTHNAME12 = 0x004F;
inline constexpr std::uint32_t LOCALE_SPOSITIVESIGN = 0x0050;
inline constexpr std::uint32_t LOCALE_SNEGATIVESIGN = 0x0051;
inline constexpr std::uint32_t LOCALE_SISO639LANGNAME = 0x0059;
inline constexpr std::uint32_t LOCALE_SISO3166CTRYNAME = 0x005A;
inline constexpr std::uint32_t LOCALE_SNAME = 0x005C;
inline constexpr std::uint32_t LOCALE_SSHORTTIME = 0x0079;
inline constexpr std::uint32_t LOCALE_SENGLANGUAGE = 0x1001;  // also LOCALE_SENGLISHLANGUAGENAME
inline constexpr std::uint32_t LOCALE_SENGCOUNTRY = 0x1002;   // also LOCALE_SENGLISHCOUNTRYNAME
inline constexpr std::uint32_t LOCALE_STIMEFORMAT = 0x1003;
inline constexpr std::uint32_t LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
inline constexpr std::uint32_t LOCALE_IFIRSTDAYOFWEEK = 0x100C;   // 0 Monday ... 6 Sunday
inline constexpr std::uint32_t LOCALE_IFIRSTWEEKOFYEAR = 0x100D;  // 0 has 1 Jan, 1 first full, 2 first of four days
inline constexpr std::uint32_t LOCALE_INEGNUMBER = 0x1010;
inline constexpr std::uint32_t LOCALE_NOUSEROVERRIDE = 0x80000000;

// One locale item, as text. The locale is LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT or 0 (all the
// vb layer's current locale) or an LCID of a built-in vb locale. Regional items come from that
// vb::Locale, names and codes from LocaleIdentity. nullopt where Windows reports failure: an
// unknown locale or type, or a name item of a locale without identity data.
std::optional<std::string> GetLocaleInfo(std::uint32_t locale, std::uint32_t type);

// The LCID of the current locale; LOCALE_CUSTOM_DEFAULT (0x0C00) when it has no identity data.
std::uint32_t GetUserDefaultLCID();

// ---- GetVersionEx -------------------------------------------------------------------------------

struct OSVERSIONINFO {
  std::uint32_t dwOSVersionInfoSize = 148;  // as the caller sets it: 148, or 156 for the EX form
  std::uint32_t dwMajorVersion = 0;
  std::uint32_t dwMinorVersion = 0;
  std::uint32_t dwBuildNumber = 0;
  std::uint32_t dwPlatformId = 0;
  std::string szCSDVersion;  // service pack text
};

inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

// Windows 10 (10.0, build 19045, NT platform, no service pack). False, record untouched, when the
// size field is neither 148 nor 156, as Windows does.
bool GetVersionEx(OSVERSIONINFO* info);

// ---- GetSystemPowerStatus -------------------------------------------------------------------------

inline constexpr std::uint8_t AC_LINE_OFFLINE = 0;
inline constexpr std::uint8_t AC_LINE_ONLINE = 1;
inline constexpr std::uint8_t AC_LINE_UNKNOWN = 255;
inline constexpr std::uint8_t BATTERY_FLAG_HIGH = 1;
inline constexpr std::uint8_t BATTERY_FLAG_LOW = 2;
inline constexpr std::uint8_t BATTERY_FLAG_CRITICAL = 4;
inline constexpr std::uint8_t BATTERY_FLAG_CHARGING = 8;
inline constexpr std::uint8_t BATTERY_FLAG_NO_BATTERY = 128;
inline constexpr std::uint8_t BATTERY_FLAG_UNKNOWN = 255;
inline constexpr std::uint8_t BATTERY_PERCENTAGE_UNKNOWN = 255;
inline constexpr std::uint32_t BATTERY_LIFE_UNKNOWN = 0xFFFFFFFF;

struct SYSTEM_POWER_STATUS {
  std::uint8_t ACLineStatus = AC_LINE_UNKNOWN;
  std::uint8_t BatteryFlag = BATTERY_FLAG_UNKNOWN;
  std::uint8_t BatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
  std::uint8_t SystemStatusFlag = 0;
  std::uint32_t BatteryLifeTime = BATTERY_LIFE_UNKNOWN;      // seconds left; known only on battery
  std::uint32_t BatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;  // seconds a full charge lasts
};

// From /sys/class/power_supply. Without that folder: mains online, battery unknown. System
// batteries only: a device's own battery (a mouse, scope "Device") does not count.
bool GetSystemPowerStatus(SYSTEM_POWER_STATUS* status);
// The same from another folder laid out like /sys/class/power_supply.
SYSTEM_POWER_STATUS powerStatusFrom(const std::filesystem::path& powerSupplyFolder);

// ---- WTSEnumerateSessions -------------------------------------------------------------------------

enum WTS_CONNECTSTATE_CLASS : std::uint32_t {
  WTSActive = 0,
  WTSConnected,
  WTSConnectQuery,
  WTSShadow,
  WTSDisconnected,
  WTSIdle,
  WTSListen,
  WTSReset,
  WTSDown,
  WTSInit,
};

struct WTS_SESSION_INFO {
  std::uint32_t SessionId = 0;
  std::string pWinStationName;
  WTS_CONNECTSTATE_CLASS State = WTSActive;
};

inline constexpr std::uintptr_t WTS_CURRENT_SERVER_HANDLE = 0;

// The sessions of the machine we emulate, which only our user uses: the services session 0
// ("Services", disconnected, as on every Windows since Vista) and the user's console session 1
// ("Console", active). Fails (false, list untouched) unless server is the current server,
// reserved is 0 and version is 1, as Windows does.
bool WTSEnumerateSessions(std::uintptr_t server, std::uint32_t reserved, std::uint32_t version,
                          std::vector<WTS_SESSION_INFO>& sessions);

// ---- Names ----------------------------------------------------------------------------------------

// The Windows user name of the prefix (win::userName()).
std::string GetUserName();

// The host name as Windows shows a computer name: before the first '.', upper-case, at most 15
// characters (the NetBIOS limit).
std::string GetComputerName();

}  // namespace win
