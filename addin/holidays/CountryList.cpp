#include "addin/holidays/CountryList.h"

#include <algorithm>
#include <string_view>

namespace dayloom {

namespace {

struct CountryEntry {
  const char* file;
  int englishPosition;  // 0: not in the English list
  const char* english;
  int spanishPosition;
  const char* spanish;
  int portuguesePosition;
  const char* portuguese;
};

// The two Belgian sets in their own languages carry the language in Spanish and Portuguese too, as
// the Swiss ones do: with one name for both, the French set was restored as the Dutch one.
constexpr CountryEntry kCountries[] = {
    {"DAYLODAT.DAT", 46, "United States", 22, "Estados Unidos (ING)", 24, "Estados Unidos (em Inglês)"},
    {"DAYLODAT01.DAT", 9, "Brazil", 13, "Brasil", 14, "Brasil"},
    {"DAYLODAT02.DAT", 28, "Mexico", 32, "México", 35, "México"},
    {"DAYLODAT03.DAT", 39, "Spain", 20, "España", 21, "Espanha"},
    {"DAYLODAT04.DAT", 1, "Argentina", 5, "Argentina", 6, "Argentina"},
    {"DAYLODAT05.DAT", 12, "Colombia", 16, "Colombia", 17, "Colômbia"},
    {"DAYLODAT06.DAT", 48, "Venezuela", 51, "Venezuela", 51, "Venezuela"},
    {"DAYLODAT07.DAT", 35, "Peru", 39, "Perú", 40, "Peru"},
    {"DAYLODAT08.DAT", 11, "Chile", 15, "Chile", 16, "Chile"},
    {"DAYLODAT09.DAT", 8, "Bolivia", 12, "Bolivia", 13, "Bolívia"},
    {"DAYLODAT10.DAT", 27, "Latin America", 3, "America Latina", 5, "América Latina (em Espanhol)"},
    {"DAYLODAT11.DAT", 18, "European Union", 49, "Unión Europea", 49, "União Europeia"},
    {"DAYLODAT12.DAT", 10, "Canada", 14, "Canada", 15, "Canadá"},
    {"DAYLODAT13.DAT", 2, "Australia", 6, "Australia", 7, "Austrália"},
    {"DAYLODAT14.DAT", 38, "South Africa", 43, "Sudáfrica", 1, "África do Sul"},
    {"DAYLODAT15.DAT", 45, "United Kingdom", 40, "Reino Unido", 41, "Reino Unido"},
    {"DAYLODAT16.DAT", 31, "New Zealand", 35, "Nueva Zelanda", 38, "Nova Zelândia"},
    {"DAYLODAT17.DAT", 0, "", 23, "Estados Unidos (POR)", 22, "Estados Unidos"},
    {"DAYLODAT18.DAT", 0, "", 21, "Estados Unidos", 23, "Estados Unidos (em Espanhol)"},
    {"DAYLODAT19.DAT", 0, "", 4, "America Latina (POR)", 4, "América Latina"},
    {"DAYLODAT20.DAT", 22, "France (in French)", 28, "Francia", 29, "França"},
    {"DAYLODAT21.DAT", 21, "France", 29, "Francia (+ ING)", 30, "França (+ em Inglês)"},
    {"DAYLODAT30.DAT", 20, "Finland (in Finnish)", 26, "Finlandia", 27, "Finlândia"},
    {"DAYLODAT31.DAT", 41, "Sweden (in Swedish)", 44, "Suecia", 44, "Suécia"},
    {"DAYLODAT32.DAT", 24, "Germany (in German)", 1, "Alemania", 2, "Alemanha"},
    {"DAYLODAT33.DAT", 33, "Norway (In Norwegian)", 33, "Noruega", 36, "Noruega"},
    {"DAYLODAT34.DAT", 14, "Denmark (In Danish)", 17, "Dinamarca", 18, "Dinamarca"},
    {"DAYLODAT35.DAT", 17, "Estonia (in Estonian)", 24, "Estonia", 25, "Estônia"},
    {"DAYLODAT36.DAT", 30, "Netherlands (in Dutch)", 36, "Países Bajos", 31, "Holanda"},
    {"DAYLODAT37.DAT", 19, "Finland", 27, "Finlandia (+ ING)", 28, "Finlândia (+ em Inglês)"},
    {"DAYLODAT38.DAT", 40, "Sweden", 45, "Suecia (+ ING)", 45, "Suécia (+ em Inglês)"},
    {"DAYLODAT39.DAT", 23, "Germany", 2, "Alemania (+ ING)", 3, "Alemanha (+ em Inglês)"},
    {"DAYLODAT40.DAT", 32, "Norway", 34, "Noruega (+ ING)", 37, "Noruega (+ em Inglês)"},
    {"DAYLODAT41.DAT", 13, "Denmark", 18, "Dinamarca (+ ING)", 19, "Dinamarca (+ em Inglês)"},
    {"DAYLODAT42.DAT", 16, "Estonia", 25, "Estonia (+ ING)", 26, "Estônia (+ em Inglês)"},
    {"DAYLODAT43.DAT", 29, "Netherlands", 37, "Países Bajos (+ ING)", 32, "Holanda (+ em Inglês)"},
    {"DAYLODAT44.DAT", 47, "Uruguay", 50, "Uruguay", 50, "Uruguay"},
    {"DAYLODAT45.DAT", 25, "Italy", 31, "Italia (+ ING)", 34, "Itália (+ em Inglês)"},
    {"DAYLODAT46.DAT", 4, "Austria (in German)", 7, "Austria", 8, "Áustria"},
    {"DAYLODAT47.DAT", 26, "Italy (in Italian)", 30, "Italia", 33, "Itália"},
    {"DAYLODAT48.DAT", 44, "Switzerland (in German)", 47, "Suiza (Alemán)", 47, "Suíça (em Alemão)"},
    {"DAYLODAT49.DAT", 43, "Switzerland (in French)", 46, "Suiza (Francés)", 46, "Suíça (em Francês)"},
    {"DAYLODAT50.DAT", 15, "Ecuador", 19, "Ecuador", 20, "Ecuador"},
    {"DAYLODAT51.DAT", 34, "Paraguay", 38, "Paraguay", 39, "Paraguay"},
    {"DAYLODAT52.DAT", 3, "Austria", 8, "Austria (+ ING)", 9, "Áustria (+ em Inglês)"},
    {"DAYLODAT53.DAT", 37, "Russia (in Russian)", 41, "Rusia", 42, "Rússia"},
    {"DAYLODAT54.DAT", 6, "Belgium (in Dutch)", 9, "Bélgica (Neerlandés)", 10, "Bélgica (em Neerlandês)"},
    {"DAYLODAT55.DAT", 7, "Belgium (in French)", 10, "Bélgica (Francés)", 11, "Bélgica (em Francês)"},
    {"DAYLODAT56.DAT", 42, "Switzerland", 48, "Suiza (+ ING)", 48, "Suíça (+ em Inglês)"},
    {"DAYLODAT57.DAT", 5, "Belgium", 11, "Bélgica (+ ING)", 12, "Bélgica (+ em Inglês)"},
    {"DAYLODAT58.DAT", 36, "Russia", 42, "Rusia (+ ING)", 43, "Rússia (+ em Inglês)"},
};

struct Column {
  int CountryEntry::*position;
  const char* CountryEntry::*name;
};

Column columnFor(int uiLanguage) {
  if (uiLanguage == 2) return {&CountryEntry::spanishPosition, &CountryEntry::spanish};
  if (uiLanguage == 3) return {&CountryEntry::portuguesePosition, &CountryEntry::portuguese};
  return {&CountryEntry::englishPosition, &CountryEntry::english};
}

// Element i (from 1) is what `pick` gives for the entry at position i of the language's list.
template <typename Pick>
std::vector<std::string> listFor(int uiLanguage, Pick pick) {
  const Column col = columnFor(uiLanguage);
  std::vector<std::string> list(1);
  for (const CountryEntry& e : kCountries) {
    const int position = e.*col.position;
    if (position == 0) continue;
    if (list.size() <= static_cast<std::size_t>(position)) list.resize(static_cast<std::size_t>(position) + 1);
    list[static_cast<std::size_t>(position)] = pick(e, col);
  }
  return list;
}

}  // namespace

std::vector<std::string> countryNames(int uiLanguage) {
  return listFor(uiLanguage, [](const CountryEntry& e, const Column& c) { return std::string(e.*c.name); });
}

std::vector<std::string> countryDataFiles(int uiLanguage) {
  return listFor(uiLanguage, [](const CountryEntry& e, const Column&) { return std::string(e.file); });
}

std::string countryNameForDataFile(const std::string& dataFile, int uiLanguage) {
  const Column col = columnFor(uiLanguage);
  for (const CountryEntry& e : kCountries)
    if (dataFile == e.file && e.*col.position != 0) return e.*col.name;
  return "";
}

std::string dataFileForCountryName(const std::string& name, int uiLanguage) {
  const Column col = columnFor(uiLanguage);
  for (const CountryEntry& e : kCountries)
    if (name == e.*col.name && e.*col.position != 0) return e.file;
  return "";
}

std::vector<std::string> religionNames(int uiLanguage) {
  if (uiLanguage == 2 || uiLanguage == 3) return {"", "Cristiano & Católico", "Cristiano", "Judío", "Musulmán"};
  return {"", "Christian", "Catholic", "Jewish", "Muslim"};
}

}  // namespace dayloom
