#include "platform/win/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/vb/Error.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/Prefix.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

using testsupport::readHost;
using testsupport::writeHost;

namespace {

// A folder C:\Work with a few files: a.txt, B.TXT, c.csv, noext, hidden.txt (hidden), Sub\inner.txt.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = win::driveC() / "Work";
    fs::create_directories(work / "Sub");
    for (const char* name : {"a.txt", "B.TXT", "c.csv", "noext", "hidden.txt", "Sub/inner.txt"}) writeHost(work / name, name);
    win::SetAttr("C:\\Work\\hidden.txt", win::attr::Hidden);
  }

  std::vector<std::string> listing(const std::string& pattern, int attributes = win::attr::Normal) {
    std::vector<std::string> names;
    for (std::string n = win::Dir(pattern, attributes); !n.empty(); n = win::Dir()) names.push_back(n);
    return names;
  }

  win::ScopedPrefix prefix;
  fs::path work;
};

using Names = std::vector<std::string>;

TEST(FileNameMatch, MatchesAsADirectoryListingDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.txt", "Notes.TXT", true},   {"*.txt", "notes.txt.bak", false}, {"*.*", "README", true},
      {"*.*", "a.b.c", true},         {"data.*", "data", true},          {"data.*", "database", false},
      {"*.", "noext", true},          {"*.", "a.txt", false},            {"?.csv", "x.csv", true},
      {"?.csv", "xy.csv", false},     {"gc*_*.tov", "gcidyl_12.tov", true}, {"ÉTÉ*", "été.txt", true},
      {"a*b*c", "aXbYbZc", true},     {"a*b*c", "aXbYbZ", false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(std::string(tc.pattern) + " / " + tc.name);
    EXPECT_EQ(win::matchesWildcard(tc.pattern, tc.name), tc.match);
  }
  EXPECT_TRUE(win::sameFileName("Ünïcode", "üNÏCODE"));
}

TEST_F(FilesTest, DirListsMatchesInOrderThenRunsDry) {
  EXPECT_EQ(listing("C:\\Work\\*.txt"), (Names{"a.txt", "B.TXT"}));
  EXPECT_EQ(listing("c:/work/*.*"), (Names{"a.txt", "B.TXT", "c.csv", "noext"}));
  EXPECT_EQ(listing("C:\\Work\\*."), (Names{"noext"}));
  EXPECT_EQ(listing("C:\\Work\\", win::attr::Directory), (Names{".", "..", "a.txt", "B.TXT", "c.csv", "noext", "Sub"}));
  EXPECT_EQ(listing("C:\\Work\\*.txt", win::attr::Hidden), (Names{"a.txt", "B.TXT", "hidden.txt"}));
  EXPECT_EQ(listing("C:\\NoSuchFolder\\*.*"), Names{});

  EXPECT_EQ(win::Dir("C:\\Work\\*.csv"), "c.csv");
  EXPECT_EQ(win::Dir(), "");
  EXPECT_EQ(vb::errorNumberOf([] { win::Dir(); }), vb::err::InvalidProcedureCall);
}

TEST_F(FilesTest, DirOfOnePathAnswersWhetherItExists) {
  struct Case {
    const char* pattern;
    int attributes;
    const char* answer;
  } cases[] = {
      {"C:\\WORK\\b.txt", win::attr::Normal, "B.TXT"},
      {"C:\\Work\\hidden.txt", win::attr::Normal, ""},
      {"C:\\Work\\hidden.txt", win::attr::Hidden, "hidden.txt"},
      {"C:\\Work\\Sub", win::attr::Normal, ""},
      {"C:\\Work\\sub", win::attr::Directory, "Sub"},
      {"C:\\Work\\Sub\\", win::attr::Directory, "."},  // how the product asks whether a folder exists
      {"C:\\Work\\Missing\\", win::attr::Directory, ""},
      {"C:\\Work\\missing.txt", win::attr::Normal, ""},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.pattern);
    EXPECT_EQ(win::Dir(tc.pattern, tc.attributes), tc.answer);
  }
}

