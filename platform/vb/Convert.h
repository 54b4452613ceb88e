#pragma once
// VB's conversion functions. Text is read and written with the current locale's decimal mark and digit
// grouping (Val alone reads "." whatever the locale); dates go through the regional date text.
// Null raises Invalid use of Null (94), text that is not a number Type mismatch (13), a value outside
// the target's range Overflow (6).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vb/Variant.h"

namespace vb {

// "True"/"False" in any letter case, or any number (non-zero is True).
bool CBool(const Variant& v);
// Whole-number conversions round halves to the even neighbour first.
std::uint8_t CByte(const Variant& v);
std::int16_t CInt(const Variant& v);
std::int32_t CLng(const Variant& v);
float CSng(const Variant& v);
double CDbl(const Variant& v);
Variant CCur(const Variant& v);  // a Currency value
// Numbers in their shortest form of up to 15 significant digits (7 for Single), e.g. "0.1", "1E+20",
// "1.5E-07"; Booleans "True"/"False"; dates as general date text; Empty "".
std::string CStr(const Variant& v);
// Numbers are date serials; text is read as a regional date.
Date CDate(const Variant& v);
Variant CVar(const Variant& v);
Variant CVErr(int code);

// A Date value, or text that reads as a regional date.
bool IsDate(const Variant& v);
// Numbers, Booleans, Empty, and text that CDbl accepts: surrounding blanks, a leading or trailing sign or
// parentheses, the locale's decimal mark and grouping, an exponent, &H/&O radix prefixes.
bool IsNumeric(const Variant& v);

// The number at the start of the text: blanks, tabs and line feeds anywhere are skipped, "." is the only
// decimal mark, &H and &O prefixes are read, and reading stops at the first character that does not fit.
// Val("12abc") = 12, Val(" 1 2 3") = 123, Val("") = 0.
double Val(std::string_view text);

}  // namespace vb
