// The owner file beside a workbook being changed: one holder at a time, a waiting taker gets it
// when the holder lets go, and a file left by a holder that died is no obstacle.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/excel/OwnerFile.h"
#include "platform/win/Prefix.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(OwnerFile, OneHolderAtATime) {
  win::ScopedPrefix prefix;
  const fs::path book = prefix.root() / "book.xlsx";
  const fs::path owner = prefix.root() / "~$book.xlsx";
  {
    auto first = excel::OwnerFile::take(book, 0ms);
    ASSERT_TRUE(first);
    EXPECT_TRUE(fs::exists(owner));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(excel::OwnerFile::take(book, 200ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);  // it waited before refusing
    // Another workbook of the same folder is free.
    EXPECT_TRUE(excel::OwnerFile::take(prefix.root() / "other.xlsx", 0ms));
    // A taker that waits gets it once the holder lets go.
    std::thread release([&] {
      std::this_thread::sleep_for(100ms);
      first.reset();
    });
    EXPECT_TRUE(excel::OwnerFile::take(book, 5s));
    release.join();
  }
  EXPECT_FALSE(fs::exists(owner));  // removed with its last holder
  // Left behind by a holder that was killed: nobody holds it, so it is taken at once.
  std::ofstream(owner) << "someone 1\n";
  EXPECT_TRUE(excel::OwnerFile::take(book, 0ms));
  EXPECT_FALSE(fs::exists(owner));
}

}  // namespace
