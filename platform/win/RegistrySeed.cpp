#include "platform/win/RegistrySeed.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/win/Paths.h"

namespace win {
namespace {

#define NBSP "\xC2\xA0"

// Windows' defaults for the locales our users are likely to have (the five that vb::Locale knows
// carry the same marks and patterns as there). The first entry of a language
// stands in for its regions that are not listed.
constexpr WindowsLocale kLocales[] = {
    // name    lcid        lang   country           code   short date     long date                          time           short time  am        pm        dec  thousand list dsep  currency firstday measure
    {"en-US", "00000409", "ENU", "United States", "1", "M/d/yyyy", "dddd, MMMM d, yyyy", "h:mm:ss tt", "h:mm tt", "AM", "PM", ".", ",", ",", "/", "$", "6", "1"},
    {"en-GB", "00000809", "ENG", "United Kingdom", "44", "dd/MM/yyyy", "dd MMMM yyyy", "HH:mm:ss", "HH:mm", "AM", "PM", ".", ",", ",", "/", "\xC2\xA3", "0", "0"},
    {"en-CA", "00001009", "ENC", "Canada", "2", "yyyy-MM-dd", "MMMM d, yyyy", "h:mm:ss tt", "h:mm tt", "a.m.", "p.m.", ".", ",", ",", "-", "$", "6", "0"},
    {"en-AU", "00000c09", "ENA", "Australia", "61", "d/MM/yyyy", "dddd, d MMMM yyyy", "h:mm:ss tt", "h:mm tt", "AM", "PM", ".", ",", ",", "/", "$", "0", "0"},
    {"en-NZ", "00001409", "ENZ", "New Zealand", "64", "d/MM/yyyy", "dddd, d MMMM yyyy", "h:mm:ss tt", "h:mm tt", "a.m.", "p.m.", ".", ",", ",", "/", "$", "0", "0"},
    {"en-IE", "00001809", "ENI", "Ireland", "353", "dd/MM/yyyy", "dd MMMM yyyy", "HH:mm:ss", "HH:mm", "a.m.", "p.m.", ".", ",", ",", "/", "\xE2\x82\xAC", "0", "0"},
    {"en-ZA", "00001c09", "ENS", "South Africa", "27", "yyyy/MM/dd", "dd MMMM yyyy", "HH:mm:ss", "HH:mm", "AM", "PM", ".", NBSP, ",", "/", "R", "6", "0"},
    {"en-IN", "00004009", "ENN", "India", "91", "dd-MM-yyyy", "dd MMMM yyyy", "HH:mm:ss", "HH:mm", "AM", "PM", ".", ",", ",", "-", "\xE2\x82\xB9", "0", "0"},
    {"de-DE", "00000407", "DEU", "Germany", "49", "dd.MM.yyyy", "dddd, d. MMMM yyyy", "HH:mm:ss", "HH:mm", "AM", "PM", ",", ".", ";", ".", "\xE2\x82\xAC", "0", "0"},
    {"de-AT", "00000c07", "DEA", "Austria", "43", "dd.MM.yyyy", "dddd, d. MMMM yyyy", "HH:mm:ss", "HH:mm", "", "", ",", NBSP, ";", ".", "\xE2\x82\xAC", "0", "0"},
    {"de-CH", "00000807", "DES", "Switzerland", "41", "dd.MM.yyyy", "dddd, d. MMMM yyyy", "HH:mm:ss", "HH:mm", "", "", ".", "'", ";", ".", "CHF", "0", "0"},
    {"fr-FR", "0000040c", "FRA", "France", "33", "dd/MM/yyyy", "dddd d MMMM yyyy", "HH:mm:ss", "HH:mm", "AM", "PM", ",", "\xE2\x80\xAF", ";", "/", "\xE2\x82\xAC", "0", "0"},
    {"fr-BE", "0000080c", "FRB", "Belgium", "32", "dd-MM-yy", "dddd d MMMM yyyy", "HH:mm:ss", "HH:mm", "", "", ",", ".", ";", "-", "\xE2\x82\xAC", "0", "0"},
    {"fr-CA", "00000c0c", "FRC", "Canada", "2", "yyyy-MM-dd", "d MMMM yyyy", "HH:mm:ss", "HH:mm", "", "", ",", NBSP, ";", "-", "$", "6", "0"},
    {"fr-CH", "0000100c", "FRS", "Switzerland", "41", "dd.MM.yyyy", "dddd, d MMMM yyyy", "HH:mm:ss", "HH:mm", "", "", ".", "'", ";", ".", "CHF", "0", "0"},
    {"nl-NL", "00000413", "NLD", "Netherlands", "31", "d-M-yyyy", "dddd d MMMM yyyy", "HH:mm:ss", "HH:mm", "", "", ",", ".", ";", "-", "\xE2\x82\xAC", "0", "0"},
    {"nl-BE", "00000813", "NLB", "Belgium", "32", "d/MM/yyyy", "dddd d MMMM yyyy", "H:mm:ss", "H:mm", "", "", ",", ".", ";", "/", "\xE2\x82\xAC", "0", "0"},
    {"it-IT", "00000410", "ITA", "Italy", "39", "dd/MM/yyyy", "dddd d MMMM yyyy", "HH:mm:ss", "HH:mm", "", "", ",", ".", ";", "/", "\xE2\x82\xAC", "0", "0"},
    {"es-ES", "00000c0a", "ESN", "Spain", "34", "dd/MM/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "H:mm:ss", "H:mm", "a. m.", "p. m.", ",", ".", ";", "/", "\xE2\x82\xAC", "0", "0"},
    {"es-MX", "0000080a", "ESM", "Mexico", "52", "dd/MM/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "hh:mm:ss tt", "hh:mm tt", "a. m.", "p. m.", ".", ",", ",", "/", "$", "6", "0"},
    {"es-AR", "00002c0a", "ESS", "Argentina", "54", "d/M/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "HH:mm:ss", "HH:mm", "a. m.", "p. m.", ",", ".", ";", "/", "$", "6", "0"},
    {"es-BO", "0000400a", "ESB", "Bolivia", "591", "d/M/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "HH:mm:ss", "HH:mm", "a. m.", "p. m.", ",", ".", ";", "/", "Bs", "0", "0"},
    {"es-CL", "0000340a", "ESL", "Chile", "56", "dd-MM-yyyy", "dddd, d' de 'MMMM' de 'yyyy", "H:mm:ss", "H:mm", "a. m.", "p. m.", ",", ".", ";", "-", "$", "0", "0"},
    {"es-CO", "0000240a", "ESO", "Colombia", "57", "d/MM/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "h:mm:ss tt", "h:mm tt", "a. m.", "p. m.", ",", ".", ";", "/", "$", "6", "0"},
    {"es-PE", "0000280a", "ESR", "Peru", "51", "d/MM/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "HH:mm:ss", "HH:mm", "a. m.", "p. m.", ".", ",", ",", "/", "S/", "6", "0"},
    {"es-VE", "0000200a", "ESV", "Venezuela", "58", "d/M/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "h:mm:ss tt", "h:mm tt", "a. m.", "p. m.", ",", ".", ";", "/", "Bs.", "6", "0"},
    {"pt-BR", "00000416", "PTB", "Brazil", "55", "dd/MM/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "HH:mm:ss", "HH:mm", "AM", "PM", ",", ".", ";", "/", "R$", "6", "0"},
    {"pt-PT", "00000816", "PTG", "Portugal", "351", "dd/MM/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "HH:mm:ss", "HH:mm", "", "", ",", NBSP, ";", "/", "\xE2\x82\xAC", "6", "0"},
    {"ru-RU", "00000419", "RUS", "Russia", "7", "dd.MM.yyyy", "d MMMM yyyy '\xD0\xB3.'", "H:mm:ss", "H:mm", "", "", ",", NBSP, ";", ".", "\xE2\x82\xBD", "0", "0"},
    {"pl-PL", "00000415", "PLK", "Poland", "48", "dd.MM.yyyy", "dddd, d MMMM yyyy", "HH:mm:ss", "HH:mm", "", "", ",", NBSP, ";", ".", "z\xC5\x82", "0", "0"},
    {"cs-CZ", "00000405", "CSY", "Czech Republic", "420", "dd.MM.yyyy", "dddd d. MMMM yyyy", "H:mm:ss", "H:mm", "dop.", "odp.", ",", NBSP, ";", ".", "K\xC4\x8D", "0", "0"},
    {"hu-HU", "0000040e", "HUN", "Hungary", "36", "yyyy. MM. dd.", "yyyy. MMMM d., dddd", "H:mm:ss", "H:mm", "de.", "du.", ",", NBSP, ";", ". ", "Ft", "0", "0"},
    {"el-GR", "00000408", "ELL", "Greece", "30", "d/M/yyyy", "dddd, d MMMM yyyy", "h:mm:ss tt", "h:mm tt", "\xCF\x80\xCE\xBC", "\xCE\xBC\xCE\xBC", ",", ".", ";", "/", "\xE2\x82\xAC", "0", "0"},
    {"sv-SE", "0000041d", "SVE", "Sweden", "46", "yyyy-MM-dd", "'den 'd MMMM yyyy", "HH:mm:ss", "HH:mm", "", "", ",", NBSP, ";", "-", "kr", "0", "0"},
    {"nb-NO", "00000414", "NOR", "Norway", "47", "dd.MM.yyyy", "d. MMMM yyyy", "HH:mm:ss", "HH:mm", "", "", ",", NBSP, ";", ".", "kr", "0", "0"},
    {"da-DK", "00000406", "DAN", "Denmark", "45", "dd-MM-yyyy", "d. MMMM yyyy", "HH:mm:ss", "HH:mm", "", "", ",", ".", ";", "-", "kr.", "0", "0"},
    {"fi-FI", "0000040b", "FIN", "Finland", "358", "d.M.yyyy", "dddd d. MMMM yyyy", "H:mm:ss", "H:mm", "", "", ",", NBSP, ";", ".", "\xE2\x82\xAC", "0", "0"},
    {"tr-TR", "0000041f", "TRK", "Turkey", "90", "d.MM.yyyy", "d MMMM yyyy dddd", "HH:mm:ss", "HH:mm", "\xC3\x96\xC3\x96", "\xC3\x96S", ",", ".", ";", ".", "\xE2\x82\xBA", "0", "0"},
    {"he-IL", "0000040d", "HEB", "Israel", "972", "dd/MM/yyyy", "dddd dd MMMM yyyy", "HH:mm:ss", "HH:mm", "AM", "PM", ".", ",", ",", "/", "\xE2\x82\xAA", "6", "0"},
    {"ja-JP", "00000411", "JPN", "Japan", "81", "yyyy/MM/dd", "yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'd'\xE6\x97\xA5'", "H:mm:ss", "H:mm", "\xE5\x8D\x88\xE5\x89\x8D", "\xE5\x8D\x88\xE5\xBE\x8C", ".", ",", ",", "/", "\xC2\xA5", "6", "0"},
    {"zh-CN", "00000804", "CHS", "China", "86", "yyyy/M/d", "yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'd'\xE6\x97\xA5'", "H:mm:ss", "H:mm", "\xE4\xB8\x8A\xE5\x8D\x88", "\xE4\xB8\x8B\xE5\x8D\x88", ".", ",", ",", "/", "\xC2\xA5", "0", "0"},
};

#undef NBSP

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void setText(Registry& reg, KeyId key, const char* name, std::string_view text) { reg.setValue(key, name, RegValue::sz(text)); }

// iFirstWeekOfYear: the countries of the European week-numbering standard count from the first week
// of four days (2), the others from the week of 1 January (0).
const char* firstWeekOfYear(const WindowsLocale& l) {
  constexpr std::string_view kFourDayWeek[] = {"GB", "IE", "DE", "AT", "CH", "FR", "BE", "NL", "IT", "ES",
                                               "PT", "PL", "CZ", "HU", "GR", "SE", "NO", "DK", "FI"};
  const std::string_view country = std::string_view(l.name).substr(3);
  for (const auto c : kFourDayWeek)
    if (c == country) return "2";
  return "0";
}

void seedInternational(Registry& reg, KeyId hive) {
  const WindowsLocale& l = userWindowsLocale();
  const KeyId intl = reg.createKey(hive, "Control Panel\\International");
  const std::pair<const char*, const char*> values[] = {
      {"Locale", l.lcid},          {"LocaleName", l.name},       {"s1159", l.am},
      {"s2359", l.pm},             {"sCountry", l.country},      {"iCountry", l.countryCode},
      {"sCurrency", l.currency},   {"sDate", l.dateSep},         {"sDecimal", l.decimal},
      {"sGrouping", "3;0"},        {"sLanguage", l.language3},   {"sList", l.list},
      {"sLongDate", l.longDate},   {"sMonDecimalSep", l.decimal}, {"sMonGrouping", "3;0"},
      {"sMonThousandSep", l.thousand}, {"sNativeDigits", "0123456789"}, {"sNegativeSign", "-"},
      {"sPositiveSign", ""},       {"sShortDate", l.shortDate},  {"sShortTime", l.shortTime},
      {"sThousand", l.thousand},   {"sTime", ":"},               {"sTimeFormat", l.timeFormat},
      {"sYearMonth", "MMMM yyyy"}, {"iCalendarType", "1"},       {"iDigits", "2"},
      {"iFirstDayOfWeek", l.firstDay}, {"iFirstWeekOfYear", firstWeekOfYear(l)}, {"iLZero", "1"},
      {"iMeasure", l.measure},     {"iNegNumber", "1"},
  };
  for (const auto& [name, text] : values) setText(reg, intl, name, text);
  const KeyId profile = reg.createKey(intl, "User Profile");
  reg.setValue(profile, "Languages", RegValue::multiSz({l.name}));
  const KeyId desktop = reg.createKey(hive, "Control Panel\\Desktop");
  reg.setValue(desktop, "PreferredUILanguages", RegValue::multiSz({l.name}));
}

}  // namespace

const WindowsLocale& windowsLocaleFor(std::string_view posix) {
  posix = posix.substr(0, posix.find_first_of(".@"));
  const auto sep = posix.find_first_of("_-");
  std::string language = lower(posix.substr(0, sep));
  std::string region = sep == std::string_view::npos ? "" : lower(posix.substr(sep + 1));
  if (language == "no" || language == "nn") language = "nb";
  const WindowsLocale* firstOfLanguage = nullptr;
  for (const auto& l : kLocales) {
    const std::string_view name(l.name);
    if (name.substr(0, 2) != language) continue;
    if (lower(name.substr(3)) == region) return l;
    if (!firstOfLanguage) firstOfLanguage = &l;
  }
  return firstOfLanguage ? *firstOfLanguage : kLocales[0];
}

const WindowsLocale& userWindowsLocale() {
  for (const char* var : {"LC_ALL", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return windowsLocaleFor(v);
  }
  return kLocales[0];
}

int seededOfficeVersion() {
  const char* v = std::getenv("DAYLOOM_OFFICE_VERSION");
  if (!v || !*v) return 16;
  const std::string text = lower(v);
  if (text == "none") return 0;
  const int n = std::atoi(text.c_str());
  return (n >= 11 && n <= 17) ? n : 0;
}

int seededOfficeBitness() {
  const char* v = std::getenv("DAYLOOM_OFFICE_BITNESS");
  return v && std::string_view(v) == "64" ? 64 : 32;
}

std::string officeProgramFolder(int version) {
  const std::string n = std::to_string(version);
  // Office 2013 and later install click-to-run, under "root".
  return version >= 15 ? "C:\\Program Files\\Microsoft Office\\root\\Office" + n
                       : "C:\\Program Files\\Microsoft Office\\Office" + n;
}

void seedMachine(Registry& reg) {
  const int version = seededOfficeVersion();
  if (version == 0) return;
  const std::string folder = officeProgramFolder(version);
  const std::string office = "SOFTWARE\\Microsoft\\Office\\" + std::to_string(version) + ".0\\";
  const std::pair<const char*, const char*> programs[] = {{"excel.exe", "EXCEL.EXE"}, {"winword.exe", "WINWORD.EXE"}};
  for (const auto& [appPath, exe] : programs) {
    const KeyId k = reg.createKey(Hive::LocalMachine, std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + appPath);
    setText(reg, k, "", folder + "\\" + exe);
    setText(reg, k, "Path", folder + "\\");
  }
  for (const char* app : {"Excel", "Word"}) {
    const KeyId k = reg.createKey(Hive::LocalMachine, office + app + "\\InstallRoot");
    setText(reg, k, "Path", folder + "\\");
  }
  // The setup tools look here for 64-bit Office.
  setText(reg, reg.createKey(Hive::LocalMachine, office + "Outlook"), "Bitness", seededOfficeBitness() == 64 ? "x64" : "x86");

  // Outlook's class, as its setup registers it: the program serves it (platform/outlook in process).
  const std::string outlookClsid = "{0006F03A-0000-0000-C000-000000000046}";
  const std::string versioned = "Outlook.Application." + std::to_string(version);
  setText(reg, reg.createKey(Hive::ClassesRoot, "Outlook.Application"), "", "Microsoft Outlook");
  setText(reg, reg.createKey(Hive::ClassesRoot, "Outlook.Application\\CLSID"), "", outlookClsid);
  setText(reg, reg.createKey(Hive::ClassesRoot, "Outlook.Application\\CurVer"), "", versioned);
  setText(reg, reg.createKey(Hive::ClassesRoot, versioned + "\\CLSID"), "", outlookClsid);
  const std::string clsidKey = "CLSID\\" + outlookClsid;
  setText(reg, reg.createKey(Hive::ClassesRoot, clsidKey + "\\ProgID"), "", versioned);
  setText(reg, reg.createKey(Hive::ClassesRoot, clsidKey + "\\VersionIndependentProgID"), "", "Outlook.Application");
  // Quoted, as a command line: the folder has blanks.
  setText(reg, reg.createKey(Hive::ClassesRoot, clsidKey + "\\LocalServer32"), "", "\"" + folder + "\\OUTLOOK.EXE\"");

  // The folders the keys name, so that what the registry says is there is there.
  for (const char* sub : {"XLSTART", "STARTUP"}) {
    try {
      std::error_code ec;
      std::filesystem::create_directories(windowsToHost(folder + "\\" + sub), ec);
    } catch (const std::exception&) {
      // the keys matter more than the folders; a prefix we cannot write shows up elsewhere
    }
  }
}

void seedUser(Registry& reg, KeyId hive, const std::string& userName) {
  seedInternational(reg, hive);
  const int version = seededOfficeVersion();
  if (version == 0) return;
  const std::string office = "Software\\Microsoft\\Office\\" + std::to_string(version) + ".0\\";
  for (const char* app : {"Excel", "Word"}) reg.createKey(hive, office + app + "\\Options");
  // The start-up folders Excel and Word make for each user on their first run.
  for (const char* sub : {"Excel\\XLSTART", "Word\\STARTUP"}) {
    std::error_code ec;
    try {
      std::filesystem::create_directories(windowsToHost("C:\\Users\\" + userName + "\\AppData\\Roaming\\Microsoft\\" + sub), ec);
    } catch (const std::exception&) {
      // a user name that leaves the prefix gets no folders
    }
  }
}

}  // namespace win
