#include "platform/vb/Locale.h"

#include <gtest/gtest.h>

#include "platform/vb/Error.h"

namespace {

TEST(Locale, EnUsIsTheDefault) {
  const vb::Locale& l = vb::currentLocale();
  EXPECT_EQ(l.name, "en-US");
  EXPECT_EQ(l.decimal, ".");
  EXPECT_EQ(l.listSeparator, ",");
  EXPECT_EQ(l.dateOrder, vb::DateOrder::MDY);
  EXPECT_FALSE(l.hour24);
}

TEST(Locale, BuiltInLocalesFollowTheirPatterns) {
  struct Case {
    const char* name;
    vb::DateOrder order;
    bool hour24;
    const char* decimal;
    const char* list;
  };
  const Case cases[] = {
      {"en-US", vb::DateOrder::MDY, false, ".", ","}, {"es-ES", vb::DateOrder::DMY, true, ",", ";"},
      {"pt-BR", vb::DateOrder::DMY, true, ",", ";"},  {"fr-FR", vb::DateOrder::DMY, true, ",", ";"},
      {"de-DE", vb::DateOrder::DMY, true, ",", ";"},
  };
  for (const auto& c : cases) {
    const vb::Locale& l = vb::localeNamed(c.name);
    EXPECT_EQ(l.name, c.name);
    EXPECT_EQ(l.dateOrder, c.order) << c.name;
    EXPECT_EQ(l.hour24, c.hour24) << c.name;
    EXPECT_EQ(l.decimal, c.decimal) << c.name;
    EXPECT_EQ(l.listSeparator, c.list) << c.name;
  }
}

TEST(Locale, NamesMatchWithoutRegardToCaseOrUnderscore) {
  EXPECT_EQ(vb::localeNamed("es_es").name, "es-ES");
  try {
    vb::localeNamed("xx-YY");
    FAIL() << "an unknown locale must raise";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 5);
  }
}

TEST(Locale, ScopedLocaleRestoresThePreviousOne) {
  {
    vb::ScopedLocale outer("de-DE");
    {
      vb::ScopedLocale inner("es-ES");
      EXPECT_EQ(vb::currentLocale().monthNames[0], "enero");
    }
    EXPECT_EQ(vb::currentLocale().name, "de-DE");
  }
  EXPECT_EQ(vb::currentLocale().name, "en-US");
}

}  // namespace
