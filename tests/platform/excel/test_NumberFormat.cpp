/*
 * Checks how format codes turn cell values into text: dates, durations, numbers, fractions,
 * sections, colours, and the limits of a column's width. Most checks pass through one helper that
 * looks up the format for a code and asks it for the text; others call format for colour and
 * overflow, or displayText when a width matters. Results depend on the user locale in force, so a
 * test sets one with a scoped object before it formats values. Codes keep the same symbols in
 * every locale; only the output changes.
 */
#include <gtest/gtest.h>

#include "platform/excel/NumberFormat.h"
#include "platform/vb/Locale.h"

namespace excel {
namespace {

// Tuesday 5 March 2024, and times of that day.
constexpr double kTue5Mar2024 = 45356;
// 0.5625, a time without a date part.
constexpr double k1330 = 13.5 / 24;

// Doubles, text, booleans and errors all reach the format as a CellValue; a code that is refused
// throws from get, before any text is made.
std::string fmt(std::string_view code, const CellValue& v) { return NumberFormat::get(code)->text(v); }

struct Case {
  const char* code;
  double value;
  const char* expected;
};

// Needs a locale set by the caller. A failed row does not stop the rest, and the message gives its
// code and value.
void expectAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(fmt(c.code, c.value), c.expected) << c.code << " of " << c.value;
}

// "m" means minutes after an hour or before seconds, and the month elsewhere: "mm:ss" gives 05:07,
// while "mmm" gives Mar. Brackets give elapsed time that does not wrap, so 1.5 days is 36 hours.
// An am/pm marker switches to the 12-hour clock and is written in the letters used by the code.
TEST(NumberFormatTest, DatesAndTimesInEnglish) {
  vb::ScopedLocale en("en-US");
  // In the last row the time is less than a hundredth of a second before midnight. Rounding
  // carries into the date, so the 5th becomes the 6th at 0:00; splitting first would show the
  // wrong day.
  expectAll({
      {"dddd, mmmm d, yyyy", kTue5Mar2024, "Tuesday, March 5, 2024"},
      {"m/d/yyyy", kTue5Mar2024, "3/5/2024"},
      {"d-mmm-yy", kTue5Mar2024, "5-Mar-24"},
      {"DDD dd/MM", kTue5Mar2024, "Tue 05/03"},
      {"mmmmm", kTue5Mar2024, "M"},
      {"mmm\nyyyy", kTue5Mar2024, "Mar\n2024"},
      {"h:mm AM/PM", k1330, "1:30 PM"},
      {"h:mm am/pm", 0.375, "9:00 AM"},
      {"hh:mm:ss", k1330, "13:30:00"},
      {"H:MM", k1330, "13:30"},
      {"h:m", 9.0 / 24 + 5.0 / 1440, "9:5"},
      {"mm:ss", 5.0 / 1440 + 7.0 / 86400, "05:07"},
      {"Ha/p;H:mma/p", 0.375, "9a"},
      {"H:MMa/p", 21.5 / 24, "9:30p"},
      {"[h]:mm", 1.5, "36:00"},
      {"[mm]:ss", 1.0 / 24, "60:00"},
      {"h:mm:ss.00", 1.25 / 86400, "0:00:01.25"},
      // Rounded to the second before splitting: 10:29:59.6 is 10:30.
      {"h:mm", (10 * 3600 + 29 * 60 + 59.6) / 86400, "10:30"},
      {"d/m/yyyy h:mm", kTue5Mar2024 + 0.9999999, "6/3/2024 0:00"},
  });
}

// Serial 60 is a day that never existed, and the dates after it are shifted to make room. Serial 0
// is shown as day 0 of January. Serial 1 is called Sunday although 1 January 1900 was a Monday;
// from serial 61 on, the weekdays agree with the real calendar.
TEST(NumberFormatTest, ExcelCalendarKeepsTheFalseLeapDayOf1900) {
  vb::ScopedLocale en("en-US");
  expectAll({
      {"d mmm yyyy", 59, "28 Feb 1900"},
      {"d mmm yyyy", 60, "29 Feb 1900"},
      {"d mmm yyyy", 61, "1 Mar 1900"},
      {"m/d/yyyy", 0, "1/0/1900"},
      {"dddd", 1, "Sunday"},
  });
}

// Serial 0 of a 1904 workbook is 1 January 1904; its last day comes 1462 serials sooner.
TEST(NumberFormatTest, DatesOfThe1904System) {
  vb::ScopedLocale en("en-US");
  auto f = NumberFormat::get("dddd d mmm yyyy h:mm");
  EXPECT_EQ(f->format(0.5, DateSystem::From1904).text, "Friday 1 Jan 1904 12:00");
  EXPECT_EQ(f->format(kTue5Mar2024 - 1462, DateSystem::From1904).text, "Tuesday 5 Mar 2024 0:00");
  EXPECT_EQ(f->format(kTue5Mar2024, DateSystem::From1900).text, "Tuesday 5 Mar 2024 0:00");
  // 2958465 is 31 December 9999, the last date that can be shown; one serial more overflows.
  EXPECT_FALSE(f->format(2958465 - 1462, DateSystem::From1904).overflow);
  EXPECT_TRUE(f->format(2958465 - 1461, DateSystem::From1904).overflow);
  // Elapsed hours count from zero, not from a calendar date, so the date system must not shift
  // them.
  EXPECT_EQ(displayText(*NumberFormat::get("[h]:mm"), 1.5, 8, DateSystem::From1904), "36:00");
}

// "d" shows a day of the month, which equals the number of whole days for 1 to 31 only. "_"
// followed by a character leaves a gap, written here as one space.
TEST(NumberFormatTest, DurationFormatsOfTheTableBuilders) {
  vb::ScopedLocale en("en-US");
  expectAll({
      {"d \"day\"", 1, "1 day"},
      {"h:mm;@", 2.5 / 24, "2:30"},
      {"d \"days\"", 3, "3 days"},
      {"d \"day +\" h:mm;@", 1.25, "1 day + 6:00"},
      {"d \"days +\" h:mm;@", 2.5, "2 days + 12:00"},
      {"d_i\"days\"_i\"+\"h:mm", 2.25, "2 days +6:00"},
      {"h:mm_s", 0.25, "6:00 "},
  });
  // The "@" section takes text values.
  EXPECT_EQ(fmt("h:mm;@", CellValue("all day")), "all day");
}

TEST(NumberFormatTest, UserLocaleGivesSeparatorsAndNames) {
  {
    vb::ScopedLocale es("es-ES");
    EXPECT_EQ(fmt("dddd d \"de\" mmmm", kTue5Mar2024), "martes 5 de marzo");
    EXPECT_EQ(fmt("#,##0.00", 1234567.891), "1.234.567,89");
    EXPECT_EQ(fmt("0.0%", 0.256), "25,6%");
    // Fractions of a second use the locale's decimal separator too.
    EXPECT_EQ(fmt("h:mm:ss.0", k1330 + 0.3 / 86400), "13:30:00,3");
  }
  {
    // "/" in a date is the user's date separator; a quoted or escaped one stays.
    vb::ScopedLocale de("de-DE");
    EXPECT_EQ(fmt("m/d/yyyy", kTue5Mar2024), "3.5.2024");
    EXPECT_EQ(fmt("m\\/d\\/yyyy", kTue5Mar2024), "3/5/2024");
    EXPECT_EQ(fmt("dddd, d. mmmm", kTue5Mar2024), "Dienstag, 5. März");
  }
}

// The code after "$-" is hexadecimal, in either case and with or without a leading zero. Its names
// replace those of the user's English locale.
TEST(NumberFormatTest, LocalePrefixesGiveTheLanguagesNames) {
  vb::ScopedLocale en("en-US");
  struct Lang {
    const char* prefix;
    const char* month;
    const char* weekday;
  };
  for (const Lang& l : {
           Lang{"[$-0409]", "March", "Tuesday"},
           Lang{"[$-580a]", "marzo", "martes"},
           Lang{"[$-C0A]", "marzo", "martes"},
           Lang{"[$-0416]", "março", "terça-feira"},
           Lang{"[$-040c]", "mars", "mardi"},
           Lang{"[$-0407]", "März", "Dienstag"},
           Lang{"[$-0406]", "marts", "tirsdag"},
           Lang{"[$-0413]", "maart", "dinsdag"},
           Lang{"[$-0425]", "märts", "teisipäev"},
           Lang{"[$-040B]", "maaliskuu", "tiistai"},
           Lang{"[$-410]", "marzo", "martedì"},
           Lang{"[$-0814]", "mars", "tysdag"},
           Lang{"[$-414]", "mars", "tirsdag"},
           Lang{"[$-041D]", "mars", "tisdag"},
           Lang{"[$-0419]", "Март", "вторник"},
       }) {
    EXPECT_EQ(fmt(std::string(l.prefix) + "mmmm", kTue5Mar2024), l.month) << l.prefix;
    EXPECT_EQ(fmt(std::string(l.prefix) + "dddd", kTue5Mar2024), l.weekday) << l.prefix;
  }
  EXPECT_EQ(fmt("[$-407]ddd d. mmm", kTue5Mar2024), "Di 5. Mrz");
  EXPECT_EQ(fmt("[$-40C]ddd d mmm", kTue5Mar2024), "mar. 5 mars");
  // 45292 is 1 January 2024. C07 is German like 407 but has its own word for January, so the full
  // code matters and not just the language.
  EXPECT_EQ(fmt("[$-C07]mmmm", 45292), "Jänner");
  // An unknown language falls back to the user's names.
  EXPECT_EQ(fmt("[$-404]mmmm", kTue5Mar2024), "March");
}

// With these two prefixes the rest of the code does not set the layout: "dd" still gives 5,
// Spanish gets its own word order, and its time drops the AM/PM that the code asks for.
TEST(NumberFormatTest, SystemLongDateAndTimeFollowTheUserLocale) {
  const char* longDate = "[$-F800]dddd, mmmm dd, yyyy";
  {
    vb::ScopedLocale en("en-US");
    EXPECT_EQ(fmt(longDate, kTue5Mar2024), "Tuesday, March 5, 2024");
    EXPECT_EQ(fmt("[$-F400]h:mm:ss AM/PM", k1330), "1:30:00 PM");
    EXPECT_TRUE(NumberFormat::get(longDate)->isDate());
  }
  {
    vb::ScopedLocale es("es-ES");
    EXPECT_EQ(fmt(longDate, kTue5Mar2024), "martes, 5 de marzo de 2024");
    EXPECT_EQ(fmt("[$-F400]h:mm:ss AM/PM", k1330), "13:30:00");
  }
}

TEST(NumberFormatTest, NumbersInEnglish) {
  vb::ScopedLocale en("en-US");
  // Three places before the point in "##0.0E+0" keep the exponent a multiple of 3. 9.999 rounds up
  // to 10.00 and must be scaled again to 1.00E+01. Free denominators take the closest fraction,
  // fixed ones are not reduced: 2 5/10. When no fraction is left, blanks keep its width, four for
  // " ?/?".
  expectAll({
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0.00", 2.675, "2.68"},
      {"0.00", 0.125, "0.13"},
      {"0.00", 1234.5, "1234.50"},
      {"#,##0", 1234567.89, "1,234,568"},
      {"#,##0", 0, "0"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"0,000.000", 12.5, "0,012.500"},
      {"#.##", 5, "5."},
      {"0.0#", 1.5, "1.5"},
      {"0.0#", 1.257, "1.26"},
      {"#,##0,", 1234567, "1,235"},
      {"0.0,,\"M\"", 1234567, "1.2M"},
      {"#,##0.0,,", 1234567890, "1,234.6"},
      {"0,\"K\"", 2500, "3K"},
      {"0%", 0.256, "26%"},
      {"000-00", 12345, "123-45"},
      {"$#,##0.00", -5, "-$5.00"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.00E+00", 0.000123, "1.23E-04"},
      {"0.0E-0", 12345, "1.2E4"},
      {"##0.0E+0", 12345, "12.3E+3"},
      {"0.00E+00", 9.999, "1.00E+01"},
      {"# ?/?", 1.5, "1 1/2"},
      {"# ?\?/?\?", 3.14159265, "3 14/99"},
      {"?/8", 0.375, "3/8"},
      {"# ?/?", 1e20, "100000000000000000000    "},
      {"# ?\?/100", 12.345, "12 35/100"},
      {"?\?/100", 0.125, "13/100"},
      {"# ?/10", 2.5, "2 5/10"},
      {"# ?/?", -1e20, "-100000000000000000000    "},
  });
}

// Without conditions the sections are positive, negative and zero. A separate negative section
// receives the number without its sign, so any minus must be written in the code. With two
// sections, zero uses the first. An empty section shows nothing.
TEST(NumberFormatTest, SectionsConditionsAndColours) {
  vb::ScopedLocale en("en-US");
  expectAll({
      {"0;(0);\"zero\"", 5, "5"},
      {"0;(0);\"zero\"", -5, "(5)"},
      {"0;(0);\"zero\"", 0, "zero"},
      {"0;;", -5, ""},
      {"0.0;-0.0", 0, "0.0"},
      {"[<=100]0;[>100]0.0", 50, "50"},
      {"[<=100]0;[>100]0.0", 150, "150.0"},
      {"[>=1000]#,##0,\"K\";0", 12345, "12K"},
      {"[>=1000]#,##0,\"K\";0", 999, "999"},
  });
  auto f = NumberFormat::get("[Blue]0;[Red]-0");
  // The colour is returned beside the text and never appears in it.
  EXPECT_EQ(f->format(-3).color, "Red");
  EXPECT_EQ(f->format(-3).text, "-3");
  EXPECT_EQ(f->format(3).color, "Blue");
  // The fourth section is for text; without one, as in the next check, text passes unchanged.
  EXPECT_EQ(fmt("0;-0;0;\"[\"@\"]\"", CellValue("abc")), "[abc]");
  EXPECT_EQ(fmt("0.00", CellValue("abc")), "abc");
}

// A "*" fill needs a column width, so plain text shows none of it. The language code beside a
// currency symbol does not change the separators, which still come from the user's locale.
TEST(NumberFormatTest, LiteralsEscapesSpacingAndCurrency) {
  vb::ScopedLocale en("en-US");
  expectAll({
      {"\"Total: \"0", 5, "Total: 5"},
      {"0\\k", 5, "5k"},
      {"_(0_)", 5, " 5 "},
      {"*-0", 5, "5"},
      {"#,##0.00 [$€-C0A]", 1234.5, "1,234.50 €"},
      {"[$USD] 0", 7, "USD 7"},
  });
  vb::ScopedLocale es("es-ES");
  EXPECT_EQ(fmt("#,##0.00 [$€-C0A]", 1234.5), "1.234,50 €");
}

// The decimal point counts towards the eleven characters but the minus sign does not. The limit
// applies after rounding: 99999999999.7 becomes a twelve-digit number and so turns into 1E+11.
TEST(NumberFormatTest, GeneralShowsElevenCharactersAtMost) {
  vb::ScopedLocale en("en-US");
  expectAll({
      {"General", 1.0 / 3, "0.333333333"},
      {"General", -1.0 / 3, "-0.333333333"},
      {"General", 1000.0 / 3, "333.3333333"},
      {"General", 12345678901, "12345678901"},
      {"General", 123456789012, "1.23457E+11"},
      {"General", 99999999999.7, "1E+11"},
      {"General", 0.0001, "0.0001"},
      {"General", 0.00001, "1E-05"},
      {"General", 0.000123456789, "0.000123457"},
      {"General", 1e20, "1E+20"},
      {"General", 1e100, "1E+100"},
      {"General", 0.1 + 0.2, "0.3"},
      {"General", 45356, "45356"},
      {"\"n=\"General", 2.5, "n=2.5"},
  });
  EXPECT_EQ(fmt("General", CellValue(true)), "TRUE");
  EXPECT_EQ(fmt("0.00", CellValue(ErrorCode::NA)), "#N/A");
  // An empty cell stays empty and is not formatted as 0.00.
  EXPECT_EQ(fmt("0.00", CellValue()), "");
  vb::ScopedLocale es("es-ES");
  EXPECT_EQ(fmt("General", 1.5), "1,5");
}

TEST(NumberFormatTest, TellsDateAndTextFormats) {
  for (const char* code : {"m/d/yyyy", "h:mm", "[h]:mm", "[$-409]mmmm", "[$-F800]dddd, mmmm dd, yyyy", "mm:ss"})
    EXPECT_TRUE(NumberFormat::get(code)->isDate()) << code;
  // A "d" inside quotes or in a colour's name does not make a date.
  for (const char* code : {"0.00", "General", "\"d\"0", "@", "#,##0;[Red]-#,##0"})
    EXPECT_FALSE(NumberFormat::get(code)->isDate()) << code;
  EXPECT_TRUE(NumberFormat::get("@")->isText());
  EXPECT_TRUE(NumberFormat::get("general")->isGeneral());
  // Compares the returned pointers: asking twice for a code gives the same object.
  EXPECT_EQ(NumberFormat::get("0.00"), NumberFormat::get("0.00"));
}

// In order: too many sections, an open quote, unquoted letters, an unknown colour, a condition
// without a number, an exponent without digits, a date mixed with a digit place, and a language
// code that is not hexadecimal.
TEST(NumberFormatTest, RefusesCodesExcelRefuses) {
  for (const char* code : {"0;0;0;0;0", "\"abc", "0 kg", "[Purple]0", "[>abc]0", "0.00E+", "dd 0", "[$-xyz]d"})
    EXPECT_THROW(NumberFormat::get(code), FormatCodeError) << code;
}

TEST(NumberFormatTest, DisplayTextFitsTheColumn) {
  vb::ScopedLocale en("en-US");
  auto twoDecimals = NumberFormat::get("0.00");
  // "123456.79" needs nine characters. A fixed format cannot drop digits, so at width 8 the whole
  // column is filled with "#".
  EXPECT_EQ(displayText(*twoDecimals, 123456.789, 8), "########");
  EXPECT_EQ(displayText(*twoDecimals, 123456.789, 9), "123456.79");
  EXPECT_EQ(displayText(*NumberFormat::general(), 1.0 / 3, 8), "0.333333");
  // Here the sign takes up width, which costs one digit compared with the positive value.
  EXPECT_EQ(displayText(*NumberFormat::general(), -1.0 / 3, 8), "-0.33333");
  EXPECT_EQ(displayText(*NumberFormat::general(), 123456789, 6), "1E+08");
  // A negative serial has no date, so the width is filled with "#".
  EXPECT_EQ(displayText(*NumberFormat::get("m/d/yyyy"), -1, 5), "#####");
  EXPECT_EQ(displayText(*NumberFormat::get("*-0"), 5, 5), "----5");
  EXPECT_EQ(displayText(*twoDecimals, CellValue("a long text"), 4), "a long text");
  EXPECT_TRUE(NumberFormat::get("d/m/yyyy")->format(3e6).overflow);
}

}  // namespace
}  // namespace excel
