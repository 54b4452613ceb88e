#include "platform/vb/Strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vb/Codepage.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"

namespace {

using vb::Compare;

TEST(StringsLength, CountsUtf16UnitsNotBytes) {
  const std::string s = "a😀é";  // 1 + 2 + 1 units, 1 + 4 + 2 bytes
  EXPECT_EQ(vb::Len(s), 4);
  EXPECT_EQ(vb::Len(""), 0);
  EXPECT_EQ(vb::Mid(s, 2, 2), "😀");
  EXPECT_EQ(vb::Mid(s, 4), "é");
  EXPECT_EQ(vb::Right(s, 3), "😀é");
  EXPECT_EQ(vb::Left(s, 1), "a");
  EXPECT_EQ(vb::InStr(s, "é"), 4);
  // Cutting a pair in half and joining the halves gives the character back.
  EXPECT_EQ(vb::Mid(vb::Left(s, 2) + vb::Mid(s, 3), 2, 2), "😀");
}

TEST(StringsLength, MidLeftRightEdges) {
  EXPECT_EQ(vb::Mid("abc", 4), "");
  EXPECT_EQ(vb::Mid("abc", 2, 10), "bc");
  EXPECT_EQ(vb::Mid("abc", 1, 0), "");
  EXPECT_EQ(vb::Left("abc", 10), "abc");
  EXPECT_EQ(vb::Right("abc", 0), "");
  EXPECT_EQ(vb::errorNumberOf([] { vb::Mid("abc", 0); }), 5);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Left("abc", -1); }), 5);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Right("abc", -1); }), 5);
}

TEST(StringsLength, MidStatementNeverChangesTheLength) {
  std::string s = "abcdef";
  vb::MidAssign(s, 2, "XYZ", 2);
  EXPECT_EQ(s, "aXYdef");
  vb::MidAssign(s, 5, "12345");
  EXPECT_EQ(s, "aXYd12");
  vb::MidAssign(s, 1, "ü");
  EXPECT_EQ(s, "üXYd12");
  EXPECT_EQ(vb::errorNumberOf([&] { vb::MidAssign(s, 7, "x"); }), 5);
}

TEST(StringsSearch, InStr) {
  struct Case {
    long start;
    const char* s1;
    const char* s2;
    Compare compare;
    long expected;
  };
  const Case cases[] = {
      {1, "abcabc", "bc", Compare::Binary, 2}, {3, "abcabc", "bc", Compare::Binary, 5},
      {1, "abcabc", "BC", Compare::Binary, 0}, {1, "abcabc", "BC", Compare::Text, 2},
      {1, "ÀBC", "àb", Compare::Text, 1},      {1, "abc", "", Compare::Binary, 1},
      {3, "abc", "", Compare::Binary, 3},      {4, "abc", "", Compare::Binary, 0},
      {1, "", "a", Compare::Binary, 0},        {1, "", "", Compare::Binary, 0},
      {9, "abc", "c", Compare::Binary, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vb::InStr(c.start, c.s1, c.s2, c.compare), c.expected) << c.s1 << " / " << c.s2 << " from " << c.start;
  EXPECT_EQ(vb::errorNumberOf([] { vb::InStr(0, "a", "a"); }), 5);
}

TEST(StringsSearch, InStrRevFindsMatchesEndingAtOrBeforeStart) {
  EXPECT_EQ(vb::InStrRev("abcabc", "bc"), 5);
  EXPECT_EQ(vb::InStrRev("abcabc", "bc", 5), 2);  // "bc" at 5 would end at 6
  EXPECT_EQ(vb::InStrRev("abcabc", "bc", 6), 5);
  EXPECT_EQ(vb::InStrRev("abcabc", "BC", -1, Compare::Text), 5);
  EXPECT_EQ(vb::InStrRev("abc", "x"), 0);
  EXPECT_EQ(vb::InStrRev("abc", "", 2), 2);
  EXPECT_EQ(vb::InStrRev("abc", "a", 4), 0);
  EXPECT_EQ(vb::errorNumberOf([] { vb::InStrRev("abc", "a", 0); }), 5);
}

TEST(StringsReplace, EdgeCases) {
  struct Case {
    const char* expression;
    const char* find;
    const char* with;
    long start;
    long count;
    Compare compare;
    const char* expected;
  };
  const Case cases[] = {
      {"a-b-c", "-", "+", 1, -1, Compare::Binary, "a+b+c"},
      {"a-b-c", "-", "+", 1, 1, Compare::Binary, "a+b-c"},
      {"a-b-c", "-", "+", 3, -1, Compare::Binary, "b+c"},  // the result starts at start
      {"a-b-c", "-", "+", 6, -1, Compare::Binary, ""},
      {"aaa", "aa", "b", 1, -1, Compare::Binary, "ba"},   // left to right, not overlapping
      {"abAB", "ab", "x", 1, -1, Compare::Binary, "xAB"},
      {"abAB", "ab", "x", 1, -1, Compare::Text, "xx"},
      {"abc", "", "x", 2, -1, Compare::Binary, "bc"},
      {"abc", "b", "x", 1, 0, Compare::Binary, "abc"},
      {"", "a", "b", 1, -1, Compare::Binary, ""},
      {"ab", "b", "", 1, -1, Compare::Binary, "a"},
      {"x😀x😀", "😀", "é", 1, -1, Compare::Binary, "xéxé"},
      {"x😀y", "y", "z", 4, -1, Compare::Binary, "z"},  // start counts the pair as two
  };
  for (const auto& c : cases)
    EXPECT_EQ(vb::Replace(c.expression, c.find, c.with, c.start, c.count, c.compare), c.expected)
        << c.expression << " " << c.find << " from " << c.start;
  EXPECT_EQ(vb::errorNumberOf([] { vb::Replace("a", "a", "b", 0); }), 5);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Replace("a", "a", "b", 1, -2); }), 5);
}