TEST_F(FilesTest, AttributesLiveBesideTheFiles) {
  EXPECT_EQ(win::GetAttr("C:\\Work\\a.txt"), win::attr::Archive);
  EXPECT_EQ(win::GetAttr("C:\\Work\\Sub"), win::attr::Directory);
  EXPECT_EQ(win::GetAttr("C:\\Work\\hidden.txt"), win::attr::Hidden);

  win::SetAttr("C:\\Work\\a.txt", win::attr::ReadOnly | win::attr::System);
  EXPECT_EQ(win::GetAttr("C:\\Work\\a.txt"), win::attr::ReadOnly | win::attr::System);
  EXPECT_EQ(fs::status(work / "a.txt").permissions() & fs::perms::owner_write, fs::perms::none);
  win::SetAttr("C:\\Work\\a.txt", win::attr::Normal);
  EXPECT_EQ(win::GetAttr("C:\\Work\\a.txt"), win::attr::Normal);
  EXPECT_NE(fs::status(work / "a.txt").permissions() & fs::perms::owner_write, fs::perms::none);

  // A read-only folder stays usable, as on Windows.
  win::SetAttr("C:\\Work\\Sub", win::attr::ReadOnly);
  EXPECT_EQ(win::GetAttr("C:\\Work\\Sub"), win::attr::Directory | win::attr::ReadOnly);
  writeHost(work / "Sub/new.txt", "x");
  EXPECT_TRUE(fs::exists(work / "Sub/new.txt"));

  EXPECT_EQ(vb::errorNumberOf([] { win::SetAttr("C:\\Work\\a.txt", win::attr::Directory); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(vb::errorNumberOf([] { win::GetAttr("C:\\Work\\none"); }), vb::err::FileNotFound);
}

TEST_F(FilesTest, AttributesDoNotPassToANewFileOfTheSameName) {
  fs::remove(work / "hidden.txt");  // behind our back; the new file may well get the same inode
  writeHost(work / "hidden.txt", "new");
  EXPECT_EQ(win::GetAttr("C:\\Work\\hidden.txt"), win::attr::Archive);
}

TEST_F(FilesTest, AttributesAreSharedBetweenProcesses) {
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      win::SetAttr("C:\\Work\\c.csv", win::attr::Hidden | win::attr::Archive);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(win::GetAttr("C:\\Work\\c.csv"), win::attr::Hidden | win::attr::Archive);
}

TEST_F(FilesTest, KillDeletesWhatAListingFinds) {
  win::Kill("C:\\Work\\*.TXT");
  EXPECT_FALSE(fs::exists(work / "a.txt"));
  EXPECT_FALSE(fs::exists(work / "B.TXT"));
  EXPECT_TRUE(fs::exists(work / "hidden.txt"));  // hidden files are no candidates
  EXPECT_TRUE(fs::exists(work / "Sub/inner.txt"));

  EXPECT_EQ(vb::errorNumberOf([] { win::Kill("C:\\Work\\*.txt"); }), vb::err::FileNotFound);
  EXPECT_EQ(vb::errorNumberOf([] { win::Kill("C:\\Work\\Sub"); }), vb::err::FileNotFound);

  win::SetAttr("C:\\Work\\c.csv", win::attr::ReadOnly);
  writeHost(work / "d.csv", "d");
  EXPECT_EQ(vb::errorNumberOf([] { win::Kill("C:\\Work\\*.csv"); }), vb::err::PathFileAccessError);
  EXPECT_TRUE(fs::exists(work / "c.csv"));
  EXPECT_TRUE(fs::exists(work / "d.csv"));  // nothing goes when one file is refused

  EXPECT_EQ(vb::errorNumberOf([] { win::deleteFiles("C:\\Work\\c.csv", false); }), vb::err::PermissionDenied);
  win::deleteFiles("C:\\Work\\*.csv", true);
  win::deleteFiles("C:\\Work\\hidden.txt", false);
  EXPECT_EQ(listing("C:\\Work\\*.*", win::attr::Hidden | win::attr::System), Names{"noext"});
}

TEST_F(FilesTest, FoldersAreMadeAndRemovedWithVbErrors) {
  win::MkDir("C:\\Work\\New");
  EXPECT_TRUE(fs::is_directory(work / "New"));
  EXPECT_EQ(vb::errorNumberOf([] { win::MkDir("C:\\work\\NEW"); }), vb::err::PathFileAccessError);
  EXPECT_EQ(vb::errorNumberOf([] { win::MkDir("C:\\Work\\No\\Deeper"); }), vb::err::PathNotFound);
  EXPECT_EQ(vb::errorNumberOf([] { win::RmDir("C:\\Work\\Sub"); }), vb::err::PathFileAccessError);
  EXPECT_EQ(vb::errorNumberOf([] { win::RmDir("C:\\Work\\Gone"); }), vb::err::PathNotFound);
  win::RmDir("C:\\work\\new");
  EXPECT_FALSE(fs::exists(work / "New"));
}

TEST_F(FilesTest, FileCopyCarriesContentAndAttributes) {
  win::SetAttr("C:\\Work\\c.csv", win::attr::ReadOnly | win::attr::Hidden);
  win::FileCopy("C:\\Work\\c.csv", "C:\\Work\\Sub\\copy.csv");
  EXPECT_EQ(readHost(work / "Sub/copy.csv"), "c.csv");
  EXPECT_EQ(win::GetAttr("C:\\Work\\Sub\\copy.csv"), win::attr::ReadOnly | win::attr::Hidden);

  EXPECT_EQ(vb::errorNumberOf([] { win::FileCopy("C:\\Work\\a.txt", "C:\\Work\\Sub\\copy.csv"); }), vb::err::PathFileAccessError);
  EXPECT_EQ(readHost(work / "Sub/copy.csv"), "c.csv");
  EXPECT_EQ(vb::errorNumberOf([] { win::FileCopy("C:\\Work\\none", "C:\\Work\\x"); }), vb::err::FileNotFound);
  EXPECT_EQ(vb::errorNumberOf([] { win::FileCopy("C:\\Work\\a.txt", "C:\\Work\\Sub"); }), vb::err::PathFileAccessError);
  EXPECT_EQ(vb::errorNumberOf([] { win::FileCopy("C:\\Work\\a.txt", "C:\\Nowhere\\a.txt"); }), vb::err::PathNotFound);

  win::FileCopy("C:\\Work\\a.txt", "C:\\Work\\B.txt");  // replaces the existing B.TXT
  EXPECT_EQ(readHost(work / "B.TXT"), "a.txt");
}

TEST_F(FilesTest, NameRenamesAndMovesWithinADrive) {
  win::Name("C:\\Work\\hidden.txt", "C:\\Work\\Sub\\moved.txt");
  EXPECT_EQ(readHost(work / "Sub/moved.txt"), "hidden.txt");
  EXPECT_EQ(win::GetAttr("C:\\Work\\Sub\\moved.txt"), win::attr::Hidden);

  win::Name("C:\\Work\\Sub", "C:\\Work\\Renamed");
  EXPECT_EQ(win::GetAttr("C:\\Work\\Renamed\\moved.txt"), win::attr::Hidden);

  win::Name("C:\\Work\\a.txt", "C:\\Work\\A.TXT");  // case alone
  EXPECT_TRUE(fs::exists(work / "A.TXT"));
  EXPECT_FALSE(fs::exists(work / "a.txt"));

  EXPECT_EQ(vb::errorNumberOf([] { win::Name("C:\\Work\\A.TXT", "C:\\Work\\b.txt"); }), vb::err::FileAlreadyExists);
  EXPECT_EQ(vb::errorNumberOf([] { win::Name("C:\\Work\\none", "C:\\Work\\x"); }), vb::err::FileNotFound);
  EXPECT_EQ(vb::errorNumberOf([] { win::Name("C:\\Work\\noext", "Z:\\tmp\\noext"); }), 74);
  EXPECT_EQ(vb::errorNumberOf([] { win::Name("C:\\Work\\noext", "C:\\Nowhere\\noext"); }), vb::err::PathNotFound);
}

TEST_F(FilesTest, LengthAndTimeOfAFile) {
  EXPECT_EQ(win::FileLen("C:\\Work\\c.csv"), 5);
  EXPECT_EQ(win::FileLen("C:\\Work\\Sub"), 0);
  EXPECT_EQ(vb::errorNumberOf([] { win::FileLen("C:\\Work\\none"); }), vb::err::FileNotFound);

  const char* tz = std::getenv("TZ");
  const std::optional<std::string> savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
  ::setenv("TZ", "EST5", 1);  // five hours behind UTC all year
  ::tzset();
  const std::time_t at = 1709296200;  // 2024-03-01 12:30:00 UTC
  const struct timespec times[2] = {{at, 0}, {at, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (work / "c.csv").c_str(), times, 0), 0);
  const vb::Date serial = win::FileDateTime("C:\\Work\\c.csv");
  if (savedTz)
    ::setenv("TZ", savedTz->c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
  EXPECT_NEAR(serial, 45352.0 + 7.5 / 24.0, 1e-9);  // 2024-03-01 07:30 local
}

TEST_F(FilesTest, ShortPathNameIsTheLongPathWhenItExists) {
  EXPECT_EQ(win::GetShortPathName("c:\\work\\SUB"), "c:\\work\\SUB");
  EXPECT_EQ(win::GetShortPathName("C:\\Work\\none.txt"), "");
  EXPECT_EQ(win::GetShortPathName("Q:\\x"), "");

  std::string buffer;
  EXPECT_EQ(win::GetShortPathNameA("C:\\Work\\a.txt", buffer, 255), 13u);
  EXPECT_EQ(buffer, "C:\\Work\\a.txt");
  EXPECT_EQ(win::GetShortPathNameA("C:\\Work\\c.csv", buffer, 5), 14u);  // needed size, terminator included
  EXPECT_EQ(buffer, "C:\\Work\\a.txt");
  EXPECT_EQ(win::GetShortPathNameA("C:\\Work\\none", buffer, 255), 0u);
}

TEST_F(FilesTest, EveryDeliverableLivesInTheProgramFolder) {
  EXPECT_EQ(win::AppPath("DayloomV4"), win::programFolder());
  EXPECT_EQ(win::AppPath("dayloomv4_systray"), win::programFolder());
  EXPECT_TRUE(win::programFolder().starts_with("C:\\Program Files\\"));
  EXPECT_EQ(vb::errorNumberOf([] { win::AppPath("Notepad"); }), vb::err::InvalidProcedureCall);
}

}  // namespace
