// GIF reading and writing. The files the reading tests take are written with giflib's own encoder
// record by record, so layouts our writer never makes (offset and interlaced images, missing colour
// tables, further images) are read as other programs write them.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ooxml/Gif.h"

namespace {

using ooxml::decodeGif;
using ooxml::encodeGif;
using ooxml::GifError;

struct Frame {
  int left = 0, top = 0, width = 1, height = 1;
  bool interlaced = false;
  std::vector<std::vector<GifPixelType>> rowsAsWritten;  // in the order the file holds them
};

// The global colour table of every written file: index i is (16 i, 0, 255 - 16 i).
constexpr int kColours = 16;

struct RawGif {
  int screenWidth = 1, screenHeight = 1;
  int transparent = -1;
  std::vector<Frame> frames;
};

RawGif screen(int width, int height) {
  RawGif g;
  g.screenWidth = width;
  g.screenHeight = height;
  return g;
}

Frame frame(int left, int top, int width, int height, std::vector<std::vector<GifPixelType>> rows) {
  Frame f;
  f.left = left;
  f.top = top;
  f.width = width;
  f.height = height;
  f.rowsAsWritten = std::move(rows);
  return f;
}

std::uint32_t paletteColour(int i) {
  return 0xFF000000u | (static_cast<std::uint32_t>(16 * i) << 16) | static_cast<std::uint32_t>(255 - 16 * i);
}

int appendTo(GifFileType* gif, const GifByteType* bytes, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  return length;
}

std::string write(const RawGif& g) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, appendTo, &error);
  ColorMapObject* map = GifMakeMapObject(kColours, nullptr);
  for (int i = 0; i < kColours; ++i)
    map->Colors[i] = {static_cast<GifByteType>(16 * i), 0, static_cast<GifByteType>(255 - 16 * i)};
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, g.screenWidth, g.screenHeight, 4, 0, map), GIF_OK);
  GifFreeMapObject(map);
  if (g.transparent >= 0) {
    GraphicsControlBlock control{};
    control.TransparentColor = g.transparent;
    GifByteType extension[4];
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(EGifGCBToExtension(&control, extension)), extension);
  }
  for (const Frame& f : g.frames) {
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr), GIF_OK);
    for (auto row : f.rowsAsWritten) EXPECT_EQ(EGifPutLine(gif, row.data(), f.width), GIF_OK);
  }
  EGifCloseFile(gif, &error);
  return out;
}

TEST(Gif, TheFirstImageIsPlacedOnItsScreenAndItsTransparentColourIsClear) {
  RawGif g = screen(4, 3);
  g.transparent = 5;
  g.frames.push_back(frame(1, 1, 2, 2, {{1, 2}, {5, 3}}));
  g.frames.push_back(frame(0, 0, 4, 3, {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}}));
  const win::Picture p = decodeGif(write(g));
  ASSERT_EQ(p.width, 4);
  ASSERT_EQ(p.height, 3);
  const std::uint32_t c1 = paletteColour(1), c2 = paletteColour(2), c3 = paletteColour(3);
  EXPECT_EQ(p.pixels, (std::vector<std::uint32_t>{0, 0, 0, 0,  //
                                                  0, c1, c2, 0,  //
                                                  0, 0, c3, 0}));
}

TEST(Gif, InterlacedRowsLandInTheirPlaces) {
  RawGif g = screen(1, 10);
  Frame f = frame(0, 0, 1, 10, {});
  f.interlaced = true;
  for (const int row : {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}) f.rowsAsWritten.push_back({static_cast<GifPixelType>(row)});
  g.frames.push_back(f);
  const win::Picture p = decodeGif(write(g));
  ASSERT_EQ(p.pixels.size(), 10u);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(p.pixels[static_cast<std::size_t>(y)], paletteColour(y)) << "row " << y;
}

TEST(Gif, AnImageOverhangingItsScreenIsCutAndAnEmptyScreenTakesTheImagesExtent) {
  RawGif over = screen(2, 1);
  over.frames.push_back(frame(1, 0, 2, 2, {{1, 2}, {3, 4}}));
  const win::Picture cut = decodeGif(write(over));
  EXPECT_EQ(cut.pixels, (std::vector<std::uint32_t>{0, paletteColour(1)}));

  RawGif noScreen = screen(0, 0);
  noScreen.frames.push_back(frame(1, 0, 1, 1, {{6}}));
  const win::Picture grown = decodeGif(write(noScreen));
  EXPECT_EQ(grown.width, 2);
  EXPECT_EQ(grown.pixels, (std::vector<std::uint32_t>{0, paletteColour(6)}));
}

