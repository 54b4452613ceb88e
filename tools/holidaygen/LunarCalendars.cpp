#include "tools/holidaygen/LunarCalendars.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "tools/holidaygen/HebrewCalendar.h"

namespace holidaygen {

namespace {

constexpr std::array<std::string_view, 13> hebrewMonths = {
    "tishri", "heshvan", "kislev", "tevet", "shevat", "adar-i", "adar",
    "nisan", "iyar", "sivan", "tammuz", "av", "elul"};
constexpr std::array<std::string_view, 12> islamicMonths = {
    "muharram", "safar", "rabi-al-awwal", "rabi-al-thani", "jumada-al-awwal", "jumada-al-thani",
    "rajab", "shaban", "ramadan", "shawwal", "dhu-al-qadah", "dhu-al-hijjah"};

// ICU's Umm al-Qura table; outside it ICU itself falls back to its arithmetic calendar, which we
// replace by the civil one so the fallback is the well-known tabular calendar.
constexpr int ummAlQuraFirstYear = 1300;
constexpr int ummAlQuraLastYear = 1600;

}  // namespace

std::optional<int> lunarMonthIndex(LunarCalendar calendar, std::string_view name) {
  if (calendar == LunarCalendar::Hebrew) {
    for (size_t i = 0; i < hebrewMonths.size(); ++i)
      if (hebrewMonths[i] == name) return int(i);
  } else {
    for (size_t i = 0; i < islamicMonths.size(); ++i)
      if (islamicMonths[i] == name) return int(i);
  }
  return std::nullopt;
}

std::vector<Day> lunarDatesInYear(LunarCalendar calendar, int gregorianYear, int month, int day) {
  std::vector<Day> result;
  auto keep = [&](std::optional<Day> d) {
    if (d && yearOf(*d) == gregorianYear) result.push_back(*d);
  };
  if (calendar == LunarCalendar::Hebrew) {
    for (int y = gregorianYear + 3760; y <= gregorianYear + 3761; ++y) keep(hebrew::toGregorian(y, month, day));
  } else {
    static const auto ummAlQura = makeIcuCalendar("en@calendar=islamic-umalqura");
    static const auto civil = makeIcuCalendar("en@calendar=islamic-civil");
    // An Islamic year is about 354 days, so three consecutive years cover any Gregorian year.
    const int first = (gregorianYear - 622) * 33 / 32 - 1;
    for (int y = first; y <= first + 3; ++y) {
      auto& cal = (y >= ummAlQuraFirstYear && y <= ummAlQuraLastYear) ? *ummAlQura : *civil;
      keep(icuToGregorian(cal, y, month, day));
    }
  }
  return result;
}

std::unique_ptr<icu::Calendar> makeIcuCalendar(const char* locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> cal(
      icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icu::Locale(locale), status));
  if (U_FAILURE(status) || !cal) throw std::runtime_error(std::string("ICU calendar unavailable: ") + locale);
  cal->setLenient(false);
  return cal;
}

std::optional<Day> icuToGregorian(icu::Calendar& cal, int year, int month, int day) {
  UErrorCode status = U_ZERO_ERROR;
  cal.clear();
  cal.set(UCAL_EXTENDED_YEAR, year);
  cal.set(UCAL_MONTH, month);
  cal.set(UCAL_DATE, day);
  const UDate millis = cal.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  const auto daysSinceUnixEpoch = static_cast<long>(std::floor(millis / 86400000.0));
  return Day{std::chrono::days{daysSinceUnixEpoch}};
}

}  // namespace holidaygen
