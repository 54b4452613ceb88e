#include "platform/vb/Format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"

namespace {

// Friday 5 January 2024, 15:04:05.
const vb::Variant kWhen = vb::Variant::date(45296 + (15 * 3600 + 4 * 60 + 5) / 86400.0);

struct Case {
  vb::Variant value;
  const char* fmt;
  const char* expected;
};

void expectFormats(const char* locale, const std::vector<Case>& cases) {
  vb::ScopedLocale scoped(locale);
  for (const auto& c : cases) EXPECT_EQ(vb::Format(c.value, c.fmt), c.expected) << locale << " \"" << c.fmt << "\"";
}

TEST(FormatDate, UserFormatsEnUs) {
  expectFormats("en-US", {
      {kWhen, "yyyy-mm-dd", "2024-01-05"},
      {kWhen, "Mmm YYYY", "Jan 2024"},  // letters match in any case
      {kWhen, "MMMM", "January"},
      {kWhen, "MMM d, YYYY", "Jan 5, 2024"},
      {kWhen, "dddd d mmmm", "Friday 5 January"},
      {kWhen, "ddd dd", "Fri 05"},
      {kWhen, "d/m/yy", "5/1/24"},
      {kWhen, "ddddd", "1/5/2024"},
      {kWhen, "dddddd", "Friday, January 5, 2024"},
      {kWhen, "c", "1/5/2024 3:04:05 PM"},
      {kWhen, "q y w ww", "1 5 6 1"},
      {kWhen, "\"Week \"ww", "Week 1"},
      {kWhen, "\\d\\a\\y d", "day 5"},
  });
}

TEST(FormatDate, TimesAndTwelveHourMarks) {
  expectFormats("en-US", {
      {kWhen, "hh:nn:ss", "15:04:05"},
      {kWhen, "h:mm", "15:04"},  // m right after an hour is the minute
      {kWhen, "H:MM", "15:04"},
      {kWhen, "m/d h", "1/5 15"},
      {kWhen, "h:mm AM/PM", "3:04 PM"},
      {kWhen, "h:mm am/pm", "3:04 pm"},
      {kWhen, "H:MMa/p", "3:04p"},
      {kWhen, "HA/P", "3P"},
      {kWhen, "Ham/pm", "3pm"},
      {kWhen, "hh:mm AMPM", "03:04 PM"},
      {kWhen, "ttttt", "3:04:05 PM"},
      {vb::Variant::date(45296.0), "h AM/PM", "12 AM"},
      {vb::Variant::date(45296.5), "h AM/PM", "12 PM"},
      {vb::Variant::date(-1.25), "yyyy-mm-dd hh:nn", "1899-12-29 06:00"},
  });
}

TEST(FormatDate, NamedFormats) {
  expectFormats("en-US", {
      {kWhen, "General Date", "1/5/2024 3:04:05 PM"},
      {kWhen, "Long Date", "Friday, January 5, 2024"},
      {kWhen, "long date", "Friday, January 5, 2024"},
      {kWhen, "Medium Date", "05-Jan-24"},
      {kWhen, "Short Date", "1/5/2024"},
      {kWhen, "Long Time", "3:04:05 PM"},
      {kWhen, "Medium Time", "03:04 PM"},
      {kWhen, "Short Time", "15:04"},
  });
}

TEST(FormatDate, SpanishNamesAndPatterns) {
  expectFormats("es-ES", {
      {kWhen, "Mmm YYYY", "ene. 2024"},
      {kWhen, "dddd d mmmm", "viernes 5 enero"},
      {kWhen, "General Date", "05/01/2024 15:04:05"},
      {kWhen, "Short Date", "05/01/2024"},
      {kWhen, "Long Date", "viernes, 5 de enero de 2024"},
      {kWhen, "Long Time", "15:04:05"},
      {kWhen, "h:mm AM/PM", "3:04 PM"},
      {kWhen, "hh:mm AMPM", "03:04 p. m."},
  });
}

TEST(FormatDate, SeparatorsComeFromTheLocale) {
  expectFormats("de-DE", {{kWhen, "dd/mm/yyyy", "05.01.2024"}, {kWhen, "mmmm", "Januar"}});
}

TEST(FormatDate, WeekArgumentsReachWAndWw) {
  const vb::Variant jan1st2021 = vb::Variant::date(44197);  // a Friday
  EXPECT_EQ(vb::Format(jan1st2021, "w ww"), "6 1");
  EXPECT_EQ(vb::Format(jan1st2021, "w ww", vb::vbMonday, vb::vbFirstFourDays), "5 53");
  try {
    vb::Format(jan1st2021, "w", 9);
    FAIL() << "a first day of 9 must raise";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 5);
  }
}

TEST(FormatDate, OtherValuesReadAsDates) {
  expectFormats("en-US", {
      {45296, "dd-mm-yyyy", "05-01-2024"},
      {"1/5/2024", "yyyy", "2024"},
      {"45296", "yyyy", "2024"},
      {"not a date", "yyyy", "not a date"},
  });
}

