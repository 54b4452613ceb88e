// The toolbar pictures: button faces of the right size that a GIF holds without loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "platform/ooxml/Gif.h"
#include "tools/icongen/FormPictures.h"
#include "tools/icongen/ToolbarPictures.h"

namespace dayloom::icongen {
namespace {

TEST(ToolbarPictures, AreHardEdgedButtonFacesAGifHoldsExactly) {
  const auto pictures = toolbarPictures();
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].file, "InsertDaylo.gif");
  EXPECT_EQ(pictures[1].file, "ShowDaylo.gif");
  for (const auto& [file, p] : pictures) {
    SCOPED_TRACE(file);
    ASSERT_EQ(p.width, kToolbarPictureSize);
    ASSERT_EQ(p.height, kToolbarPictureSize);
    EXPECT_TRUE(std::all_of(p.pixels.begin(), p.pixels.end(), [](std::uint32_t px) { return px >> 24 == 0 || px >> 24 == 0xFF; }));
    EXPECT_EQ(p.pixels.front(), 0u) << "the button shows through the corner";
    const auto ink = std::count_if(p.pixels.begin(), p.pixels.end(), [](std::uint32_t px) { return px != 0; });
    EXPECT_GT(ink, 256 / 2);
    EXPECT_LT(ink, 256);
    EXPECT_EQ(ooxml::decodeGif(ooxml::encodeGif(p)), p);
  }
  EXPECT_NE(pictures[0].picture, pictures[1].picture);
}

TEST(FormPictures, FillTheirControlsAndAGifHoldsThemExactly) {
  const auto pictures = formPictures();
  ASSERT_EQ(pictures.size(), 2u);
  const struct {
    const char* file;
    int width, height;
  } expected[] = {{"DayloomAbout.gif", 80, 80}, {"DayloomWelcome.gif", 351, 178}};
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const auto& [file, p] = pictures[i];
    SCOPED_TRACE(file);
    EXPECT_EQ(file, expected[i].file);
    EXPECT_EQ(p.width, expected[i].width);
    EXPECT_EQ(p.height, expected[i].height);
    std::set<std::uint32_t> colours(p.pixels.begin(), p.pixels.end());
    EXPECT_GE(colours.size(), 6u) << "a picture, not a blank";
    EXPECT_LE(colours.size(), 256u) << "more colours than a GIF holds";
    EXPECT_EQ(ooxml::decodeGif(ooxml::encodeGif(p)), p);
  }
}

}  // namespace
}  // namespace dayloom::icongen
