/*
 * Answers holiday questions by turning a country, religion or data file name into a table and
 * working on its rows. Table requests pass through Holiday::table, which checks the caller key,
 * picks the data file and asks the reader for the shared table; a failure there comes out as an
 * empty table. isHoliday searches the tables chosen in the stored options, and ShowHolidayInfo
 * builds on it, falling back to the calendar page. Merging joins two tables, sorts them by date
 * and then folds neighbours of equal date into one row, so the sort has to come first.
 */
#include "addin/holidays/Holiday.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "addin/holidays/CountryList.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/GoodAnyProject_Programs.h"
#include "addin/shared/GoodAnyProject_Web.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

// The reader member of each set (France, 60, depends on the interface language).
struct SetGetter {
  HolidaySetID set;
  HolidayArray (HolidayFromFile::*get)();
};

// A set that is not in this list has no data file: holidayDataFileForSet gives "" for it and
// table() reports the name as not listed.
constexpr SetGetter kSetGetters[] = {
    {1, &HolidayFromFile::GetUSA}, {2, &HolidayFromFile::GetAustralia}, {3, &HolidayFromFile::GetCanada},
    {4, &HolidayFromFile::GetEuropeanUnion}, {5, &HolidayFromFile::GetGreatBritain},
    {6, &HolidayFromFile::GetNewZealand}, {7, &HolidayFromFile::GetSouthAfrica},
    {30, &HolidayFromFile::GetArgentina}, {31, &HolidayFromFile::GetBolivia}, {32, &HolidayFromFile::GetChile},
    {33, &HolidayFromFile::GetColombia}, {34, &HolidayFromFile::GetMexico}, {35, &HolidayFromFile::GetPeru},
    {36, &HolidayFromFile::GetLatinAmericaEsp}, {37, &HolidayFromFile::GetSpain},
    {38, &HolidayFromFile::GetVenezuela}, {39, &HolidayFromFile::GetUSA_Esp}, {50, &HolidayFromFile::GetBrasil},
    {51, &HolidayFromFile::GetUSA_Ptg}, {52, &HolidayFromFile::GetLatinAmericaPtg},
    {90, &HolidayFromFile::GetGermany}, {110, &HolidayFromFile::GetNetherlands}, {111, &HolidayFromFile::GetFinland},
    {112, &HolidayFromFile::GetSweden}, {114, &HolidayFromFile::GetNorway}, {115, &HolidayFromFile::GetDenmark},
    {116, &HolidayFromFile::GetEstonia}, {130, &HolidayFromFile::GetGermany_Eng},
    {131, &HolidayFromFile::GetFinland_Eng}, {132, &HolidayFromFile::GetSweden_Eng},
    {133, &HolidayFromFile::GetNorway_Eng}, {134, &HolidayFromFile::GetDenmark_Eng},
    {135, &HolidayFromFile::GetEstonia_Eng}, {136, &HolidayFromFile::GetNetherlands_Eng},
    {200, &HolidayFromFile::GetJewish}, {201, &HolidayFromFile::GetMuslim},
    {202, &HolidayFromFile::GetChristianChatholic}, {203, &HolidayFromFile::GetChristian},
    {300, &HolidayFromFile::GetJewish_esp}, {301, &HolidayFromFile::GetMuslim_esp},
    {302, &HolidayFromFile::GetChristianChatholic_esp}, {303, &HolidayFromFile::GetChristian_esp},
};

// VB's quicksort on the date column. Rows of one date end in the order it leaves them, which
// decides whose name leads a joined row and whose link survives, so it is kept step for step:
// lo and hi index from 0, but the pivot is the middle of the table's 1-based rows, halves to even.
void sortHolidaysByDate(std::vector<HolidayRow>& rows, long lo, long hi) {
  // Rows 0 to 3 give (1 + 4) / 2 = 2.5, which rounds to row 2, index 1; rows 0 to 5 give 3.5,
  // which rounds to row 4, index 3. Integer division would pick row 3 in the second case and could
  // leave rows of one date in another order.
  const long middleRow = static_cast<long>(std::nearbyint(((lo + 1) + (hi + 1)) / 2.0));
  // The pivot's date is copied because the swaps below may move its row.
  const double pivot = rows[static_cast<std::size_t>(middleRow - 1)].date;
  long i = lo;
  long j = hi;
  auto at = [&](long r) -> HolidayRow& { return rows[static_cast<std::size_t>(r)]; };
  while (i <= j) {
    while (at(i).date < pivot && i < hi) ++i;
    while (pivot < at(j).date && j > lo) --j;
    // Both scans stop at a date equal to the pivot, so equal dates are swapped as well; this is
    // where rows of one date change their order. Moving both indexes after a swap also ends the
    // loop when they meet on one row.
    if (i <= j) {
      std::swap(at(i), at(j));
      ++i;
      --j;
    }
  }
  if (lo < j) sortHolidaysByDate(rows, lo, j);
  if (i < hi) sortHolidaysByDate(rows, i, hi);
}

