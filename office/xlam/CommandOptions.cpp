/*
 * Turns command-line words into checked dates, paths, counts and dialog settings, and holds the
 * error reporting and workbook locking that commands share. readOptions hands the words to a
 * command's handler, which can pass them on to readSourceOption; that gathers settings, feeds and
 * Outlook choices in a SourceChoice, and sourceSettings flattens these into one list. Unusable
 * input leaves as BadArguments, while a vb::Error raised by the work itself ends in
 * reportingErrors. savedSources reads the source flags back, and TemporarySetting changes a single
 * value for as long as it lives.
 */
#include "office/xlam/CommandOptions.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "office/xlam/CommandLimits.h"
#include "office/xlam/HolidaySets.h"
#include "office/xlam/OutlookOptions.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/CommandLinePath.h"
#include "platform/win/Paths.h"
#include "platform/win/VbSettings.h"

namespace addin_workbook {

namespace fs = std::filesystem;

namespace {

// Whole numbers joined by '-': a year of four digits, then parts of one or two digits.
bool readParts(const std::string& text, int* parts, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The bounds test must come first, as the comparison both reads the character and steps past
    // the dash.
    if (i > 0 && (pos >= text.size() || text[pos++] != '-')) return false;
    const std::size_t start = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
    const std::size_t digits = pos - start;
    // Capping the digits also keeps stoi from meeting an empty or overflowing number. "2024-2-9"
    // gives 2024, 2 and 9; "24-2-9" fails on its first part.
    if (i == 0 ? digits != 4 : digits < 1 || digits > 2) return false;
    parts[i] = std::stoi(text.substr(start, digits));
  }
  // Text left over refuses the whole, so "2024-02-09x" is no date.
  return pos == text.size();
}

// Callers check the form first, so the year is known to be four digits here; both end years are
// accepted.
void checkYear(const std::string& option, int year, const std::string& text) {
  if (year < kFirstYear || year > kLastYear)
    throw BadArguments(option + ": " + text + " is outside the years " + std::to_string(kFirstYear) + " to " +
                       std::to_string(kLastYear));
}

}  // namespace

bool isHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

void readOptions(const std::vector<std::string>& args, const OptionHandler& handler) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Help counts only where an option may stand: after an option that takes a value, "--help" is
    // that value. A bad word earlier on the line is refused before this is reached.
    if (isHelpWord(word)) throw HelpAsked{};
    // Taking the value moves i on, so the loop's own step then lands on the next option. A handler
    // must call this once per value, since a second call takes another word; `word` still refers
    // to the option, which keeps the complaint right.
    const std::function<const std::string&()> value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw BadArguments(word + " needs a value");
      return args[++i];
    };
    if (!handler(word, value)) throw BadArguments("unknown argument: " + word);
  }
}

void refuseArguments(const std::string& command, const BadArguments& e) { std::cerr << command << ": " << e.what() << "\n"; }

void printUsage(std::ostream& out, const std::string& command, const std::string& text) {
  // Text that is empty or starts with a new line gets no space, which would otherwise trail after
  // the command name.
  out << "usage: xlhost " << command << (text.empty() || text[0] == '\n' ? "" : " ") << text << "\n";
}

std::string windowsPath(const std::string& hostPath) { return win::hostToWindows(fs::absolute(hostPath)); }

std::unique_ptr<excel::OwnerFile> holdWorkbook(const std::string& command, const fs::path& hostFile) {
  auto owner = excel::OwnerFile::take(hostFile, kWorkbookLockWait);
  if (!owner) std::cerr << command << ": '" << hostFile.filename().string() << "' is locked for editing by another Dayloom\n";
  return owner;
}

// cleanUp runs only on a vb::Error, and before the message is written. Other exceptions pass
// through with no cleanUp, and on success the work's own result is the exit code.
int reportingErrors(const std::string& command, const std::function<int()>& work, const std::function<void()>& cleanUp) {
  try {
    return work();
  } catch (const vb::Error& e) {
    if (cleanUp) cleanUp();
    std::cerr << command << ": " << vb::errorText(e) << "\n";
    return 1;
  }
}

std::string pathOption(const std::string& option, const std::string& value) {
  try {
    const std::string path = win::commandLineToWindows(value);
    win::parseWindowsPath(path);  // a drive or share the machine has not is refused here, not at the save
    return path;
  } catch (const vb::Error& e) {
    // Rethrown as BadArguments so that a bad path counts as a refused command line (exit 2) and
    // not as failed work (exit 1).
    throw BadArguments(option + ": " + e.description());
  }
}

