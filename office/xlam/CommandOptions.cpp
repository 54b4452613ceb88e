#include "office/xlam/CommandOptions.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "platform/vb/DateTime.h"
#include "platform/win/Paths.h"
#include "platform/win/VbSettings.h"

namespace addin_workbook {

namespace fs = std::filesystem;

namespace {


}  // namespace

void readOptions(const std::vector<std::string>& args, const OptionHandler& handler) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    const std::function<const std::string&()> value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw BadArguments(word + " needs a value");
      return args[++i];
    };
    if (!handler(word, value)) throw BadArguments("unknown argument: " + word);
  }
}

void refuseArguments(const std::string& command, const BadArguments& e) { std::cerr << command << ": " << e.what() << "\n"; }

std::string windowsPath(const std::string& hostPath) { return win::hostToWindows(fs::absolute(hostPath)); }

vb::Date isoDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char dash1 = 0, dash2 = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d%c%2d%c%2d", &y, &dash1, &m, &dash2, &d) != 5 || dash1 != '-' ||
      dash2 != '-' || m < 1 || m > 12 || d < 1 || d > 31)
    throw BadArguments("not a date (yyyy-mm-dd): " + text);
  const vb::Date date = vb::DateSerial(y, m, d);
  if (vb::Day(date) != d) throw BadArguments("not a date (yyyy-mm-dd): " + text);
  return date;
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
  std::error_code ec;
  if (!fs::is_regular_file(value, ec)) throw BadArguments(option + ": no such file: " + value);
  return windowsPath(value);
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
