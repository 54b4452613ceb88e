#include "platform/win/SystemInfo.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"
#include "platform/win/LocaleIdentity.h"
#include "platform/win/Prefix.h"

namespace fs = std::filesystem;

namespace win {
namespace {

constexpr std::uint32_t LOCALE_CUSTOM_DEFAULT = 0x0C00;

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Windows' order codes for a date pattern: 0 month-day-year, 1 day-month-year, 2 year-month-day.
// Weekday names (ddd, dddd) and quoted literals do not count.
int dateOrderOf(const std::string& pattern) {
  std::size_t day = std::string::npos, month = std::string::npos, year = std::string::npos;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'') {
      const std::size_t close = pattern.find('\'', i + 1);
      i = close == std::string::npos ? pattern.size() : close + 1;
      continue;
    }
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    if (c == 'd' && run <= 2 && day == std::string::npos) day = i;
    if (c == 'M' && month == std::string::npos) month = i;
    if (c == 'y' && year == std::string::npos) year = i;
    i += run;
  }
  if (year < month && year < day) return 2;
  return day < month ? 1 : 0;
}

bool hasRun(const std::string& pattern, const char* run) { return pattern.find(run) != std::string::npos; }

std::optional<std::string> regionalItem(const vb::Locale& l, std::uint32_t type) {
  if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7) return l.dayNames[(type - LOCALE_SDAYNAME1 + 1) % 7];
  if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7)
    return l.dayAbbreviations[(type - LOCALE_SABBREVDAYNAME1 + 1) % 7];
  if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12) return l.monthNames[type - LOCALE_SMONTHNAME1];
  if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12)
    return l.monthAbbreviations[type - LOCALE_SABBREVMONTHNAME1];
  switch (type) {
    case LOCALE_SLIST: return l.listSeparator;
    case LOCALE_SDECIMAL:
    case LOCALE_SMONDECIMALSEP: return l.decimal;
    case LOCALE_STHOUSAND:
    case LOCALE_SMONTHOUSANDSEP: return l.thousands;
    case LOCALE_SGROUPING:
    case LOCALE_SMONGROUPING: return "3;0";
    case LOCALE_IDIGITS: return "2";
    case LOCALE_ILZERO: return "1";
    case LOCALE_INEGNUMBER: return "1";
    case LOCALE_SNATIVEDIGITS: return "0123456789";
    case LOCALE_SPOSITIVESIGN: return "";
    case LOCALE_SNEGATIVESIGN: return "-";
    case LOCALE_SCURRENCY: return l.currencySymbol;
    case LOCALE_ICURRDIGITS: return std::to_string(l.currencyDigits);
    case LOCALE_ICURRENCY: return std::to_string(l.currencyPositivePattern);
    case LOCALE_INEGCURR: return std::to_string(l.currencyNegativePattern);
    case LOCALE_SDATE: return l.dateSeparator;
    case LOCALE_STIME: return l.timeSeparator;
    case LOCALE_SSHORTDATE: return l.shortDatePattern;
    case LOCALE_SLONGDATE: return l.longDatePattern;
    case LOCALE_STIMEFORMAT: return l.longTimePattern;
    case LOCALE_SSHORTTIME: return l.shortTimePattern;
    case LOCALE_IDATE: return std::to_string(dateOrderOf(l.shortDatePattern));
    case LOCALE_ILDATE: return std::to_string(dateOrderOf(l.longDatePattern));
    case LOCALE_ITIME: return l.hour24 ? "1" : "0";
    case LOCALE_ICENTURY: return hasRun(l.shortDatePattern, "yyyy") ? "1" : "0";
    case LOCALE_ITLZERO: return hasRun(l.longTimePattern, "HH") || hasRun(l.longTimePattern, "hh") ? "1" : "0";
    case LOCALE_IDAYLZERO: return hasRun(l.shortDatePattern, "dd") ? "1" : "0";
    case LOCALE_IMONLZERO: return hasRun(l.shortDatePattern, "MM") ? "1" : "0";
    case LOCALE_S1159: return l.am;
    case LOCALE_S2359: return l.pm;
    // vb counts 1 = Sunday ... 7 = Saturday; Windows 0 = Monday ... 6 = Sunday.
    case LOCALE_IFIRSTDAYOFWEEK: return std::to_string((l.firstDayOfWeek + 5) % 7);
    // vb: 1 week of 1 January, 2 first four-day week, 3 first full week; Windows: 0, 2, 1.
    case LOCALE_IFIRSTWEEKOFYEAR: {
      static constexpr std::array<const char*, 3> kWindows{"0", "2", "1"};
      if (l.firstWeekOfYear < 1 || l.firstWeekOfYear > 3) return std::nullopt;
      return kWindows[static_cast<std::size_t>(l.firstWeekOfYear - 1)];
    }
    default: return std::nullopt;
  }
}

