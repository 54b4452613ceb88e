#include "addin/shared/Translation_HolidaySets.h"

#include <array>
#include <string_view>
#include <utility>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "addin/shared/Translation_Names.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

HolidayServiceFactory& serviceFactory() {
  static HolidayServiceFactory factory;
  return factory;
}

struct DialCodes {
  std::initializer_list<std::string_view> codes;
  HolidaySetID set;
};

// In test order: the first group holding the code decides.
const std::array<DialCodes, 18>& dialCodeTable() {
  static const std::array<DialCodes, 18> table{{
      {{"1", "101", "102", "103", "104", "105"}, 1},
      {{"61"}, 2},
      {{"2"}, 3},
      {{"43", "41", "32", "359", "385", "357", "420", "45", "372", "358", "49", "30", "36", "39", "371", "370", "356",
        "31", "48", "40", "421", "46", "47"},
       4},
      {{"33"}, 60},
      {{"353", "44", "106"}, 5},
      {{"34"}, 37},
      {{"64"}, 6},
      {{"27"}, 7},
      {{"54"}, 30},
      {{"591"}, 31},
      {{"56"}, 32},
      {{"57"}, 33},
      {{"52"}, 34},
      {{"51"}, 35},
      {{"58"}, 38},
      {{"55"}, 50},
      {{"7"}, 80},
  }};
  return table;
}

struct SetName {
  std::string_view name;
  HolidaySetID set;
};

// Whole accent-free lower-case names. "estados unidos" depends on the interface language.
constexpr SetName kExactNames[] = {
    {"argentina", 30}, {"ar", 30}, {"australia", 2}, {"au", 2}, {"bolivia", 31}, {"bo", 31}, {"brasil", 50},
    {"brazil", 50}, {"br", 50}, {"canada", 3}, {"ca", 3}, {"chile", 32}, {"cl", 32}, {"christian", 203},
    {"cristiano", 303}, {"colombia", 33}, {"co", 33}, {"spain", 37}, {"espana", 37}, {"espanha", 37}, {"es", 37},
    {"united states", 1}, {"us", 1}, {"united states esp", 39}, {"united states ptg", 51}, {"france", 60},
    {"francia", 60}, {"franca", 60}, {"fr", 60}, {"great britain", 5}, {"gran bretana", 5}, {"gra bretanha", 5},
    {"uk", 5}, {"gb", 5}, {"jewish", 200}, {"judio", 300}, {"mexico", 34}, {"mx", 34}, {"muslim", 201},
    {"musulman", 301}, {"new zealand", 6}, {"nueva zelanda", 6}, {"nova zelandia", 6}, {"nz", 6}, {"peru", 35},
    {"pe", 35}, {"south africa", 7}, {"sudafrica", 7}, {"africa do sul", 7}, {"za", 7}, {"america latina", 52},
    {"south america", 36}, {"sudamerica", 36}, {"america do sul", 36}, {"latinoamerica", 36}, {"latin america", 36},
    {"latinoamerica esp", 36}, {"america latina esp", 36}, {"latin america esp", 36},
    {"america latina y espana", 36}, {"latin america and spain", 36}, {"south america ptg", 52},
    {"sudamerica ptg", 52}, {"america do sul pt", 52}, {"latinoamerica ptg", 52}, {"america latina ptg", 52},
    {"latin america ptg", 52}, {"european union", 4}, {"uniun europea", 4}, {"uniao europeia", 4},
    {"union europea", 4}, {"venezuela", 38}, {"ve", 38}, {"finland", 111}, {"fi", 111}, {"finlandia", 111},
    {"sweden", 112}, {"se", 112}, {"suecia", 112}, {"germany", 90}, {"de", 90}, {"alemania", 90}, {"alemanha", 90},
    {"norway", 114}, {"noruega", 114}, {"no", 114}, {"denmark", 115}, {"danmark", 115}, {"dk", 115},
    {"dinamarca", 115}, {"estonia", 116}, {"eesti", 116}, {"ee", 116}, {"netherlands", 110},
    {"paises bajos", 110}, {"holanda", 110}, {"nl", 110},
};

struct PrefixGroup {
  const char* a;
  const char* b;
  const char* c;
  HolidaySetID set;
};

