#pragma once
// Facts about the user's machine that the log header and the about box show.
#include <cstdint>
#include <string>

namespace dayloom {

// One locale item of the user's default locale (4098 English country name, 8 native country name,
// 4097 English language name, 4 native language name …); "" when Windows reports failure.
std::string GetLocaleText(std::uint32_t localeInfoType);

// A short name of the Windows version: "7", "8", "10" …; "Unknown" when it cannot be asked for.
std::string getWindowsVersionName();

// The same name for a given platform id, major and minor version number.
std::string windowsVersionName(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor);

}  // namespace dayloom
