#pragma once
// The holiday data files: reading them into holiday tables through a process-wide cache, and
// making them (the data generator writes its files with encodeHolidayFile).
//
// A data file is UTF-8 text whose characters are scrambled one by one: only the low byte of each
// UTF-16 unit changes, so the file stays valid UTF-8. Plain, it is LF-separated lines: the calendar
// language number, the current-month page name, the monthly page-name pattern ("Mmmm", "YYYY"),
// then four lines per holiday (date serial, name, "^" for a bank holiday or "-", link), by
// ascending date, with no line break after the last.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "addin/holidays/HolidayArray.h"

namespace dayloom {

// The low byte of the scrambling key, shared by the reader and the tool that makes the files.
inline constexpr unsigned kHolidayScrambleKey = 0x80;

// Decoding: a unit's low byte c becomes (c - 1) XOR key. A unit whose low byte is 0 cannot be
// decoded: it is reported (location "EncDec") and it and the rest are returned unchanged.
std::string descrambleHolidayText(std::string_view scrambled);
// Encoding: a unit's low byte p becomes (p XOR key) + 1. Raises Invalid procedure call (5) for a
// character that would be stored with low byte 0 (one whose low byte is key XOR 0xFF).
std::string scrambleHolidayText(std::string_view plain);

// The three header lines of a data file.
struct HolidayFileHeader {
  std::int32_t language = 0;     // calendar language of the month names in page links
  std::string currentMonthPage;  // page name of the current month's holiday calendar
  std::string urlPattern;        // page-name pattern of other months
  friend bool operator==(const HolidayFileHeader&, const HolidayFileHeader&) = default;
};

// The complete contents of a data file (scrambled UTF-8) for a header and its holidays. Raises
// Invalid procedure call (5) when a text field holds a line break or a character the scrambling
// cannot store, when a name is empty, or when the dates are not in ascending order.
std::string encodeHolidayFile(const HolidayFileHeader& header, const HolidayArray& holidays);

struct HolidayFile {
  HolidayFileHeader header;
  HolidayArray holidays;
};
// Parses descrambled file text. Every problem goes to `problem` (a step number, as the reader's
// reports use them, and a description). A text without a numeric language line (missing, empty or
// scrambled with another key) or one that stops inside a record (truncated) gives the header
// {0, "", ""} and no holidays. One line break after the last record is tolerated, with a problem
// for each of the four fields of the record it seems to start. A date that is not a number is
// reported and left empty.
HolidayFile parseHolidayFile(std::string_view plainText,
                             const std::function<void(int step, const std::string&)>& problem);

// The table getters, one per data file: X(getter, position), where the getter at position n reads
// HolidayFromFile::dataFileName(n). Every other list of getters is made from this one.
#define DAYLOOM_HOLIDAY_TABLE_GETTERS(X) \
  X(GetUSA, 0) X(GetBrasil, 1) X(GetMexico, 2) X(GetSpain, 3) X(GetArgentina, 4) X(GetColombia, 5) \
  X(GetVenezuela, 6) X(GetPeru, 7) X(GetChile, 8) X(GetBolivia, 9) X(GetLatinAmericaEsp, 10) \
  X(GetEuropeanUnion, 11) X(GetCanada, 12) X(GetAustralia, 13) X(GetSouthAfrica, 14) X(GetGreatBritain, 15) \
  X(GetNewZealand, 16) X(GetUSA_Ptg, 17) X(GetUSA_Esp, 18) X(GetLatinAmericaPtg, 19) X(GetFrance, 20) \
  X(GetFranceEnglish, 21) X(GetChristianChatholic, 22) X(GetJewish, 23) X(GetMuslim, 24) X(GetChristian, 25) \
  X(GetChristianChatholic_esp, 26) X(GetChristian_esp, 27) X(GetJewish_esp, 28) X(GetMuslim_esp, 29) \
  X(GetFinland, 30) X(GetSweden, 31) X(GetGermany, 32) X(GetNorway, 33) X(GetDenmark, 34) X(GetEstonia, 35) \
  X(GetNetherlands, 36) X(GetFinland_Eng, 37) X(GetSweden_Eng, 38) X(GetGermany_Eng, 39) X(GetNorway_Eng, 40) \
  X(GetDenmark_Eng, 41) X(GetEstonia_Eng, 42) X(GetNetherlands_Eng, 43) X(GetUruguay, 44) X(GetItaly_Eng, 45) \
  X(GetAustria, 46) X(GetItaly, 47) X(GetSwitzerland_Ger, 48) X(GetSwitzerland_Fre, 49) X(GetEcuador, 50) \
  X(GetParaguay, 51) X(GetAustria_Eng, 52) X(GetRussian, 53) X(GetBelgium_Dutch, 54) X(GetBelgium_French, 55) \
  X(GetSwitzerland, 56) X(GetBelgium_Eng, 57) X(GetRussian_Eng, 58)

// Reads data files from "<program folder>\data" through the process-wide cache. Holds no state of
// its own; every object shares the cache.
class HolidayFromFile {
 public:
#define DAYLOOM_TABLE_GETTER(getter, position) \
  HolidayArray getter() { return GetDataFileHolidays(dataFileName(position)); }
  DAYLOOM_HOLIDAY_TABLE_GETTERS(DAYLOOM_TABLE_GETTER)
#undef DAYLOOM_TABLE_GETTER

  // The table of any data file by name ("DAYLODAT05.DAT"); no rows when the file gave none.
  HolidayArray GetDataFileHolidays(const std::string& fileName);
  // The same table without a copy.
  std::shared_ptr<const HolidayArray> sharedTable(const std::string& fileName);
  // "DAYLODAT.DAT" for 0, else "DAYLODAT" + two digits + ".DAT" (the order of the table getters).
  static std::string dataFileName(int position);
};

// A table getter with the position that names its file.
struct HolidayTableGetter {
  int position;
  HolidayArray (HolidayFromFile::*get)();
};
inline constexpr HolidayTableGetter kHolidayTableGetters[] = {
#define DAYLOOM_TABLE_GETTER(getter, position) {position, &HolidayFromFile::getter},
    DAYLOOM_HOLIDAY_TABLE_GETTERS(DAYLOOM_TABLE_GETTER)
#undef DAYLOOM_TABLE_GETTER
};
// The data file a getter reads; "" for a member that is no table getter.
std::string dataFileOfGetter(HolidayArray (HolidayFromFile::*get)());

// Drops the cache; the next request for each file reads it again (the picker's release routine).
void ReleaseHolidayFileCache();

}  // namespace dayloom
