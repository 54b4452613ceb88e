// Dates of the shipped rule tables where a law, a decree or a calendar rule decides the day.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tools/holidaygen/CivilDate.h"
#include "tools/holidaygen/HolidayTable.h"

using namespace holidaygen;

namespace {

const RuleTable& ruleTable(const std::string& file) {
  static std::map<std::string, RuleTable> tables;
  if (const auto it = tables.find(file); it != tables.end()) return it->second;
  std::ifstream in(std::string(HOLIDAY_RULES_DIR) + "/" + file);
  if (!in) throw RuleError("cannot read " + file);
  return tables.emplace(file, parseRuleTable(in, file)).first->second;
}

// The names the data file gives a day, joined by " / ", or "" when the day is no holiday.
std::string namesOn(const std::string& rules, const std::string& dataFile, int year, unsigned month, unsigned day) {
  const RuleTable& table = ruleTable(rules);
  for (const auto& set : table.outputs) {
    if (set.fileName != dataFile) continue;
    std::string names;
    const long serial = serialOf(makeDay(year, month, day));
    const auto holidays = holidayTableFor(table, set, year, year);
    for (const auto& row : holidays.rows())
      if (row.date == serial) names += (names.empty() ? "" : " / ") + row.name;
    return names;
  }
  throw RuleError(rules + " makes no " + dataFile);
}

struct DataCase {
  const char* rules;
  const char* dataFile;
  int year;
  unsigned month, day;
  const char* names;
};

void expectNames(std::initializer_list<DataCase> cases) {
  for (const auto& c : cases)
    EXPECT_EQ(namesOn(c.rules, c.dataFile, c.year, c.month, c.day), c.names)
        << c.dataFile << " " << c.year << "-" << c.month << "-" << c.day;
}

}  // namespace

TEST(HolidayData, RussiaCarriesWeekendHolidaysOverAndListsDecreedTransfers) {
  expectNames({
      {"russia.rules", "DAYLODAT58.DAT", 2026, 3, 9, "International Women's Day (day off carried over)"},
      {"russia.rules", "DAYLODAT58.DAT", 2027, 5, 3, "Spring and Labour Day (day off carried over)"},
      {"russia.rules", "DAYLODAT58.DAT", 2027, 5, 10, "Victory Day (day off carried over)"},
      {"russia.rules", "DAYLODAT53.DAT", 2023, 11, 6, "День народного единства (перенос выходного дня)"},
      // 1-8 January carry nothing over by themselves: the decree places those days.
      {"russia.rules", "DAYLODAT58.DAT", 2022, 1, 10, ""},
      {"russia.rules", "DAYLODAT58.DAT", 2022, 3, 7, "Transferred day off"},
      {"russia.rules", "DAYLODAT58.DAT", 2022, 5, 3, "Transferred day off"},
      {"russia.rules", "DAYLODAT58.DAT", 2022, 5, 10, "Transferred day off"},
      {"russia.rules", "DAYLODAT58.DAT", 2024, 12, 31, "New Year's Eve / Transferred day off"},
  });
}

TEST(HolidayData, BoliviaGivesTheMondayAfterASundayHoliday) {
  expectNames({
      {"bolivia.rules", "DAYLODAT09.DAT", 2022, 5, 2, "Día del Trabajo (traslado)"},
      {"bolivia.rules", "DAYLODAT09.DAT", 2023, 1, 2, "Año Nuevo (traslado)"},
      {"bolivia.rules", "DAYLODAT09.DAT", 2023, 1, 23, "Día del Estado Plurinacional (traslado)"},
      {"bolivia.rules", "DAYLODAT09.DAT", 2023, 8, 7, "Día de la Independencia (traslado)"},
      {"bolivia.rules", "DAYLODAT09.DAT", 2026, 6, 22, "Año Nuevo Andino Amazónico (traslado)"},
      {"bolivia.rules", "DAYLODAT09.DAT", 2015, 6, 22, ""},  // before the rule
      {"bolivia.rules", "DAYLODAT09.DAT", 2031, 11, 3, ""},  // 2 November is left out of it
      {"bolivia.rules", "DAYLODAT09.DAT", 2026, 1, 22, ""},  // moved to the Friday by decree
      {"bolivia.rules", "DAYLODAT09.DAT", 2026, 1, 23, "Día del Estado Plurinacional"},
  });
}

