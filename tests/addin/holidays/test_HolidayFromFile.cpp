// Holiday data files: scrambling, the file format and the reader's cache and failure results.
#include "addin/holidays/HolidayFromFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addin/holidays/Holiday.h"
#include "addin/shared/Globals_ModuleState.h"
#include "platform/vb/Codepage.h"
#include "platform/vb/Error.h"
#include "tests/addin/holidays/HolidayTestSupport.h"

using namespace dayloom;

namespace {

// Checks holiday data files from the character scrambling up to the cached reader. Rows and a
// header are encoded to scrambled text; descrambling and then parsing must give them back, with
// problems reported through a callback as a step number and a text. The reader tests write such
// files, load them through HolidayFromFile and look at the rows, the header values stored as
// settings and the log. The cache is shared by all reader objects, so a second read of a name sees
// the first result until a release.
HolidayArray sampleHolidays() {
  return HolidayArray({{45292, "Año Nuevo", 1, "2024\\Ano-Nuevo.htm"},
                       {45306, "Día de Reyes Magos", 0, "2024/Reyes.htm"},
                       {45306, "Ночь", 1, ""},
                       {45400, "יום העצמאות · عيد", 0, "x"}});
}

using Problems = std::vector<std::pair<int, std::string>>;

// Takes text that is already descrambled. Reports are appended in the order they arrive, so a test
// can check both their number and their steps.
HolidayFile parse(const std::string& plain, Problems& problems) {
  return parseHolidayFile(plain, [&](int step, const std::string& text) { problems.emplace_back(step, text); });
}

}  // namespace

TEST(HolidayScrambling, ChangesOnlyTheLowByteOfEachUnit) {
  // The stored form is what the decoding rule undoes: low byte (p XOR key) + 1, high byte kept.
  const std::u16string plain = u"Aé\u0430\u05D0\n";
  // The comparison needs UTF-16 units because the UTF-8 length may change: a one-byte letter whose
  // stored low byte is 0x80 or more takes two bytes. The number of units must stay the same.
  const std::u16string stored = vb::toUtf16(scrambleHolidayText(vb::toUtf8(plain)));
  ASSERT_EQ(stored.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(stored[i] & 0xFF00, plain[i] & 0xFF00);
    // The final mask wraps 0xFF + 1 to 0. None of the characters chosen here reaches that case,
    // which the encoder refuses.
    EXPECT_EQ(stored[i] & 0xFF, (((plain[i] & 0xFF) ^ kHolidayScrambleKey) + 1) & 0xFF);
    EXPECT_NE(stored[i], plain[i]);
  }
  EXPECT_EQ(descrambleHolidayText(vb::toUtf8(stored)), vb::toUtf8(plain));
}

// Whole names in every plane: the basic plane's characters take one pass, a text with one from
// another plane goes unit by unit, and both give back what was stored.
TEST(HolidayScrambling, NamesInAnyPlaneComeBackAsStored) {
  // The tree emoji is a surrogate pair. Its high bytes are kept, so each half stays in its own
  // surrogate range and the scrambled pair can still be written as UTF-8. The last text holds a
  // genuine U+FFFD, which must come back like any other character.
  for (const char* plain : {"New Year's Day\nDía de la Madre\nЁлка חנוכה", "Tu BiShvat 🌳 and € 5", "\uFFFD\uE000 private use"}) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(descrambleHolidayText(scrambleHolidayText(plain)), plain);
  }
}

// A damaged two-byte sequence reads as U+FFFD, whose low byte decodes like any other (U+FF7C).
TEST(HolidayScrambling, DamagedSequencesDecodeAsReplacementCharacters) {
  // Decoding subtracts 1 and then applies the key: 0xFD becomes 0xFC and then 0x7C, which gives
  // U+FF7C. In the same way "A", 0x41, becomes 0x40 and then 0xC0, and U+00E1 becomes 0xE0 and
  // then 0x60, the backtick. The second literal is split in two because the hex escape would
  // otherwise take the A as another digit.
  const struct {
    const char* scrambled;
    const char* plain;
  } cases[] = {
      {"\xC3", "\uFF7C"},                    // cut off at the end
      {"\xC2" "A", "\uFF7C\u00C0"},          // no continuation byte; "A" decodes on its own
      {"\xC3\xC3\xA1", "\uFF7C`"},           // the second lead starts a whole character (U+00E1)
  };
  for (const auto& c : cases) EXPECT_EQ(descrambleHolidayText(c.scrambled), c.plain) << c.scrambled;
}

