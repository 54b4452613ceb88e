/*
 * Reads, writes and caches the scrambled holiday data files. sharedTable looks a name up in the
 * process-wide cache and on a miss reads the file, descrambles and parses it, stores its header in
 * the settings and adds the table to the cache. encodeHolidayFile goes the other way, from header
 * and rows to scrambled text. One mutex guards the cache, but it is not held while a file is read
 * or settings are written, so two threads may read the same file at once.
 */
#include "addin/holidays/HolidayFromFile.h"

#include <charconv>
#include <map>
#include <mutex>
#include <vector>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/GoodAnyProject_Files.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation_HolidaySets.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Codepage.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Files.h"

namespace dayloom {

namespace {

constexpr char16_t lowByteOf(char16_t unit) { return unit & 0xFF; }
// Scrambling changes the low byte alone. A letter such as U+05D0 stays within U+0500 to U+05FF,
// and each half of a surrogate pair stays the same kind of half, so the text remains well-formed
// UTF-16.
constexpr char16_t withLowByte(char16_t unit, unsigned low) {
  return static_cast<char16_t>((unit & 0xFF00) | (low & 0xFF));
}

// The whole text must be the number: "12a", " 12", "+12", an empty text and a value beyond 32 bits
// all give nullopt. A carriage return left at the end of a line fails in the same way.
std::optional<std::int32_t> wholeNumber(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Text that ends with a line feed gives an empty last piece: "a" and a line feed make two pieces,
// while an empty text makes none. parseHolidayFile recognises a trailing break by that piece. The
// pieces are views, so the text must outlive them.
std::vector<std::string_view> splitAtLineFeeds(std::string_view text) {
  std::vector<std::string_view> pieces;
  if (text.empty()) return pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', start);
    pieces.push_back(text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return pieces;
}

// Fields are told apart by line feeds alone, so a break inside one would shift every field after
// it by one place when the file is read.
void requireStorable(const std::string& field, const char* what) {
  if (field.find('\n') != std::string::npos || field.find('\r') != std::string::npos)
    vb::raise(vb::err::InvalidProcedureCall, std::string("Holiday data: line break in ") + what + ": " + field);
}

// Both collections of the cache, keyed by the requested name in upper case (keys ignore case).
struct HolidayFileCache {
  // Guards both maps. A table and its header are stored under the same key within one lock, so a
  // table found here has its header too.
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const HolidayArray>> tables;
  std::map<std::string, HolidayFileHeader> headers;
};

HolidayFileCache& cache() {
  static HolidayFileCache instance;
  return instance;
}

std::string nowText() { return vb::GeneralDateText(vb::Now()); }

// These settings describe the table handed out last, not one file for good, which is why a cache
// hit stores them again.
void storeHeaderSettings(const HolidayFileHeader& header) {
  WriteSetting(kSettingsApp, kSettingsApp, "calendarHolidayLanguage", std::to_string(header.language));
  WriteSetting(kSettingsApp, kSettingsApp, "CalendarCurrentMonthPage", header.currentMonthPage);
  WriteSetting(kSettingsApp, kSettingsApp, "CalendarURL_Pattern", header.urlPattern);
}

void reportProblem(int step, const std::string& fileName, const std::string& description) {
  ReportError("ERRRR GetHolFileArrayGeneric error for file " + std::to_string(step) + "  " + fileName + " : " +
                  description,
              "");
}

// The trace reads the header back through the getters, whose fallback may fail: that is reported
// like the reader's other steps and does not cost the caller the table.
void logTrace(const std::string& prefix, long rows, const std::string& fileName, int step) {
  if (!IsDeveloperRun()) return;
  try {
    DeveloperLog(prefix + std::to_string(rows) + "  Lang:" + std::to_string(getCalendarHolidayLanguage()) + " : " +
                 getCalendarCurrentMonthPage() + " : " + getCalendarURLPattern());
  } catch (const vb::Error& e) {
    reportProblem(step, fileName, e.description());
  } catch (const std::exception& e) {
    reportProblem(step, fileName, e.what());
  }
}

}  // namespace

namespace {

// Unit by unit through UTF-16: the rule for every text, a surrogate's and a failing one's too.
std::string descrambleUnits(std::string_view scrambled) {
  std::u16string units = vb::toUtf16(scrambled);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const unsigned c = lowByteOf(units[i]);
    // A stored byte of 0 is never produced by scrambleHolidayText, so it means damaged text.
    // Decoding stops there, and this unit and those after it are returned still scrambled.
    if (c == 0) {
      ReportError("Error: unit " + std::to_string(i + 1) + " cannot be decoded", "EncDec");
      break;
    }
    units[i] = withLowByte(units[i], (c - 1) ^ kHolidayScrambleKey);
  }
  return vb::toUtf8(units);
}

}  // namespace

// Each picker that starts cold reads two files of some 200 KB: one pass from UTF-8 to UTF-8 for the
// characters of the basic plane, which are their own single units.
std::string descrambleHolidayText(std::string_view scrambled) {
  std::string out;
  out.reserve(scrambled.size() + scrambled.size() / 4);
  for (std::size_t pos = 0; pos < scrambled.size();) {
    // Every scrambled ASCII character is stored as U+0080..U+00FF, which the inline decoder reads.
    const char32_t cp = vb::nextCodePoint(scrambled, pos);
    const unsigned c = cp & 0xFF;
    // One such character sends the whole text through descrambleUnits from its start, and what was
    // decoded so far is dropped. That way the unit number in an error report counts from the
    // beginning of the text.
    if (c == 0 || cp >= 0x10000 || (cp >= 0xD800 && cp <= 0xDFFF)) return descrambleUnits(scrambled);
    const char32_t plain = withLowByte(static_cast<char16_t>(cp), (c - 1) ^ kHolidayScrambleKey);
    if (plain < 0x80)
      out.push_back(static_cast<char>(plain));
    else
      vb::appendUtf8(out, plain);
  }
  return out;
}

std::string scrambleHolidayText(std::string_view plain) {
  std::u16string units = vb::toUtf16(plain);
  for (char16_t& unit : units) {
    const unsigned p = lowByteOf(unit);
    // The inverse of the decoding: the XOR comes first and the 1 is added after it, while the
    // reader subtracts 1 and then applies the XOR. When the XOR gives 0xFF, adding 1 makes 0x100,
    // which is cut to 0, the value the reader refuses; such a character raises here.
    const unsigned stored = ((p ^ kHolidayScrambleKey) + 1) & 0xFF;
    if (stored == 0)
      vb::raise(vb::err::InvalidProcedureCall, "Holiday data: a character cannot be scrambled: " + vb::toUtf8(std::u16string(1, unit)));
    unit = withLowByte(unit, stored);
  }
  return vb::toUtf8(units);
}

std::string encodeHolidayFile(const HolidayFileHeader& header, const HolidayArray& holidays) {
  requireStorable(header.currentMonthPage, "page name");
  requireStorable(header.urlPattern, "page pattern");
  std::string plain = std::to_string(header.language) + '\n' + header.currentMonthPage + '\n' + header.urlPattern;
  // The lowest possible value, so that the first row passes the order check whatever its date is.
  std::int32_t previous = INT32_MIN;
  for (const HolidayRow& row : holidays.rows()) {
    requireStorable(row.name, "name");
    requireStorable(row.link, "link");
    if (row.name.empty()) vb::raise(vb::err::InvalidProcedureCall, "Holiday data: empty name on " + std::to_string(row.date));
    // Equal dates are allowed, falling ones are not: the search for a day in Holiday stops at the
    // first later date and relies on this order.
    if (row.date < previous)
      vb::raise(vb::err::InvalidProcedureCall, "Holiday data: dates out of order at " + std::to_string(row.date));
    previous = row.date;
    plain += '\n' + std::to_string(row.date) + '\n' + row.name + '\n' + (row.bankHoliday == 1 ? "^" : "-") + '\n' + row.link;
  }
  return scrambleHolidayText(plain);
}

// Faults go to the problem callback with a step number instead of being raised. Without a valid
// header or with a cut-off end, the result has no rows and a default header.
HolidayFile parseHolidayFile(std::string_view plainText, const std::function<void(int, const std::string&)>& problem) {
  HolidayFile file;
  const std::vector<std::string_view> pieces = splitAtLineFeeds(plainText);
  const std::optional<std::int32_t> language = pieces.empty() ? std::nullopt : wholeNumber(pieces[0]);
  if (pieces.size() < 3 || !language) {
    problem(29, "not a holiday data file (no header)");
    return file;
  }
  // One line break after the last record leaves a single empty piece; anything else that does not
  // end on a record boundary is a cut-off file, whose last record cannot be trusted.
  const std::size_t recordPieces = pieces.size() - 3;
  // The header takes 3 pieces and each record 4, so two records make 11. With 12 pieces, 9 % 4 = 1
  // and an empty last piece mean a trailing break; with 13, 10 % 4 = 2 and the whole file is
  // refused.
  const bool trailingBreak = recordPieces % 4 == 1 && pieces.back().empty();
  if (recordPieces % 4 != 0 && !trailingBreak) {
    problem(29, "the file ends inside a record (truncated)");
    return file;
  }
  file.header = {*language, std::string(pieces[1]), std::string(pieces[2])};
  std::size_t i = 3;
  // The loop needs four pieces for a record, so the lone piece of a trailing break is not read as
  // one: with 12 pieces, i takes 3 and 7 and stops at 11.
  for (; i + 3 < pieces.size(); i += 4) {
    HolidayRow row;
    if (const auto date = wholeNumber(pieces[i])) {
      row.date = *date;
    } else {
      // The row is kept with its name and link, and reading goes on with the next record.
      row.dateEmpty = true;
      problem(50, "date is not a number: " + std::string(pieces[i]));
    }
    row.name = pieces[i + 1];
    row.bankHoliday = pieces[i + 2] == "^" ? 1 : 0;
    row.link = pieces[i + 3];
    file.holidays.add(std::move(row));
  }
  // The break seems to start one more record: each of its four fields fails and none is kept.
  if (trailingBreak)
    for (const char* field : {"date", "name", "bank flag", "link"})
      problem(50, std::string("line break after the last record: no ") + field);
  return file;
}

// Position 0 has no number in its name; others have at least two digits, so 7 gives
// "DAYLODAT07.DAT" and 12 gives "DAYLODAT12.DAT".
std::string HolidayFromFile::dataFileName(int position) {
  if (position == 0) return "DAYLODAT.DAT";
  std::string digits = std::to_string(position);
  if (digits.size() < 2) digits.insert(0, "0");
  return "DAYLODAT" + digits + ".DAT";
}

// The getter is only compared with the list, never called, so finding the name reads no file. A
// getter that is not listed gives "".
std::string dataFileOfGetter(HolidayArray (HolidayFromFile::*get)()) {
  for (const HolidayTableGetter& g : kHolidayTableGetters)
    if (g.get == get) return HolidayFromFile::dataFileName(g.position);
  return "";
}

// Returns a copy that the caller may change; the table from sharedTable is const because other
// callers hold the same one.
HolidayArray HolidayFromFile::GetDataFileHolidays(const std::string& fileName) { return *sharedTable(fileName); }

std::shared_ptr<const HolidayArray> HolidayFromFile::sharedTable(const std::string& fileName) {
  WriteLog("GetHolFileArrayGenericA " + fileName + nowText());
  // The upper-case form is only the cache key; the file itself is opened under the name as it was
  // passed.
  const std::string key = vb::UCase(fileName);
  HolidayFileCache& c = cache();
  {
    std::unique_lock lock(c.mutex);
    const auto hit = c.tables.find(key);
    if (hit != c.tables.end()) {
      // Table and header are copied out while the lock is held, then it is released before
      // settings and log are written. The shared pointer keeps the table alive even if the cache
      // is emptied meanwhile.
      const std::shared_ptr<const HolidayArray> table = hit->second;
      const HolidayFileHeader header = c.headers[key];
      lock.unlock();
      vb::resumeNext([&] { storeHeaderSettings(header); });
      logTrace("GetHolFileArrayGeneric from CACHE: count:", table->count(), fileName, 10);
      return table;
    }
  }
  DeveloperLog("GetHolFileArrayGenericB " + nowText());
  // If reading or descrambling raises, nothing has been cached yet and the next call tries the
  // file again.
  const std::string plain = descrambleHolidayText(readUTF8File(win::programFolder() + "\\data\\" + fileName));
  DeveloperLog("GetHolFileArrayGenericC " + nowText());
  HolidayFile file =
      parseHolidayFile(plain, [&](int step, const std::string& description) { reportProblem(step, fileName, description); });
  DeveloperLog("GetHolFileArrayGenericD " + nowText());
  vb::resumeNext([&] { storeHeaderSettings(file.header); });
  // A file refused by the parser is cached as well, as an empty table. Until
  // ReleaseHolidayFileCache runs, later calls get that table without another look at the file.
  // Only the rows are moved out here; the header is still needed below.
  auto table = std::make_shared<const HolidayArray>(std::move(file.holidays));
  {
    // Another thread may have read the same file meanwhile: the first stored result wins.
    std::lock_guard lock(c.mutex);
    const auto [at, inserted] = c.tables.emplace(key, table);
    if (inserted) c.headers[key] = file.header;
    else table = at->second;
  }
  logTrace("GetHolFileArrayGeneric new get : count:", table->count(), fileName, 80);
  return table;
}

void ReleaseHolidayFileCache() {
  HolidayFileCache& c = cache();
  std::lock_guard lock(c.mutex);
  // Both maps are emptied under one lock, so no table is left without its header. Tables already
  // handed out live on with their holders, and the next request reads the file anew.
  c.tables.clear();
  c.headers.clear();
}

}  // namespace dayloom
