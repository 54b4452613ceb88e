#pragma once
// VB's string functions over UTF-8 text. Lengths and positions count UTF-16 code units, as VB does:
// a character outside the Basic Multilingual Plane counts 2. Positions are 1-based.
// Invalid arguments raise Invalid procedure call (5), as VB does.
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Variant.h"

namespace vb {

// VB's compare argument. Text compare ignores letter case (the same mapping as LCase).
enum class Compare { Binary = 0, Text = 1 };

long Len(std::string_view s);
std::string Left(std::string_view s, long length);
std::string Right(std::string_view s, long length);
// length < 0 means to the end (the omitted argument).
std::string Mid(std::string_view s, long start, long length = -1);
// The Mid statement: overwrites target from start with at most length units of replacement, never
// changing target's length.
void MidAssign(std::string& target, long start, std::string_view replacement, long length = -1);

// 0 when not found; an empty s2 is found at start (when start lies within s1).
long InStr(std::string_view s1, std::string_view s2, Compare compare = Compare::Binary);
long InStr(long start, std::string_view s1, std::string_view s2, Compare compare = Compare::Binary);
// Searches backwards for a match that ends at or before start; -1 means from the end.
long InStrRev(std::string_view s1, std::string_view s2, long start = -1, Compare compare = Compare::Binary);

// Left to right, non-overlapping. The result begins at start, as VB's does; count -1 replaces all.
std::string Replace(std::string_view expression, std::string_view find, std::string_view replacement, long start = 1,
                    long count = -1, Compare compare = Compare::Binary);

// A base-0 array of strings. An empty expression gives an array without elements (UBound -1); an empty
// delimiter gives the whole expression as the one element; limit -1 means no limit, and the last element
// then holds the rest of the text.
Array Split(std::string_view expression, std::string_view delimiter = " ", long limit = -1,
            Compare compare = Compare::Binary);
std::vector<std::string> SplitToVector(std::string_view expression, std::string_view delimiter = " ", long limit = -1,
                                       Compare compare = Compare::Binary);
// Elements are converted as CStr converts them; raises Type mismatch (13) for a two-dimensional array.
std::string Join(const Array& items, std::string_view delimiter = " ");
std::string Join(const std::vector<std::string>& items, std::string_view delimiter = " ");

// Spaces only; tabs and line breaks stay.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// Latin-1, Latin Extended-A and Additional, Greek, Cyrillic, Armenian and full-width Latin.
std::string LCase(std::string_view s);
std::string UCase(std::string_view s);

// The form in which names are compared without regard to case (collection keys, registry and file
// names): each character upper-cased on its own by the full Unicode tables, as Windows compares
// names. Bytes that are not UTF-8 stay as they are, so two different broken names never meet.
std::string foldCase(std::string_view s);
char32_t foldCodePoint(char32_t c);

// -1, 0 or 1 as s1 sorts before, equal to or after s2 (code units, or case-folded code units).
int StrComp(std::string_view s1, std::string_view s2, Compare compare = Compare::Binary);

// Chr and Asc speak Windows-1252: Chr(128) is the euro sign, Asc of a character the code page lacks is 63.
std::string Chr(long code);
// Accepts -32768 to 65535 (VB's Integer or its unsigned reading).
std::string ChrW(long code);
int Asc(std::string_view s);
// The first UTF-16 code unit as VB's signed Integer: AscW of U+FFFF is -1.
int AscW(std::string_view s);

std::string Space(long count);
// VB's String(count, character): the first character of the text, or the Windows-1252 character of a
// code (taken modulo 256).
std::string String(long count, std::string_view character);
std::string String(long count, int characterCode);
// Reverses characters; a surrogate pair stays a pair.
std::string StrReverse(std::string_view s);

// VB's Like: ? one character, * any run, # one digit, [list], [!list], ranges a-z. A bad pattern
// (unclosed "[", a descending range) raises Invalid pattern string (93).
bool Like(std::string_view s, std::string_view pattern, Compare compare = Compare::Binary);

// StrConv with vbUpperCase (1), vbLowerCase (2) or vbProperCase (3); other conversions raise 5.
inline constexpr int vbUpperCase = 1;
inline constexpr int vbLowerCase = 2;
inline constexpr int vbProperCase = 3;
std::string StrConv(std::string_view s, int conversion);

}  // namespace vb