// Low byte 1 is the smallest the encoder can store: less 1 it is 0, and 0 XOR the key is the key
// itself. The high byte 0x04 passes through.
TEST(HolidayScrambling, DecodesLowByteOneToTheKeyByte) {
  const std::u16string decoded = vb::toUtf16(descrambleHolidayText(vb::toUtf8(std::u16string(1, u'\u0401'))));
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0], 0x0400 | kHolidayScrambleKey);
}

// The low byte is the key's complement, so XOR with the key gives 0xFF, and adding 1 overflows the
// byte to 0.
TEST(HolidayScrambling, RefusesACharacterThatWouldBeStoredAsLowByteZero) {
  const char16_t unstorable = static_cast<char16_t>(0x0100 | (kHolidayScrambleKey ^ 0xFF));
  EXPECT_THROW(scrambleHolidayText(vb::toUtf8(std::u16string(1, unstorable))), vb::Error);
}

// The sample has two rows dated 45306, so this also shows that rows of one date are neither merged
// nor reordered.
TEST(HolidayFileFormat, EncodedFileParsesBackToTheSameHeaderAndRows) {
  const HolidayFileHeader header{2, "Calendario-con-Hoy", "Mmmm-Calendario/Mmmm-YYYY.html"};
  const std::string file = encodeHolidayFile(header, sampleHolidays());
  Problems problems;
  const HolidayFile back = parse(descrambleHolidayText(file), problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(back.header, header);
  EXPECT_EQ(back.holidays, sampleHolidays());
}

// Three header lines come first, then four lines for each row: date, name, bank flag, link. The
// backslash in the link is stored as it is, without escaping.
TEST(HolidayFileFormat, PlainTextIsTheLineLayoutWithoutAFinalBreak) {
  const std::string file = encodeHolidayFile({1, "Today", "Mmmm-YYYY"}, HolidayArray({{45292, "New Year", 1, "a\\b"}}));
  EXPECT_EQ(descrambleHolidayText(file), "1\nToday\nMmmm-YYYY\n45292\nNew Year\n^\na\\b");
}

// Fields are found by counting lines, so a break inside a name would shift every field after it.
// Dates may repeat but not fall: 2 followed by 1 is refused, while the sample's equal dates pass.
TEST(HolidayFileFormat, EncoderRefusesWhatTheReaderWouldMisread) {
  const HolidayFileHeader header{1, "p", "q"};
  EXPECT_THROW(encodeHolidayFile(header, HolidayArray({{2, "a", 0, ""}, {1, "b", 0, ""}})), vb::Error);  // order
  EXPECT_THROW(encodeHolidayFile(header, HolidayArray({{1, "two\nlines", 0, ""}})), vb::Error);
  EXPECT_THROW(encodeHolidayFile(header, HolidayArray({{1, "", 0, ""}})), vb::Error);
  EXPECT_THROW(encodeHolidayFile({1, "p\r", "q"}, HolidayArray()), vb::Error);
}

TEST(HolidayFileFormat, BankFlagIsSetOnlyByACaret) {
  Problems problems;
  // The flag line must be exactly one caret. The third row has a space before it and the fourth
  // has an empty line, and both count as no bank holiday.
  const HolidayFile f = parse("1\np\nq\n1\na\n^\nl\n2\nb\n-\nl\n3\nc\n ^\nl\n4\nd\n\nl", problems);
  ASSERT_EQ(f.holidays.count(), 4);
  EXPECT_EQ(f.holidays(1).bankHoliday, 1);
  for (long r = 2; r <= 4; ++r) EXPECT_EQ(f.holidays(r).bankHoliday, 0) << r;
}

TEST(HolidayFileFormat, DamagedTextGivesNoHolidaysAndAProblem) {
  const std::string good = "1\np\nq\n45292\nNew Year\n^\nlink\n45300\nOther\n-\nlink2";
  struct Case {
    const char* what;
    std::string plain;
  };
  // The third case ends right after "Other", so the second record lacks its flag and link. The
  // first record is complete but is dropped as well: a damaged file gives no partial table.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"header only, no language", "\np\nq"},
      {"cut inside a record", good.substr(0, good.find("Other") + 5)},
      {"cut inside the header", "1\np"},
  };
  for (const Case& c : cases) {
    Problems problems;
    const HolidayFile f = parse(c.plain, problems);
    EXPECT_TRUE(f.holidays.empty()) << c.what;
    // The header goes back to its defaults even where its three lines were intact, as in the file
    // cut inside a record.
    EXPECT_EQ(f.header, HolidayFileHeader{}) << c.what;
    EXPECT_FALSE(problems.empty()) << c.what;
  }
}

namespace {

class HolidayFileReader : public dayloom::test::HolidayPrefixTest {};

}  // namespace

