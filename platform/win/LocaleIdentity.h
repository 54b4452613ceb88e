#pragma once
// What Windows knows about a locale beyond its regional settings: its identifier (LCID), the
// language and country names in English and in the language itself, and the codes that go with
// them. GetLocaleInfo answers its name and code types from here; the settings come from vb::Locale.
#include <cstdint>
#include <string_view>

namespace win {

struct LocaleIdentity {
  std::uint32_t lcid;
  const char* name;             // "en-US"
  int countryCode;              // ICOUNTRY: the international dialling code (Canada is 2)
  const char* englishLanguage;  // "Spanish"
  const char* nativeLanguage;   // "español"
  const char* englishCountry;   // "Spain"
  const char* nativeCountry;    // "España"
  const char* languageAbbreviation;  // SABBREVLANGNAME: "ESN"
  const char* countryAbbreviation;   // SABBREVCTRYNAME, ISO 3166 alpha-3: "ESP"
  const char* currencyCode;          // SINTLSYMBOL, ISO 4217: "EUR"
  int ansiCodePage;
  int oemCodePage;
  bool metric;
};

// By name ("en-US"; letter case and '_' for '-' do not matter) or by LCID; nullptr when unknown.
const LocaleIdentity* localeIdentity(std::string_view name);
const LocaleIdentity* localeIdentity(std::uint32_t lcid);

}  // namespace win
