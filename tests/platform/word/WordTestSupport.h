#pragma once
// A scratch folder per test and small helpers for the document tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "platform/word/Application.h"

namespace wordtest {

namespace fs = std::filesystem;

class WordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dayloom_word_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string win(const std::string& file) const { return win::hostToWindows(dir / file); }
  void writeBytes(const std::string& file, const std::string& bytes) const { std::ofstream(dir / file, std::ios::binary) << bytes; }
  std::string readBytes(const std::string& file) const {
    std::ifstream in(dir / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir;
  word::Application app;
};

inline int errorOf(const std::function<void()>& f, std::string* description = nullptr) {
  try {
    f();
  } catch (const vb::Error& e) {
    if (description) *description = e.description();
    return e.number();
  }
  return 0;
}

// A picture of distinct pixels, so that a flipped row or a lost column shows.
inline win::Picture testPicture(int width, int height) {
  win::Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>((x * 37) & 0xFF) << 16 | static_cast<std::uint32_t>((y * 53) & 0xFF) << 8 | 0x40);
  return p;
}

}  // namespace wordtest