TEST(Gif, TheCommonOnePixelTransparentFileReads) {
  const std::string bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00"
                          ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          43);
  const win::Picture p = decodeGif(bytes);
  EXPECT_EQ(p.width, 1);
  EXPECT_EQ(p.pixels, std::vector<std::uint32_t>{0u});
}

TEST(Gif, WrittenPicturesReadBackWithHalfAlphaAsTheLine) {
  const std::uint32_t red = 0xFFFF0000, teal = 0xFF008080;
  const win::Picture drawn{3, 2, {red, 0x00000000, teal, 0x7F123456, 0x80FFFFFF, red}};
  const win::Picture read = decodeGif(encodeGif(drawn));
  EXPECT_EQ(read, (win::Picture{3, 2, {red, 0, teal, 0, 0xFFFFFFFF, red}}));

  const win::Picture opaque{1, 1, {teal}};
  EXPECT_EQ(decodeGif(encodeGif(opaque)), opaque);
}

TEST(Gif, WritingTakesAtMost256ColoursCountingTheTransparentOne) {
  win::Picture full{16, 16, {}};
  for (std::uint32_t i = 0; i < 256; ++i) full.pixels.push_back(0xFF000000u | (i * 0x010101u));
  EXPECT_EQ(decodeGif(encodeGif(full)), full);

  win::Picture withClear = full;
  withClear.pixels[0] = 0;  // 255 colours and the transparent one
  EXPECT_EQ(decodeGif(encodeGif(withClear)), withClear);

  win::Picture tooMany{17, 16, full.pixels};
  for (int i = 0; i < 16; ++i) tooMany.pixels.push_back(0xFFFF0000u | static_cast<std::uint32_t>(i));
  EXPECT_THROW(encodeGif(tooMany), GifError);
  EXPECT_THROW(encodeGif(win::Picture{}), GifError);
  EXPECT_THROW(encodeGif(win::Picture{2, 2, {0, 0, 0}}), GifError);
}

TEST(Gif, BadFilesRaiseAnErrorThatSaysWhatIsWrong) {
  const RawGif header = screen(2, 2);
  // giflib's encoder refuses to write an image without a colour table.
  const std::string noTable("GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 29);
  RawGif hugeScreen = screen(65535, 65535);
  hugeScreen.frames.push_back(frame(0, 0, 1, 1, {{1}}));
  std::string unknownRecord = write(header);
  unknownRecord.back() = 'X';  // in place of the trailer

  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"nothing", "", "ends before"},
      {"another format", "\x89PNG\r\n\x1a\n0000000000000", "not a GIF file"},
      {"a header cut short", "GIF89a\x02", "screen descriptor is missing or cut short"},
      {"a screen and no image", write(header), "holds no image"},
      {"no colour table", noTable, "no colour table"},
      {"a screen too large", write(hugeScreen), "larger than this program reads"},
      {"an unknown record", unknownRecord, "unknown record type"},
  };
  for (const Case& c : cases) {
    try {
      decodeGif(c.bytes);
      ADD_FAILURE() << c.what << " was read";
    } catch (const GifError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(Gif, AFileCutAnywhereBeforeItsImageEndsRaises) {
  win::Picture p{16, 16, {}};
  for (std::uint32_t i = 0; i < 256; ++i) p.pixels.push_back(i % 5 == 0 ? 0 : 0xFF000000u | (i % 7) * 0x203040u);
  const std::string whole = encodeGif(p);
  // The trailer byte alone may go: the image is whole without it.
  for (std::size_t cut = 0; cut + 1 < whole.size(); ++cut)
    EXPECT_THROW(decodeGif(whole.substr(0, cut)), GifError) << "cut at " << cut << " of " << whole.size();
  EXPECT_EQ(decodeGif(whole.substr(0, whole.size() - 1)), p);
}

TEST(Gif, DamagedBytesReadOrRaiseNeverWorse) {
  win::Picture p{8, 8, {}};
  for (std::uint32_t i = 0; i < 64; ++i) p.pixels.push_back(i % 3 == 0 ? 0 : 0xFF000000u | i * 0x040404u);
  const std::string whole = encodeGif(p);
  int raised = 0;
  for (std::size_t at = 0; at < whole.size(); ++at)
    for (const char value : {'\x00', '\x7f', '\xff'}) {
      std::string damaged = whole;
      damaged[at] = value;
      try {
        const win::Picture read = decodeGif(damaged);
        EXPECT_EQ(read.pixels.size(), static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height));
      } catch (const GifError&) {
        ++raised;
      }
    }
  EXPECT_GT(raised, 0);
}

}  // namespace