TEST(StringsSplit, EdgeCases) {
  struct Case {
    const char* expression;
    const char* delimiter;
    long limit;
    Compare compare;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a b  c", " ", -1, Compare::Binary, {"a", "b", "", "c"}},
      {"a,b,c", ",", 2, Compare::Binary, {"a", "b,c"}},
      {"a,b", ",", 1, Compare::Binary, {"a,b"}},
      {"a,b", ";", -1, Compare::Binary, {"a,b"}},
      {"a,b", "", -1, Compare::Binary, {"a,b"}},
      {",", ",", -1, Compare::Binary, {"", ""}},
      {"1x2X3", "x", -1, Compare::Binary, {"1", "2X3"}},
      {"1x2X3", "x", -1, Compare::Text, {"1", "2", "3"}},
      {"a||b", "||", -1, Compare::Binary, {"a", "b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vb::SplitToVector(c.expression, c.delimiter, c.limit, c.compare), c.expected) << c.expression;
    const vb::Array a = vb::Split(c.expression, c.delimiter, c.limit, c.compare);
    ASSERT_EQ(a.LBound(), 0);
    ASSERT_EQ(a.UBound(), static_cast<long>(c.expected.size()) - 1);
    for (long i = 0; i <= a.UBound(); ++i) EXPECT_EQ(a(i).stringValue(), c.expected[static_cast<std::size_t>(i)]);
  }
}

TEST(StringsSplit, EmptyTextGivesAnArrayWithoutElements) {
  const vb::Array a = vb::Split("");
  EXPECT_EQ(a.LBound(), 0);
  EXPECT_EQ(a.UBound(), -1);
  EXPECT_EQ(vb::Split("a b", " ", 0).UBound(), -1);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Split("a", " ", -2); }), 5);
}

TEST(StringsJoin, ConvertsElementsAsCStrDoes) {
  vb::ScopedLocale locale("es-ES");
  const vb::Array a = vb::Array::of({vb::Variant("x"), vb::Variant(2.5), vb::Variant(), vb::Variant(true)});
  EXPECT_EQ(vb::Join(a, ";"), "x;2,5;;True");
  EXPECT_EQ(vb::Join(vb::Split("a b c"), "-"), "a-b-c");
  EXPECT_EQ(vb::Join(vb::Array(), ","), "");
  EXPECT_EQ(vb::Join(std::vector<std::string>{"a", "b"}, ""), "ab");
  EXPECT_EQ(vb::errorNumberOf([] { vb::Join(vb::Array(0, 1, 0, 1)); }), 13);
}