std::optional<std::string> identityItem(const LocaleIdentity* id, const std::string& name, std::uint32_t type) {
  // The ISO codes and the name come from the locale name itself, so they work without a table row.
  const std::size_t dash = name.find_first_of("-_");
  switch (type) {
    case LOCALE_SNAME: return id ? std::string(id->name) : name;
    case LOCALE_SISO639LANGNAME: return lower(name.substr(0, dash));
    case LOCALE_SISO3166CTRYNAME:
      if (dash == std::string::npos) return std::nullopt;
      return upper(name.substr(dash + 1));
    default: break;
  }
  if (!id) return std::nullopt;
  switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE: {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(id->lcid & 0xFFFF));
      return std::string(hex);
    }
    case LOCALE_SLANGUAGE: return std::string(id->englishLanguage) + " (" + id->englishCountry + ")";
    case LOCALE_SENGLANGUAGE: return id->englishLanguage;
    case LOCALE_SNATIVELANGNAME: return id->nativeLanguage;
    case LOCALE_SABBREVLANGNAME: return id->languageAbbreviation;
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY: return std::to_string(id->countryCode);
    case LOCALE_SCOUNTRY:
    case LOCALE_SENGCOUNTRY: return id->englishCountry;
    case LOCALE_SNATIVECTRYNAME: return id->nativeCountry;
    case LOCALE_SABBREVCTRYNAME: return id->countryAbbreviation;
    case LOCALE_SINTLSYMBOL: return id->currencyCode;
    case LOCALE_IDEFAULTCODEPAGE: return std::to_string(id->oemCodePage);
    case LOCALE_IDEFAULTANSICODEPAGE: return std::to_string(id->ansiCodePage);
    case LOCALE_IMEASURE: return id->metric ? "0" : "1";
    default: return std::nullopt;
  }
}

// ---- power supply ----

std::optional<std::string> readLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

std::optional<double> readNumber(const fs::path& file) {
  auto text = readLine(file);
  if (!text || text->empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    const double v = std::stod(*text, &used);
    if (used != text->size()) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

struct Battery {
  std::string status;  // Charging, Discharging, Full, Not charging, Unknown
  std::optional<double> capacity;
  std::optional<double> now, full, rate;  // energy (µWh, µW) or charge (µAh, µA): same ratios
  std::optional<double> timeToEmpty;
};

Battery readBattery(const fs::path& dir) {
  Battery b;
  b.status = readLine(dir / "status").value_or("Unknown");
  b.capacity = readNumber(dir / "capacity");
  const bool energy = fs::exists(dir / "energy_now");
  b.now = readNumber(dir / (energy ? "energy_now" : "charge_now"));
  b.full = readNumber(dir / (energy ? "energy_full" : "charge_full"));
  b.rate = readNumber(dir / (energy ? "power_now" : "current_now"));
  if (b.rate) b.rate = std::fabs(*b.rate);  // some drivers report discharge as negative
  b.timeToEmpty = readNumber(dir / "time_to_empty_now");
  return b;
}

std::uint32_t seconds(double hours) {
  const double s = std::round(hours * 3600.0);
  return s >= 0 && s < BATTERY_LIFE_UNKNOWN ? static_cast<std::uint32_t>(s) : BATTERY_LIFE_UNKNOWN;
}

}  // namespace

std::optional<std::string> GetLocaleInfo(std::uint32_t locale, std::uint32_t type) {
  type &= ~LOCALE_NOUSEROVERRIDE;
  const vb::Locale& current = vb::currentLocale();
  const vb::Locale* settings = nullptr;
  const LocaleIdentity* id = nullptr;
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0) {
    settings = &current;
    id = localeIdentity(current.name);
  } else {
    id = localeIdentity(locale);
    if (!id) return std::nullopt;
    if (localeIdentity(current.name) == id) {
      settings = &current;  // with whatever the user changed in it
    } else {
      try {
        settings = &vb::localeNamed(id->name);
      } catch (const vb::Error&) {
        settings = nullptr;  // names and codes only
      }
    }
  }
  if (settings)
    if (auto v = regionalItem(*settings, type)) return v;
  return identityItem(id, id ? std::string(id->name) : current.name, type);
}

std::uint32_t GetUserDefaultLCID() {
  const LocaleIdentity* id = localeIdentity(vb::currentLocale().name);
  return id ? id->lcid : LOCALE_CUSTOM_DEFAULT;
}

