#include "platform/win/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>
#include <iterator>

#include "platform/vb/Error.h"
#include "platform/win/Prefix.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

using testsupport::readHost;
using testsupport::writeHost;

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = win::driveC() / "Users" / win::userName() / "AppData/Roaming";
    target = folder / "UserDates.txt";
  }
  std::vector<std::string> folderContent() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  win::ScopedPrefix prefix;
  fs::path folder, target;
};

TEST_F(AtomicFileTest, ReplacesTheContentWithoutLeftovers) {
  win::writeFileAtomically(target, "first", win::FileKind::Document);
  EXPECT_EQ(readHost(target), "first");
  win::writeFileAtomically(target, std::string("second\0with zero", 16), win::FileKind::Document);
  EXPECT_EQ(readHost(target), std::string("second\0with zero", 16));
  EXPECT_EQ(folderContent(), std::vector<std::string>{"UserDates.txt"});
}

// The umask is the process's: set for one case and given back.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST_F(AtomicFileTest, ADocumentTakesTheUmaskOrItsOldModeAndStateIsTheOwnersAlone) {
  struct Case {
    win::FileKind kind;
    mode_t umask;
    int oldMode;  // -1: no file before
    mode_t expected;
  };
  const Case cases[] = {
      {win::FileKind::Document, 022, -1, 0644},       {win::FileKind::Document, 002, -1, 0664},
      {win::FileKind::Document, 077, -1, 0600},       {win::FileKind::Document, 077, 0640, 0640},
      {win::FileKind::Document, 022, 0600, 0600},     {win::FileKind::PrivateState, 000, -1, 0600},
      {win::FileKind::PrivateState, 0277, -1, 0600},  {win::FileKind::PrivateState, 022, 0644, 0600},
      {win::FileKind::Scratch, 022, 0644, 0600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " umask 0" << std::oct << c.umask << " old 0" << c.oldMode);
    fs::remove(target);
    if (c.oldMode >= 0) {
      writeHost(target, "old");
      ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.oldMode)), 0);
    }
    {
      ScopedUmask mask(c.umask);
      win::writeFileAtomically(target, "new", c.kind);
    }
    struct stat st{};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(readHost(target), "new");
  }
}

TEST_F(AtomicFileTest, FailuresLeaveTheOldFileAndNoLeftovers) {
  win::writeFileAtomically(target, "old", win::FileKind::Document);
  fs::permissions(target, fs::perms::owner_read);
  EXPECT_EQ(vb::errorNumberOf([&] { win::writeFileAtomically(target, "new", win::FileKind::Document); }), vb::err::PermissionDenied);
  EXPECT_EQ(readHost(target), "old");

  fs::create_directory(folder / "Dir");
  EXPECT_EQ(vb::errorNumberOf([&] { win::writeFileAtomically(folder / "Dir", "x", win::FileKind::Document); }), vb::err::PathFileAccessError);
  EXPECT_EQ(vb::errorNumberOf([&] { win::writeFileAtomically(folder / "No/x.txt", "x", win::FileKind::Document); }), vb::err::PathNotFound);

  {
    win::AtomicFileWriter abandoned(folder / "Dir2.txt", win::FileKind::Document);
    abandoned.write("never committed");
  }
  EXPECT_EQ(folderContent(), (std::vector<std::string>{"Dir", "UserDates.txt"}));
  try {
    win::writeFileAtomically(folder / "No/x.txt", "x", win::FileKind::Document);
  } catch (const vb::Error& e) {
    EXPECT_NE(e.description().find("x.txt"), std::string::npos) << e.description();
  }
}