TEST(StringsTrim, RemovesSpacesOnly) {
  EXPECT_EQ(vb::Trim("  a b  "), "a b");
  EXPECT_EQ(vb::Trim(" \ta\t "), "\ta\t");
  EXPECT_EQ(vb::LTrim("  a "), "a ");
  EXPECT_EQ(vb::RTrim("  a "), "  a");
  EXPECT_EQ(vb::Trim("   "), "");
}

TEST(StringsCase, CoversLatinGreekAndCyrillic) {
  struct Case {
    const char* lower;
    const char* upper;
  };
  const Case pairs[] = {
      {"àéîõüçñ", "ÀÉÎÕÜÇÑ"}, {"łódź šž œ ÿ", "ŁÓDŹ ŠŽ Œ Ÿ"}, {"ăđġħ", "ĂĐĠĦ"},
      {"привет ёж", "ПРИВЕТ ЁЖ"}, {"αβγ άέ ω", "ΑΒΓ ΆΈ Ω"}, {"abc 123 😀", "ABC 123 😀"},
  };
  for (const auto& p : pairs) {
    EXPECT_EQ(vb::UCase(p.lower), p.upper);
    EXPECT_EQ(vb::LCase(p.upper), p.lower);
  }
  EXPECT_EQ(vb::UCase("ß×÷"), "ß×÷");  // no single capital, and the signs are not letters
  EXPECT_EQ(vb::UCase("ς"), "Σ");
}

TEST(StringsCompare, StrCompOrdersByUnitsOrIgnoringCase) {
  EXPECT_EQ(vb::StrComp("a", "b"), -1);
  EXPECT_EQ(vb::StrComp("b", "a"), 1);
  EXPECT_EQ(vb::StrComp("a", "A"), 1);  // binary: "A" (65) sorts first
  EXPECT_EQ(vb::StrComp("a", "A", Compare::Text), 0);
  EXPECT_EQ(vb::StrComp("Äb", "äB", Compare::Text), 0);
  EXPECT_EQ(vb::StrComp("ab", "abc"), -1);
  EXPECT_EQ(vb::StrComp("", ""), 0);
}

// The order is that of the UTF-16 units, case folded by LCase for Text, whatever mix of ASCII and
// other characters either side holds and wherever they first differ.
TEST(StringsCompare, StrCompMatchesTheUnitsForMixedText) {
  const std::vector<std::string> texts = {
      "", "a", "A", "ab", "aB", "abc", "Z", "_", "z", "PATH", "path", "pathé", "PATHÉ", "abi", "abİ", "ABI",
      "İ", "i", "I", "ı", "é", "É", "\xEF\xBF\xBD", "𝄞", "a𝄞", "a\xFF", "a\xEF\xBF\xBD", "ab\xC3", "x=1", "X"};
  auto units = [](const std::string& s, Compare c) { return vb::toUtf16(c == Compare::Text ? vb::LCase(s) : s); };
  for (const Compare c : {Compare::Binary, Compare::Text})
    for (const auto& a : texts)
      for (const auto& b : texts) {
        const int expected = units(a, c).compare(units(b, c));
        EXPECT_EQ(vb::StrComp(a, b, c), expected < 0 ? -1 : expected > 0 ? 1 : 0)
            << "'" << a << "' vs '" << b << "' " << (c == Compare::Text ? "text" : "binary");
      }
  EXPECT_EQ(vb::StrComp("abİ", "ABI", Compare::Text), 0);  // U+0130 folds into ASCII
  EXPECT_EQ(vb::StrComp("a𝄞", "a\xEF\xBF\xBD"), -1);     // a surrogate sorts below U+FFFD, unlike the bytes
  EXPECT_EQ(vb::StrComp("Z", "_", Compare::Text), 1);
  EXPECT_EQ(vb::StrComp("Z", "_"), -1);
}

