#include "platform/win/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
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

TEST_F(AtomicFileTest, WritesANewPrivateFileAndKeepsTheModeOfAnOldOne) {
  win::writeFileAtomically(target, "first");
  EXPECT_EQ(readHost(target), "first");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  win::writeFileAtomically(target, std::string("second\0with zero", 16));
  EXPECT_EQ(readHost(target), std::string("second\0with zero", 16));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(folderContent(), std::vector<std::string>{"UserDates.txt"});
}

TEST_F(AtomicFileTest, FailuresLeaveTheOldFileAndNoLeftovers) {
  win::writeFileAtomically(target, "old");
  fs::permissions(target, fs::perms::owner_read);
  EXPECT_EQ(vb::errorNumberOf([&] { win::writeFileAtomically(target, "new"); }), vb::err::PermissionDenied);
  EXPECT_EQ(readHost(target), "old");

  fs::create_directory(folder / "Dir");
  EXPECT_EQ(vb::errorNumberOf([&] { win::writeFileAtomically(folder / "Dir", "x"); }), vb::err::PathFileAccessError);
  EXPECT_EQ(vb::errorNumberOf([&] { win::writeFileAtomically(folder / "No/x.txt", "x"); }), vb::err::PathNotFound);

  {
    win::AtomicFileWriter abandoned(folder / "Dir2.txt");
    abandoned.write("never committed");
  }
  EXPECT_EQ(folderContent(), (std::vector<std::string>{"Dir", "UserDates.txt"}));
  try {
    win::writeFileAtomically(folder / "No/x.txt", "x");
  } catch (const vb::Error& e) {
    EXPECT_NE(e.description().find("x.txt"), std::string::npos) << e.description();
  }
}

TEST_F(AtomicFileTest, ACrashBeforeTheRenameLeavesTheOldContent) {
  win::writeFileAtomically(target, "old content");
  const pid_t child = ::fork();
  if (child == 0) {
    win::AtomicFileWriter w(target);
    w.write("half of the new");
    ::_exit(0);  // dies without committing or cleaning up
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(readHost(target), "old content");
}

TEST_F(AtomicFileTest, AReaderNeverSeesHalfAFile) {
  const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
  win::writeFileAtomically(target, a);
  const pid_t child = ::fork();
  if (child == 0) {
    for (int i = 0; i < 40; ++i) win::writeFileAtomically(target, i % 2 ? a : b);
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

TEST_F(AtomicFileTest, ASymbolicLinkKeepsPointingAtTheNewContent) {
  win::writeFileAtomically(target, "real");
  fs::create_symlink(target, folder / "link.txt");
  win::writeFileAtomically(folder / "link.txt", "through the link");
  EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
  EXPECT_EQ(readHost(target), "through the link");
}

}  // namespace
