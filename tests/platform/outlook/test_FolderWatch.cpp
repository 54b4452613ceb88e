// The change watch behind unchanged calendar folders: every kind of change a sync or an editor
// makes is reported, with the names of the files to read again, also a rewrite that keeps the
// file's size and time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/outlook/FolderWatch.h"

namespace {

namespace fs = std::filesystem;

class FolderWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dayloom_folderwatch_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "cal");
    write(dir / "cal" / "a.ics", "one");
  }
  void TearDown() override {
    if (fd >= 0) ::close(fd);
    fs::remove_all(dir);
  }
  static void write(const fs::path& file, const char* text) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }
  // Watches the folder as a listing does; false where this filesystem has no change notification.
  bool watchNow() {
    if (fd >= 0) ::close(fd);
    fd = ::open((dir / "cal").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return watch.watch(1, fd);
  }
  std::set<std::string> written(bool* all = nullptr) {
    bool a = false;
    auto names = watch.takeWritten(1, a);
    if (all) *all = a;
    return names;
  }
  bool changed() { return watch.changed(1, (dir / "cal").string()); }

  fs::path dir;
  int fd = -1;
  outlook::FolderWatch watch;
};

TEST_F(FolderWatchTest, EveryChangeIsReportedWithTheFilesToReadAgain) {
  if (!watchNow()) GTEST_SKIP() << "no change notification on " << dir;
  EXPECT_FALSE(changed());
  EXPECT_FALSE(changed());

  // Rewritten in place, keeping size and modification time, as within one tick of the clock.
  const auto time = fs::last_write_time(dir / "cal" / "a.ics");
  write(dir / "cal" / "a.ics", "two");
  fs::last_write_time(dir / "cal" / "a.ics", time);
  EXPECT_TRUE(changed());
  EXPECT_EQ(written(), (std::set<std::string>{"a.ics"}));

  ASSERT_TRUE(watchNow());
  EXPECT_FALSE(changed());
  write(dir / "cal" / "b.ics.tmp", "new");  // a sync's temp file renamed over the item
  fs::rename(dir / "cal" / "b.ics.tmp", dir / "cal" / "b.ics");
  EXPECT_TRUE(changed());
  EXPECT_EQ(written(), (std::set<std::string>{"b.ics", "b.ics.tmp"}));

  ASSERT_TRUE(watchNow());
  fs::remove(dir / "cal" / "a.ics");
  EXPECT_TRUE(changed());
  EXPECT_TRUE(written().empty());

  ASSERT_TRUE(watchNow());
  watch.forget(1);
  EXPECT_TRUE(changed());

  // The folder renamed away and another put at its path.
  ASSERT_TRUE(watchNow());
  fs::create_directories(dir / "other");
  fs::rename(dir / "cal", dir / "cal.old");
  fs::rename(dir / "other", dir / "cal");
  EXPECT_TRUE(changed());
}

TEST_F(FolderWatchTest, AFolderNeverWatchedAlwaysCountsAsChanged) {
  EXPECT_TRUE(changed());
  bool all = true;
  EXPECT_TRUE(written(&all).empty());
  EXPECT_FALSE(all);
}

}  // namespace