TEST_F(AtomicFileTest, ACrashBeforeTheRenameLeavesTheOldContent) {
  win::writeFileAtomically(target, "old content", win::FileKind::Document);
  const pid_t child = ::fork();
  if (child == 0) {
    win::AtomicFileWriter w(target, win::FileKind::Document);
    w.write("half of the new");
    ::_exit(0);  // dies without committing or cleaning up
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(readHost(target), "old content");
}

// A save killed before its rename leaves its temporary file; the next save into the folder removes it
// once its process is gone, never one a live process is still writing, nor another's files.
TEST_F(AtomicFileTest, TheNextSaveRemovesTemporaryFilesOfDeadWritersOnly) {
  auto temporaries = [&] {
    std::vector<std::string> names;
    for (const auto& name : folderContent())
      if (name.rfind(".", 0) == 0) names.push_back(name);
    return names;
  };
  const pid_t child = ::fork();
  if (child == 0) {
    win::AtomicFileWriter w(folder / "killed.xlsx", win::FileKind::Document);
    w.write("half");
    ::_exit(0);  // as kill -9: no cleanup
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::vector<std::string> orphans = temporaries();
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_EQ(orphans[0].rfind(".killed.xlsx." + std::to_string(child) + "-", 0), 0u) << orphans[0];
  // Names that only look alike, and a stamp of this process with another start time (its pid reused).
  const std::string reused = ".x.xlsx." + std::to_string(::getpid()) + "-1-" + win::bootId() + ".abcdef";
  const std::string otherBoot = ".x.xlsx." + std::to_string(child) + "-1-ffffffff.abcdef";
  for (const std::string& name : {reused, otherBoot, std::string(".hidden"), std::string(".x.xlsx.abc123"), std::string(".x.1-2-zz.abcdef")})
    writeHost(folder / name, "x");

  win::AtomicFileWriter live(folder / "live.xlsx", win::FileKind::Document);
  live.write("still writing");
  win::writeFileAtomically(folder / "other.xlsx", "saved", win::FileKind::Document);
  std::vector<std::string> left = temporaries();
  const std::vector<std::string> kept{".hidden", ".x.1-2-zz.abcdef", ".x.xlsx.abc123", otherBoot};
  for (const auto& name : kept) EXPECT_NE(std::find(left.begin(), left.end(), name), left.end()) << name;
  EXPECT_EQ(std::find(left.begin(), left.end(), orphans[0]), left.end());
  EXPECT_EQ(std::find(left.begin(), left.end(), reused), left.end());
  EXPECT_EQ(left.size(), kept.size() + 1);  // and the live writer's
  live.commit();
  EXPECT_EQ(readHost(folder / "live.xlsx"), "still writing");
}

TEST_F(AtomicFileTest, AReaderNeverSeesHalfAFile) {
  const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
  win::writeFileAtomically(target, a, win::FileKind::Document);
  const pid_t child = ::fork();
  if (child == 0) {
    for (int i = 0; i < 40; ++i) win::writeFileAtomically(target, i % 2 ? a : b, win::FileKind::Document);
    ::_exit(0);
  }
  int status = 0;
  int reads = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    const std::string seen = readHost(target);
    ASSERT_TRUE(seen == a || seen == b) << "read " << seen.size() << " bytes";
    ++reads;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GT(reads, 0);
}

// A scratch file that already holds the bytes is left as it is; anything else about it (other
// bytes, a wider mode, a link at its name) still gets a fresh private file.
TEST_F(AtomicFileTest, AScratchFileIsRewrittenOnlyWhenItDiffers) {
  const auto inode = [&] {
    struct stat st{};
    EXPECT_EQ(::lstat(target.c_str(), &st), 0);
    return st.st_ino;
  };
  win::writeFileAtomically(target, "picture", win::FileKind::Scratch);
  const auto first = inode();
  win::writeFileAtomically(target, "picture", win::FileKind::Scratch);
  EXPECT_EQ(inode(), first);
  win::writeFileAtomically(target, "pictur2", win::FileKind::Scratch);
  EXPECT_NE(inode(), first);
  EXPECT_EQ(readHost(target), "pictur2");

  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  const auto wide = inode();
  win::writeFileAtomically(target, "pictur2", win::FileKind::Scratch);
  EXPECT_NE(inode(), wide);
  struct stat st{};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  const fs::path elsewhere = folder / "elsewhere.bmp";
  writeHost(elsewhere, "pictur2");
  ASSERT_EQ(::chmod(elsewhere.c_str(), 0600), 0);
  fs::remove(target);
  fs::create_symlink(elsewhere, target);
  win::writeFileAtomically(target, "pictur2", win::FileKind::Scratch);
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(readHost(target), "pictur2");
}

TEST_F(AtomicFileTest, ASymbolicLinkKeepsPointingAtTheNewContent) {
  win::writeFileAtomically(target, "real", win::FileKind::Document);
  fs::create_symlink(target, folder / "link.txt");
  win::writeFileAtomically(folder / "link.txt", "through the link", win::FileKind::Document);
  EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
  EXPECT_EQ(readHost(target), "through the link");
}

}  // namespace
