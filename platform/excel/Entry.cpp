#include "platform/excel/Entry.h"

#include <cctype>

#include "platform/excel/FormulaValues.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"

namespace excel {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The format Excel gives a typed date or time: with a year the short date, without one day and
// month, a time by its parts.
std::string dateEntryFormat(std::string_view s, double serial) {
  const auto colon = s.find(':');
  const bool hasTime = colon != std::string_view::npos;
  std::string timePart;
  if (hasTime) {
    const bool seconds = s.find(':', colon + 1) != std::string_view::npos;
    const std::string upper = vb::UCase(s);
    const bool twelveHour = upper.find("AM") != std::string::npos || upper.find("PM") != std::string::npos ||
                            upper.find(" A") != std::string::npos || upper.find(" P") != std::string::npos;
    timePart = seconds ? "h:mm:ss" : "h:mm";
    if (twelveHour) timePart += " AM/PM";
  }
  std::string_view datePart = s;
  if (hasTime) {
    // The time's hour is the digit group right before the first colon.
    std::size_t start = colon;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(s[start - 1]))) --start;
    datePart = trim(s.substr(0, start));
  }
  if (datePart.empty() || serial < 1) return timePart;
  int groups = 0;
  bool letters = false;
  for (std::size_t i = 0; i < datePart.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(datePart[i]);
    if (std::isdigit(c) && (i == 0 || !std::isdigit(static_cast<unsigned char>(datePart[i - 1])))) ++groups;
    if (std::isalpha(c) || c >= 0x80) letters = true;
  }
  const bool withYear = groups + (letters ? 1 : 0) >= 3;
  std::string date = withYear ? "m/d/yyyy" : "d-mmm";
  return timePart.empty() ? date : (withYear ? date : std::string("m/d/yyyy")) + " " + timePart;
}

}  // namespace

Entry interpretTyping(std::string_view text, bool textFormat, DateSystem system) {
  Entry e;
  if (!text.empty() && text.front() == '\'') {
    e.value = CellValue(std::string(text.substr(1)));
    return e;
  }
  if (text.size() > 1 && text.front() == '=') {
    e.isFormula = true;
    e.formula = std::string(text);
    return e;
  }
  if (text.empty()) return e;
  if (textFormat) {
    e.value = CellValue(std::string(text));
    return e;
  }
  const std::string_view s = trim(text);
  // Numbers, dates and times all hold a digit; most text does not and skips the parsers.
  const bool hasDigit = s.find_first_of("0123456789") != std::string_view::npos;
  if (auto n = hasDigit ? numberFromText(s, system) : std::nullopt) {
    e.value = CellValue(*n);
    vb::Date d = 0;
    if (vb::TryParseDateText(s, d) && excelSerialOfVbDate(d, system) == n) {
      e.format = dateEntryFormat(s, *n);
    } else if (s.back() == '%') {
      e.format = s.find_first_of(".,") != std::string_view::npos ? "0.00%" : "0%";
    }
    return e;
  }
  const std::string upper = vb::UCase(s);
  if (upper == "TRUE" || upper == "FALSE") {
    e.value = CellValue(upper == "TRUE");
    return e;
  }
  if (auto err = parseErrorText(s)) {
    e.value = CellValue(*err);
    return e;
  }
  e.value = CellValue(std::string(text));
  return e;
}

}  // namespace excel
