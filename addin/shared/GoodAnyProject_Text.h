#pragma once
// Small readers for what users, files, cells and settings hand the library: digits and letters
// stripped out of text, numbers whatever their decimal mark, boolean texts, prefixes, accents, and
// forgiving date reads. Stateless; text compares ignore letter case unless said otherwise.
#include <cstdint>
#include <string>

#include "platform/vb/Clock.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// The run of decimal digits at the start of the text, at most 255 of them ("007x" gives "007").
std::string leadingDigits(const std::string& text);

// The text with everything but the digits 0-9 and "." removed ("1,234.50 EUR" gives "1234.50").
std::string keepDigitsAndDots(const std::string& text);

// The regional decimal mark, "." or "," on most systems.
std::string getDecimalSeparator();

// Reads "12,5" and "12.5" alike as 12.5 whatever the regional mark; every character other than the
// digits, "." and "," is ignored. Raises vb::Error (Type mismatch) for text with no digit, or with
// both marks ("1.234,5"): the caller decides what that means.
float parseSingleAnyDecimal(const std::string& text);

// The regional conversion, else parseSingleAnyDecimal of the value's text, else 0.
float toSingleSafe(const vb::Variant& value);

// ASCII letters and digits only; with keepSpaces, single spaces between the kept runs. Trimmed.
// Used to make settings keys, collection keys and style names out of a user's text.
std::string alphaNumericOnly(const std::string& text, bool keepSpaces);

// "1" for True, "0" for False (as text in any case or as a boolean); any other value as its text;
// "" when the value has no text.
std::string boolTo01Text(const vb::Variant& value);

// Whether the trimmed text starts with prefix1, or with prefix2 or prefix3 when they are not empty.
// An empty prefix1 matches every text.
bool startsWithAny(const std::string& text, const std::string& prefix1, const std::string& prefix2 = "",
                   const std::string& prefix3 = "");

// 1-based position (in VB's character count) of the last ":", 0 when there is none.
std::int32_t lastColonPos(const std::string& text);

// Latin letters with accents replaced by their bare letters (exact case; Ø, Æ, ß, Œ stay).
std::string removeAccents(const std::string& text);

// The value as a date-time; today's date when it does not convert or lies before 31 December 1899
// (so a time of day alone also gives today).
vb::Date toDateOrToday(const vb::Variant& value);

// The value as a date-time: a value whose text holds "." is read as a number (a date serial) first,
// anything else as a regional date. 0 when nothing reads.
vb::Date parseDateValue(const vb::Variant& value);

// The time-of-day fraction of parseDateValue's reading, counted forward from the day below it
// (-1.25 gives 0.75); 0 when nothing reads.
vb::Date timePartOf(const vb::Variant& value);

}  // namespace dayloom
