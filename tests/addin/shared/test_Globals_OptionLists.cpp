// Shared option lists: date and time formats.
#include "addin/shared/Globals_OptionLists.h"

#include <gtest/gtest.h>

using namespace dayloom;

TEST(DateFormatEntries, NormaliseToWhatTheFormattingTakes) {
  struct Case { const char* entry; const char* normalised; bool keepsFormat; };
  for (const Case& c : {Case{"System Default", "Long Date", true}, Case{"Sistema padrão", "Long Date", true},
                        Case{"Sistema por defecto", "Long Date", true}, Case{"System Long Date", "Long Date", false},
                        Case{"Sistema de longa data", "Long Date", false}, Case{"Sistema de Fecha corta", "Short Date", false},
                        Case{"Sistema de data abreviada", "Short Date", false}, Case{"d/m/aaaa", "d/m/yyyy", false},
                        Case{"mm/dd/aa", "mm/dd/yy", false}, Case{"", "", true}}) {
    EXPECT_EQ(NormalizeDateFormatName(c.entry), c.normalised) << c.entry;
    EXPECT_EQ(IsDefaultDateFormatName(c.entry), c.keepsFormat) << c.entry;
  }
  EXPECT_EQ(ToExcelNumberFormat("Long Date"), "[$-F800]dddd, mmmm dd, yyyy");
  EXPECT_EQ(ToExcelNumberFormat("Short Date"), "m/d/yyyy");
  EXPECT_EQ(ToExcelNumberFormat("d - mmm - yy"), "d - mmm - yy");
}

TEST(TimeFormats, UnknownNamesGetTheDefault) {
  EXPECT_EQ(GetExcelTimeFormat("13:00"), "H:MM");
  EXPECT_EQ(GetExcelTimeFormat("1:00"), "HC");
  EXPECT_EQ(GetExcelTimeFormat("1PM"), "Ha/p;H:mma/p");
  EXPECT_EQ(GetExcelTimeFormat(""), "Ha/p;H:mma/p");
}