TEST(StringsCharacters, ChrAndAscSpeakWindows1252) {
  EXPECT_EQ(vb::Chr(65), "A");
  EXPECT_EQ(vb::Chr(128), "€");
  EXPECT_EQ(vb::Chr(233), "é");
  EXPECT_EQ(vb::Asc("€uro"), 128);
  EXPECT_EQ(vb::Asc("é"), 233);
  EXPECT_EQ(vb::Asc("日"), 63);
  EXPECT_EQ(vb::ChrW(8364), "€");
  EXPECT_EQ(vb::ChrW(-1), "\uFFFF");
  EXPECT_EQ(vb::AscW("€"), 8364);
  EXPECT_EQ(vb::AscW("\uFFFF"), -1);  // VB's Integer
  EXPECT_EQ(vb::AscW("😀"), 0xD83D - 65536);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Chr(256); }), 5);
  EXPECT_EQ(vb::errorNumberOf([] { vb::ChrW(65536); }), 5);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Asc(""); }), 5);
  EXPECT_EQ(vb::errorNumberOf([] { vb::AscW(""); }), 5);
}

TEST(StringsCharacters, SpaceStringAndStrReverse) {
  EXPECT_EQ(vb::Space(3), "   ");
  EXPECT_EQ(vb::String(3, "éx"), "ééé");
  EXPECT_EQ(vb::String(2, 65 + 256), "AA");  // codes wrap modulo 256
  EXPECT_EQ(vb::String(0, "x"), "");
  EXPECT_EQ(vb::StrReverse("ab😀é"), "é😀ba");
  EXPECT_EQ(vb::errorNumberOf([] { vb::Space(-1); }), 5);
  EXPECT_EQ(vb::errorNumberOf([] { vb::String(1, ""); }), 5);
}

TEST(StringsLike, Patterns) {
  struct Case {
    const char* text;
    const char* pattern;
    Compare compare;
    bool expected;
  };
  const Case cases[] = {
      {"abc", "a?c", Compare::Binary, true},    {"ac", "a?c", Compare::Binary, false},
      {"abc", "a*", Compare::Binary, true},     {"abc", "*c", Compare::Binary, true},
      {"abc", "a*d", Compare::Binary, false},   {"", "*", Compare::Binary, true},
      {"aXbYb", "a*b", Compare::Binary, true},  {"aXbYc", "a*b", Compare::Binary, false},
      {"a1", "a#", Compare::Binary, true},      {"ab", "a#", Compare::Binary, false},
      {"F", "[A-Z]", Compare::Binary, true},    {"f", "[A-Z]", Compare::Binary, false},
      {"f", "[A-Z]", Compare::Text, true},      {"ABC", "abc", Compare::Text, true},
      {"ABC", "abc", Compare::Binary, false},   {"b", "[!a-c]", Compare::Binary, false},
      {"d", "[!a-c]", Compare::Binary, true},   {"-", "[a-]", Compare::Binary, true},
      {"*", "[*]", Compare::Binary, true},      {"x", "[*]", Compare::Binary, false},
      {"a?", "a[?]", Compare::Binary, true},    {"ab", "a[]b", Compare::Binary, true},
      {"é", "?", Compare::Binary, true},        {"Report 2024.txt", "Report ####.*", Compare::Binary, true},
      {"a]", "a]", Compare::Binary, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vb::Like(c.text, c.pattern, c.compare), c.expected) << c.text << " Like " << c.pattern;
  EXPECT_EQ(vb::errorNumberOf([] { vb::Like("a", "[a"); }), 93);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Like("a", "[z-a]"); }), 93);
}

TEST(StringsConv, CaseModes) {
  EXPECT_EQ(vb::StrConv("hello wORLD o'neil\tnew-york", vb::vbProperCase), "Hello World O'neil\tNew-york");
  EXPECT_EQ(vb::StrConv("ábc", vb::vbUpperCase), "ÁBC");
  EXPECT_EQ(vb::StrConv("ÁBC", vb::vbLowerCase), "ábc");
  EXPECT_EQ(vb::errorNumberOf([] { vb::StrConv("a", 64); }), 5);
}

}  // namespace
