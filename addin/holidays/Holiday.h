#pragma once
// The Holiday class: the holiday table of a country, region or religion, merging two tables,
// whether a date is a holiday, the maker's holiday pages, the choosable countries and religions,
// and the user's notes.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "addin/holidays/HolidayArray.h"
#include "addin/holidays/HolidayFromFile.h"
#include "addin/holidays/UserNotes.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Variant.h"

namespace dayloom {

enum holidayNeededFor { holidayNeededFor_CalendarMaker = 0, holidayNeededFor_PopupCalendar = 1 };

// The date picker's defaults for the holiday options (section "FormCalOptions"); isHoliday uses
// the same, so a fresh store answers as the picker shows.
inline constexpr const char* kHolidayOptionsSection = "FormCalOptions";
inline constexpr const char* DefaultCheckShowHolidays = "1";
inline constexpr const char* DefaultComboHolidayDat = "DAYLODAT.DAT";
inline constexpr const char* DefaultCheckShowHolidaysR = "0";
inline constexpr const char* DefaultComboHolidayR = "Christian";

// The data file of a set, "" for a set without one (France depends on the interface language).
std::string holidayDataFileForSet(HolidaySetID id);

// The name a getHolidays request stands for: without the caller key, in upper case ("DSpain" gives
// "SPAIN"); nullopt when the request lacks the key.
std::optional<std::string> holidayRequestName(const std::string& forCountry);

class Holiday : public HolidayService {
 public:
  Holiday();  // stores the Windows country's set name as "DefaultHolCountry"

  // forCountry: the caller key, then a data file name (anything containing ".DAT") or a country or
  // religion name. A wrong key gives no rows and no report.
  HolidayArray holidays(const std::string& forCountry);
  // The same table without a copy: the one the data-file reader keeps for the process.
  std::shared_ptr<const HolidayArray> sharedHolidays(const std::string& forCountry) { return table(forCountry); }
  // The same as a variant, for callers of the class's interface: on return forCountry holds the
  // name without the key, in upper case (holidayRequestName), unless the key was wrong. Both
  // modes give the full table.
  vb::Variant getHolidays(std::string& forCountry) override;
  vb::Variant getHolidays(std::string& forCountry, holidayNeededFor mode);

  // One table sorted by date with one row per date: names of a date joined by "/" (a name whose
  // first 7 letters match the row's is dropped), bank flag 1 when any row had it, the first link.
  static HolidayArray mergeHolidays(const HolidayArray& first, const HolidayArray& second);
  // A value that is not a table is returned as the other argument, unchanged.
  vb::Variant mergeHolidays(const vb::Variant& holArray1, const vb::Variant& holArray2);

  // Whether the day (rounded to the nearest) is a holiday of the country or religion chosen in the
  // options; the out-arguments are written only when it is. A religious holiday is never a bank one.
  bool isHoliday(vb::Date aDate, std::string& returnHolName, std::string& returnLink, bool& returnIsBankHol);

  // The holiday calendar page of the date's month, in the browser.
  void ShowDateInHolidayCalendar(vb::Date aDate);
  // The page of the date's holiday when the site has it, else the calendar page.
  void ShowHolidayInfo(vb::Date aDate);
  // How a page address is checked before it is opened (probeURL unless a test replaces it).
  void setUrlProbe(std::function<bool(const std::string&)> probe) { probe_ = std::move(probe); }

  // Lists of the interface language, from index 1. localized "" gives the names, "dat" (any case)
  // the parallel data files; any other text gives "" (CountryList under Spanish or Portuguese) or
  // Empty.
  vb::Variant CountryList(std::string& localized) override;
  vb::Variant CountryListEnglish(std::string& localized);
  vb::Variant ReligionList() override;

  // The notes of the range (of the batch range in batch mode) as appointment rows; see UserNotes.
  vb::Variant GetUserNotes(vb::Date lowerLimitDate, vb::Date upperLimitDate, bool& isBatchMode,
                           const vb::Variant& batchModeStart = vb::Variant::missing(),
                           const vb::Variant& batchModeEnd = vb::Variant::missing());
  UserNotes& notes() { return notes_; }

 private:
  std::shared_ptr<const HolidayArray> table(const std::string& forCountry);
  std::optional<HolidayFromFile> reader_;
  UserNotes notes_;
  std::function<bool(const std::string&)> probe_;
};

// Makes Holiday the holiday object the shared services create (default data file, shared lists), and
// lets ReleaseSharedForms empty its data-file cache.
void registerHolidayService();

}  // namespace dayloom
