#pragma once
// Holiday sets (the HolidaySetID numbers naming a country, region, language variant or religion),
// the country's default set and data file, and the link to the maker's holiday-calendar page of a
// date, built from the header settings of the holiday data file read last.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/vb/Clock.h"
#include "platform/vb/Variant.h"

namespace dayloom {

using HolidaySetID = std::int32_t;  // 0: no set

// The one-character key every caller of getHolidays puts before the country or file name: the
// setting "HolidayCallerKey" of section "Dayloom" in upper case, DefaultHolidayCallerKey when the
// setting is missing or not a single character.
inline constexpr const char* DefaultHolidayCallerKey = "D";
std::string HolidayCallerKey();

// The holiday component as the shared services use it. It lives in a library built on this one,
// so it makes itself known through SetHolidayServiceFactory.
class HolidayService {
 public:
  virtual ~HolidayService() = default;
  virtual vb::Variant getHolidays(std::string& forCountry) = 0;
  virtual vb::Variant CountryList(std::string& localized) = 0;
  virtual vb::Variant ReligionList() = 0;
};
using HolidayServiceFactory = std::function<std::unique_ptr<HolidayService>()>;
void SetHolidayServiceFactory(HolidayServiceFactory factory);
// A new holiday object; raises Can't create object (429) while no factory is known.
std::unique_ptr<HolidayService> CreateHolidayService();

// The set of the Windows country (iCountry dialling code, else the sCountry name); 1 when the code
// is known to no set. Never fails.
HolidaySetID getCountryHolidaySetID();
// The data file of the Windows country's set ("DAYLODAT.DAT" for sets without one of their own).
std::string DefaultHolidayFileNameForCountry();
// Has the holiday component read that file, for the header settings it stores.
void DefaultHolidayFileForCountry();
// A country or religion name in English, Spanish or Portuguese, or a two-letter code, to its set;
// 0 (reported) when no name matches. Accents and case do not matter; blanks do.
HolidaySetID countryNameAnyLanguageToID(const std::string& name);
// The set's name in the interface language; "" (reported) for a set without one.
std::string countryIDToDisplayName(HolidaySetID id);

// The header settings of the data file read last. When a setting is empty the country's default
// data file is read once (not again while that read is under way) and the setting read again;
// then the built-in default applies. A failure of the store or of that read reaches the caller.
std::int32_t getCalendarHolidayLanguage();  // 0 when the setting is not a number
std::string getCalendarCurrentMonthPage();
std::string getCalendarURLPattern();

// The maker's web site address without a trailing "/" (setting "SiteAddress" of section "Dayloom").
std::string HolidaySiteAddress();
// The holiday calendar page of the date's month. A failure of the header getters reaches the
// caller; one of formatCalendarURL gives the site address and "/" alone.
std::string holidayPageLink(vb::Date date);
// The pattern with "Mmmm" and "YYYY" (any case) replaced by the month name in the calendar language
// and the year; "" (reported) for a language without month names. Language 0 becomes the interface
// language, in the caller's variable too.
std::string formatCalendarURL(const std::string& pattern, vb::Date date, std::int32_t& language);

}  // namespace dayloom
