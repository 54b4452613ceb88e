#include "platform/vb/Convert.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"

namespace {

struct TextCase {
  vb::Variant value;
  std::string text;
};

TEST(ConvertCStr, NumbersInVbsShortestFormEnUs) {
  vb::ScopedLocale locale("en-US");
  const std::vector<TextCase> cases = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},  // 15 significant digits hide the binary noise
      {1e20, "1E+20"},
      {1.5e-7, "1.5E-07"},
      {123456789012345.0, "123456789012345"},
      {-999999999999999.0, "-999999999999999"},
      {1e15, "1E+15"},
      {1234567890123456.0, "1.23456789012346E+15"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {1.0 / 3, "0.333333333333333"},
      {-2.5, "-2.5"},
      {100.0, "100"},
      {-0.0, "0"},
      {1e100, "1E+100"},
      {0.1f, "0.1"},  // a Single shows 7 digits of its own value, not the double's
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {vb::Variant::currency(1.5), "1.5"},
      {vb::Variant::currency(-0.0001), "-0.0001"},
      {vb::Variant::currency(-900000000000.0), "-900000000000"},
      {std::int16_t{-5}, "-5"},
      {std::uint8_t{200}, "200"},
      {-2147483647 - 1, "-2147483648"},
      {true, "True"},
      {false, "False"},
      {vb::Variant(), ""},
      {"as is", "as is"},
      {vb::Variant::error(2042), "Error 2042"},
  };
  for (const auto& c : cases) EXPECT_EQ(vb::CStr(c.value), c.text);
}

TEST(ConvertCStr, UsesTheLocalesDecimalMark) {
  vb::ScopedLocale locale("es-ES");
  EXPECT_EQ(vb::CStr(1.5), "1,5");
  EXPECT_EQ(vb::CStr(1.5e-7), "1,5E-07");
  EXPECT_EQ(vb::CStr(vb::Variant::currency(2.25)), "2,25");
  EXPECT_EQ(vb::CStr(1234567.0), "1234567");  // no grouping
}

TEST(ConvertCStr, DatesAsGeneralDateText) {
  vb::ScopedLocale locale("en-US");
  EXPECT_EQ(vb::CStr(vb::Variant::date(45306)), "1/15/2024");
  EXPECT_EQ(vb::CStr(vb::Variant::date(45306.5)), "1/15/2024 12:00:00 PM");
}

TEST(ConvertCStr, ValuesWithoutTextRaise) {
  EXPECT_EQ(vb::errorNumberOf([] { vb::CStr(vb::Variant::null()); }), vb::err::InvalidUseOfNull);
  EXPECT_EQ(vb::errorNumberOf([] { vb::CStr(vb::Variant::nothing()); }), vb::err::ObjectVariableNotSet);
  EXPECT_EQ(vb::errorNumberOf([] { vb::CStr(vb::Array::of({1})); }), vb::err::TypeMismatch);
}

