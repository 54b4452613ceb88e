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
// for the record it seems to start. A date that is not a number is reported and left 0.
HolidayFile parseHolidayFile(std::string_view plainText,
                             const std::function<void(int step, const std::string&)>& problem);

// Reads data files from "<program folder>\data" through the process-wide cache. Holds no state of
// its own; every object shares the cache.
class HolidayFromFile {
 public:
  // The table of any data file by name ("DAYLODAT05.DAT"); no rows when the file gave none.
  HolidayArray GetDataFileHolidays(const std::string& fileName);
  // The same table without a copy.
  std::shared_ptr<const HolidayArray> sharedTable(const std::string& fileName);
  // "DAYLODAT.DAT" for 0, else "DAYLODAT" + two digits + ".DAT" (the order of the table getters).
  static std::string dataFileName(int position);
};

// Drops the cache; the next request for each file reads it again (the picker's release routine).
void ReleaseHolidayFileCache();

}  // namespace dayloom