// The key for telling two spellings of one holiday: "Christmas Day" and "Christmas" both give
// "CHRISTM".
std::string first7(const std::string& name) { return vb::Left(vb::UCase(name), 7); }

// Each row is compared only with the last row of the result, so equal dates must be neighbours in
// the input. "Labour Day" and "May Day" on one date become "Labour Day/May Day", with the link of
// the first.
HolidayArray combineSameDateHolidays(const std::vector<HolidayRow>& sorted) {
  HolidayArray result;
  for (const HolidayRow& row : sorted) {
    if (result.empty() || result.rows().back().date != row.date) {
      result.add(row);
      continue;
    }
    HolidayRow& last = result.rows().back();
    if (first7(last.name) == first7(row.name)) continue;
    last.name += "/" + row.name;
    last.bankHoliday = (last.bankHoliday == 1 || row.bankHoliday == 1) ? 1 : 0;
  }
  return result;
}

// Entry 0 of the list is left out and the others keep their index, so a list of 4 strings gives an
// array from 1 to 3. Name and file lists passed through here therefore stay parallel.
vb::Variant oneBasedList(const std::vector<std::string>& list) {
  vb::Array a(1, static_cast<long>(list.size()) - 1);
  for (std::size_t i = 1; i < list.size(); ++i) a(static_cast<long>(i)) = vb::Variant(list[i]);
  return vb::Variant(std::move(a));
}

std::string option(const char* key, const char* defaultValue) {
  return ReadSetting(kSettingsApp, kHolidayOptionsSection, key, defaultValue);
}

// The holiday of the day in a table by ascending date, if any.
const HolidayRow* findDay(const HolidayArray& table, std::int32_t day) {
  for (const HolidayRow& row : table.rows()) {
    if (row.date == day) return &row;
    // The first later date ends the search, which is right only for ascending dates; in an
    // unsorted table a matching row further down would be missed.
    if (row.date > day) break;
  }
  return nullptr;
}

}  // namespace

std::string holidayDataFileForSet(HolidaySetID id) {
  // The interface language is asked at each call, so the file chosen for France is not fixed when
  // the program starts.
  if (id == 60)
    return dataFileOfGetter(GetUILanguage() == UILanguage_English ? &HolidayFromFile::GetFranceEnglish
                                                                  : &HolidayFromFile::GetFrance);
  for (const SetGetter& s : kSetGetters)
    if (s.set == id) return dataFileOfGetter(s.get);
  return "";
}

Holiday::Holiday() {
  registerHolidayService();
  // Storing the default country is a convenience: a registry or settings error must not keep the
  // object from being made.
  vb::resumeNext([] {
    std::string locale = RegReadShell("HKEY_CURRENT_USER\\Control Panel\\International\\LocaleName");
    if (locale.empty())
      locale = RegReadValue("HKEY_CURRENT_USER", "Control Panel\\International\\User Profile\\", "Languages");
    // With no locale from either registry place, the stored default country stays as it was.
    if (locale.empty()) return;
    // Only the last two characters of the locale are looked up, "US" for "en-US".
    const std::string name = countryIDToDisplayName(countryNameAnyLanguageToID(vb::Right(locale, 2)));
    WriteSetting(kSettingsApp, kSettingsApp, "DefaultHolCountry", name);
  });
}

std::optional<std::string> holidayRequestName(const std::string& forCountry) {
  // Only the request's first letter is put in upper case here, so a lower-case key is accepted
  // too, while HolidayCallerKey itself has to be one upper-case character to match.
  if (vb::UCase(vb::Left(forCountry, 1)) != HolidayCallerKey()) return std::nullopt;
  return vb::UCase(vb::Mid(forCountry, 2));
}

