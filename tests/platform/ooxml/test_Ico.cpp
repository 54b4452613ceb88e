// Icon files: the largest picture of the directory, and nothing (never a crash) from a damaged one.
#include "platform/ooxml/Ico.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void put(std::string& out, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One bitmap entry of w x h at the given depth: the colour rows bottom-up, then the mask.
std::string dibIco(int w, int h, int bits, const std::string& colours, const std::string& mask) {
  std::string dib;
  put(dib, 40, 4);
  put(dib, static_cast<std::uint32_t>(w), 4);
  put(dib, static_cast<std::uint32_t>(2 * h), 4);
  put(dib, 1, 2);
  put(dib, static_cast<std::uint32_t>(bits), 2);
  dib.append(24, '\0');
  dib += colours + mask;
  std::string ico;
  put(ico, 0, 2);
  put(ico, 1, 2);
  put(ico, 1, 2);
  put(ico, static_cast<std::uint32_t>(w), 1);
  put(ico, static_cast<std::uint32_t>(h), 1);
  put(ico, 0, 2);
  put(ico, 1, 2);
  put(ico, static_cast<std::uint32_t>(bits), 2);
  put(ico, static_cast<std::uint32_t>(dib.size()), 4);
  put(ico, 22, 4);
  return ico + dib;
}

TEST(Ico, TheLargestPngEntryIsRead) {
  const win::Picture small{1, 1, {0xFF0000FF}};
  const win::Picture large{2, 2, {0xFF112233, 0xFF445566, 0, 0xFFFFFFFF}};
  const auto read = ooxml::decodeIco(ooxml::encodeIco({small, large}));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, large);
}

TEST(Ico, BitmapEntriesReadBottomUpWithAlphaOrMask) {
  // 32-bit, 1 x 2: bottom row first in the file.
  std::string colours32;
  put(colours32, 0xFF0000FF, 4);  // bottom: blue
  put(colours32, 0x80FF0000, 4);  // top: half-transparent red
  auto p = ooxml::decodeIco(dibIco(1, 2, 32, colours32, std::string(8, '\0')));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pixels, (std::vector<std::uint32_t>{0x80FF0000, 0xFF0000FF}));
  // 24-bit, 2 x 1, rows padded to 4 bytes; the mask's first bit makes the left pixel transparent.
  std::string colours24;
  put(colours24, 0x00FF00, 3);
  put(colours24, 0x0000FF, 3);
  colours24.append(2, '\0');
  std::string mask = "\x80";
  mask.append(3, '\0');
  p = ooxml::decodeIco(dibIco(2, 1, 24, colours24, mask));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pixels, (std::vector<std::uint32_t>{0, 0xFF0000FF}));
}

TEST(Ico, DamagedFilesGiveNoPicture) {
  const std::string good = ooxml::encodeIco({win::Picture{16, 16, std::vector<std::uint32_t>(256, 0xFF000000)}});
  std::string manyEntries = good;
  manyEntries[4] = '\xFF';
  manyEntries[5] = '\xFF';
  std::string outside = good;
  outside[18] = '\x7F';  // the picture's offset far beyond the end
  std::string colours32;
  put(colours32, 0xFF000000, 4);
  const std::string cases[] = {
      "",
      good.substr(0, 5),
      good.substr(0, 30),                // the directory, half the picture
      good.substr(0, good.size() - 10),  // the picture cut short
      manyEntries,
      outside,
      dibIco(1, 1, 8, "\x01", std::string(4, '\0')),        // palette bitmaps are not read
      dibIco(300, 1, 32, colours32, std::string(4, '\0')),  // wider than the format allows
      dibIco(1, 1, 32, "", ""),                             // no pixels at all
  };
  for (const auto& bytes : cases) EXPECT_FALSE(ooxml::decodeIco(bytes)) << bytes.size();
}

}  // namespace
