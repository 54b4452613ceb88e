#include "platform/win/LocaleIdentity.h"

#include <algorithm>
#include <array>

namespace win {
namespace {

// The locales of the languages the product speaks (English, Spanish, Portuguese, French) and a
// few neighbours that Linux machines commonly run.
constexpr std::array kLocales{
    LocaleIdentity{0x0409, "en-US", 1, "English", "English", "United States", "United States", "ENU", "USA", "USD", 1252, 437, false},
    LocaleIdentity{0x0809, "en-GB", 44, "English", "English", "United Kingdom", "United Kingdom", "ENG", "GBR", "GBP", 1252, 850, true},
    LocaleIdentity{0x1009, "en-CA", 2, "English", "English", "Canada", "Canada", "ENC", "CAN", "CAD", 1252, 850, true},
    LocaleIdentity{0x0C09, "en-AU", 61, "English", "English", "Australia", "Australia", "ENA", "AUS", "AUD", 1252, 850, true},
    LocaleIdentity{0x1409, "en-NZ", 64, "English", "English", "New Zealand", "New Zealand", "ENZ", "NZL", "NZD", 1252, 850, true},
    LocaleIdentity{0x1809, "en-IE", 353, "English", "English", "Ireland", "Ireland", "ENI", "IRL", "EUR", 1252, 850, true},
    LocaleIdentity{0x4009, "en-IN", 91, "English", "English", "India", "India", "ENN", "IND", "INR", 1252, 437, true},
    LocaleIdentity{0x1C09, "en-ZA", 27, "English", "English", "South Africa", "South Africa", "ENS", "ZAF", "ZAR", 1252, 437, true},
    LocaleIdentity{0x0C0A, "es-ES", 34, "Spanish", "español", "Spain", "España", "ESN", "ESP", "EUR", 1252, 850, true},
    LocaleIdentity{0x080A, "es-MX", 52, "Spanish", "español", "Mexico", "México", "ESM", "MEX", "MXN", 1252, 850, true},
    LocaleIdentity{0x2C0A, "es-AR", 54, "Spanish", "español", "Argentina", "Argentina", "ESS", "ARG", "ARS", 1252, 850, true},
    LocaleIdentity{0x240A, "es-CO", 57, "Spanish", "español", "Colombia", "Colombia", "ESO", "COL", "COP", 1252, 850, true},
    LocaleIdentity{0x340A, "es-CL", 56, "Spanish", "español", "Chile", "Chile", "ESL", "CHL", "CLP", 1252, 850, true},
    LocaleIdentity{0x540A, "es-US", 1, "Spanish", "español", "United States", "Estados Unidos", "EST", "USA", "USD", 1252, 850, false},
    LocaleIdentity{0x0416, "pt-BR", 55, "Portuguese", "português", "Brazil", "Brasil", "PTB", "BRA", "BRL", 1252, 850, true},
    LocaleIdentity{0x0816, "pt-PT", 351, "Portuguese", "português", "Portugal", "Portugal", "PTG", "PRT", "EUR", 1252, 850, true},
    LocaleIdentity{0x040C, "fr-FR", 33, "French", "français", "France", "France", "FRA", "FRA", "EUR", 1252, 850, true},
    LocaleIdentity{0x0C0C, "fr-CA", 2, "French", "français", "Canada", "Canada", "FRC", "CAN", "CAD", 1252, 850, true},
    LocaleIdentity{0x080C, "fr-BE", 32, "French", "français", "Belgium", "Belgique", "FRB", "BEL", "EUR", 1252, 850, true},
    LocaleIdentity{0x100C, "fr-CH", 41, "French", "français", "Switzerland", "Suisse", "FRS", "CHE", "CHF", 1252, 850, true},
    LocaleIdentity{0x0407, "de-DE", 49, "German", "Deutsch", "Germany", "Deutschland", "DEU", "DEU", "EUR", 1252, 850, true},
    LocaleIdentity{0x0C07, "de-AT", 43, "German", "Deutsch", "Austria", "Österreich", "DEA", "AUT", "EUR", 1252, 850, true},
    LocaleIdentity{0x0807, "de-CH", 41, "German", "Deutsch", "Switzerland", "Schweiz", "DES", "CHE", "CHF", 1252, 850, true},
    LocaleIdentity{0x0410, "it-IT", 39, "Italian", "italiano", "Italy", "Italia", "ITA", "ITA", "EUR", 1252, 850, true},
    LocaleIdentity{0x0413, "nl-NL", 31, "Dutch", "Nederlands", "Netherlands", "Nederland", "NLD", "NLD", "EUR", 1252, 850, true},
};

bool sameName(std::string_view a, std::string_view b) {
  const auto fold = [](char c) {
    if (c == '_') return '-';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return fold(x) == fold(y); });
}

}  // namespace

const LocaleIdentity* localeIdentity(std::string_view name) {
  for (const auto& l : kLocales)
    if (sameName(l.name, name)) return &l;
  return nullptr;
}

const LocaleIdentity* localeIdentity(std::uint32_t lcid) {
  for (const auto& l : kLocales)
    if (l.lcid == (lcid & 0xFFFF)) return &l;
  return nullptr;
}

}  // namespace win
