#pragma once
// Text dumps checked against golden files: DAYLOOM_UPDATE_GOLDEN=1 writes the file afresh instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline void expectGoldenText(const std::filesystem::path& golden, const std::string& seen) {
  if (const char* update = std::getenv("DAYLOOM_UPDATE_GOLDEN"); update && std::string(update) == "1")
    std::ofstream(golden, std::ios::binary) << seen;
  std::ifstream in(golden, std::ios::binary);
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(seen, expected.str()) << golden;
}

}  // namespace testsupport