// Names that start like a country with a language mark ("Germany (in German)"): the English sets.
constexpr PrefixGroup kPrefixGroups[] = {
    {"finland", "finlandia", "", 131},   {"sweden", "suecia", "", 132},
    {"germany", "alemania", "alemanha", 130}, {"norway", "noruega", "", 133},
    {"denmark", "danmark", "dinamarca", 134}, {"estonia", "eesti", "", 135},
    {"netherlands", "paises bajos", "holanda", 136},
};

struct DisplayName {
  HolidaySetID set;
  const char* english;
  const char* spanish;
  const char* portuguese;
};

constexpr DisplayName kDisplayNames[] = {
    {1, "United States", "Estados Unidos", "Estados Unidos"},
    {2, "Australia", "Australia", "Austrália"},
    {3, "Canada", "Canadá", "Canadá"},
    {4, "European Union", "Unión Europea", "União Europeia"},
    {5, "Great Britain", "Gran Bretaña", "Grã Bretanha"},
    {6, "NewZealand", "Nueva Zelanda", "Nova Zelândia"},
    {7, "South Africa", "Sudáfrica", "África Do Sul"},
    {30, "Argentina", "Argentina", "Argentina"},
    {31, "Bolivia", "Bolivia", "Bolívia"},
    {32, "Chile", "Chile", "Chile"},
    {33, "Colombia", "Colombia", "Colômbia"},
    {34, "Mexico", "México", "México"},
    {35, "Peru", "Perú", "Perú"},
    {36, "Latin America and Spain", "América Latina y España", "América Latina Esp"},
    {37, "Spain", "España", "Espanha"},
    {38, "Venezuela", "Venezuela", "Venezuela"},
    {50, "Brazil", "Brasil", "Brasil"},
    {52, "Latin America", "América Latina", "América Latina"},
    {60, "France", "Francia", "França"},
};

struct DefaultFile {
  HolidaySetID set;
  const char* file;
};

constexpr DefaultFile kDefaultFiles[] = {
    {2, "DAYLODAT13.DAT"},  {3, "DAYLODAT12.DAT"},  {4, "DAYLODAT11.DAT"},  {5, "DAYLODAT15.DAT"},
    {6, "DAYLODAT16.DAT"},  {7, "DAYLODAT14.DAT"},  {30, "DAYLODAT04.DAT"}, {31, "DAYLODAT09.DAT"},
    {32, "DAYLODAT08.DAT"}, {33, "DAYLODAT05.DAT"}, {34, "DAYLODAT02.DAT"}, {35, "DAYLODAT07.DAT"},
    {36, "DAYLODAT10.DAT"}, {37, "DAYLODAT03.DAT"}, {38, "DAYLODAT06.DAT"}, {39, "DAYLODAT18.DAT"},
    {50, "DAYLODAT01.DAT"}, {51, "DAYLODAT17.DAT"}, {52, "DAYLODAT19.DAT"}, {60, "DAYLODAT20.DAT"},
    {80, "DAYLODAT53.DAT"}, {90, "DAYLODAT32.DAT"}, {110, "DAYLODAT36.DAT"},
};

// Reading the default file stores the header again and its trace reads the getters back: without
// this mark an empty header line would start the fallback again from inside itself.
thread_local bool fallbackUnderWay = false;

std::string headerSetting(const char* key, const char* builtIn) {
  std::string value = ReadSetting(kSettingsApp, kSettingsApp, key, "");
  if (value.empty() && !fallbackUnderWay) {
    // A failure of the fallback reaches the caller; the mark is cleared either way.
    struct Mark {
      Mark() { fallbackUnderWay = true; }
      ~Mark() { fallbackUnderWay = false; }
    } mark;
    DefaultHolidayFileForCountry();
    value = ReadSetting(kSettingsApp, kSettingsApp, key, "");
  }
  return value.empty() ? builtIn : value;
}

}  // namespace

std::string HolidayCallerKey() {
  std::string key;
  vb::resumeNext([&] { key = vb::UCase(ReadSetting(kSettingsApp, kSettingsApp, "HolidayCallerKey", DefaultHolidayCallerKey)); });
  return key.size() == 1 ? key : DefaultHolidayCallerKey;
}

void SetHolidayServiceFactory(HolidayServiceFactory factory) { serviceFactory() = std::move(factory); }

std::unique_ptr<HolidayService> CreateHolidayService() {
  if (!serviceFactory()) vb::raise(vb::err::CantCreateObject);
  return serviceFactory()();
}

