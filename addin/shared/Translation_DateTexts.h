#pragma once
// Dates written as text with month and weekday names, and the locale prefix that makes Excel write
// its own date names in the interface language.
#include <string>
#include <string_view>

#include "platform/vb/Clock.h"

namespace dayloom {

// Fills format with the date's parts in an interface language: "YYYY" the year; a lone "d" (as " d ",
// " d,", a leading "d " or a trailing " d") the day; "Mmmm"/"Mmm" the month's name or its first three
// letters; "dddd"/"ddd" likewise for the weekday. Tokens match in any letter case except the leading
// and trailing "d". The time of day is ignored.
// language: 1 English, 2 Spanish, 3 Portuguese, 4 French; 0 takes GetUILanguage() and hands the
// number back. Any other number is reported and writes English. A failure is reported and gives "".
std::string FormatLang(vb::Date date, std::string_view format, int& language);
inline std::string FormatLang(vb::Date date, std::string_view format, int&& language) {
  return FormatLang(date, format, language);
}

// Fills pattern with English date parts, tokens in any letter case: "YYYY", "YY", "Mmmm", "Mmm", "mm"
// (two-digit month), "Dddd", "Ddd", "dd" (two-digit day), then every remaining "d" becomes the day.
// "YYYYMMDD" gives "20240305".
std::string formatDateTokens(vb::Date date, std::string_view pattern);

// Excel's number-format locale prefix for GetUILanguage() ("[$-0416]" for Portuguese), "" for a
// language without one.
std::string ExcelLocalePrefix();

}  // namespace dayloom
