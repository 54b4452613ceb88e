#pragma once
// VB's Format function. Names, marks and separators come from the current locale.
//
// fmt is a named format ("General Date", "Long Date", "Medium Date", "Short Date", "Long Time",
// "Medium Time", "Short Time", "General Number", "Currency", "Fixed", "Standard", "Percent",
// "Scientific", "Yes/No", "True/False", "On/Off", in any letter case) or a user format:
//  - dates: c d dd ddd dddd ddddd dddddd w ww m mm mmm mmmm q y yy yyyy h hh n nn s ss ttttt,
//    AM/PM am/pm A/P a/p AMPM, "/" and ":" as the locale's separators. Letters match in any case
//    ("Mmm YYYY" is "mmm yyyy"); m or mm right after an hour is the minute.
//  - numbers: 0 # . , % E+ E- e+ e-, up to four sections (positive;negative;zero;Null).
//  - text: @ & < > !, and a second section for empty text and Null.
//  - in all of them: "quoted text", \x for one literal character; other characters stand for themselves.
// Without fmt the result is CStr's text; Null and Empty give "". Text that is neither a number nor a date
// comes back unchanged under a number or date format.
#include <string>
#include <string_view>

#include "platform/vb/DateTime.h"
#include "platform/vb/Variant.h"

namespace vb {

std::string Format(const Variant& expr, std::string_view fmt = {}, int firstDayOfWeek = vbSunday,
                   int firstWeekOfYear = vbFirstJan1);

}  // namespace vb
