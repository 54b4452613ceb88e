#include "addin/holidays/Holiday.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "addin/holidays/CountryList.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/net/HttpFetch.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/ShellExecute.h"

namespace dayloom {

namespace {

struct SetFile {
  HolidaySetID set;
  const char* file;
};

constexpr SetFile kSetFiles[] = {
    {1, "DAYLODAT.DAT"},     {2, "DAYLODAT13.DAT"},   {3, "DAYLODAT12.DAT"},   {4, "DAYLODAT11.DAT"},
    {5, "DAYLODAT15.DAT"},   {6, "DAYLODAT16.DAT"},   {7, "DAYLODAT14.DAT"},   {30, "DAYLODAT04.DAT"},
    {31, "DAYLODAT09.DAT"},  {32, "DAYLODAT08.DAT"},  {33, "DAYLODAT05.DAT"},  {34, "DAYLODAT02.DAT"},
    {35, "DAYLODAT07.DAT"},  {36, "DAYLODAT10.DAT"},  {37, "DAYLODAT03.DAT"},  {38, "DAYLODAT06.DAT"},
    {39, "DAYLODAT18.DAT"},  {50, "DAYLODAT01.DAT"},  {51, "DAYLODAT17.DAT"},  {52, "DAYLODAT19.DAT"},
    {90, "DAYLODAT32.DAT"},  {110, "DAYLODAT36.DAT"}, {111, "DAYLODAT30.DAT"}, {112, "DAYLODAT31.DAT"},
    {114, "DAYLODAT33.DAT"}, {115, "DAYLODAT34.DAT"}, {116, "DAYLODAT35.DAT"}, {130, "DAYLODAT39.DAT"},
    {131, "DAYLODAT37.DAT"}, {132, "DAYLODAT38.DAT"}, {133, "DAYLODAT40.DAT"}, {134, "DAYLODAT41.DAT"},
    {135, "DAYLODAT42.DAT"}, {136, "DAYLODAT43.DAT"}, {200, "DAYLODAT23.DAT"}, {201, "DAYLODAT24.DAT"},
    {202, "DAYLODAT22.DAT"}, {203, "DAYLODAT25.DAT"}, {300, "DAYLODAT28.DAT"}, {301, "DAYLODAT29.DAT"},
    {302, "DAYLODAT26.DAT"}, {303, "DAYLODAT27.DAT"},
};

// VB's quicksort on the date column. Rows of one date end in the order it leaves them, which
// decides whose name leads a joined row and whose link survives, so it is kept step for step.
void sortHolidaysByDate(std::vector<HolidayRow>& rows, long lo, long hi) {
  const double pivot = rows[static_cast<std::size_t>(std::nearbyint((lo + hi) / 2.0))].date;
  long i = lo;
  long j = hi;
  auto at = [&](long r) -> HolidayRow& { return rows[static_cast<std::size_t>(r)]; };
  while (i <= j) {
    while (at(i).date < pivot && i < hi) ++i;
    while (pivot < at(j).date && j > lo) --j;
    if (i <= j) {
      std::swap(at(i), at(j));
      ++i;
      --j;
    }
  }
  if (lo < j) sortHolidaysByDate(rows, lo, j);
  if (i < hi) sortHolidaysByDate(rows, i, hi);
}

std::string first7(const std::string& name) { return vb::Left(vb::UCase(name), 7); }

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

vb::Variant oneBasedList(const std::vector<std::string>& list) {
  vb::Array a(1, static_cast<long>(list.size()) - 1);
  for (std::size_t i = 1; i < list.size(); ++i) a(static_cast<long>(i)) = vb::Variant(list[i]);
  return vb::Variant(std::move(a));
}

bool probeUrl(const std::string& address) {
  try {
    net::FetchRequest request;
    request.url = address;
    request.followRedirects = false;
    return net::fetch(request).statusText.find("404") == std::string::npos;
  } catch (const vb::Error& e) {
    return e.description().find("404") == std::string::npos;
  } catch (const std::exception& e) {
    return std::string(e.what()).find("404") == std::string::npos;
  }
}

void openInBrowser(const std::string& address) {
  const std::int64_t result = win::ShellExecute(0, "open", address, "", "", 1);
  if (result <= 32) WriteLog("Browser did not open " + address + ": " + std::to_string(result), "openURLInBrowser");
}

std::string option(const char* key, const char* defaultValue) {
  return ReadSetting(kSettingsApp, kHolidayOptionsSection, key, defaultValue);
}

// The holiday of the day in a table by ascending date, if any.
const HolidayRow* findDay(const HolidayArray& table, std::int32_t day) {
  for (const HolidayRow& row : table.rows()) {
    if (row.date == day) return &row;
    if (row.date > day) break;
  }
  return nullptr;
}

}  // namespace

std::string holidayDataFileForSet(HolidaySetID id) {
  if (id == 60) return GetUILanguage() == UILanguage_English ? "DAYLODAT21.DAT" : "DAYLODAT20.DAT";
  for (const SetFile& s : kSetFiles)
    if (s.set == id) return s.file;
  return "";
}

Holiday::Holiday() {
  registerHolidayService();
  vb::resumeNext([] {
    std::string locale = RegReadShell("HKEY_CURRENT_USER\\Control Panel\\International\\LocaleName");
    if (locale.empty())
      locale = RegReadValue("HKEY_CURRENT_USER", "Control Panel\\International\\User Profile\\", "Languages");
    if (locale.empty()) return;
    const std::string name = countryIDToDisplayName(countryNameAnyLanguageToID(vb::Right(locale, 2)));
    WriteSetting(kSettingsApp, kSettingsApp, "DefaultHolCountry", name);
  });
}

std::shared_ptr<const HolidayArray> Holiday::table(std::string& forCountry) {
  static const auto none = std::make_shared<const HolidayArray>();
  if (vb::UCase(vb::Left(forCountry, 1)) != HolidayCallerKey()) return none;
  forCountry = vb::UCase(vb::Mid(forCountry, 2));
  std::shared_ptr<const HolidayArray> result = none;
  try {
    if (!reader_) reader_.emplace();
    if (forCountry.find(".DAT") != std::string::npos) {
      DeveloperLog("Got Holidays from datafile per " + forCountry);
      result = reader_->sharedTable(forCountry);
    } else {
      DeveloperLog("Got Holidays per old mapping for " + forCountry);
      const HolidaySetID id = countryNameAnyLanguageToID(forCountry);
      DebugLog("getHolidays for " + forCountry);
      const std::string file = holidayDataFileForSet(id);
      if (file.empty()) ReportError("**ERROR** Holidays not listed for " + forCountry, "");
      else result = reader_->sharedTable(file);
    }
    if (result->empty()) ReportError("**ERROR** Holidays could not be loaded for " + forCountry, "");
  } catch (const std::exception& e) {
    if (IsDeveloperRun()) ReportError(std::string("getHolidays Err: ") + e.what(), "");
  }
  return result;
}

HolidayArray Holiday::holidays(std::string& forCountry, holidayNeededFor) { return *table(forCountry); }

vb::Variant Holiday::getHolidays(std::string& forCountry) { return table(forCountry)->toVariant(); }

vb::Variant Holiday::getHolidays(std::string& forCountry, holidayNeededFor) { return table(forCountry)->toVariant(); }

HolidayArray Holiday::mergeHolidays(const HolidayArray& first, const HolidayArray& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  std::vector<HolidayRow> rows = first.rows();
  rows.insert(rows.end(), second.rows().begin(), second.rows().end());
  sortHolidaysByDate(rows, 0, static_cast<long>(rows.size()) - 1);
  return combineSameDateHolidays(rows);
}

vb::Variant Holiday::mergeHolidays(const vb::Variant& holArray1, const vb::Variant& holArray2) {
  const HolidayArray first = HolidayArray::fromVariant(holArray1);
  if (first.empty()) return holArray2;
  const HolidayArray second = HolidayArray::fromVariant(holArray2);
  if (second.empty()) return holArray1;
  return mergeHolidays(first, second).toVariant();
}

bool Holiday::isHoliday(vb::Date aDate, std::string& returnHolName, std::string& returnLink, bool& returnIsBankHol) {
  try {
    const auto day = static_cast<std::int32_t>(std::nearbyint(aDate));
    const std::string countryFile =
        option("CheckShowHolidays", DefaultCheckShowHolidays) == "1" ? option("ComboHolidayDat", DefaultComboHolidayDat) : "";
    const std::string religion =
        option("CheckShowHolidaysR", DefaultCheckShowHolidaysR) == "1" ? option("ComboHolidayR", DefaultComboHolidayR) : "";
    if (!countryFile.empty()) {
      std::string request = HolidayCallerKey() + countryFile;
      if (const HolidayRow* row = findDay(*table(request), day)) {
        returnHolName = row->name;
        returnIsBankHol = row->bankHoliday == 1;
        returnLink = row->link;
        return true;
      }
    }
    if (!religion.empty()) {
      std::string request = HolidayCallerKey() + religion;
      if (const HolidayRow* row = findDay(*table(request), day)) {
        returnHolName = row->name;
        returnIsBankHol = false;
        returnLink = row->link;
        return true;
      }
    }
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
    if (std::floor(aDate) != vb::Today() && vb::Day(aDate) >= 2) address += "v=" + std::to_string(vb::Day(aDate)) + "&";
    address += "c=" + locale;
    if (IsDeveloperRun()) WriteLog("calling url:" + address, "ShowDateInHolidayCalendar");
    openInBrowser(address);
  });
}

