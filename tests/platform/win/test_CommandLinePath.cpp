// Paths typed on a command line: host paths separated by "/" alone, ".." as the file system resolves
// it, Windows paths only when they start with a drive letter or "\\".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/vb/Error.h"
#include "platform/win/CommandLinePath.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace fs = std::filesystem;

namespace {

struct InFolder {
  explicit InFolder(const fs::path& dir) : before(fs::current_path()) { fs::current_path(dir); }
  ~InFolder() { fs::current_path(before); }
  fs::path before;
};

int errorOf(const std::string& given) {
  try {
    win::commandLineToWindows(given);
  } catch (const vb::Error& e) {
    EXPECT_NE(e.description().find(given), std::string::npos) << e.description();
    return e.number();
  }
  return 0;
}

TEST(CommandLinePath, HostPathsResolveAsTheFileSystemDoes) {
  win::ScopedPrefix prefix;
  fs::create_directories(prefix.root() / "work" / "real" / "sub");
  const fs::path dir = fs::canonical(prefix.root() / "work");
  fs::create_directory_symlink(dir / "real" / "sub", dir / "link");
  const InFolder here(dir);
  auto host = [](const std::string& given) { return win::windowsToHost(win::commandLineToWindows(given)); };
  EXPECT_EQ(host("a.xlsx"), dir / "a.xlsx");
  EXPECT_EQ(host("./real/../a.xlsx"), dir / "a.xlsx");
  // The link's ".." is the parent of the folder it leads to, not the folder it stands in.
  EXPECT_EQ(host("link/../b.xlsx"), dir / "real" / "b.xlsx");
  EXPECT_EQ(host((dir / "link" / ".." / "c.xlsx").string()), dir / "real" / "c.xlsx");
  // A folder that is not there yet is kept as named: the save says it is missing.
  EXPECT_EQ(host("missing/d.xlsx"), dir / "missing" / "d.xlsx");
}

TEST(CommandLinePath, BackslashesOnlySeparateWindowsPaths) {
  win::ScopedPrefix prefix;
  const fs::path dir = prefix.root() / "work" / "deep" / "er";
  fs::create_directories(dir);
  const InFolder here(dir);
  // Not a climb three folders up: a name Windows cannot hold.
  EXPECT_EQ(errorOf("report\\..\\..\\escaped.xlsx"), 52);
  EXPECT_EQ(errorOf("x\\..\\..\\target.csv"), 52);
  EXPECT_EQ(errorOf("a\\b.xlsx"), 52);
  EXPECT_EQ(errorOf("missing/../x.xlsx"), 76);
  EXPECT_EQ(errorOf(""), 52);
  EXPECT_EQ(win::commandLineToWindows("C:\\Users\\me\\a.xlsx"), "C:\\Users\\me\\a.xlsx");
  EXPECT_EQ(win::commandLineToWindows("z:/tmp/a.xlsx"), "z:/tmp/a.xlsx");
  EXPECT_EQ(win::commandLineToWindows("\\\\server\\share\\a.xlsx"), "\\\\server\\share\\a.xlsx");
  EXPECT_FALSE(fs::exists(prefix.root() / "escaped.xlsx"));
}

}  // namespace
