#include "addin/shared/Globals_OptionLists.h"

#include <array>
#include <mutex>
#include <utility>

#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

struct SharedLists {
  std::mutex mutex;
  std::vector<std::string> dateFormats;
  vb::Variant countries;
  vb::Variant countryFiles;
  vb::Variant religions;
};

SharedLists& lists() {
  static SharedLists instance;
  return instance;
}

const std::array<const char*, 19> kEnglishFormats = {
    "System Default", "System Long Date", "System Short Date", "dddd, mmmm d, yyyy", "dddd, mmmm d", "m/d/yyyy",
    "d/m/yyyy",       "m/d",              "d/m",               "m/d/yy",             "mm/dd/yy",     "d - mmm",
    "d - mmm - yy",   "dd - mmm - yy",    "mmm - yy",          "mmmm - yy",          "mmmm d, yyyy", "m/d/yyyy",
    "d - mmm - yyyy"};

// Spanish and Portuguese differ only in the three names; the patterns write the year with "a".
const std::array<const char*, 16> kIberianPatterns = {
    "dddd, mmmm d, aaaa", "dddd, mmmm d", "m/d/aaaa",     "d/m/aaaa",      "m/d",      "d/m",
    "m/d/aa",             "mm/dd/aa",     "d - mmm",      "d - mmm - aa",  "dd - mmm - aa", "mmm - aa",
    "mmmm - aa",          "mmmm d, aaaa", "m/d/aaaa",     "d - mmm - aaaa"};

std::vector<std::string> dateFormatsFor(int language) {
  if (language != UILanguage_Spanish && language != UILanguage_Portuguese)
    return {kEnglishFormats.begin(), kEnglishFormats.end()};
  std::vector<std::string> names;
  if (language == UILanguage_Spanish) names = {"Sistema por defecto", "Sistema de Fecha larga", "Sistema de Fecha corta"};
  else names = {"Sistema padrão", "Sistema de longa data", "Sistema de data abreviada"};
  names.insert(names.end(), kIberianPatterns.begin(), kIberianPatterns.end());
  return names;
}

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

const std::vector<std::string>& DateFormatNames() { return lists().dateFormats; }
const vb::Variant& CountryNames() { return lists().countries; }
const vb::Variant& CountryDataFiles() { return lists().countryFiles; }
const vb::Variant& ReligionNames() { return lists().religions; }

void LoadSharedLists() {
  SharedLists& l = lists();
  std::lock_guard lock(l.mutex);
  l.dateFormats = dateFormatsFor(GetUILanguage());
  try {
    std::unique_ptr<HolidayService> holiday = CreateHolidayService();
    std::string names;
    std::string dat = "dat";
    vb::Variant countries = holiday->CountryList(names);
    vb::Variant files = holiday->CountryList(dat);
    vb::Variant religions = holiday->ReligionList();
    l.countries = std::move(countries);
    l.countryFiles = std::move(files);
    l.religions = std::move(religions);
  } catch (const std::exception&) {
    vb::absorbOrRethrow();
  }
}

std::string NormalizeDateFormatName(const std::string& name) {
  std::string result = vb::Replace(vb::Replace(name, "aa", "yy"), "AA", "YY");
  static constexpr std::pair<const char*, const char*> kTests[] = {
      {"larga", "Long Date"},   {"longa", "Long Date"},      {"long", "Long Date"},
      {"defecto", "Long Date"}, {"padrão", "Long Date"},     {"default", "Long Date"},
      {"corta", "Short Date"},  {"abreviada", "Short Date"}, {"short", "Short Date"}};
  for (const auto& [word, replacement] : kTests)
    if (contains(vb::LCase(result), word)) result = replacement;
  return result;
}

std::string ToExcelNumberFormat(const std::string& name) {
  std::string result = name;
  for (const char* word : {"larga", "longa", "long"})
    if (contains(vb::LCase(result), word)) result = "[$-F800]dddd, mmmm dd, yyyy";
  for (const char* word : {"corta", "abreviada", "short"})
    if (contains(vb::LCase(result), word)) result = "m/d/yyyy";
  return result;
}

bool IsDefaultDateFormatName(const std::string& name) {
  const std::string lower = vb::LCase(name);
  return name.empty() || contains(lower, "defecto") || contains(lower, "padrão") || contains(lower, "default");
}

std::vector<TimeFormat> GetTimeFormatList() {
  return {{"1p", true, "Ha/p;H:mma/p"}, {"1pm", false, "Ham/pm;H:mmam/pm"}, {"1:00p", false, "H:MMa/p"},
          {"1:00pm", false, "H:MMam/pm"}, {"1:00", false, "HC"},             {"13:00", false, "H:MM"}};
}

std::string GetExcelTimeFormat(const std::string& displayName) {
  std::string fallback;
  for (const TimeFormat& f : GetTimeFormatList()) {
    if (f.isDefault) fallback = f.excelFormat;
    if (f.displayName == displayName) return f.excelFormat;
  }
  return fallback;
}

}  // namespace dayloom