void Holiday::ShowHolidayInfo(vb::Date aDate) {
  bool shown = false;
  vb::resumeNext([&] {
    std::string name;
    std::string link;
    bool bank = false;
    if (!isHoliday(aDate, name, link, bank) || vb::Len(link) < 2) return;
    const std::string address = HolidaySiteAddress() + "/" + vb::Replace(link, "\\", "/");
    if (!(probe_ ? probe_(address) : probeUrl(address))) {
      ReportError("InNvalid URL: " + address, "");
      return;
    }
    openInBrowser(address + "?s=qv");
    shown = true;
  });
  if (!shown) ShowDateInHolidayCalendar(aDate);
}

vb::Variant Holiday::CountryList(std::string& localized) {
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
    if (v.isMissing() || v.isEmpty()) return std::nullopt;
    return v.numberValue();
  };
  try {
    return notes_.GetUserNotes(lowerLimitDate, upperLimitDate, isBatchMode, optionalDate(batchModeStart),
                               optionalDate(batchModeEnd))
        .toVariant();
  } catch (const std::exception&) {
    vb::absorbOrRethrow();
  }
  return vb::Variant();
}

void registerHolidayService() {
  static std::once_flag once;
  std::call_once(once, [] { SetHolidayServiceFactory([] { return std::make_unique<Holiday>(); }); });
}

}  // namespace dayloom
