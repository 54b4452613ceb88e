// decodePng reads a PNG straight into its pixels: every colour type, depth and interlace gives what
// the picture surface reader gives, and a damaged file gives nothing.
#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ooxml/Media.h"
#include "platform/ooxml/PictureSurface.h"

namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A width x height PNG whose samples run through every value of the depth, so that expansion,
// stripping and alpha rounding all show.
std::string writePng(int width, int height, int colorType, int depth, bool interlaced, bool withTrns) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth, colorType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < (1 << depth); ++i)
      palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 5)});
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  std::vector<png_byte> paletteAlpha = {0, 90, 200};
  png_color_16 key{};
  key.gray = 1;
  key.red = 3;
  key.green = 5;
  key.blue = 7;
  if (withTrns) png_set_tRNS(png, info, paletteAlpha.data(), colorType == PNG_COLOR_TYPE_PALETTE ? 3 : 0, &key);
  png_write_info(png, info);
  const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                       : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * channels * depth + 7) / 8;
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height), std::vector<png_byte>(rowBytes));
  unsigned seed = 1;
  for (auto& row : rows)
    for (auto& b : row) b = static_cast<png_byte>((seed = seed * 1103515245u + 12345u) >> 16);
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct Cursor {
  const std::string* bytes;
  std::size_t at;
};

cairo_status_t readCursor(void* closure, unsigned char* data, unsigned int length) {
  auto* c = static_cast<Cursor*>(closure);
  if (c->bytes->size() - c->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, c->bytes->data() + c->at, length);
  c->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// What the picture surface reader makes of the same bytes.
win::Picture throughSurface(const std::string& bytes) {
  Cursor c{&bytes, 0};
  ooxml::Surface s(cairo_image_surface_create_from_png_stream(readCursor, &c), &cairo_surface_destroy);
  EXPECT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS);
  return ooxml::pictureOf(s.get());
}

TEST(Png, EveryKindDecodesToWhatTheSurfaceReaderGives) {
  struct Case {
    const char* name;
    int colorType, depth;
    bool interlaced, trns;
  };
  const Case cases[] = {
      {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false, false},          {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
      {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false, false},        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
      {"gray 1", PNG_COLOR_TYPE_GRAY, 1, false, false},        {"gray 4", PNG_COLOR_TYPE_GRAY, 4, false, false},
      {"gray 8 key", PNG_COLOR_TYPE_GRAY, 8, false, true},     {"gray alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
      {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, false, false},  {"palette 8 alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
      {"rgb 8 key", PNG_COLOR_TYPE_RGB, 8, false, true},       {"rgba 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = writePng(13, 7, c.colorType, c.depth, c.interlaced, c.trns);
    ASSERT_FALSE(bytes.empty());
    const auto decoded = ooxml::decodePng(bytes);
    ASSERT_TRUE(decoded);
    const win::Picture expected = throughSurface(bytes);
    EXPECT_EQ(decoded->width, 13);
    EXPECT_EQ(decoded->height, 7);
    EXPECT_EQ(decoded->pixels, expected.pixels);
  }
}

TEST(Png, ADamagedFileGivesNoPicture) {
  const std::string good = writePng(9, 9, PNG_COLOR_TYPE_RGB, 8, false, false);
  std::string badCrc = good;
  badCrc[good.size() / 2] = static_cast<char>(badCrc[good.size() / 2] ^ 0x55);
  for (const std::string& bytes : {good.substr(0, good.size() - 20), good.substr(0, 40), badCrc}) EXPECT_FALSE(ooxml::decodePng(bytes));
  EXPECT_TRUE(ooxml::decodePng(good));
}

}  // namespace
