#include <gtest/gtest.h>

#include <sstream>

#include "addin/holidays/HolidayFromFile.h"
#include "tools/holidaygen/HolidaySchedule.h"
#include "tools/holidaygen/HolidayTable.h"

using namespace holidaygen;

namespace {

RuleTable parse(const std::string& text) {
  std::istringstream in(text);
  return parseRuleTable(in, "test.rules");
}

// "YYYY-MM-DD name" of every row of a table, for one year.
std::vector<std::string> rowsOf(const RuleTable& table, int year, size_t set = 0) {
  std::vector<std::string> out;
  const auto holidays = holidayTableFor(table, table.outputs.at(set), year, year);
  for (const auto& row : holidays.rows()) {
    const Day d = dayFromSerial(row.date);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", yearOf(d), monthOf(d), dayOf(d));
    out.push_back(std::string(buf) + " " + row.name);
  }
  return out;
}

using Rows = std::vector<std::string>;

}  // namespace

// A weekend holiday's observed day, by the kind of observance: a table of rule tables, each with the
// years that show its edge.
TEST(RuleTables, ObservedDaysForWeekendHolidays) {
  const std::string uk =
      "file UK.DAT names=en calendar=1\n"
      "observed-suffix | en=(substitute day)\n"
      "12-25 observe=next-weekday | ^ | Christmas-Day | en=Christmas Day\n"
      "12-26 observe=next-weekday | ^ | Boxing-Day | en=Boxing Day\n";
  const std::string us =
      "file US.DAT names=en calendar=1\n"
      "observed-suffix | en=(observed)\n"
      "01-01 observe=nearest | ^ | New-Years-Day | en=New Year's Day\n"
      "07-04 observe=nearest | ^ | Independence-Day | en=Independence Day\n";
  const std::string za =
      "file ZA.DAT names=en calendar=1\n"
      "observed-suffix | en=(observed)\n"
      "04-27 observe=sunday | ^ | Freedom-Day | en=Freedom Day\n";
  const std::string nz =
      "file NZ.DAT names=en calendar=1\n"
      "observed-suffix | en=(observed)\n"
      "easter+1 | ^ | Easter-Monday | en=Easter Monday\n"
      "04-25 observe=monday | ^ | Anzac-Day | en=Anzac Day\n";
  const std::string ru =
      "file RU.DAT names=en calendar=1\n"
      "observed-suffix | en=(carried over)\n"
      "03-08 observe=next-weekday observe-from=2002 | ^ | Womens-Day | en=Women's Day\n";
  const struct {
    const char* what;
    const std::string& table;
    int year;
    Rows rows;
  } cases[] = {
      // Substitute days skip weekends and other holidays.
      {"next weekday, both on a weekend", uk, 2021,
       {"2021-12-25 Christmas Day", "2021-12-26 Boxing Day", "2021-12-27 Christmas Day (substitute day)",
        "2021-12-28 Boxing Day (substitute day)"}},
      {"next weekday past a holiday Monday", uk, 2022,
       {"2022-12-25 Christmas Day", "2022-12-26 Boxing Day", "2022-12-27 Christmas Day (substitute day)"}},
      {"next weekday, no weekend", uk, 2024, {"2024-12-25 Christmas Day", "2024-12-26 Boxing Day"}},
      // The nearest weekday can fall in the previous year.
      {"nearest, into the year before", us, 2021,
       {"2021-01-01 New Year's Day", "2021-07-04 Independence Day", "2021-07-05 Independence Day (observed)",
        "2021-12-31 New Year's Day (observed)"}},
      {"nearest, Saturday to Friday", us, 2020,
       {"2020-01-01 New Year's Day", "2020-07-03 Independence Day (observed)", "2020-07-04 Independence Day"}},
      // Sunday-only observance leaves Saturdays.
      {"Sunday only, on a Sunday", za, 2025, {"2025-04-27 Freedom Day", "2025-04-28 Freedom Day (observed)"}},
      {"Sunday only, on a Saturday", za, 2024, {"2024-04-27 Freedom Day"}},
      // The following Monday adds no day when it is a holiday already.
      {"following Monday", nz, 2026,
       {"2026-04-06 Easter Monday", "2026-04-25 Anzac Day", "2026-04-27 Anzac Day (observed)"}},
      {"following Monday that is Easter Monday", nz, 2038, {"2038-04-25 Anzac Day", "2038-04-26 Easter Monday"}},
      {"following Monday from a Sunday", nz, 2027,
       {"2027-03-29 Easter Monday", "2027-04-25 Anzac Day", "2027-04-26 Anzac Day (observed)"}},
      // An observance can begin after the holiday itself.
      {"observed from a year on", ru, 2003, {"2003-03-08 Women's Day", "2003-03-10 Women's Day (carried over)"}},
      {"not observed before that year", ru, 1997, {"1997-03-08 Women's Day"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rowsOf(parse(c.table), c.year), c.rows);
  }
}

TEST(RuleTables, MovedHolidaysAndYearLimits) {
  const auto t = parse(
      "file X.DAT names=es calendar=2\n"
      "01-06 move=next-monday | ^ | Reyes | es=Reyes\n"
      "06-29 move=nearest-monday | ^ | San-Pedro | es=San Pedro\n"
      "04-30 move=sunday-to-monday until=2013 | ^ | Q | es=Q\n"
      "05-05 from=1945 every=5 | ^ | L | es=L\n"
      "1st mon 05 except=2020 | ^ | M | es=M\n"
      "2020-05-08 | ^ | M | es=M (VE)\n");
  EXPECT_EQ(rowsOf(t, 2024), (Rows{"2024-01-08 Reyes", "2024-05-06 M", "2024-07-01 San Pedro"}));
  EXPECT_EQ(rowsOf(t, 2021), (Rows{"2021-01-11 Reyes", "2021-05-03 M", "2021-06-28 San Pedro"}));
  EXPECT_EQ(rowsOf(t, 2006), (Rows{"2006-01-09 Reyes", "2006-05-01 Q", "2006-05-01 M", "2006-07-03 San Pedro"}));
  EXPECT_EQ(rowsOf(t, 2020), (Rows{"2020-01-06 Reyes", "2020-05-05 L", "2020-05-08 M (VE)", "2020-06-29 San Pedro"}));
}

TEST(RuleTables, WeekdayMovesLeaveWeekendsWhereTheyFall) {
  const auto t = parse(
      "file X.DAT names=es calendar=2\n"
      "08-17 move=midweek-to-monday | ^ | A | es=A\n"
      "06-29 move=monday-of-week | ^ | C | es=C\n"
      "10-31 move=midweek-to-friday | ^ | E | es=E\n");
  // 2021: Tue 17 Aug, Tue 29 Jun, Sun 31 Oct. 2023: Thu, Thu, Tue. 2024: Sat, Sat, Thu.
  // 2018: Fri, Fri, Wed.
  EXPECT_EQ(rowsOf(t, 2021), (Rows{"2021-06-28 C", "2021-08-16 A", "2021-10-31 E"}));
  EXPECT_EQ(rowsOf(t, 2023), (Rows{"2023-06-26 C", "2023-08-21 A", "2023-10-27 E"}));
  EXPECT_EQ(rowsOf(t, 2024), (Rows{"2024-06-29 C", "2024-08-17 A", "2024-10-31 E"}));
  EXPECT_EQ(rowsOf(t, 2018), (Rows{"2018-07-02 C", "2018-08-20 A", "2018-11-02 E"}));
}

TEST(RuleTables, ShiftsMoveADayByItsWeekday) {
  const auto t = parse(
      "file X.DAT names=en calendar=1\n"
      "04-20 shift=fri-1,sat-2,mon+1 | - | A | en=A\n"
      "01-02 move=sunday-to-monday shift=mon+2 | - | B | en=B\n");
  // 20 April 2022 a Wednesday (stays), 2023 a Thursday (stays), 2024 a Saturday, 2029 a Friday,
  // 2026 a Monday. 2 January 2022 a Sunday: the move comes first, then the shift of its Monday.
  EXPECT_EQ(rowsOf(t, 2022), (Rows{"2022-01-05 B", "2022-04-20 A"}));
  EXPECT_EQ(rowsOf(t, 2023), (Rows{"2023-01-04 B", "2023-04-20 A"}));
  EXPECT_EQ(rowsOf(t, 2024), (Rows{"2024-01-02 B", "2024-04-18 A"}));
  EXPECT_EQ(rowsOf(t, 2029)[1], "2029-04-19 A");
  EXPECT_EQ(rowsOf(t, 2026)[1], "2026-04-21 A");
}

TEST(RuleTables, OnlyOnKeepsADayJustOnTheNamedWeekdays) {
  const auto t = parse(
      "file X.DAT names=es calendar=2\n"
      "09-17 only-on=mon | ^ | P | es=P\n"
      "09-20 only-on=fri,sat | ^ | Q | es=Q\n"
      "06-29 move=monday-of-week only-on=mon | ^ | C | es=C\n");
  EXPECT_EQ(rowsOf(t, 2018), (Rows{"2018-07-02 C", "2018-09-17 P"}));
  EXPECT_EQ(rowsOf(t, 2019), (Rows{"2019-09-20 Q"}));
  EXPECT_EQ(rowsOf(t, 2025), (Rows{"2025-09-20 Q"}));  // 29 June a Sunday: not moved, so dropped
}

TEST(RuleTables, GroupsAndLanguagesChooseWhatEachFileGets) {
  const auto t = parse(
      "file A.DAT names=en calendar=1 group=catholic\n"
      "file B.DAT names=es calendar=2 group=christian\n"
      "12-25 | - | Christmas | en=Christmas Day | es=Navidad\n"
      "12-08 group=catholic | - | Immaculate | en=Immaculate Conception | es=Inmaculada Concepción\n"
      "easter-2 | ^ | Good-Friday | en=Good Friday | es=Viernes Santo\n");
  EXPECT_EQ(rowsOf(t, 2024, 0), (Rows{"2024-03-29 Good Friday", "2024-12-08 Immaculate Conception", "2024-12-25 Christmas Day"}));
  EXPECT_EQ(rowsOf(t, 2024, 1), (Rows{"2024-03-29 Viernes Santo", "2024-12-25 Navidad"}));
  const auto table = holidayTableFor(t, t.outputs[0], 2024, 2024);
  EXPECT_EQ(table(1).bankHoliday, 1);
  EXPECT_EQ(table(1).link, "2024\\Good-Friday.htm");
  EXPECT_EQ(table(3).bankHoliday, 0);
}

TEST(RuleTables, LunarRulesGiveEveryOccurrence) {
  const auto t = parse(
      "file M.DAT names=en calendar=1\n"
      "islamic shawwal 1 | - | Eid-al-Fitr | en=Eid al-Fitr\n"
      "hebrew av 9 move=saturday-to-sunday | - | Tisha-BAv | en=Tisha B'Av\n");
  // 9 Av 5785 is Sunday 3 August 2025; 9 Av 5784 was Tuesday 13 August 2024.
  EXPECT_EQ(rowsOf(t, 2024), (Rows{"2024-04-10 Eid al-Fitr", "2024-08-13 Tisha B'Av"}));
  // 9 Av 5782 fell on Saturday 6 August 2022 and was kept on the Sunday.
  EXPECT_EQ(rowsOf(t, 2022)[1], "2022-08-07 Tisha B'Av");
}

TEST(RuleTables, FaultsNameTheLine) {
  const auto faultOf = [](const std::string& text) -> std::string {
    try {
      parse(text);
    } catch (const RuleError& e) {
      return e.what();
    }
    return "no fault";
  };
  EXPECT_EQ(faultOf("file A.DAT names=en\n\n13-01 | ^ | X | en=X\n"), "test.rules:3: no such date '13-01'");
  EXPECT_EQ(faultOf("file A.DAT names=en\n01-01 | yes | X | en=X\n"), "test.rules:2: bank flag must be ^ or -, got 'yes'");
  EXPECT_EQ(faultOf("file A.DAT names=en\n3rd xyz 01 | ^ | X | en=X\n"), "test.rules:2: unknown weekday 'xyz'");
  EXPECT_EQ(faultOf("file A.DAT names=en\nhebrew ramadan 1 | ^ | X | en=X\n"), "test.rules:2: unknown hebrew month 'ramadan'");
  EXPECT_EQ(faultOf("file A.DAT names=en\n01-01 move=later | ^ | X | en=X\n"), "test.rules:2: unknown move 'later'");
  EXPECT_EQ(faultOf("file A.DAT names=en\n01-01 shift=fri | ^ | X | en=X\n"),
            "test.rules:2: expected weekday+N or weekday-N, got 'fri'");
  EXPECT_EQ(faultOf("file A.DAT names=en\n01-01 shift=fre-1 | ^ | X | en=X\n"), "test.rules:2: unknown weekday 'fre'");
  EXPECT_EQ(faultOf("file A.DAT names=en\n01-01 shift=fri-x | ^ | X | en=X\n"), "test.rules:2: bad shift '-x'");
  EXPECT_EQ(faultOf("file A.DAT names=de\n01-01 | ^ | X | en=X\n"), "test.rules:2: no 'de' name for A.DAT");
  EXPECT_EQ(faultOf("file A.DAT names=en\n01-01 observe=nearest | ^ | X | en=X\n"),
            "test.rules:2: no observed-suffix for 'en'");
}

TEST(RuleTables, GeneratedFileDecodesBackToTheSameTable) {
  const auto t = parse(
      "file R.DAT names=ru calendar=25 page=Today pattern=Mmmm-YYYY.html\n"
      "01-07 | ^ | Orthodox-Christmas | ru=Рождество Христово\n"
      "orthodox | - | Orthodox-Easter | ru=Пасха\n");
  const auto table = holidayTableFor(t, t.outputs[0], 1980, 2080);
  ASSERT_EQ(table.count(), 202);
  const std::string bytes = dayloom::encodeHolidayFile(headerFor(t.outputs[0]), table);
  EXPECT_EQ(bytes.find("Пасха"), std::string::npos);  // scrambled, not plain
  std::vector<std::string> problems;
  const auto file = dayloom::parseHolidayFile(dayloom::descrambleHolidayText(bytes),
                                              [&](int, const std::string& p) { problems.push_back(p); });
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(file.header, (dayloom::HolidayFileHeader{25, "Today", "Mmmm-YYYY.html"}));
  EXPECT_EQ(file.holidays, table);
}
