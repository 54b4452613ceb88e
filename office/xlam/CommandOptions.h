#pragma once
// What the add-in's commands share: reading the command line, its dates and paths, and the settings
// the dialogs would save, either for one call (on the run alone) or for good.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/excel/OwnerFile.h"
#include "platform/vb/DateTime.h"
#include "platform/win/RunSettings.h"

namespace addin_workbook {

// A command line the command refuses: one line on stderr, exit 2.
struct BadArguments : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "--help" or "-h" where an option may stand: the command's usage goes to stdout, exit 0.
struct HelpAsked {};

// The rows of the iCal set-up.
inline constexpr std::size_t kFeedRows = 10;

// Walks the words of a command line: each word goes to the handler with a way to take its value.
// The handler returns false for a word it does not know.
using OptionHandler = std::function<bool(const std::string& word, const std::function<const std::string&()>& value)>;
void readOptions(const std::vector<std::string>& args, const OptionHandler& handler);
bool isHelpWord(const std::string& word);

// Says on stderr why the command line was refused, as "command: reason".
void refuseArguments(const std::string& command, const BadArguments& e);
// Runs a command's work: an error the work raises is said on stderr as "command: text", after
// cleanUp (a progress window closed), and the command exits 1.
int reportingErrors(const std::string& command, const std::function<int()>& work, const std::function<void()>& cleanUp = {});
// "usage: xlhost COMMAND ARGUMENTS" and a line of its own for each further line of `text`.
void printUsage(std::ostream& out, const std::string& command, const std::string& text);

// What a command's parse made of its command line: its options, or else the exit code the command
// ends with (2 when the refusal was said on stderr, 0 when the usage asked for was printed).
template <class Options>
struct Parsed {
  std::optional<Options> options;
  int exitCode = 0;
};
template <class Parse>
auto parseArguments(const std::string& command, const std::string& usage, const std::vector<std::string>& args, Parse parse,
                    std::ostream& out) -> Parsed<decltype(parse(args))> {
  try {
    return {parse(args), 0};
  } catch (const BadArguments& e) {
    refuseArguments(command, e);
    return {std::nullopt, 2};
  } catch (const HelpAsked&) {
    printUsage(out, command, usage);
    return {std::nullopt, 0};
  }
}

// The Windows path of a file the program itself names (in the current folder).
std::string windowsPath(const std::string& hostPath);
// A file named on the command line, as a Windows path (see win::commandLineToWindows); refused when
// it cannot name a file.
std::string pathOption(const std::string& option, const std::string& value);
// A workbook to write: .xlsx or .xlsm, the formats a calendar is saved in.
std::string outputWorkbook(const std::string& option, const std::string& value);
// The workbook (a host path) held for this run until it is saved: another run that wants to change
// it meanwhile waits, then refuses. Nothing, said on stderr as "command: ...", when another run
// still holds it.
std::unique_ptr<excel::OwnerFile> holdWorkbook(const std::string& command, const std::filesystem::path& hostFile);
// yyyy-mm-dd (month and day of one digit too), a real day of the years the commands take. Refused
// as typed, with the form expected.
vb::Date isoDate(const std::string& option, const std::string& text);
// yyyy: a year of four digits.
int isoYear(const std::string& option, const std::string& text);
// yyyy-mm (a month of one digit too): the month's first day.
vb::Date isoMonth(const std::string& option, const std::string& text);
// A whole number of at least `least`, named after its option in the complaint.
long countOption(const std::string& option, const std::string& text, long least);

// An --ical value as a feed row holds it: an address as given, a file as a Windows path. A file that
// is not there is refused.
std::string feedRow(const std::string& value);
// A --csv value as a Windows path, refused when the file is not there.
std::string existingFile(const std::string& option, const std::string& value);

// A setting of the settings store's Dayloom application: section, key, value.
using Setting = win::SettingValue;
// The iCal set-up with exactly the feeds given as its active rows, in order.
std::vector<Setting> feedRowSettings(const std::vector<std::string>& feeds);
// The import from a file, with its name.
std::vector<Setting> importFileSettings(const std::string& windowsFile);

// Outlook's calendars for a build: --outlook, and each --outlook-calendar NAME in order.
struct OutlookChoice {
  bool outlook = false;
  std::vector<std::string> calendars;
};

// The holiday options a command takes: none, a country's, or a country's and a religion's.
enum class HolidayOptions { None, Country, CountryAndReligion };

// The sources a build gathers, from its command line, as the insert dialog saves them.
struct SourceChoice {
  std::vector<Setting> settings;  // holidays, notes and the import file, in the order given
  std::vector<std::string> feeds;  // --ical, in order
  OutlookChoice outlook;
};
// Takes one source option: --ical FILE|URL (up to kFeedRows), --csv FILE, --notes, --outlook,
// --outlook-calendar NAME and the holiday options `holidays` allows (--country, --religion,
// --no-holidays); false for any other word.
bool readSourceOption(const std::string& word, const std::function<const std::string&()>& value, HolidayOptions holidays,
                      SourceChoice& choice);
// What the choice saves: its settings, then the feed rows when feeds were given, then Outlook's.
std::vector<Setting> sourceSettings(const SourceChoice& choice);

// The sources as the insert dialog's check boxes hold them, saved by this run or an earlier one.
struct Sources {
  bool holidays, notes, feeds, importFile, outlook;
};
Sources savedSources();

// A setting of the run changed for one call only: the run's value (or its absence) comes back
// afterwards. The store is never written.
class TemporarySetting {
 public:
  TemporarySetting(win::RunSettings& run, const Setting& s);
  TemporarySetting(win::RunSettings& run, const std::string& section, std::string key, const std::string& value)
      : TemporarySetting(run, Setting{section, std::move(key), value}) {}
  ~TemporarySetting();
  TemporarySetting(const TemporarySetting&) = delete;
  TemporarySetting& operator=(const TemporarySetting&) = delete;

 private:
  win::RunSettings& run_;
  std::string section_, key_;
  std::optional<std::string> previous_;
};

}  // namespace addin_workbook
