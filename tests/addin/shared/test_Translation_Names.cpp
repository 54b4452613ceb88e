#include "addin/shared/Translation_Names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vb/Error.h"

namespace {

using dayloom::CalendarMonthNames;
using dayloom::MonthNames;

TEST(InterfaceNameTables, KeepEachLanguagesCapitalsAndAccents) {
  EXPECT_EQ(dayloom::getMonthNamesEn()[0], "January");
  EXPECT_EQ(dayloom::getMonthNamesEs()[8], "Septiembre");
  EXPECT_EQ(dayloom::getMonthNamesPt()[2], "Março");
  EXPECT_EQ(dayloom::getMonthNamesFr()[1], "Février");
  EXPECT_EQ(dayloom::getMonthNamesFr()[7], "Août");
  EXPECT_EQ(dayloom::getMonthNamesFr()[11], "Décembre");

  EXPECT_EQ(dayloom::getDayNamesFr().front(), "Dimanche");
  EXPECT_EQ(dayloom::getDayNamesFr().back(), "Samedi");
  EXPECT_EQ(dayloom::getDayNamesEn()[3], "Wednesday");
  EXPECT_EQ(dayloom::getDayNamesEs()[3], "Miércoles");
  EXPECT_EQ(dayloom::getDayNamesEs()[6], "Sábado");
  EXPECT_EQ(dayloom::getDayNamesPt()[1], "Segunda-feira");
  EXPECT_EQ(dayloom::getDayNamesPt()[2], "Terça-feira");
}

TEST(InterfaceNameTables, GettersHandOutCopies) {
  MonthNames mine = dayloom::getMonthNamesEs();
  mine[0] = "changed";
  EXPECT_EQ(dayloom::getMonthNamesEs()[0], "Enero");
}

TEST(CalendarMonthNames, HoldsExactlyTheCalendarLanguagesInOrder) {
  const std::vector<std::string> expected{"1",  "2",  "3",  "4",  "5",  "6",  "9",  "10", "11",
                                          "14", "15", "16", "18", "19", "20", "21", "22", "25"};
  EXPECT_EQ(CalendarMonthNames().Keys(), expected);
  EXPECT_EQ(CalendarMonthNames().Count(), expected.size());
}

TEST(CalendarMonthNames, RowsUseTheirOwnSpelling) {
  struct Case {
    const char* key;
    int month;
    const char* name;
  };
  const Case cases[] = {
      {"1", 12, "December"},   {"2", 1, "Enero"},     {"3", 3, "Março"},      {"4", 2, "fevrier"},
      {"4", 8, "aout"},        {"9", 3, "Marz"},      {"10", 1, "Janner"},    {"10", 2, "Februar"},
      {"14", 3, "marts"},      {"15", 5, "mei"},      {"18", 12, "detsember"}, {"19", 6, "kesakuu"},
      {"19", 7, "heinakuu"},   {"20", 1, "gennaio"},  {"21", 12, "desember"}, {"22", 8, "augusti"},
      {"25", 1, "Январь"},     {"25", 12, "Декабрь"},
  };
  for (const auto& c : cases) EXPECT_EQ(CalendarMonthNames()(c.key)[c.month - 1], c.name) << c.key << "/" << c.month;
}

TEST(CalendarMonthNames, FurtherNumbersOfALanguageShareItsRow) {
  EXPECT_EQ(CalendarMonthNames()("5"), CalendarMonthNames()("4"));
  EXPECT_EQ(CalendarMonthNames()("6"), CalendarMonthNames()("4"));
  EXPECT_EQ(CalendarMonthNames()("11"), CalendarMonthNames()("9"));
  EXPECT_EQ(CalendarMonthNames()("16"), CalendarMonthNames()("15"));
  // The Austrian row differs from the German one in January only.
  MonthNames german = CalendarMonthNames()("9");
  german[0] = "Janner";
  EXPECT_EQ(CalendarMonthNames()("10"), german);
}

TEST(CalendarMonthNames, KeyWithoutRowFailsLikeAKeyedCollection) {
  for (const char* key : {"0", "7", "8", "12", "13", "17", "23", "24", "26", "09", ""}) {
    EXPECT_FALSE(CalendarMonthNames().Exists(key)) << key;
    try {
      CalendarMonthNames()(key);
      ADD_FAILURE() << "no failure for key " << key;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), vb::err::InvalidProcedureCall) << key;
    }
  }
}

}  // namespace