// The result is never null: a wrong key, an unlisted name or an exception gives the shared empty
// table. Callers such as holidays dereference it without a check, so a new return path must keep
// to this.
std::shared_ptr<const HolidayArray> Holiday::table(const std::string& forCountry) {
  static const auto none = std::make_shared<const HolidayArray>();
  const std::optional<std::string> name = holidayRequestName(forCountry);
  if (!name) return none;
  std::shared_ptr<const HolidayArray> result = none;
  try {
    // The reader is made at the first request with a right key, inside the try, so that a failure
    // to make it ends like any other load failure.
    if (!reader_) reader_.emplace();
    // The name is already in upper case, so "daylodat.dat" is recognised as a file too. A file
    // name goes straight to the reader, without the set look-up.
    if (name->find(".DAT") != std::string::npos) {
      DeveloperLog("Got Holidays from datafile per " + *name);
      result = reader_->sharedTable(*name);
    } else {
      DeveloperLog("Got Holidays per old mapping for " + *name);
      const HolidaySetID id = countryNameAnyLanguageToID(*name);
      DebugLog("getHolidays for " + *name);
      const std::string file = holidayDataFileForSet(id);
      if (file.empty()) ReportError("**ERROR** Holidays not listed for " + *name, "");
      else result = reader_->sharedTable(file);
    }
    // An unlisted name arrives here with the result still empty, so it produces both reports.
    if (result->empty()) ReportError("**ERROR** Holidays could not be loaded for " + *name, "");
  } catch (const std::exception& e) {
    // Outside a developer run the exception leaves no report, only the empty table. Callers should
    // therefore read an empty table as "unknown", as isHoliday does, and not as "no holidays".
    if (IsDeveloperRun()) ReportError(std::string("getHolidays Err: ") + e.what(), "");
  }
  return result;
}

HolidayArray Holiday::holidays(const std::string& forCountry) { return *table(forCountry); }

vb::Variant Holiday::getHolidays(std::string& forCountry) { return getHolidays(forCountry, holidayNeededFor_CalendarMaker); }

vb::Variant Holiday::getHolidays(std::string& forCountry, holidayNeededFor) {
  // The table is fetched before forCountry is overwritten, because table() needs the key that the
  // overwriting removes. A caller that reuses the variable for another request has to put the key
  // back in front.
  vb::Variant result = table(forCountry)->toVariant();
  if (std::optional<std::string> name = holidayRequestName(forCountry)) forCountry = std::move(*name);
  return result;
}

HolidayArray Holiday::mergeHolidays(const HolidayArray& first, const HolidayArray& second) {
  // When one table is empty the other is returned as it stands: it is neither sorted nor are its
  // equal dates folded.
  if (first.empty()) return second;
  if (second.empty()) return first;
  std::vector<HolidayRow> rows = first.rows();
  rows.insert(rows.end(), second.rows().begin(), second.rows().end());
  // Both tables have rows here, so there are at least two and the last index is valid, which the
  // sort needs because it reads its pivot before any range check. The sort is not stable, so a row
  // of the first table does not always lead its date.
  sortHolidaysByDate(rows, 0, static_cast<long>(rows.size()) - 1);
  return combineSameDateHolidays(rows);
}

vb::Variant Holiday::mergeHolidays(const vb::Variant& holArray1, const vb::Variant& holArray2) {
  const HolidayArray first = HolidayArray::fromVariant(holArray1);
  // An argument that is no table converts to no rows, and the other argument goes back without
  // being checked or converted. A cell that cannot be converted raises to the caller.
  if (first.empty()) return holArray2;
  const HolidayArray second = HolidayArray::fromVariant(holArray2);
  if (second.empty()) return holArray1;
  return mergeHolidays(first, second).toVariant();
}

bool Holiday::isHoliday(vb::Date aDate, std::string& returnHolName, std::string& returnLink, bool& returnIsBankHol) {
  try {
    // Serial 45000.25 asks about day 45000 and 45000.75 about day 45001; an exact half goes to the
    // even day.
    const auto day = static_cast<std::int32_t>(std::nearbyint(aDate));
    // An option that is switched off gives an empty name, and an empty name skips that look-up
    // below.
    const std::string countryFile =
        option("CheckShowHolidays", DefaultCheckShowHolidays) == "1" ? option("ComboHolidayDat", DefaultComboHolidayDat) : "";
    const std::string religion =
        option("CheckShowHolidaysR", DefaultCheckShowHolidaysR) == "1" ? option("ComboHolidayR", DefaultComboHolidayR) : "";
    // A table that could not be loaded ends the look-up: a religion's day must not stand in for
    // a country whose days are unknown.
    auto loaded = [this](const std::string& name) {
      // The stored options hold bare names, so the key is put in front here; without it table()
      // would return no rows and the look-up would end as a load failure.
      std::shared_ptr<const HolidayArray> rows = table(HolidayCallerKey() + name);
      if (rows->empty()) vb::raise(vb::err::TypeMismatch, "no holiday table for " + name);
      return rows;
    };
    if (!countryFile.empty()) {
      // The country is searched first and a hit returns at once, so on a day that is in both
      // tables the country's name, link and bank flag are the ones given.
      if (const HolidayRow* row = findDay(*loaded(countryFile), day)) {
        returnHolName = row->name;
        returnIsBankHol = row->bankHoliday == 1;
        returnLink = row->link;
        return true;
      }
    }
    if (!religion.empty()) {
      if (const HolidayRow* row = findDay(*loaded(religion), day)) {
        returnHolName = row->name;
        returnIsBankHol = false;
        returnLink = row->link;
        return true;
      }
    }
  } catch (const vb::Error& e) {
    // Errors are reported and answered with false, so a caller cannot tell a failed look-up from
    // an ordinary day by the return value.
    ReportError(e.description(), "isHoliday");
  } catch (const std::exception& e) {
    ReportError(e.what(), "isHoliday");
  }
  return false;
}