TEST(ConvertCBool, TrueFalseTextAndNumbers) {
  vb::ScopedLocale locale("en-US");
  const std::vector<std::pair<vb::Variant, bool>> cases = {
      {"true", true}, {"FALSE", false}, {"True", true}, {"-1", true}, {"0", false}, {"0.0", false},
      {"2.5", true},  {0.1, true},      {0, false},     {vb::Variant(), false},   {vb::Variant::date(0), false},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(vb::CBool(value), expected) << vb::CStr(value);
  for (const char* text : {"x", "", "yes"})
    EXPECT_EQ(vb::errorNumberOf([&] { vb::CBool(text); }), vb::err::TypeMismatch) << text;
  EXPECT_EQ(vb::errorNumberOf([] { vb::CBool(vb::Variant::null()); }), vb::err::InvalidUseOfNull);
}

TEST(ConvertWholeNumbers, RoundHalfEvenAndOverflow) {
  EXPECT_EQ(vb::CInt(2.5), 2);
  EXPECT_EQ(vb::CInt("3.5"), 4);
  EXPECT_EQ(vb::CInt(-32768.5), -32768);
  EXPECT_EQ(vb::CInt(true), -1);
  EXPECT_EQ(vb::CLng(vb::Variant::date(45000.5)), 45000);
  EXPECT_EQ(vb::CLng(-2147483648.5), -2147483647 - 1);
  EXPECT_EQ(vb::CByte(-0.5), 0);
  EXPECT_EQ(vb::CByte(254.5), 254);
  EXPECT_EQ(vb::CLng(vb::Variant()), 0);
  const std::vector<std::function<void()>> overflows = {
      [] { vb::CInt(32767.5); },        [] { vb::CInt("-40000"); },  [] { vb::CLng(2147483647.5); },
      [] { vb::CLng(-2147483649.0); },  [] { vb::CByte(255.5); },    [] { vb::CByte(-1); },
      [] { vb::CSng(1e39); },           [] { vb::CCur(1e16); },
  };
  for (std::size_t i = 0; i < overflows.size(); ++i)
    EXPECT_EQ(vb::errorNumberOf(overflows[i]), vb::err::Overflow) << "case " << i;
}

TEST(ConvertNumbers, OtherKindsConvertOrRaise) {
  EXPECT_EQ(vb::CDbl(vb::Variant::date(-363.5)), -363.5);
  EXPECT_EQ(vb::CDbl(vb::Variant::currency(1.25)), 1.25);
  EXPECT_EQ(vb::CSng("0.1"), 0.1f);
  EXPECT_EQ(vb::CCur("1.23456").currencyValue(), 12346);
  EXPECT_EQ(vb::CStr(vb::CCur(2.5)), "2.5");
  EXPECT_EQ(vb::errorNumberOf([] { vb::CDbl(vb::Variant::null()); }), vb::err::InvalidUseOfNull);
  EXPECT_EQ(vb::errorNumberOf([] { vb::CDbl(vb::Variant::error(5)); }), vb::err::TypeMismatch);
  EXPECT_EQ(vb::errorNumberOf([] { vb::CDbl(vb::Variant::missing()); }), vb::err::TypeMismatch);
  EXPECT_EQ(vb::errorNumberOf([] { vb::CDbl(vb::Array::of({1})); }), vb::err::TypeMismatch);
  EXPECT_EQ(vb::errorNumberOf([] { vb::CLng(vb::Variant::nothing()); }), vb::err::ObjectVariableNotSet);
}

struct NumberTextCase {
  const char* text;
  double value;
};

TEST(ConvertNumberText, EnUsReadsVbsNumberForms) {
  vb::ScopedLocale locale("en-US");
  const NumberTextCase cases[] = {
      {"1,234.5", 1234.5}, {" -12 ", -12},   {"+7", 7},        {"5-", -5},       {"(5)", -5},
      {"1e3", 1000},       {"1D2", 100},     {"2.5E-1", 0.25}, {".5", 0.5},      {"5.", 5},
      {"1,5", 15},         {"&H1F", 31},     {"&hFFFF", -1},   {"&H10000", 65536}, {"&HFFFFFFFF", -1},
      {"&O17", 15},        {"\t42\r\n", 42}, {"1e-400", 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(vb::CDbl(c.text), c.value) << c.text;
    EXPECT_TRUE(vb::IsNumeric(c.text)) << c.text;
  }
  EXPECT_EQ(vb::CLng("&HFFFF"), -1);
}

TEST(ConvertNumberText, NotNumbersAreATypeMismatch) {
  vb::ScopedLocale locale("en-US");
  for (const char* text : {"", " ", "abc", "12abc", "1.2.3", "1e", "--5", "-5-", "(5", "$5", "&H", "&HG", "1 2",
                           "1.5,0"}) {
    EXPECT_EQ(vb::errorNumberOf([&] { vb::CDbl(text); }), vb::err::TypeMismatch) << '"' << text << '"';
    EXPECT_FALSE(vb::IsNumeric(text)) << '"' << text << '"';
  }
  EXPECT_EQ(vb::errorNumberOf([] { vb::CDbl("1e400"); }), vb::err::Overflow);
  EXPECT_EQ(vb::errorNumberOf([] { vb::CDbl("&H100000000"); }), vb::err::Overflow);
  EXPECT_FALSE(vb::IsNumeric("1e400"));
}

TEST(ConvertNumberText, CommaDecimalLocales) {
  {
    vb::ScopedLocale locale("es-ES");
    EXPECT_DOUBLE_EQ(vb::CDbl("1.234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(vb::CDbl("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(vb::CDbl("1.5"), 15);  // "." groups digits here, as VB reads it
    EXPECT_DOUBLE_EQ(vb::CDbl("-0,25"), -0.25);
    EXPECT_TRUE(vb::IsNumeric("1,5"));
    EXPECT_FALSE(vb::IsNumeric("1,2,3"));
    EXPECT_FALSE(vb::IsNumeric("1,5.0"));
    EXPECT_EQ(vb::CBool("0,0"), false);
  }
  {
    vb::ScopedLocale locale("fr-FR");  // groups with a narrow no-break space
    EXPECT_DOUBLE_EQ(vb::CDbl("1\u202F234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(vb::CDbl("1 234,5"), 1234.5);
    EXPECT_FALSE(vb::IsNumeric("1.5"));
  }
}

TEST(ConvertIsNumeric, NonTextKinds) {
  EXPECT_TRUE(vb::IsNumeric(vb::Variant()));
  EXPECT_TRUE(vb::IsNumeric(5));
  EXPECT_TRUE(vb::IsNumeric(true));
  EXPECT_TRUE(vb::IsNumeric(vb::Variant::currency(1)));
  EXPECT_FALSE(vb::IsNumeric(vb::Variant::date(45000)));
  EXPECT_FALSE(vb::IsNumeric(vb::Variant::null()));
  EXPECT_FALSE(vb::IsNumeric(vb::Variant::error(5)));
  EXPECT_FALSE(vb::IsNumeric(vb::Array::of({1})));
}

TEST(ConvertVal, ReadsTheLeadingNumberWhateverTheLocale) {
  const NumberTextCase cases[] = {
      {"12abc", 12},      {" 1 2 3", 123},  {"", 0},           {"  -1.5e2x", -150}, {"1,5", 1},
      {"1.2.3", 1.2},     {"&HFFFF", -1},   {"&HFFFF&", 65535}, {"&H10000", 65536}, {"&O17", 15},
      {"&H", 0},          {"abc", 0},       {"1e", 1},         {"1e+", 1},          {".5", 0.5},
      {"1d2", 100},       {"\t7\n8", 78},   {"- 5", -5},       {"1615 198th Street N.E.", 1615198},
      {"12\r3", 12},  // only blanks, tabs and line feeds are skipped
  };
  for (const char* name : {"en-US", "es-ES"}) {
    vb::ScopedLocale locale(name);
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(vb::Val(c.text), c.value) << c.text << " in " << name;
  }
  EXPECT_EQ(vb::errorNumberOf([] { vb::Val("1e400"); }), vb::err::Overflow);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Val("&H123456789"); }), vb::err::Overflow);
}

TEST(ConvertDates, NumbersAreSerialsTextIsRegional) {
  vb::ScopedLocale locale("en-US");
  EXPECT_EQ(vb::CDate(45306.25), 45306.25);
  EXPECT_EQ(vb::CDate(-363), -363);
  EXPECT_EQ(vb::CDate("1/15/2024"), 45306);
  EXPECT_EQ(vb::errorNumberOf([] { vb::CDate("x"); }), vb::err::TypeMismatch);
  EXPECT_EQ(vb::errorNumberOf([] { vb::CDate(3e6); }), vb::err::Overflow);
  EXPECT_EQ(vb::errorNumberOf([] { vb::CDate(vb::Variant::null()); }), vb::err::InvalidUseOfNull);
  EXPECT_TRUE(vb::IsDate("1/15/2024"));
  EXPECT_TRUE(vb::IsDate(vb::Variant::date(1)));
  EXPECT_FALSE(vb::IsDate("x"));
  EXPECT_FALSE(vb::IsDate(45000));  // a number is not a date, though CDate takes it
  EXPECT_FALSE(vb::IsDate(vb::Variant()));
}

TEST(ConvertVariants, CVarCopiesCVErrMakesErrorValues) {
  const vb::Variant array(vb::Array::of({1}));
  vb::Variant copy = vb::CVar(array);
  copy.array()(0) = 2;
  EXPECT_EQ(array.array()(0), vb::Variant(1));
  EXPECT_TRUE(vb::IsError(vb::CVErr(2042)));
  EXPECT_EQ(vb::CVErr(2042).errorCode(), 2042);
}

}  // namespace
