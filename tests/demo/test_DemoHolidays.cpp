#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "addin/holidays/CountryList.h"
#include "addin/holidays/Holiday.h"
#include "addin/shared/Settings.h"
#include "demo/DemoHolidays.h"
#include "tests/addin/holidays/HolidayTestSupport.h"

namespace dayloom::demo {
namespace {

namespace fs = std::filesystem;

class DemoHolidays : public test::HolidayPrefixTest {
 protected:
  const fs::path built = prefix.root() / "built";
  const fs::path installed = prefix.root() / "installed";

  static void write(const fs::path& file, const std::string& text, fs::file_time_type when) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    fs::last_write_time(file, when);
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(DemoHolidays, InstallCopiesFilesMissingOrOlderInThePrefix) {
  const auto now = fs::file_time_type::clock::now();
  const auto hourAgo = now - std::chrono::hours(1);
  write(built / "NEW.DAT", "new", now);
  write(built / "REBUILT.DAT", "rebuilt rules", now);
  write(built / "EDITED.DAT", "built", hourAgo);
  write(built / "notes.txt", "not data", now);
  write(installed / "REBUILT.DAT", "old rules", hourAgo);
  write(installed / "EDITED.DAT", "changed in the prefix", now);

  EXPECT_EQ(installHolidayData(built, installed), 2);
  EXPECT_EQ(read(installed / "NEW.DAT"), "new");
  EXPECT_EQ(read(installed / "REBUILT.DAT"), "rebuilt rules");
  EXPECT_EQ(read(installed / "EDITED.DAT"), "changed in the prefix");
  EXPECT_FALSE(fs::exists(installed / "notes.txt"));
  EXPECT_EQ(installHolidayData(built, installed), 0);  // nothing newer since
}

TEST_F(DemoHolidays, TheAddinWorkbookAndItsCodeGoToTheExcelStartupFolder) {
  const auto now = fs::file_time_type::clock::now();
  EXPECT_EQ(installAddinWorkbook(built), 0);  // a build without the add-in
  write(built / "DayloomV4.xlam", "workbook", now);
  write(built / "DayloomV4.xlam.so", "code", now);
  write(built / "make_addin_workbook", "generator", now);
  EXPECT_EQ(installAddinWorkbook(built), 2);
  EXPECT_EQ(read(installedAddinFolder() / "DayloomV4.xlam.so"), "code");
  EXPECT_FALSE(fs::exists(installedAddinFolder() / "make_addin_workbook"));
  EXPECT_EQ(installedAddinFolder().filename(), "XLSTART");
}

TEST_F(DemoHolidays, HelpPagesGoIntoTheirFoldersInTheProgramFolder) {
  const auto now = fs::file_time_type::clock::now();
  EXPECT_EQ(installHelp(built / "help", installed), 0);  // a build without help
  write(built / "help" / "DayloomHelp" / "47.html", "topic", now);
  write(built / "help" / "Dayloom-Ayuda" / "index.html", "indice", now);
  write(built / "help" / "stray.txt", "not a help folder", now);
  EXPECT_EQ(installHelp(built / "help", installed), 2);
  EXPECT_EQ(read(installed / "DayloomHelp" / "47.html"), "topic");
  EXPECT_EQ(read(installed / "Dayloom-Ayuda" / "index.html"), "indice");
  EXPECT_FALSE(fs::exists(installed / "stray.txt"));
}

// Against the data the build writes: each set shown goes by a name from the lists the user picks
// from, and has holidays.
TEST_F(DemoHolidays, ShownSetsGoByTheirListedNamesAndHaveHolidays) {
  ASSERT_GT(installHolidayData(DAYLOOM_HOLIDAY_DATA, installedHolidayDataFolder()), 0);
  set("FormCalOptions", "LanguageIsAuto", "False");
  for (const char* language : {"1", "2", "3"}) {
    SCOPED_TRACE(language);
    set("FormCalOptions", "LanguageValue", language);
    const std::vector<std::string> countries = countryNames(std::stoi(language));
    const std::vector<std::string> religions = religionNames(std::stoi(language));
    const std::vector<ShownHolidaySet> sets = shownHolidaySets();
    ASSERT_GE(sets.size(), 4u);  // one fewer where the Windows country is Spain or Brazil
    Holiday holiday;
    for (const ShownHolidaySet& s : sets) {
      SCOPED_TRACE(s.label);
      EXPECT_EQ(s.label.find(".DAT"), std::string::npos);
      EXPECT_TRUE(std::count(countries.begin(), countries.end(), s.label) +
                  std::count(religions.begin(), religions.end(), s.label));
      std::string request = HolidayCallerKey() + s.request;
      EXPECT_GT(holiday.holidays(request).count(), 0);
    }
  }
}

}  // namespace
}  // namespace dayloom::demo
