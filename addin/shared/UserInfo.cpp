#include "addin/shared/UserInfo.h"

#include "platform/win/SystemInfo.h"

namespace dayloom {

std::string GetLocaleText(std::uint32_t localeInfoType) {
  try {
    return win::GetLocaleInfo(win::LOCALE_USER_DEFAULT, localeInfoType).value_or("");
  } catch (...) {
    return {};
  }
}

std::string windowsVersionName(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor) {
  if (platformId == 1) {  // the 9x family tells its members apart by the minor number only
    switch (minor) {
      case 0: return "95";
      case 10: return "98";
      case 90: return "Millennium";
      default: return "";
    }
  }
  if (platformId != 2) return "Failed";
  switch (major) {
    case 3: return "NT 351";
    case 4: return "NT 40";
    case 5: return minor == 0 ? "2000" : "XP";
    case 6: return minor == 0 ? "Vista" : minor == 1 ? "7" : "8";
    case 7: return "Unkn";
    case 10: return "10";
    default: return "Unknown";
  }
}

std::string getWindowsVersionName() {
  try {
    win::OSVERSIONINFO info;
    if (!win::GetVersionEx(&info)) return "Unknown";
    return windowsVersionName(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
  } catch (...) {
    return "Unknown";
  }
}

}  // namespace dayloom