TEST(FormatNumber, DigitPlaceholdersEnUs) {
  expectFormats("en-US", {
      {0, "0", "0"},
      {5.5, "0", "6"},
      {2.5, "0", "3"},  // half away from zero, unlike Round
      {-2.5, "0", "-3"},
      {7, "00", "07"},
      {123, "0000", "0123"},
      {123456, "00", "123456"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {0.5, "#,##0.00", "0.50"},
      {-1234.5, "#,##0.00", "-1,234.50"},
      {999.995, "#,##0.00", "1,000.00"},
      {2.675, "0.00", "2.68"},  // decided on the 15-digit decimal, not the binary value
      {0.256, "0%", "26%"},
      {0.256, "0.0%", "25.6%"},
      {5, "#.##", "5."},
      {0, "#", ""},
      {0.5, "#.00", ".50"},
      {1.5, "0.0#", "1.5"},
      {1.25, "0.0#", "1.25"},
      {1234567, "#,##0,", "1,235"},  // a trailing comma divides by 1000
      {5551234567.0, "(000) 000-0000", "(555) 123-4567"},
      {12.3, "$0.00 \"net\"", "$12.30 net"},
      {-0.001, "0.00", "0.00"},  // nothing left to be negative
  });
}

TEST(FormatNumber, Scientific) {
  expectFormats("en-US", {
      {12345, "0.0E+00", "1.2E+04"},
      {0.00012345, "0.00E-00", "1.23E-04"},
      {12345, "0.00E-00", "1.23E04"},
      {9.999, "0.00E+00", "1.00E+01"},
      {0, "0.00E+00", "0.00E+00"},
      {-12345, "0.00e+0", "-1.23e+4"},
  });
}

TEST(FormatNumber, Sections) {
  expectFormats("en-US", {
      {5, "0;(0)", "5"},
      {-5, "0;(0)", "(5)"},
      {0, "0;(0);\"zero\"", "zero"},
      {-5, "0;;\"zero\"", "-5"},  // an empty section falls back to the first
      {vb::Variant::null(), "0;(0);zero;\"none\"", "none"},
      {vb::Variant::null(), "0.00", ""},
  });
}

TEST(FormatNumber, NamedFormatsEnUs) {
  expectFormats("en-US", {
      {1234.5, "General Number", "1234.5"},
      {1e20, "General Number", "1E+20"},
      {1234.5, "Fixed", "1234.50"},
      {-0.5, "Fixed", "-0.50"},
      {1234.5, "Standard", "1,234.50"},
      {0.1234, "Percent", "12.34%"},
      {12345, "Scientific", "1.23E+04"},
      {1234.5, "Currency", "$1,234.50"},
      {-1234.5, "Currency", "($1,234.50)"},
      {0, "Yes/No", "No"},
      {3, "Yes/No", "Yes"},
      {true, "True/False", "True"},
      {0, "On/Off", "Off"},
  });
}

TEST(FormatNumber, RegionalMarks) {
  expectFormats("es-ES", {
      {1234567.891, "#,##0.00", "1.234.567,89"},
      {0.5, "0.00", "0,50"},
      {0.256, "0%", "26%"},
      {1234.5, "General Number", "1234,5"},
      {1234.5, "Fixed", "1234,50"},
      {1234.5, "Currency", "1.234,50 €"},
      {-1234.5, "Currency", "-1.234,50 €"},
      {"12,5", "0.00", "12,50"},
  });
  expectFormats("fr-FR", {{1234.5, "#,##0.00", "1\u202F234,50"}});
  expectFormats("pt-BR", {{1234.5, "Currency", "R$ 1.234,50"}});
}

TEST(FormatNumber, OtherValuesReadAsNumbers) {
  expectFormats("en-US", {
      {"12.5", "0.00", "12.50"},
      {"twelve", "0.00", "twelve"},
      {true, "0", "-1"},
      {vb::Variant::date(45296), "0.00", "45296.00"},
  });
}

TEST(FormatText, Placeholders) {
  expectFormats("en-US", {
      {"abc", "@@@@@", "  abc"},
      {"abc", "&&&&&", "abc"},
      {"abc", "!@@@@@", "abc  "},
      {"abcdef", "@@", "abcdef"},
      {"1234567890", "(@@@) @@@-@@@@", "(123) 456-7890"},
      {"abc", ">", "ABC"},
      {"ÀBC", "<", "àbc"},
      {"", "@;\"empty\"", "empty"},
      {vb::Variant::null(), "@;\"none\"", "none"},
      {123, "@@@@@", "  123"},
  });
}

TEST(FormatNone, IsCStrText) {
  expectFormats("en-US", {
      {1.5, "", "1.5"},
      {true, "", "True"},
      {vb::Variant(), "", ""},
      {vb::Variant::null(), "", ""},
      {vb::Variant::date(45296.75), "", "1/5/2024 6:00:00 PM"},
  });
  expectFormats("es-ES", {{1.5, "", "1,5"}});
}

}  // namespace
