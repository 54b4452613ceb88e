// The Holiday class: the caller key, merging, isHoliday, the country lists and the notes.
#include "addin/holidays/Holiday.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "addin/holidays/CountryList.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"
#include "tests/addin/holidays/HolidayTestSupport.h"

using namespace dayloom;

namespace {

class HolidayTest : public dayloom::test::HolidayPrefixTest {};

const HolidayArray kUsa({{45292, "New Year", 1, "2024\\New-Year.htm"}, {45300, "Founders Day", 1, "f"}});

const HolidayArray kChristian({{45300, "Epiphany", 0, "e"}, {45310, "Candlemas", 0, "c"}});

}  // namespace

TEST_F(HolidayTest, OnlyCallersWithTheKeyGetATable) {
  writeHolidays("DAYLODAT05.DAT", kUsa);
  Holiday h;
  std::string wrong = "XDAYLODAT05.DAT";
  EXPECT_TRUE(h.holidays(wrong).empty());
  EXPECT_EQ(wrong, "XDAYLODAT05.DAT");
  EXPECT_EQ(log().find("DAYLODAT05"), std::string::npos);  // refused without a word

  std::string right = std::string(DefaultHolidayCallerKey) + "daylodat05.dat";
  EXPECT_EQ(h.holidays(right), kUsa);
  EXPECT_EQ(right, "DAYLODAT05.DAT");

  set("Dayloom", "HolidayCallerKey", "q");  // the key is a setting
  std::string old = std::string(DefaultHolidayCallerKey) + "DAYLODAT05.DAT";
  std::string moved = "QDAYLODAT05.DAT";
  EXPECT_TRUE(h.holidays(old).empty());
  EXPECT_EQ(h.holidays(moved), kUsa);
}

TEST_F(HolidayTest, NamesMapToTheirSetsDataFile) {
  writeHolidays("DAYLODAT03.DAT", kUsa);
  writeHolidays("DAYLODAT21.DAT", kChristian);
  writeHolidays("DAYLODAT20.DAT", kUsa);
  Holiday h;
  std::string spain = "DSpain";
  EXPECT_EQ(h.holidays(spain), kUsa);
  std::string france = "Dfrance";
  EXPECT_EQ(h.holidays(france), kChristian);  // English interface: the English set
  set("FormCalOptions", "LanguageIsAuto", "False");
  set("FormCalOptions", "LanguageValue", "2");
  france = "Dfrance";
  EXPECT_EQ(h.holidays(france), kUsa);
  std::string unknown = "DAtlantis";
  EXPECT_TRUE(h.holidays(unknown).empty());
  EXPECT_NE(log().find("**ERROR** Holidays not listed for ATLANTIS"), std::string::npos);
}

TEST(HolidayMerge, JoinsNamesOfOneDateUnlessTheyStartAlike) {
  const HolidayArray a({{10, "Founders Day", 0, "a"}, {20, "Harvest", 0, "h"}, {30, "One", 0, ""}});
  const HolidayArray b({{10, "Founders Day Eve", 1, "b"}, {20, "Lantern Night", 1, "l"}, {30, "Two", 0, ""},
                        {30, "Three", 0, ""}, {5, "Early", 0, ""}});
  const HolidayArray m = Holiday::mergeHolidays(a, b);
  ASSERT_EQ(m.count(), 4);
  EXPECT_EQ(m(1).date, 5);
  EXPECT_EQ(m(2).date, 10);
  EXPECT_TRUE(m(2).name.starts_with("Founders Day")) << m(2).name;
  EXPECT_EQ(m(2).name.find('/'), std::string::npos);
  EXPECT_TRUE(m(3).name == "Harvest/Lantern Night" || m(3).name == "Lantern Night/Harvest") << m(3).name;
  EXPECT_EQ(m(3).bankHoliday, 1);
  EXPECT_EQ(std::multiset<char>(m(4).name.begin(), m(4).name.end()).count('/'), 2u) << m(4).name;

  Holiday h;
  const vb::Variant table = a.toVariant();
  EXPECT_EQ(h.mergeHolidays(table, vb::Variant()), table);
  EXPECT_EQ(h.mergeHolidays(vb::Variant(), table), table);
}