bool GetVersionEx(OSVERSIONINFO* info) {
  if (!info || (info->dwOSVersionInfoSize != 148 && info->dwOSVersionInfoSize != 156)) return false;
  info->dwMajorVersion = 10;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 19045;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  info->szCSDVersion.clear();
  return true;
}

SYSTEM_POWER_STATUS powerStatusFrom(const fs::path& folder) {
  SYSTEM_POWER_STATUS s;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    s.ACLineStatus = AC_LINE_ONLINE;
    return s;
  }
  bool anyMains = false;
  bool mainsOnline = false;
  std::vector<Battery> batteries;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const fs::path dir = entry.path();
    const std::string type = readLine(dir / "type").value_or("");
    if (type == "Battery") {
      if (readLine(dir / "scope").value_or("") == "Device") continue;
      if (readNumber(dir / "present").value_or(1) == 0) continue;
      batteries.push_back(readBattery(dir));
    } else if (type == "Mains" || type.rfind("USB", 0) == 0) {
      anyMains = true;
      if (readNumber(dir / "online").value_or(0) == 1) mainsOnline = true;
    }
  }
  const bool discharging =
      std::any_of(batteries.begin(), batteries.end(), [](const Battery& b) { return b.status == "Discharging"; });
  if (anyMains)
    s.ACLineStatus = mainsOnline ? AC_LINE_ONLINE : AC_LINE_OFFLINE;
  else
    s.ACLineStatus = discharging ? AC_LINE_OFFLINE : AC_LINE_ONLINE;
  if (batteries.empty()) {
    s.BatteryFlag = BATTERY_FLAG_NO_BATTERY;
    return s;
  }

  double now = 0, full = 0, rate = 0, timeToEmpty = 0, capacitySum = 0;
  bool amounts = true, rates = true, times = true, capacities = true;
  for (const Battery& b : batteries) {
    amounts = amounts && b.now && b.full && *b.full > 0;
    rates = rates && b.rate;
    times = times && b.timeToEmpty;
    capacities = capacities && b.capacity;
    now += b.now.value_or(0);
    full += b.full.value_or(0);
    rate += b.rate.value_or(0);
    timeToEmpty += b.timeToEmpty.value_or(0);
    capacitySum += b.capacity.value_or(0);
  }
  std::optional<double> percent;
  if (amounts)
    percent = 100.0 * now / full;
  else if (capacities)
    percent = capacitySum / static_cast<double>(batteries.size());
  if (percent) {
    const double p = std::clamp(std::round(*percent), 0.0, 100.0);
    s.BatteryLifePercent = static_cast<std::uint8_t>(p);
    s.BatteryFlag = p > 66 ? BATTERY_FLAG_HIGH : (p < 33 ? BATTERY_FLAG_LOW : 0);
    if (p < 5) s.BatteryFlag |= BATTERY_FLAG_CRITICAL;
    if (std::any_of(batteries.begin(), batteries.end(), [](const Battery& b) { return b.status == "Charging"; }))
      s.BatteryFlag |= BATTERY_FLAG_CHARGING;
  }
  // Windows knows the time left only while the machine runs on its battery.
  if (s.ACLineStatus == AC_LINE_OFFLINE) {
    if (times)
      s.BatteryLifeTime = seconds(timeToEmpty / 3600.0);
    else if (amounts && rates && rate > 0)
      s.BatteryLifeTime = seconds(now / rate);
    if (amounts && rates && rate > 0) s.BatteryFullLifeTime = seconds(full / rate);
  }
  return s;
}

bool GetSystemPowerStatus(SYSTEM_POWER_STATUS* status) {
  if (!status) return false;
  *status = powerStatusFrom("/sys/class/power_supply");
  return true;
}

bool WTSEnumerateSessions(std::uintptr_t server, std::uint32_t reserved, std::uint32_t version,
                          std::vector<WTS_SESSION_INFO>& sessions) {
  if (server != WTS_CURRENT_SERVER_HANDLE || reserved != 0 || version != 1) return false;
  sessions = {WTS_SESSION_INFO{0, "Services", WTSDisconnected}, WTS_SESSION_INFO{1, "Console", WTSActive}};
  return true;
}

std::string GetUserName() { return userName(); }

std::string GetComputerName() {
  std::array<char, 256> host{};
  if (::gethostname(host.data(), host.size() - 1) != 0 || host[0] == '\0') return "DAYLOOM";
  std::string name(host.data());
  return upper(name.substr(0, name.find('.'))).substr(0, 15);
}

}  // namespace win