TEST_F(HolidayFileReader, ReadsAFileOnceAndServesLaterRequestsInAnyCaseFromTheCache) {
  writeHolidays("DAYLODAT05.DAT", sampleHolidays(), 2);
  HolidayFromFile reader;
  EXPECT_EQ(reader.GetDataFileHolidays("DAYLODAT05.DAT"), sampleHolidays());
  EXPECT_EQ(setting("calendarHolidayLanguage"), "2");

  writeHolidays("DAYLODAT05.DAT", HolidayArray({{1, "changed", 0, ""}}), 3);  // must not be seen
  writeHolidays("DAYLODAT07.DAT", HolidayArray({{1, "Peru", 0, ""}}), 1);
  // Reading another file replaces the stored header settings, so the hit on the first file below
  // can show that it puts its own values back.
  EXPECT_EQ(HolidayFromFile().GetDataFileHolidays("DAYLODAT07.DAT").count(), 1);
  EXPECT_EQ(setting("CalendarCurrentMonthPage"), "Today-DAYLODAT07.DAT");

  // A hit returns the first read and stores that file's header again.
  EXPECT_EQ(reader.GetDataFileHolidays("daylodat05.dat"), sampleHolidays());
  EXPECT_EQ(setting("calendarHolidayLanguage"), "2");
  EXPECT_EQ(setting("CalendarCurrentMonthPage"), "Today-DAYLODAT05.DAT");
  EXPECT_EQ(setting("CalendarURL_Pattern"), "Mmmm-YYYY-DAYLODAT05.DAT");
  EXPECT_NE(log().find("GetHolFileArrayGenericA daylodat05.dat"), std::string::npos);

  // The picker's release routine reaches the cache through the hook the holiday service registers.
  registerHolidayService();
  // The release works only because the service was registered on the line before. After it, the
  // reader goes back to the disk and finds the rewritten file.
  ReleaseSharedForms();
  EXPECT_EQ(reader.GetDataFileHolidays("DAYLODAT05.DAT").rows().at(0).name, "changed");
}

TEST_F(HolidayFileReader, BadFilesGiveNoHolidaysTheEmptyHeaderAndALogLine) {
  const std::string good = encodeHolidayFile({1, "p", "q"}, sampleHolidays());
  // The reader descrambles once, which leaves this text still scrambled, so it cannot be parsed as
  // a header and rows.
  const std::string otherKey = scrambleHolidayText(good);  // scrambled twice: not what the key undoes
  struct Case {
    const char* name;
    std::optional<std::string> bytes;
  };
  // No file is written for nullopt. Cutting 12 bytes removes the last link and flag and reaches
  // into the name, so the last record is incomplete. The binary case passes its length of 11
  // because it starts with a NUL, where a plain literal would end and give an empty string.
  const std::vector<Case> cases = {{"MISSING.DAT", std::nullopt},
                                   {"EMPTY.DAT", ""},
                                   {"TRUNC.DAT", good.substr(0, good.size() - 12)},
                                   {"OTHERKEY.DAT", otherKey},
                                   {"BINARY.DAT", std::string("\x00\xff\xfe\x01garbage", 11)}};
  for (const Case& c : cases) {
    if (c.bytes) writeDataFile(c.name, *c.bytes);
    set(kSettingsApp.data(), "calendarHolidayLanguage", "9");
    EXPECT_TRUE(HolidayFromFile().GetDataFileHolidays(c.name).empty()) << c.name;
    // The setting was 9 just before the read, so 0 shows that a failed read stores the empty
    // header instead of leaving the previous file's values.
    EXPECT_EQ(setting("calendarHolidayLanguage"), "0") << c.name;
    EXPECT_EQ(setting("CalendarURL_Pattern"), "") << c.name;
    EXPECT_NE(log().find(std::string("GetHolFileArrayGeneric error for file 29  ") + c.name), std::string::npos)
        << c.name;
  }
  // The failure is cached too: a file that appears later is not read until the cache is released.
  writeDataFile("MISSING.DAT", good);
  // The file exists and is valid by now, and the reader object is new, so the empty table can only
  // come from the shared cache.
  EXPECT_TRUE(HolidayFromFile().GetDataFileHolidays("MISSING.DAT").empty());
  ReleaseHolidayFileCache();
  EXPECT_EQ(HolidayFromFile().GetDataFileHolidays("MISSING.DAT"), sampleHolidays());
}

