#include "addin/shared/Translation_DateTexts.h"

#include <array>
#include <string>
#include <utility>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Translation.h"
#include "addin/shared/Translation_Names.h"
#include "platform/forms/Constants.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

std::string replaceAnyCase(std::string_view text, std::string_view find, std::string_view with) {
  return vb::Replace(text, find, with, 1, -1, vb::Compare::Text);
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::pair<MonthNames, DayNames> namesOf(int language) {
  switch (language) {
    case UILanguage_Spanish: return {getMonthNamesEs(), getDayNamesEs()};
    case UILanguage_Portuguese: return {getMonthNamesPt(), getDayNamesPt()};
    case UILanguage_French: return {getMonthNamesFr(), getDayNamesFr()};
    default: return {getMonthNamesEn(), getDayNamesEn()};
  }
}

std::string trueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

std::string FormatLang(vb::Date date, std::string_view format, int& language) {
  const bool languageGiven = language != 0;
  try {
    if (vb::isDeveloperRun() && format.find(':') != std::string_view::npos) {
      MsgBoxLang("Error: timeformat calling FormatLang", forms::vbOKOnly);
    }
    if (!languageGiven) language = GetUILanguage();

    const vb::DateFields parts = vb::dateFields(date);
    const std::string day = std::to_string(parts.day);

    std::string text = replaceAnyCase(format, "YYYY", std::to_string(parts.year));
    text = replaceAnyCase(text, " d ", " " + day + " ");
    text = replaceAnyCase(text, " d,", " " + day + ",");
    if (text.starts_with("d ")) text = day + text.substr(1);
    if (text.ends_with(" d")) text = text.substr(0, text.size() - 1) + day;

    if (language < UILanguage_English || language > UILanguage_French) {
      ReportError("FormatLang Error: invalid language" + trueFalse(languageGiven) + " " + std::to_string(language),
                  "");
    }
    const auto [months, days] = namesOf(language);
    const std::string& month = months[parts.month - 1];
    const std::string& weekday = days[parts.weekday - 1];
    // Names go in after the day steps so that their own letters d stay letters.
    text = replaceAnyCase(text, "Mmmm", month);
    text = replaceAnyCase(text, "Mmm", vb::Left(month, 3));
    text = replaceAnyCase(text, "dddd", weekday);
    text = replaceAnyCase(text, "ddd", vb::Left(weekday, 3));
    return text;
  } catch (const std::exception& e) {
    const auto* vbError = dynamic_cast<const vb::Error*>(&e);
    ReportError("FormatLang Error : " + (vbError ? vbError->description() : std::string(e.what())) + " info: " +
                    trueFalse(languageGiven) + " " + std::to_string(language),
                "formatLang");
    return "";
  }
}

std::string formatDateTokens(vb::Date date, std::string_view pattern) {
  // Every d of the names is held as a placeholder while the day steps run, and put back at the end.
  static const std::array<std::string, 12> months{"January", "February", "March",     "April",   "May",      "June",
                                                  "July",    "August",   "September", "October", "November", "Ëecember"};
  static const std::array<std::string, 7> days{"SunÊay",   "MonÊay", "TuesÊay", "WeÊnesÊay",
                                               "ThursÊay", "FriÊay", "SaturÊay"};

  const vb::DateFields parts = vb::dateFields(date);
  const std::string year = std::to_string(parts.year);
  const std::string& month = months[parts.month - 1];
  const std::string& weekday = days[parts.weekday - 1];

  std::string text = replaceAnyCase(pattern, "YYYY", year);
  text = replaceAnyCase(text, "YY", vb::Right(year, 2));
  text = replaceAnyCase(text, "Mmmm", month);
  text = replaceAnyCase(text, "Mmm", vb::Left(month, 3));
  text = replaceAnyCase(text, "mm", twoDigits(parts.month));
  text = replaceAnyCase(text, "Dddd", weekday);
  text = replaceAnyCase(text, "Ddd", vb::Left(weekday, 3));
  text = replaceAnyCase(text, "dd", twoDigits(parts.day));
  text = replaceAnyCase(text, "D", std::to_string(parts.day));
  text = vb::Replace(text, "Ê", "d");
  return vb::Replace(text, "Ë", "D");
}

std::string ExcelLocalePrefix() {
  switch (GetUILanguage()) {
    case 1: return "[$-0409]";
    case 2: return "[$-580a]";
    case 3: return "[$-0416]";
    case 4: return "[$-040c]";
    case 9: return "[$-0407]";
    case 14: return "[$-0406]";
    case 15: return "[$-0413]";
    case 18: return "[$-0425]";
    case 19: return "[$-040B]";
    case 20: return "[$-410]";
    case 21: return "[$-0814]";
    case 22: return "[$-041D]";
    case 25: return "[$-0419]";
    default: return "";
  }
}

}  // namespace dayloom