TEST_F(HolidayTest, IsHolidayWithNothingStoredUsesThePickersChoiceWithoutErrors) {
  writeHolidays("DAYLODAT.DAT", kUsa);
  writeHolidays("DAYLODAT25.DAT", kChristian);
  Holiday h;
  std::string name, link;
  bool bank = false;
  EXPECT_TRUE(h.isHoliday(45300 - 0.25, name, link, bank));  // 18:00 the day before rounds to the day
  EXPECT_EQ(name, "Founders Day");
  EXPECT_TRUE(bank);
  EXPECT_FALSE(h.isHoliday(45310, name, link, bank));  // the religion is off by default
  EXPECT_EQ(log().find("ERR"), std::string::npos) << log();

  set("FormCalOptions", "CheckShowHolidaysR", "1");
  EXPECT_TRUE(h.isHoliday(45310, name, link, bank));
  EXPECT_EQ(name, "Candlemas");
  EXPECT_FALSE(bank);
  EXPECT_TRUE(h.isHoliday(45300, name, link, bank));  // the country wins on a shared date
  EXPECT_EQ(name, "Founders Day");
}

TEST_F(HolidayTest, CountryChoicesSurviveAStoreAndRestoreByName) {
  for (int language : {1, 2, 3, 4}) {
    const auto names = countryNames(language);
    const auto files = countryDataFiles(language);
    ASSERT_EQ(names.size(), files.size());
    EXPECT_EQ(names.size() - 1, (language == 2 || language == 3) ? 51u : 48u);
    for (std::size_t i = 1; i < names.size(); ++i) {
      ASSERT_FALSE(names[i].empty()) << language << " " << i;
      EXPECT_EQ(dataFileForCountryName(names[i], language), files[i]) << names[i];  // unique names
    }
  }
  EXPECT_NE(countryNameForDataFile("DAYLODAT54.DAT", 2), countryNameForDataFile("DAYLODAT55.DAT", 2));
  set("FormCalOptions", "LanguageIsAuto", "False");
  set("FormCalOptions", "LanguageValue", "3");
  Holiday h;
  std::string none, dat = "DAT";
  const vb::Variant names = h.CountryList(none), files = h.CountryList(dat);
  EXPECT_EQ(names.array()(1).stringValue(), "África do Sul");
  EXPECT_EQ(names.array()(51).stringValue(), "Venezuela");
  EXPECT_EQ(files.array()(1).stringValue(), "DAYLODAT14.DAT");
  EXPECT_EQ(h.ReligionList().array()(1).stringValue(), "Cristiano & Católico");
}

TEST_F(HolidayTest, NotesOfTheRangeAndTheBatchCache) {
  writeHostFile(UserNotesFile(), "20240301\tfirst\r\n2024031\r\n20240331\r\n20240401\tlate\r\n20240315\tA\tB\r\n");
  Holiday h;
  bool batch = false;
  const vb::Variant march = h.GetUserNotes(vb::DateSerial(2024, 3, 1), vb::DateSerial(2024, 3, 31), batch);
  ASSERT_TRUE(march.isArray());
  const vb::Array& t = march.array();
  ASSERT_EQ(t.UBound(1), 3);
  EXPECT_EQ(t(1, 2).stringValue(), "first");
  EXPECT_EQ(t(2, 2).stringValue(), "20240331");
  EXPECT_EQ(t(3, 2).stringValue(), "A\tB");
  EXPECT_EQ(t(1, 4), vb::Variant(25));
  EXPECT_EQ(t(1, 9).stringValue(), "Dayloom Notes");

  batch = true;
  const vb::Variant year = h.GetUserNotes(0, 0, batch, vb::Variant::date(vb::DateSerial(2024, 1, 1)),
                                          vb::Variant::date(vb::DateSerial(2024, 12, 31)));
  ASSERT_EQ(year.array().UBound(1), 4);
  writeHostFile(UserNotesFile(), "");
  const vb::Variant again = h.GetUserNotes(vb::DateSerial(2024, 2, 1), vb::DateSerial(2024, 2, 29), batch);
  EXPECT_EQ(again, year);  // served from the batch read, not the file
  EXPECT_TRUE(Holiday().GetUserNotes(0, 100000, batch).isEmpty());
}