HolidaySetID getCountryHolidaySetID() {
  const std::string code = RegReadShell("HKEY_CURRENT_USER\\Control Panel\\International\\iCountry");
  if (code.empty())
    return countryNameAnyLanguageToID(RegReadShell("HKEY_CURRENT_USER\\Control Panel\\International\\sCountry"));
  for (const DialCodes& group : dialCodeTable())
    for (std::string_view c : group.codes)
      if (c == code) return group.set;
  return 1;
}

std::string DefaultHolidayFileNameForCountry() {
  const HolidaySetID set = getCountryHolidaySetID();
  for (const DefaultFile& f : kDefaultFiles)
    if (f.set == set) return f.file;
  return "DAYLODAT.DAT";
}

void DefaultHolidayFileForCountry() {
  std::string request = HolidayCallerKey() + DefaultHolidayFileNameForCountry();
  CreateHolidayService()->getHolidays(request);
}

HolidaySetID countryNameAnyLanguageToID(const std::string& name) {
  const std::string plain = vb::LCase(removeAccents(name));
  if (plain.find("catholic") != std::string::npos) return 202;
  if (plain.find("catolico") != std::string::npos) return 302;
  if (plain == "estados unidos") return GetUILanguage() == UILanguage_Portuguese ? 51 : 39;
  for (const SetName& n : kExactNames)
    if (n.name == plain) return n.set;
  for (const PrefixGroup& g : kPrefixGroups)
    if (startsWithAny(plain, g.a, g.b, g.c)) return g.set;
  ReportError("Holidays not found for country '" + plain + "'", "countryNameAnyLanguageToID");
  return 0;
}

std::string countryIDToDisplayName(HolidaySetID id) {
  for (const DisplayName& d : kDisplayNames)
    if (d.set == id) return TranslateText(d.english, d.spanish, d.portuguese, "");
  ReportError("Holiday country code not found: " + std::to_string(id), "");
  return "";
}

std::int32_t getCalendarHolidayLanguage() {
  const std::string text = headerSetting("calendarHolidayLanguage", "1");
  std::int32_t language = 0;
  if (const auto number = SettingLong(vb::Trim(text))) language = *number;
  return language;
}

std::string getCalendarCurrentMonthPage() {
  return headerSetting("CalendarCurrentMonthPage", "Holiday-Calendar-with-Today");
}

std::string getCalendarURLPattern() {
  return headerSetting("CalendarURL_Pattern", "Mmmm-Calendar/Mmmm-YYYY-Calendar.html");
}

std::string HolidaySiteAddress() {
  std::string site;
  vb::resumeNext([&] { site = ReadSetting(kSettingsApp, kSettingsApp, "SiteAddress", DefaultSiteAddress); });
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site.empty() ? DefaultSiteAddress : site;
}

std::string holidayPageLink(vb::Date date) {
  const vb::Date today = vb::Today();
  std::string page;
  if (vb::Year(date) == vb::Year(today) && vb::Month(date) == vb::Month(today)) {
    page = getCalendarCurrentMonthPage();
  } else {
    const std::string pattern = getCalendarURLPattern();
    std::int32_t language = getCalendarHolidayLanguage();
    page = formatCalendarURL(pattern, date, language);
  }
  return HolidaySiteAddress() + "/" + page;
}

std::string formatCalendarURL(const std::string& pattern, vb::Date date, std::int32_t& language) {
  int mark = 1;
  try {
    if (language == 0) language = GetUILanguage();
    const int month = vb::Month(date);
    const int year = vb::Year(date);
    mark = 3;
    std::string result = vb::Replace(pattern, "YYYY", std::to_string(year), 1, -1, vb::Compare::Text);
    mark = 5;
    const std::string& monthName = CalendarMonthNames()(std::to_string(language))[static_cast<std::size_t>(month - 1)];
    return vb::Replace(result, "Mmmm", monthName, 1, -1, vb::Compare::Text);
  } catch (const vb::Error& e) {
    ReportError("Error : " + std::to_string(mark) + " " + e.description(), "formatCalendarURL");
  } catch (const std::exception& e) {
    ReportError("Error : " + std::to_string(mark) + " " + e.what(), "formatCalendarURL");
  }
  return "";
}

}  // namespace dayloom