TEST(HolidayData, ChileAddsTheDaysItsLawsName) {
  expectNames({
      {"chile.rules", "DAYLODAT08.DAT", 2023, 1, 2, "Feriado de Año Nuevo"},
      {"chile.rules", "DAYLODAT08.DAT", 2024, 1, 2, ""},
      {"chile.rules", "DAYLODAT08.DAT", 2006, 1, 2, ""},  // a Monday before the law
      {"chile.rules", "DAYLODAT08.DAT", 2021, 9, 17, "Fiestas Patrias"},
      {"chile.rules", "DAYLODAT08.DAT", 2027, 9, 17, "Fiestas Patrias"},
      {"chile.rules", "DAYLODAT08.DAT", 2032, 9, 17, "Fiestas Patrias"},
      {"chile.rules", "DAYLODAT08.DAT", 2022, 9, 16, "Fiestas Patrias"},
  });
}

TEST(HolidayData, ArgentinaListsDecreedDays) {
  expectNames({
      {"argentina.rules", "DAYLODAT04.DAT", 2020, 3, 31, "Día del Veterano y de los Caídos en la Guerra de Malvinas"},
      {"argentina.rules", "DAYLODAT04.DAT", 2020, 4, 2, ""},
      {"argentina.rules", "DAYLODAT04.DAT", 2023, 5, 26, "Feriado puente turístico"},
      {"argentina.rules", "DAYLODAT04.DAT", 2024, 4, 1, "Feriado puente turístico"},
      {"argentina.rules", "DAYLODAT04.DAT", 2024, 6, 21, "Feriado puente turístico"},
      {"argentina.rules", "DAYLODAT04.DAT", 2024, 10, 11, "Feriado puente turístico"},
      {"argentina.rules", "DAYLODAT04.DAT", 2022, 5, 18, "Censo Nacional de Población"},
      {"argentina.rules", "DAYLODAT04.DAT", 2022, 12, 20, "Feriado nacional (Copa Mundial de Fútbol)"},
  });
}

TEST(HolidayData, MotheringSundayIsThreeWeeksBeforeEaster) {
  expectNames({
      {"united-kingdom.rules", "DAYLODAT15.DAT", 2024, 3, 10, "Mother's Day"},
      {"united-kingdom.rules", "DAYLODAT15.DAT", 2024, 3, 24, ""},  // the fourth Sunday of March
      {"united-kingdom.rules", "DAYLODAT15.DAT", 2025, 3, 30, "Mother's Day"},
      {"united-kingdom.rules", "DAYLODAT15.DAT", 2025, 3, 23, ""},
  });
}

TEST(HolidayData, IsraeliDaysOfRemembranceMoveOffTheSabbathsEdges) {
  expectNames({
      {"jewish.rules", "DAYLODAT23.DAT", 2021, 4, 8, "Yom HaShoah"},  // 27 Nisan a Friday
      {"jewish.rules", "DAYLODAT23.DAT", 2021, 4, 9, ""},
      {"jewish.rules", "DAYLODAT23.DAT", 2023, 4, 18, "Yom HaShoah"},
      {"jewish.rules", "DAYLODAT23.DAT", 2024, 5, 6, "Yom HaShoah"},  // 27 Nisan a Sunday
      {"jewish.rules", "DAYLODAT23.DAT", 2022, 5, 4, "Yom HaZikaron"},  // 5 Iyar a Friday
      {"jewish.rules", "DAYLODAT23.DAT", 2022, 5, 5, "Yom HaAtzmaut"},
      {"jewish.rules", "DAYLODAT23.DAT", 2023, 4, 25, "Yom HaZikaron"},  // 5 Iyar a Wednesday
      {"jewish.rules", "DAYLODAT23.DAT", 2023, 4, 26, "Yom HaAtzmaut"},
      {"jewish.rules", "DAYLODAT23.DAT", 2024, 5, 13, "Yom HaZikaron"},  // 5 Iyar a Monday
      {"jewish.rules", "DAYLODAT23.DAT", 2024, 5, 14, "Yom HaAtzmaut"},
      {"jewish.rules", "DAYLODAT28.DAT", 2025, 4, 30, "Yom Hazikarón"},  // 5 Iyar a Saturday
      {"jewish.rules", "DAYLODAT28.DAT", 2025, 5, 1, "Yom Haatzmaut"},
      {"jewish.rules", "DAYLODAT23.DAT", 2046, 4, 21, "Passover"},
      {"jewish.rules", "DAYLODAT23.DAT", 2046, 10, 10, "Yom Kippur"},
  });
}