std::string outputWorkbook(const std::string& option, const std::string& value) {
  const std::string path = pathOption(option, value);
  // Only the copy being compared is lowered: "Plan.XLSX" passes and keeps its case in the returned
  // path.
  const std::string extension = vb::LCase(fs::path(win::parseWindowsPath(path).text()).extension().string());
  if (extension != ".xlsx" && extension != ".xlsm")
    throw BadArguments(option + " names a workbook to write, .xlsx or .xlsm: " + value);
  return path;
}

vb::Date isoDate(const std::string& option, const std::string& text) {
  int p[3] = {};
  if (!readParts(text, p, 3) || p[1] < 1 || p[1] > 12 || p[2] < 1 || p[2] > 31)
    throw BadArguments(option + ": not a date (yyyy-mm-dd): " + text);
  checkYear(option, p[0], text);
  const vb::Date date = vb::DateSerial(p[0], p[1], p[2]);
  // DateSerial rolls a surplus day into the next month: 2023-02-30 passes the 1 to 31 test but
  // becomes 2 March, and day 2 is not 30.
  if (vb::Day(date) != p[2]) throw BadArguments(option + ": not a date (yyyy-mm-dd): " + text);
  return date;
}

int isoYear(const std::string& option, const std::string& text) {
  int year = 0;
  if (!readParts(text, &year, 1)) throw BadArguments(option + ": not a year (yyyy): " + text);
  checkYear(option, year, text);
  return year;
}

vb::Date isoMonth(const std::string& option, const std::string& text) {
  int p[2] = {};
  if (!readParts(text, p, 2) || p[1] < 1 || p[1] > 12) throw BadArguments(option + ": not a month (yyyy-mm): " + text);
  checkYear(option, p[0], text);
  return vb::DateSerial(p[0], p[1], 1);
}

long countOption(const std::string& option, const std::string& text, long least) {
  std::size_t used = 0;
  long n = 0;
  try {
    n = std::stol(text, &used);
  } catch (const std::exception&) {
    // stol throws both for text without a number and for one too large for a long; zero sends both
    // to the refusal below.
    used = 0;
  }
  // Every character must have been used: "12x" stops at 2 of 3 and is refused. No upper limit is
  // applied here, so that is left to the caller.
  if (used == 0 || used != text.size() || n < least)
    throw BadArguments(option + " wants a whole number of at least " + std::to_string(least) + ": " + text);
  return n;
}

std::string existingFile(const std::string& option, const std::string& value) {
  const std::string path = pathOption(option, value);
  std::error_code ec;
  bool regular = false;
  try {
    // A path that cannot be turned into a host path counts as a missing file, as does a folder.
    // The error code keeps the file test from throwing.
    regular = fs::is_regular_file(win::windowsToHost(path), ec);
  } catch (const vb::Error&) {
  }
  if (!regular) throw BadArguments(option + ": no such file: " + value);
  return path;
}

std::string feedRow(const std::string& value) {
  // Anything containing "://" is taken as an address and goes through unchecked.
  return value.find("://") != std::string::npos ? value : existingFile("--ical", value);
}

std::vector<Setting> feedRowSettings(const std::vector<std::string>& feeds) {
  std::vector<Setting> rows;
  // All the rows are written, so those active from an earlier run are switched off. Two feeds set
  // the row without a suffix and row 1 to True, and rows 2 to 9 to False; the address text of the
  // unused rows is left alone.
  for (std::size_t r = 0; r < kFeedRows; ++r) {
    const std::string suffix = r == 0 ? std::string() : std::to_string(r);
    const bool given = r < feeds.size();
    rows.push_back({"FormGoogleICAL", "CheckDoImportGoogE" + suffix, given ? "True" : "False"});
    if (given) rows.push_back({"FormGoogleICAL", "Text_URL_or_FilenameE" + suffix, feeds[r]});
  }
  return rows;
}

std::vector<Setting> importFileSettings(const std::string& windowsFile) {
  return {{"FormImportFrom", "OptionFromFile", "True"}, {"FormImportFrom", "Text_ImportFileName", windowsFile}};
}

