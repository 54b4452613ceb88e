#include "addin/shared/GoodAnyProject_Text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vb/Clock.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"

using dayloom::alphaNumericOnly;
using dayloom::boolTo01Text;
using dayloom::getDecimalSeparator;
using dayloom::keepDigitsAndDots;
using dayloom::lastColonPos;
using dayloom::leadingDigits;
using dayloom::parseDateValue;
using dayloom::parseSingleAnyDecimal;
using dayloom::removeAccents;
using dayloom::startsWithAny;
using dayloom::timePartOf;
using dayloom::toDateOrToday;
using dayloom::toSingleSafe;
using vb::Variant;

namespace {

constexpr double kOneSecond = 1.0 / 86400;
constexpr vb::Date k15March2023 = 45000;  // a Wednesday

TEST(TextDigits, LeadingDigitsStopAtTheFirstOtherCharacterAndAt255) {
  EXPECT_EQ(leadingDigits("123abc"), "123");
  EXPECT_EQ(leadingDigits("abc"), "");
  EXPECT_EQ(leadingDigits(""), "");
  EXPECT_EQ(leadingDigits("007x"), "007");
  EXPECT_EQ(leadingDigits("12 3"), "12");
  EXPECT_EQ(leadingDigits(std::string(300, '7')), std::string(255, '7'));
}

TEST(TextDigits, KeepDigitsAndDotsDropsEverythingElseInOrder) {
  EXPECT_EQ(keepDigitsAndDots("1,234.50 EUR"), "1234.50");
  EXPECT_EQ(keepDigitsAndDots("v1.2-é3"), "1.23");
  EXPECT_EQ(keepDigitsAndDots("none"), "");
}

// The decimal-mark-agnostic reads must give the same numbers whatever the regional mark.
class AnyDecimalMark : public ::testing::TestWithParam<const char*> {
 protected:
  vb::ScopedLocale locale{GetParam()};
};

TEST_P(AnyDecimalMark, DecimalSeparatorIsTheRegionalMark) {
  EXPECT_EQ(getDecimalSeparator(), vb::currentLocale().decimal);
}

TEST_P(AnyDecimalMark, CommaAndPointReadAlike) {
  EXPECT_FLOAT_EQ(parseSingleAnyDecimal("3,75"), 3.75F);
  EXPECT_FLOAT_EQ(parseSingleAnyDecimal("3.75"), 3.75F);
  EXPECT_FLOAT_EQ(parseSingleAnyDecimal("EUR 7"), 7.0F);
  EXPECT_FLOAT_EQ(parseSingleAnyDecimal("-12,5 kg"), 12.5F);  // the sign is not a digit or a mark
}

TEST_P(AnyDecimalMark, TextWithoutDigitsOrWithBothMarksFailsInTheCaller) {
  for (const char* text : {"", "abc", "1.234,5", "1,234.5"}) {
    EXPECT_THROW(parseSingleAnyDecimal(text), vb::Error) << text;
  }
}

TEST_P(AnyDecimalMark, ToSingleSafeFallsBackToTheAnyMarkReadThenZero) {
  EXPECT_FLOAT_EQ(toSingleSafe(Variant(2.5)), 2.5F);
  EXPECT_FLOAT_EQ(toSingleSafe(Variant("1,5 kg")), 1.5F);
  EXPECT_FLOAT_EQ(toSingleSafe(Variant("1.5 kg")), 1.5F);
  EXPECT_FLOAT_EQ(toSingleSafe(Variant("")), 0.0F);
  EXPECT_FLOAT_EQ(toSingleSafe(Variant("n/a")), 0.0F);
  EXPECT_FLOAT_EQ(toSingleSafe(Variant::null()), 0.0F);
}

INSTANTIATE_TEST_SUITE_P(Locales, AnyDecimalMark, ::testing::Values("en-US", "es-ES"));

TEST(TextLetters, AlphaNumericOnlyKeepsAsciiLettersDigitsAndSingleSpaces) {
  struct Case {
    const char* text;
    bool keepSpaces;
    const char* expected;
  };
  const Case cases[] = {
      {"  My Cal #2  ", true, "My Cal 2"},
      {"  My Cal #2  ", false, "MyCal2"},
      {"a - b", true, "a b"},
      {"a   b", true, "a b"},
      {"Café Ñu", true, "Caf u"},
      {"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(alphaNumericOnly(c.text, c.keepSpaces), c.expected) << c.text;
}

TEST(TextLetters, BoolTo01TextTurnsOnlyTrueAndFalseIntoDigits) {
  EXPECT_EQ(boolTo01Text(Variant("true")), "1");
  EXPECT_EQ(boolTo01Text(Variant("False")), "0");
  EXPECT_EQ(boolTo01Text(Variant(true)), "1");
  EXPECT_EQ(boolTo01Text(Variant(false)), "0");
  EXPECT_EQ(boolTo01Text(Variant(0)), "0");
  EXPECT_EQ(boolTo01Text(Variant(-1)), "-1");
  EXPECT_EQ(boolTo01Text(Variant("yes")), "yes");
  EXPECT_EQ(boolTo01Text(Variant()), "");
  EXPECT_EQ(boolTo01Text(Variant::null()), "");
}

TEST(TextLetters, StartsWithAnyTrimsIgnoresCaseAndSkipsEmptyLaterPrefixes) {
  EXPECT_TRUE(startsWithAny("  united states", "UNITED", "", ""));
  EXPECT_TRUE(startsWithAny("x", "", "y", "z"));  // an empty first prefix matches everything
  EXPECT_FALSE(startsWithAny("x", "a", "", ""));  // empty later prefixes match nothing
  EXPECT_TRUE(startsWithAny("DTSTART;TZID=x", "DTEND", "dtstart", ""));
  EXPECT_TRUE(startsWithAny("éte", "ÉT", "", ""));
  EXPECT_FALSE(startsWithAny("ab", "abc", "", ""));
}

TEST(TextLetters, LastColonPosCountsCharactersNotBytes) {
  EXPECT_EQ(lastColonPos("a:b:c"), 4);
  EXPECT_EQ(lastColonPos("abc"), 0);
  EXPECT_EQ(lastColonPos("é:x"), 2);
}

TEST(TextAccents, EveryAccentedLetterOfTheTableLosesItsAccent) {
  EXPECT_EQ(removeAccents("ŠŽšžŸÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖÙÚÛÜÝàáâãäåçèéêëìíîïðñòóôõöùúûüýÿ"),
            "SZszYAAAAAACEEEEIIIIDNOOOOOUUUUYaaaaaaceeeeiiiidnooooouuuuyy");
  EXPECT_EQ(removeAccents("São Paulo, Ñandú"), "Sao Paulo, Nandu");
}

TEST(TextAccents, OtherCharactersAndInvalidBytesStayAsTheyAre) {
  EXPECT_EQ(removeAccents("Øresund Æ ß Œ 日本 😀"), "Øresund Æ ß Œ 日本 😀");
  EXPECT_EQ(removeAccents("a\xE9" "b é"), "a\xE9" "b e");  // a stray Windows-1252 byte is not rewritten
}

class TextDates : public ::testing::Test {
 protected:
  vb::ScopedManualClock clock{k15March2023 + 0.6};
};

TEST_F(TextDates, ToDateOrTodayGivesTodayForAnythingBeforeTheFirstDay) {
  for (const Variant& v : {Variant(0.5), Variant(), Variant("31/02/2020"), Variant("hello"), Variant(-3.0),
                           Variant("10:00")}) {
    EXPECT_EQ(toDateOrToday(v), k15March2023) << vb::TypeName(v);
  }
  EXPECT_DOUBLE_EQ(toDateOrToday(Variant(44000.25)), 44000.25);
  EXPECT_DOUBLE_EQ(toDateOrToday(Variant("3/16/2023")), k15March2023 + 1);
}

// A serial read from text must keep its time of day to the second: a single-precision read moved
// 10:00 to about 10:01:52 and 45000.123456 to 45000.125.
TEST_F(TextDates, ParseDateValueKeepsFullPrecision) {
  const vb::Date tenOClock = k15March2023 + 10.0 / 24;
  EXPECT_NEAR(parseDateValue(Variant("45000.4166666667")), tenOClock, kOneSecond / 100);
  EXPECT_NEAR(parseDateValue(Variant(tenOClock)), tenOClock, 1e-9);
  EXPECT_NEAR(parseDateValue(Variant("45000.123456")), 45000.123456, 1e-9);
  EXPECT_NEAR(timePartOf(Variant("45000.4166666667")), 10.0 / 24, kOneSecond / 100);
}

TEST_F(TextDates, ParseDateValueReadsDateTextsAndGivesZeroForTheRest) {
  EXPECT_NEAR(parseDateValue(Variant("3/15/2023 6:00 PM")), k15March2023 + 0.75, 1e-9);
  EXPECT_NEAR(parseDateValue(Variant::date(k15March2023 + 0.5)), k15March2023 + 0.5, 1e-9);
  EXPECT_EQ(parseDateValue(Variant("hello")), 0);
  EXPECT_EQ(parseDateValue(Variant("1.2.3.4")), 0);
  EXPECT_EQ(parseDateValue(Variant::null()), 0);
  EXPECT_EQ(parseDateValue(Variant(9e9)), 0);  // far past the last valid date
}

TEST_F(TextDates, ParseDateValueReadsDottedDateTextsWhenTheyAreNoNumber) {
  vb::ScopedLocale german("de-DE");
  EXPECT_NEAR(parseDateValue(Variant("15.03.2023 18:00")), k15March2023 + 0.75, 1e-9);
}

TEST_F(TextDates, TimePartOfCountsForwardFromTheDayBelow) {
  EXPECT_DOUBLE_EQ(timePartOf(Variant("45000.75")), 0.75);
  EXPECT_DOUBLE_EQ(timePartOf(Variant(-1.25)), 0.75);
  EXPECT_NEAR(timePartOf(Variant("10:00")), 10.0 / 24, 1e-12);
  EXPECT_EQ(timePartOf(Variant("3/15/2023")), 0);
  EXPECT_EQ(timePartOf(Variant("garbage")), 0);
}

TEST_F(TextDates, CommaDecimalLocaleReadsNumbersAndRegionalDates) {
  vb::ScopedLocale spanish("es-ES");
  EXPECT_DOUBLE_EQ(parseDateValue(Variant(k15March2023 + 0.75)), k15March2023 + 0.75);
  EXPECT_NEAR(parseDateValue(Variant("15/03/2023 18:00")), k15March2023 + 0.75, 1e-9);
  EXPECT_DOUBLE_EQ(timePartOf(Variant(k15March2023 + 0.75)), 0.75);
  EXPECT_DOUBLE_EQ(toDateOrToday(Variant("16/03/2023")), k15March2023 + 1);
  EXPECT_EQ(toDateOrToday(Variant("31/02/2020")), k15March2023);
}

}  // namespace