void Holiday::ShowDateInHolidayCalendar(vb::Date aDate) {
  vb::resumeNext([&] {
    std::string address = holidayPageLink(aDate);
    std::string locale = getWindowsLocaleName();
    if (locale.empty()) locale = "un-un";
    address += "?";
    // The day is added only when it is neither today nor the first of the month. The 15th of
    // another month gives "?v=15&c=en-us" for that locale, the 1st only "?c=en-us".
    if (std::floor(aDate) != vb::Today() && vb::Day(aDate) >= 2) address += "v=" + std::to_string(vb::Day(aDate)) + "&";
    address += "c=" + locale;
    if (IsDeveloperRun()) WriteLog("calling url:" + address, "ShowDateInHolidayCalendar");
    openURLInBrowser(address);
  });
}

void Holiday::ShowHolidayInfo(vb::Date aDate) {
  bool shown = false;
  // The flag shown is set as the very last step, so a day without a holiday, a missing link, a
  // failed probe or an error on the way all lead to the calendar page below.
  vb::resumeNext([&] {
    std::string name;
    std::string link;
    bool bank = false;
    // A link of a single character counts as no link.
    if (!isHoliday(aDate, name, link, bank) || vb::Len(link) < 2) return;
    const std::string address = HolidaySiteAddress() + "/" + vb::Replace(link, "\\", "/");
    if (!(probe_ ? probe_(address) : probeURL(address))) {
      ReportError("InNvalid URL: " + address, "");
      return;
    }
    openURLInBrowser(address + "?s=qv");
    shown = true;
  });
  if (!shown) ShowDateInHolidayCalendar(aDate);
}

vb::Variant Holiday::CountryList(std::string& localized) {
  // Spanish and Portuguese have lists of their own; every other interface language gets the
  // English ones.
  const int language = GetUILanguage();
  if (language != UILanguage_Spanish && language != UILanguage_Portuguese) return CountryListEnglish(localized);
  if (localized.empty()) return oneBasedList(countryNames(language));
  if (vb::LCase(localized) == "dat") return oneBasedList(countryDataFiles(language));
  return vb::Variant("");
}

vb::Variant Holiday::CountryListEnglish(std::string& localized) {
  if (localized.empty()) return oneBasedList(countryNames(UILanguage_English));
  if (vb::LCase(localized) == "dat") return oneBasedList(countryDataFiles(UILanguage_English));
  return vb::Variant();
}

vb::Variant Holiday::ReligionList() { return oneBasedList(religionNames(GetUILanguage())); }

vb::Variant Holiday::GetUserNotes(vb::Date lowerLimitDate, vb::Date upperLimitDate, bool& isBatchMode,
                                  const vb::Variant& batchModeStart, const vb::Variant& batchModeEnd) {
  auto optionalDate = [](const vb::Variant& v) -> std::optional<vb::Date> {
    // A late-bound caller may leave a batch date out or pass an unset variable; both count as not
    // given.
    if (v.isMissing() || v.isEmpty()) return std::nullopt;
    return v.numberValue();
  };
  try {
    return notesToVariant(notes_.GetUserNotes(lowerLimitDate, upperLimitDate, isBatchMode,
                                              optionalDate(batchModeStart), optionalDate(batchModeEnd)));
  } catch (const std::exception&) {
    vb::absorbOrRethrow();
  }
  // Reached when the error was absorbed: the caller then gets Empty in place of note rows.
  return vb::Variant();
}

void registerHolidayService() {
  static std::once_flag once;
  // Each Holiday constructor comes through here, also for objects the factory makes, so the
  // registration must run just once. No Holiday may be created inside this block: its constructor
  // would enter call_once again on the same flag and wait for itself.
  std::call_once(once, [] {
    SetHolidayServiceFactory([] { return std::make_unique<Holiday>(); });
    SetHolidayFileCacheRelease(ReleaseHolidayFileCache);
  });
}

}  // namespace dayloom