bool readSourceOption(const std::string& a, const std::function<const std::string&()>& value, HolidayOptions holidays,
                      SourceChoice& c) {
  // Settings are appended without replacing earlier ones: --country followed by --no-holidays
  // leaves CheckShowHolidays in the list twice, True and then False, so the order must be kept.
  auto save = [&](const char* section, const char* key, const std::string& text) { c.settings.push_back({section, key, text}); };
  if (a == "--ical") {
    // Tested before the value is taken, so the eleventh feed is refused whatever it names.
    if (c.feeds.size() == kFeedRows) throw BadArguments("at most " + std::to_string(kFeedRows) + " --ical feeds");
    c.feeds.push_back(feedRow(value()));
  } else if (a == "--csv") {
    for (const Setting& s : importFileSettings(existingFile(a, value()))) c.settings.push_back(s);
    save("FormInsertCalendar", "CheckImportDataRange", "True");
  } else if (a == "--import") {
    // The file or workbook ranges as last chosen in the import dialog (xlhost setup import).
    save("FormInsertCalendar", "CheckImportDataRange", "True");
  } else if (a == "--notes") {
    save("FormInsertCalendar", "CheckShowUserNotes", "True");
  } else if (holidays != HolidayOptions::None && a == "--country") {
    save("FormCalOptions", "ComboHolidayDat", holidaySet(value(), SetKind::Country).dataFile);
    save("FormInsertCalendar", "CheckShowHolidays", "True");
  } else if (holidays == HolidayOptions::CountryAndReligion && a == "--religion") {
    save("FormInsertCalendar", "ComboHolidayR", holidaySet(value(), SetKind::Religion).name);
    save("FormInsertCalendar", "CheckShowHolidaysR", "True");
  } else if (holidays != HolidayOptions::None && a == "--no-holidays") {
    save("FormInsertCalendar", "CheckShowHolidays", "False");
    if (holidays == HolidayOptions::CountryAndReligion) save("FormInsertCalendar", "CheckShowHolidaysR", "False");
  } else {
    // Holiday options the command does not allow also end up here, like any other word not matched
    // above.
    return readOutlookOption(a, value, c.outlook);
  }
  return true;
}

std::vector<Setting> sourceSettings(const SourceChoice& c) {
  std::vector<Setting> settings = c.settings;
  // Without feeds the rows must stay out of the list, because feedRowSettings of an empty list
  // would switch off every saved row.
  if (!c.feeds.empty())
    for (const Setting& s : feedRowSettings(c.feeds)) settings.push_back(s);
  if (c.outlook.outlook) settings.push_back({"FormInsertCalendar", "CheckImportOutlook", "True"});
  if (!c.outlook.calendars.empty()) settings.push_back({"FormOutlookOptions", "List1E", outlookCalendarList(c.outlook.calendars)});
  return settings;
}

namespace {

// The fallback serves twice: for a setting that is absent, and for saved text that CBool cannot
// read as a truth value.
bool savedFlag(const char* section, const std::string& key, bool fallback) {
  const std::string text = win::GetSetting("Dayloom", section, key, fallback ? "True" : "False");
  try {
    return vb::CBool(vb::Variant(text));
  } catch (const vb::Error&) {
    return fallback;
  }
}

}  // namespace

Sources savedSources() {
  // The values are matched to the fields of Sources by position, so the two orders must change
  // together. The third, feeds, starts false and is settled by the loop, which stops at the first
  // active row.
  Sources s{savedFlag("FormInsertCalendar", "CheckShowHolidays", true), savedFlag("FormInsertCalendar", "CheckShowUserNotes", false),
            false, savedFlag("FormInsertCalendar", "CheckImportDataRange", false),
            savedFlag("FormInsertCalendar", "CheckImportOutlook", false)};
  for (std::size_t r = 0; r < kFeedRows && !s.feeds; ++r)
    s.feeds = savedFlag("FormGoogleICAL", "CheckDoImportGoogE" + (r == 0 ? std::string() : std::to_string(r)), false);
  return s;
}

// The old value is read before the body overwrites it. The run is held by reference and must
// outlive this object.
TemporarySetting::TemporarySetting(win::RunSettings& run, const Setting& s)
    : run_(run), section_(s.section), key_(s.key), previous_(run.get(s.section, s.key)) {
  run_.set(section_, key_, s.value);
}

// An empty previous_ puts back the absence of a value. Two objects on the same key must end in
// reverse order, as locals do, or the older value is not the one left standing.
TemporarySetting::~TemporarySetting() { run_.set(section_, key_, previous_); }

}  // namespace addin_workbook
