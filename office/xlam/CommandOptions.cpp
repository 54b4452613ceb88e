#include "office/xlam/CommandOptions.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "office/xlam/CommandLimits.h"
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
    if (i > 0 && (pos >= text.size() || text[pos++] != '-')) return false;
    const std::size_t start = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
    const std::size_t digits = pos - start;
    if (i == 0 ? digits != 4 : digits < 1 || digits > 2) return false;
    parts[i] = std::stoi(text.substr(start, digits));
  }
  return pos == text.size();
}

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
    if (isHelpWord(word)) throw HelpAsked{};
    const std::function<const std::string&()> value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw BadArguments(word + " needs a value");
      return args[++i];
    };
    if (!handler(word, value)) throw BadArguments("unknown argument: " + word);
  }
}

void refuseArguments(const std::string& command, const BadArguments& e) { std::cerr << command << ": " << e.what() << "\n"; }

void printUsage(std::ostream& out, const std::string& command, const std::string& text) {
  out << "usage: xlhost " << command << (text.empty() || text[0] == '\n' ? "" : " ") << text << "\n";
}

std::string windowsPath(const std::string& hostPath) { return win::hostToWindows(fs::absolute(hostPath)); }

std::string pathOption(const std::string& option, const std::string& value) {
  try {
    const std::string path = win::commandLineToWindows(value);
    win::parseWindowsPath(path);  // a drive or share the machine has not is refused here, not at the save
    return path;
  } catch (const vb::Error& e) {
    throw BadArguments(option + ": " + e.description());
  }
}

std::string outputWorkbook(const std::string& option, const std::string& value) {
  const std::string path = pathOption(option, value);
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
    used = 0;
  }
  if (used == 0 || used != text.size() || n < least)
    throw BadArguments(option + " wants a whole number of at least " + std::to_string(least) + ": " + text);
  return n;
}

std::string existingFile(const std::string& option, const std::string& value) {
  const std::string path = pathOption(option, value);
  std::error_code ec;
  bool regular = false;
  try {
    regular = fs::is_regular_file(win::windowsToHost(path), ec);
  } catch (const vb::Error&) {
  }
  if (!regular) throw BadArguments(option + ": no such file: " + value);
  return path;
}

std::string feedRow(const std::string& value) {
  return value.find("://") != std::string::npos ? value : existingFile("--ical", value);
}

std::vector<Setting> feedRowSettings(const std::vector<std::string>& feeds) {
  std::vector<Setting> rows;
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

TemporarySetting::TemporarySetting(win::RunSettings& run, const Setting& s)
    : run_(run), section_(s.section), key_(s.key), previous_(run.get(s.section, s.key)) {
  run_.set(section_, key_, s.value);
}

TemporarySetting::~TemporarySetting() { run_.set(section_, key_, previous_); }

}  // namespace addin_workbook
