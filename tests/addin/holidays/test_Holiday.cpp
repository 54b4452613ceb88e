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

  const std::string request = std::string(DefaultHolidayCallerKey) + "daylodat05.dat";
  std::string right = request;
  EXPECT_EQ(h.holidays(right), kUsa);
  EXPECT_EQ(right, request);  // the typed form leaves the caller's text alone
  EXPECT_EQ(h.getHolidays(right), kUsa.toVariant());
  EXPECT_EQ(right, "DAYLODAT05.DAT");  // the interface's form hands back the name it served
  EXPECT_EQ(h.getHolidays(wrong), vb::Variant());
  EXPECT_EQ(wrong, "XDAYLODAT05.DAT");

  set("Dayloom", "HolidayCallerKey", "q");  // the key is a setting
  std::string old = std::string(DefaultHolidayCallerKey) + "DAYLODAT05.DAT";
  std::string moved = "QDAYLODAT05.DAT";
  EXPECT_TRUE(h.holidays(old).empty());
  EXPECT_EQ(h.holidays(moved), kUsa);
  // The shared form serves the same table to every request without copying it.
  const auto shared = h.sharedHolidays(moved);
  EXPECT_EQ(*shared, kUsa);
  EXPECT_EQ(h.sharedHolidays("qdaylodat05.dat"), shared);
  EXPECT_TRUE(h.sharedHolidays(old)->empty());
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

TEST(HolidayMerge, RowsOfOneDateLeadInTheOrderOfTheSortOverOneBasedRows) {
  // The pivot of each step is the middle of the 1-based rows: it decides which row of a shared
  // date leads the joined name and keeps its link.
  const HolidayArray a({{1, "A1", 0, "a1"}, {2, "A2", 0, "a2"}, {4, "A4", 0, "a4"}, {5, "A5", 0, "a5"}});
  const HolidayArray b({{1, "B1", 0, "b1"}, {2, "B2", 1, "b2"}, {3, "B3", 0, "b3"}, {6, "B6", 0, "b6"}});
  const HolidayArray m = Holiday::mergeHolidays(a, b);
  const std::vector<HolidayRow> expected = {{1, "B1/A1", 0, "b1"}, {2, "B2/A2", 1, "b2"}, {3, "B3", 0, "b3"},
                                            {4, "A4", 0, "a4"},    {5, "A5", 0, "a5"},    {6, "B6", 0, "b6"}};
  EXPECT_EQ(m.rows(), expected);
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

TEST_F(HolidayTest, IsHolidayEndsWhenTheCountryTableCannotBeLoaded) {
  writeHolidays("DAYLODAT25.DAT", kChristian);
  set("FormCalOptions", "ComboHolidayDat", "DAYLODAT05.DAT");  // chosen, but not there
  set("FormCalOptions", "CheckShowHolidaysR", "1");
  Holiday h;
  std::string name = "before", link = "before";
  bool bank = true;
  EXPECT_FALSE(h.isHoliday(45310, name, link, bank));  // the religion's Candlemas does not answer
  EXPECT_EQ(name, "before");
  EXPECT_EQ(link, "before");
  EXPECT_TRUE(bank);
  EXPECT_NE(log().find("DAYLODAT05.DAT\tisHoliday"), std::string::npos) << log();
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

TEST_F(HolidayTest, NotesWrittenByARemovalThenAnAppendAllReadBack) {
  // A removal joins the kept lines with CR alone and ends the file with CR LF; an append adds a
  // line ending with CR LF. A hand-edited line may end with LF alone.
  writeHostFile(UserNotesFile(), "20240301\tfirst\r20240302\tsecond\r\n20240303\tthird\r\n20240304\tfourth\n");
  Holiday h;
  bool batch = false;
  // A lower limit with a time of day still takes the notes of its day.
  const vb::Variant notes = h.GetUserNotes(vb::DateSerial(2024, 3, 1) + 0.5, vb::DateSerial(2024, 3, 31), batch);
  ASSERT_TRUE(notes.isArray());
  const vb::Array& t = notes.array();
  ASSERT_EQ(t.UBound(1), 4);
  const char* texts[] = {"first", "second", "third", "fourth"};
  for (long r = 1; r <= 4; ++r) {
    EXPECT_EQ(t(r, 1), vb::Variant::date(vb::DateSerial(2024, 3, static_cast<int>(r)))) << r;
    EXPECT_EQ(t(r, 2).stringValue(), texts[r - 1]) << r;
  }
}

TEST_F(HolidayTest, NoteRowsFillOnlyTheNoteColumns) {
  writeHostFile(UserNotesFile(), "20240315\tDentist\r\n");
  bool batch = false;
  const vb::Variant notes = Holiday().GetUserNotes(vb::DateSerial(2024, 3, 1), vb::DateSerial(2024, 3, 31), batch);
  ASSERT_TRUE(notes.isArray());
  const vb::Array& t = notes.array();
  ASSERT_EQ(t.UBound(2), 13);
  EXPECT_EQ(t(1, 4), vb::Variant(25));
  EXPECT_EQ(t(1, 5).numberValue(), 1);
  EXPECT_TRUE(t(1, 7).isString());
  EXPECT_EQ(t(1, 7).stringValue(), "");
  EXPECT_EQ(t(1, 9).stringValue(), "Dayloom Notes");
  for (int column : {3, 6, 8, 10, 11, 12, 13}) EXPECT_TRUE(t(1, column).isEmpty()) << column;
}
