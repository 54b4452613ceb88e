#pragma once
// What a fresh registry holds, as a Windows machine would: the user's regional settings and
// interface languages (from the Linux locale) and an installed Excel and Word.
//
// Environment read when a registry or a user's hive is first made (never again afterwards):
// - LC_ALL, else LANG: the locale, e.g. "de_AT.UTF-8" gives de-AT; "C", "POSIX" or unset give en-US.
//   A region we do not know takes the first locale of its language, an unknown language en-US.
// - DAYLOOM_OFFICE_VERSION: the major version of the installed Office, 11 to 17 (default 16);
//   "0" or "none" seeds no Office at all.
#include <string>
#include <string_view>

#include "platform/win/Registry.h"

namespace win {

// A Windows locale's regional settings, as HKCU\Control Panel\International holds them.
struct WindowsLocale {
  const char* name;        // LocaleName, "en-US"
  const char* lcid;        // Locale, "00000409"
  const char* language3;   // sLanguage, "ENU"
  const char* country;     // sCountry, "United States"
  const char* countryCode; // iCountry: the dialling code as Windows keeps it (Canada is 2)
  const char* shortDate;   // sShortDate
  const char* longDate;    // sLongDate
  const char* timeFormat;  // sTimeFormat
  const char* shortTime;   // sShortTime
  const char* am;          // s1159
  const char* pm;          // s2359
  const char* decimal;     // sDecimal
  const char* thousand;    // sThousand
  const char* list;        // sList
  const char* dateSep;     // sDate
  const char* currency;    // sCurrency
  const char* firstDay;    // iFirstDayOfWeek: 0 Monday ... 6 Sunday
  const char* measure;     // iMeasure: 0 metric, 1 US
};

// The Windows locale for a POSIX locale name ("pt_BR.UTF-8", "fr", "C").
const WindowsLocale& windowsLocaleFor(std::string_view posixLocale);
// The one the environment names (LC_ALL, else LANG).
const WindowsLocale& userWindowsLocale();

// The Office major version to seed, 0 for none.
int seededOfficeVersion();
// 32 or 64 from DAYLOOM_OFFICE_BITNESS; 32 when it is unset or anything else.
int seededOfficeBitness();
// Its program folder, "C:\Program Files\Microsoft Office\root\Office16" (no trailing "\").
std::string officeProgramFolder(int version);

// Called by the registry while it makes a new database or a user's hive, inside that transaction.
void seedMachine(Registry& registry);
void seedUser(Registry& registry, KeyId userHive, const std::string& userName);

}  // namespace win
