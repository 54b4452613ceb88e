/*
 * Checks the day pictures that dayLeaf draws in three ways: by traits of the pixels at each size
 * in kSizes, by comparing the icon files made during the build with a fresh drawing, and by golden
 * pictures at small sizes. The files come from the folder in DAYLOOM_TRAY_ICONS, so the build has
 * to draw them before these tests run. Pixels are 32-bit values with alpha in the top byte, stored
 * row by row.
 */
#include "tools/trayicons/TrayIcons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ooxml/Ico.h"
#include "tests/support/Pictures.h"

namespace dayloom::trayicons {
namespace {

std::uint32_t at(const win::Picture& p, int x, int y) { return p.pixels.at(static_cast<std::size_t>(y * p.width + x)); }

// Counts opaque pixels whose red, green and blue are each below 0x60. The band's 0xC62828 has a
// red of 0xC6 and is left out, so the count follows the digits' ink.
int darkPixels(const win::Picture& p) {
  int n = 0;
  for (auto px : p.pixels)
    if ((px >> 24) == 0xFF && (px & 0xFF) < 0x60 && ((px >> 8) & 0xFF) < 0x60 && ((px >> 16) & 0xFF) < 0x60) ++n;
  return n;
}

TEST(TrayIcons, LeafWithBandCornersAndADayThatShows) {
  for (int size : kSizes) {
    SCOPED_TRACE(size);
    const win::Picture one = dayLeaf(1, size), eight = dayLeaf(8, size), thirty = dayLeaf(31, size);
    ASSERT_EQ(one.width, size);
    ASSERT_EQ(one.height, size);
    EXPECT_LT(at(one, 0, 0) >> 24, 0x80u);  // rounded corner: (almost) clear
    EXPECT_EQ(at(one, size / 2, size / 10) & 0xFFFFFF, 0xC62828u);  // the band
    const auto white = std::count(one.pixels.begin(), one.pixels.end(), 0xFFFFFFFFu);
    EXPECT_GT(white, size * size / 4);  // the leaf below the band
    EXPECT_NE(one.pixels, eight.pixels);
    EXPECT_NE(one.pixels, thirty.pixels);
    EXPECT_GT(darkPixels(eight), darkPixels(one));  // the digits are drawn, and grow with the ink
  }
}

TEST(TrayIcons, TheBuildDrewEveryDayAsAnIconFile) {
  const std::filesystem::path folder = DAYLOOM_TRAY_ICONS;
  for (int day = 1; day <= 31; ++day) {
    std::ifstream in(folder / ("dayloom" + std::to_string(day) + ".ico"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto largest = ooxml::decodeIco(bytes);
    ASSERT_TRUE(largest) << day;
    // The comparison is exact: 48 has to be the largest size in the file, and the drawing has to
    // give the same pixels on each run.
    EXPECT_EQ(*largest, dayLeaf(day, 48)) << day;
  }
}

// One and two digits, the widest day, at the sizes trays ask for most.
TEST(TrayIcons, DaysAsTheyLookAtTraySizes) {
  for (int day : {1, 15, 31})
    for (int size : {16, 32})
      forms::testing::expectMatchesGolden(dayLeaf(day, size), "tray_icon_day" + std::to_string(day) + "_" + std::to_string(size));
}

}  // namespace
}  // namespace dayloom::trayicons
