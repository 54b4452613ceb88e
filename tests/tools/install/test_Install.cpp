// The installer's copies: only the wanted files, only when missing or older where they go.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/Prefix.h"
#include "tools/install/Install.h"

namespace dayloom::install {
namespace {

namespace fs = std::filesystem;

class Install : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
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

TEST_F(Install, InstallCopiesFilesMissingOrOlderInThePrefix) {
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

TEST_F(Install, TheAddinWorkbookAndItsCodeGoToTheExcelStartupFolder) {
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

TEST_F(Install, HelpPagesGoIntoTheirFoldersInTheProgramFolder) {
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

TEST_F(Install, ToolbarPicturesGoBesideTheLibrary) {
  const auto now = fs::file_time_type::clock::now();
  EXPECT_EQ(installToolbarPictures(built / "icons", installed), 0);  // a build without them
  write(built / "icons" / "InsertDaylo.gif", "insert", now);
  write(built / "icons" / "ShowDaylo.gif", "show", now);
  write(built / "icons" / "draft.png", "not shipped", now);
  EXPECT_EQ(installToolbarPictures(built / "icons", installed), 2);
  EXPECT_EQ(read(installed / "ShowDaylo.gif"), "show");
  EXPECT_FALSE(fs::exists(installed / "draft.png"));
  EXPECT_EQ(installToolbarPictures(built / "icons", installed), 0);  // nothing newer since
}

TEST_F(Install, TheGanttTemplateGoesIntoTheProgramFolderAlone) {
  const auto now = fs::file_time_type::clock::now();
  write(built / "data" / "DAYLODAT.DAT", "holidays", now);
  EXPECT_EQ(installGanttTemplate(built / "data", installed), 0);  // a build without it
  write(built / "data" / "gantt.xltx", "template", now);
  EXPECT_EQ(installGanttTemplate(built / "data", installed), 1);
  EXPECT_EQ(read(installed / "gantt.xltx"), "template");
  EXPECT_FALSE(fs::exists(installed / "DAYLODAT.DAT"));  // the data folder's business
  EXPECT_EQ(installGanttTemplate(built / "data", installed), 0);
}

}  // namespace
}  // namespace dayloom::install
