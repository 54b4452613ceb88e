#include "addin/shared/Globals_Version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SharedServicesFixture.h"
#include "addin/shared/Globals_EntryText.h"
#include "addin/shared/GoodAnyProject_Paths.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"

namespace dayloom {
namespace {

using VersionAndPathTest = testing::SharedServicesTest;

TEST_F(VersionAndPathTest, VersionTextNumberAndParts) {
  const AppVersion v = AppVersionParts();
  EXPECT_EQ(AppVersionText(), std::to_string(v.major) + "." + std::to_string(v.minor) + std::to_string(v.revision));
  EXPECT_FLOAT_EQ(AppVersionNumber(), std::stof(AppVersionText()));
  vb::ScopedLocale german("de-DE");
  EXPECT_FLOAT_EQ(AppVersionNumber(), std::stof(AppVersionText())) << "not read as thousands";
  // What the text cannot tell apart, the parts can.
  EXPECT_LT((AppVersion{4, 1, 23}), (AppVersion{4, 12, 3}));
}

TEST_F(VersionAndPathTest, TheLogHeaderNamesTheVersion) {
  WriteLog("first entry");
  EXPECT_TRUE(logged("Dayloom Version: " + AppVersionText() + " ")) << logText();
}

TEST_F(VersionAndPathTest, WordVersionFromTheStore) {
  EXPECT_EQ(GetWordVersion(), 0);
  for (const auto& [stored, want] : std::vector<std::pair<std::string, int>>{{"16.0", 16}, {"16", 16}, {"", 0}, {"new", 0}}) {
    WriteSetting("Dayloom", "Dayloom", "WordVersion", stored);
    EXPECT_EQ(GetWordVersion(), want) << stored;
  }
}

TEST_F(VersionAndPathTest, ImportFileInTemp) {
  EXPECT_EQ(TempImportCsvPath(), win::Environ("TEMP") + "\\dyltmpimp.csv");
}

TEST_F(VersionAndPathTest, PathsAndFiles) {
  const std::string folder = win::Environ("TEMP");
  const std::string file = folder + "\\probe.txt";
  std::ofstream(win::windowsToHost(file)) << "x";
  const std::string hidden = folder + "\\hidden.txt";
  std::ofstream(win::windowsToHost(hidden)) << "x";
  win::SetAttr(hidden, win::attr::Hidden);

  EXPECT_TRUE(PathExists(folder));
  EXPECT_FALSE(FileExists(folder));
  EXPECT_TRUE(PathExists(file));
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(folder + "\\*.txt"));
  EXPECT_FALSE(FileExists(hidden));
  EXPECT_FALSE(PathExists(folder + "\\missing.txt"));
  EXPECT_FALSE(FileExists("?:\\"));
  EXPECT_FALSE(logged("This tested path")) << "reported in debug mode only";

  // Out of the machine's folders: the host's root through "Z:" or climbing out of C:.
  const std::string hostFile = win::hostToWindows(std::filesystem::temp_directory_path());
  EXPECT_FALSE(PathExists(hostFile)) << hostFile;
  EXPECT_FALSE(PathExists("C:\\..\\..\\..\\..\\..\\..\\etc"));

  WriteSetting("Dayloom", "Dayloom", "DebugMode", "1");
  ResetSettingsCaches();
  EXPECT_FALSE(PathExists(folder + "\\missing.txt"));
  EXPECT_TRUE(logged("This tested path does not exist! " + folder + "\\missing.txt\tPathExists"));

  // In developer mode a path that cannot be tested reaches the caller; a plain miss stays false.
  win::ScopedEnv developer("isTovRunning", "1");
  EXPECT_THROW(PathExists(hostFile), vb::Error);
  EXPECT_THROW(PathExists("C:\\..\\..\\..\\..\\..\\..\\etc"), vb::Error);
  EXPECT_FALSE(PathExists(folder + "\\missing.txt"));
  EXPECT_TRUE(PathExists(file));
}

TEST(EntryText, Arrows) {
  EXPECT_EQ(RightArrowChar(), "\xE2\x96\xBA");
  EXPECT_EQ(LeftArrowChar(), "\xE2\x97\x84");
}

TEST(EntryText, UniqueKeys) {
  std::optional<vb::Collection> names;
  EXPECT_FALSE(AddUniqueKey("Anna", names));
  ASSERT_TRUE(names);
  EXPECT_TRUE(AddUniqueKey("ANNA", names));
  EXPECT_FALSE(AddUniqueKey("Ben", names));
  EXPECT_EQ(names->Count(), 2);
}

class WildCardTest : public testing::SharedServicesTest {};

TEST_F(WildCardTest, TaggedSpansAreCut) {
  struct Case {
    std::string text, start, end, replacement;
    bool onlyFirst;
    std::string want;
  };
  for (const Case& c : {
           Case{"<i class='a'>one</i> <i>two", "<i", ">", "", false, "one</i> two"},
           Case{"<i class='a'>one</i> <i>two", "<i", ">", "", true, "one</i> <i>two"},
           Case{"no tags", "<i", ">", "", false, "no tags"},
           Case{"<I>case", "<i", ">", "", false, "<I>case"},
           Case{"[a][b]", "[", "]", "[x]", false, "[x][x]"},  // the replacement is not searched again
           Case{"abc", "", ">", "", false, "abc"},            // an empty start tag: nothing to find
           Case{"a<b", "<", "", "-", false, "a-b"},
       }) {
    std::string text = c.text;
    EXPECT_EQ(SimpleWildCardReplace(text, c.start, c.end, c.replacement, c.onlyFirst), c.want) << c.text;
    EXPECT_EQ(text, c.want);
  }
  EXPECT_FALSE(logged("End match tag not found"));
}

TEST_F(WildCardTest, AnUnclosedTagStaysAndIsLogged) {
  std::string text = "<i>done <i class='x' and the rest";
  EXPECT_EQ(SimpleWildCardReplace(text, "<i", ">", "", false), "done <i class='x' and the rest");
  EXPECT_TRUE(logged("End match tag not found"));
}

}  // namespace
}  // namespace dayloom
