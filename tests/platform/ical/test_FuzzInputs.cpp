// Every input the calendar fuzz target crashed on goes through the fuzz target's own steps without
// an exception, so the target's findings stay mended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/ical_reader_steps.h"

namespace {

TEST(FuzzInputs, PastCrashesReadClean) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(DAYLOOM_ICAL_CRASHES)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_NO_THROW(ical_fuzz::readAndExpand(bytes.str())) << entry.path().filename();
    ++replayed;
  }
  EXPECT_GE(replayed, 2);
}

}  // namespace