TEST_F(HolidayFileReader, OneLineBreakAfterTheLastRecordKeepsTheRecords) {
  // The final break leaves an empty piece after the link "m", which looks like the start of a
  // third record. That record must be dropped without losing the two complete ones, unlike a cut
  // inside a record.
  writeDataFile("TRAIL.DAT", scrambleHolidayText("1\np\nq\n45292\nA\n^\nl\n45293\nB\n-\nm\n"));
  const HolidayArray table = HolidayFromFile().GetDataFileHolidays("TRAIL.DAT");
  ASSERT_EQ(table.count(), 2);
  EXPECT_EQ(table(2), (HolidayRow{45293, "B", 0, "m"}));
  // The record the break seems to start reports its four fields.
  const std::string report = "GetHolFileArrayGeneric error for file 50  TRAIL.DAT : line break after the last record";
  std::size_t reports = 0;
  for (std::size_t at = log().find(report); at != std::string::npos; at = log().find(report, at + 1)) ++reports;
  EXPECT_EQ(reports, 4u) << log();
}

TEST(HolidayFileFormat, ADateThatIsNoNumberStaysEmpty) {
  Problems problems;
  // 4529x starts with digits but is not taken as 4529. Its row stays in place with the date marked
  // empty, and the next row is read normally.
  const HolidayFile f = parse("1\np\nq\n4529x\nOdd\n^\nl\n45300\nNext\n-\nm", problems);
  ASSERT_EQ(f.holidays.count(), 2);
  EXPECT_TRUE(f.holidays(1).dateEmpty);
  EXPECT_EQ(f.holidays(1).name, "Odd");
  ASSERT_EQ(problems.size(), 1u);
  // The variant table carries the missing date as Empty, not as 0, which is how fromVariant can
  // restore the mark.
  EXPECT_EQ(problems[0].first, 50);
  const vb::Variant table = f.holidays.toVariant();
  EXPECT_TRUE(table.array()(1, 1).isEmpty());
  EXPECT_EQ(table.array()(2, 1), vb::Variant(45300));
  EXPECT_EQ(HolidayArray::fromVariant(table), f.holidays);
}

TEST_F(HolidayFileReader, EveryTableGetterReadsTheFileOfItsPosition) {
  ASSERT_EQ(std::size(kHolidayTableGetters), 59u);
  struct Case {
    HolidayArray (HolidayFromFile::*get)();
    const char* file;
  };
  for (const Case& c : {Case{&HolidayFromFile::GetUSA, "DAYLODAT.DAT"}, Case{&HolidayFromFile::GetSpain, "DAYLODAT03.DAT"},
                        Case{&HolidayFromFile::GetFranceEnglish, "DAYLODAT21.DAT"},
                        Case{&HolidayFromFile::GetRussian_Eng, "DAYLODAT58.DAT"}}) {
    // The getter's member pointer is looked up for its file name, and the getter is then called,
    // so the table and the method are checked against the same file.
    EXPECT_EQ(dataFileOfGetter(c.get), c.file);
    // The file's own name serves as the holiday name, so a getter that opened another of these
    // files would return different rows.
    const HolidayArray rows({{45292, c.file, 1, ""}});
    writeHolidays(c.file, rows);
    HolidayFromFile reader;
    EXPECT_EQ((reader.*c.get)(), rows) << c.file;
  }
}

TEST_F(HolidayFileReader, ATraceThatCannotReadTheHeaderBackCostsNoTable) {
  // In developer mode the reader reads the stored header back for its trace; an empty page name
  // sends the getters to the default file, which cannot be read without a holiday component.
  win::ScopedEnv developer("isTovRunning", "1");
  SetHolidayServiceFactory(nullptr);
  // The destructor puts the factory back on every way out of the test, exceptions included.
  // Without it, later tests in the same process would run with no holiday component.
  struct RestoreFactory {
    ~RestoreFactory() { SetHolidayServiceFactory([] { return std::make_unique<Holiday>(); }); }
  } restore;
  // The empty second field is the page name that makes the header read-back fail; the rows
  // themselves are valid.
  writeDataFile("NOPAGE.DAT", encodeHolidayFile({1, "", "Mmmm"}, sampleHolidays()));
  EXPECT_EQ(HolidayFromFile().GetDataFileHolidays("NOPAGE.DAT"), sampleHolidays());
  EXPECT_EQ(HolidayFromFile().GetDataFileHolidays("NOPAGE.DAT"), sampleHolidays());  // from the cache
  // The two reads leave failure reports under two different steps, 80 and 10, yet both returned
  // the full table.
  EXPECT_NE(log().find("GetHolFileArrayGeneric error for file 80  NOPAGE.DAT"), std::string::npos) << log();
  EXPECT_NE(log().find("GetHolFileArrayGeneric error for file 10  NOPAGE.DAT"), std::string::npos) << log();
}
