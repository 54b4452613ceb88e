/*
 * Converts pictures to and from PNG and BMP bytes. PNG is written through a cairo surface but read
 * with libpng directly into the picture's pixels; BMP is handled by hand in both directions.
 * decodePicture picks the decoder by signature, and each decoder checks the declared size against
 * kMaxPicturePixels before it allocates pixels. Pixels are 0xAARRGGBB words, stored top row first,
 * while the BMP code flips rows where the file runs from the bottom up.
 */
#include "platform/ooxml/Media.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/ooxml/Limits.h"
#include "platform/ooxml/PictureSurface.h"

namespace ooxml {

namespace {

// Read position for readPngBytes; the bytes belong to the caller and must outlive the decoding.
struct ReadCursor {
  std::string_view bytes;
  std::size_t at = 0;
};

// Cairo calls this for each run of PNG bytes; `closure` is the string that encodePng returns.
cairo_status_t writeBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Reads an unsigned number of up to four bytes, little-endian for BMP and big-endian for PNG.
// Bounds are the caller's concern.
std::uint32_t field(std::string_view bytes, std::size_t at, int size, bool bigEndian = false) {
  std::uint32_t v = 0;
  for (int i = 0; i < size; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]))
         << (8 * (bigEndian ? size - 1 - i : i));
  return v;
}

void putLe(std::string& out, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string encodePng(const win::Picture& picture) {
  const Surface s = surfaceOf(picture);
  std::string out;
  cairo_surface_write_to_png_stream(s.get(), writeBytes, &out);
  return out;
}

std::string encodeBmp(const win::Picture& picture) {
  const auto width = static_cast<std::uint32_t>(picture.width), height = static_cast<std::uint32_t>(picture.height);
  // Rows are padded to a multiple of four bytes: 5 pixels take 15, and (15 + 3) with the low two
  // bits cleared is 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
  const std::size_t imageSize = stride * height;
  std::string out;
  out.reserve(54 + imageSize);
  out += "BM";
  putLe(out, static_cast<std::uint32_t>(54 + imageSize), 4);
  putLe(out, 0, 4);
  // Pixel data begins after the 14-byte file header and the 40-byte info header.
  putLe(out, 54, 4);
  putLe(out, 40, 4);
  putLe(out, width, 4);
  // A positive height declares the rows bottom-up, which the loop below must match.
  putLe(out, height, 4);
  putLe(out, 1, 2);
  putLe(out, 24, 2);
  putLe(out, 0, 4);  // BI_RGB
  putLe(out, static_cast<std::uint32_t>(imageSize), 4);
  putLe(out, 3780, 4);  // 96 dpi in pixels per metre
  putLe(out, 3780, 4);
  putLe(out, 0, 4);
  putLe(out, 0, 4);
  // Written in place: a background picture is a million pixels, and appending byte by byte cost more
  // than the rest of the save. Opaque pixels, nearly all of them, need no blending over white.
  const std::size_t body = out.size();
  out.resize(body + imageSize, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data() + body);
  // Walks the picture from its last row to its first while dst moves forward. The padding at the
  // end of a row keeps the zero from the resize.
  for (std::uint32_t row = height; row-- > 0; dst += stride) {
    // Pixels a short picture lacks are transparent, so white.
    const std::size_t first = static_cast<std::size_t>(row) * width;
    // How many pixels of this row exist. With a width of 4 and 10 pixels in all, row 2 starts at 8
    // and has 2, and row 3 has none.
    const std::size_t known = picture.pixels.size() > first ? std::min<std::size_t>(width, picture.pixels.size() - first) : 0;
    // When the row has no pixels the offset stays 0, so the pointer is not formed beyond the end
    // of the vector.
    const std::uint32_t* src = picture.pixels.data() + (known ? first : 0);
    unsigned char* p = dst;
    std::memset(dst + known * 3, 0xFF, (width - known) * 3);
    for (std::size_t x = 0; x < known; ++x, p += 3) {
      const std::uint32_t px = src[x];
      const std::uint32_t a = px >> 24;
      if (a == 255) {
        p[0] = static_cast<unsigned char>(px);
        p[1] = static_cast<unsigned char>(px >> 8);
        p[2] = static_cast<unsigned char>(px >> 16);
        continue;
      }
      // Blends a channel over white, with 127 added to round to nearest. Black at alpha 128 gives
      // (0 + 32385 + 127) / 255 = 127.
      auto over = [a](std::uint32_t c) { return static_cast<unsigned char>((c * a + 255 * (255 - a) + 127) / 255); };
      p[0] = over(px & 0xFF);
      p[1] = over((px >> 8) & 0xFF);
      p[2] = over((px >> 16) & 0xFF);
    }
  }
  return out;
}

// Two letters are a weak sign of a BMP, so decodeBmp still has to check the header itself.
std::string_view pictureExtension(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "png";
  if (bytes.starts_with("BM")) return "bmp";
  return {};
}

namespace {

// png_error does not return: it jumps to the cleanup in readPng, so the copy below runs only when
// enough bytes remain.
void readPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* c = static_cast<ReadCursor*>(png_get_io_ptr(png));
  if (c->bytes.size() - c->at < length) png_error(png, "truncated");
  std::memcpy(data, c->bytes.data() + c->at, length);
  c->at += length;
}

// libpng requires its error handler not to return. The message is dropped because readPng reports
// only success or failure.
void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Replaces libpng's default, which prints warnings to stderr.
void pngWarned(png_structp, png_const_charp) {}

// Decodes straight into the picture's rows (B, G, R, A bytes: 0xAARRGGBB words), with the
// conversions a picture surface reader makes and none of its copies. Plain C data only past the
// setjmp: a failure jumps back over it.
bool readPng(std::string_view bytes, win::Picture& out) {
  // `out.pixels` must already have width * height elements, because rows are decoded straight into
  // that memory.
  ReadCursor cursor{bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Volatile because it is assigned after setjmp and read after the jump back; otherwise its value
  // there would be indeterminate. While it is still null, free does nothing.
  png_bytep* volatile rows = nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    std::free(rows);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &cursor, readPngBytes);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  // The transforms from here on bring every colour type and depth to 8-bit channels, four bytes a
  // pixel.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (depth < 8) png_set_packing(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  png_set_bgr(png);
  // Adds an opaque fourth byte only to pixels that have no alpha channel.
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  // The last check before libpng writes into the pixels: a layout of another size would run past
  // the end of the vector.
  if (depth != 8 || (colorType != PNG_COLOR_TYPE_RGB && colorType != PNG_COLOR_TYPE_RGB_ALPHA) ||
      png_get_rowbytes(png, info) != std::size_t{width} * 4 || std::uint64_t{width} * height != out.pixels.size())
    png_error(png, "unexpected layout");
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * std::max<png_uint_32>(height, 1)));
  if (!rows) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(out.pixels.data() + std::size_t{y} * width);
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  std::free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  // Files without alpha got 0xff as filler, so their pixels can stay as decoded.
  if (colorType == PNG_COLOR_TYPE_RGB_ALPHA)
    for (std::uint32_t& px : out.pixels) px = throughSurface(px);
  return true;
}

}  // namespace

std::optional<win::Picture> decodePng(std::string_view bytes) {
  if (pictureExtension(bytes) != "png" || bytes.size() < 24) return std::nullopt;
  // The size sits behind the 8-byte signature and the length and type of the first chunk, 4 bytes
  // each. Hence the minimum of 24 bytes above.
  const std::uint32_t width = field(bytes, 16, 4, true), height = field(bytes, 20, 4, true);
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
  if (std::uint64_t{width} * height > kMaxPicturePixels) return std::nullopt;
  win::Picture p{static_cast<int>(width), static_cast<int>(height), {}};
  // Must come before readPng, which compares this size with the header it parses and fills the
  // elements in place.
  p.pixels.resize(std::size_t{width} * height);
  if (!readPng(bytes, p)) return std::nullopt;
  return p;
}

// Takes uncompressed 24-bit and 32-bit bitmaps and returns them opaque, with the top row first.
std::optional<win::Picture> decodeBmp(std::string_view d) {
  if (d.size() < 54 || !d.starts_with("BM")) return std::nullopt;
  const std::uint32_t offset = field(d, 10, 4);
  const auto width = static_cast<std::int32_t>(field(d, 18, 4));
  // The height is signed, and a negative one means rows stored from the top. INT32_MIN is refused
  // below because it has no positive counterpart for std::abs.
  const auto rawHeight = static_cast<std::int32_t>(field(d, 22, 4));
  const std::uint32_t bits = field(d, 28, 2), compression = field(d, 30, 4);
  // BI_RGB, or BI_BITFIELDS with the usual masks for 32 bits.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || (bits != 24 && bits != 32) ||
      (compression != 0 && !(compression == 3 && bits == 32)))
    return std::nullopt;
  const auto height = static_cast<std::uint64_t>(std::abs(rawHeight));
  if (static_cast<std::uint64_t>(width) * height > kMaxPicturePixels) return std::nullopt;
  const std::size_t stride = (static_cast<std::size_t>(width) * bits / 8 + 3) & ~std::size_t(3);
  // The offset is compared first, so the subtraction cannot wrap, and passing both tests means
  // every row lies inside the data.
  if (offset > d.size() || stride * height > d.size() - offset) return std::nullopt;
  win::Picture p;
  p.width = width;
  p.height = static_cast<int>(height);
  p.pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t y = 0; y < height; ++y) {
    // Rows run bottom to top unless the height is negative.
    const char* row = &d[offset + stride * (rawHeight > 0 ? height - 1 - y : y)];
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      const auto* px = reinterpret_cast<const unsigned char*>(row + x * bits / 8);
      // Bytes are blue, green, red. The fourth byte of a 32-bit pixel is ignored and alpha is set
      // to opaque.
      p.pixels[y * static_cast<std::size_t>(width) + x] =
          0xFF000000u | (std::uint32_t(px[2]) << 16) | (std::uint32_t(px[1]) << 8) | px[0];
    }
  }
  return p;
}

std::optional<win::Picture> decodePicture(std::string_view bytes) {
  const std::string_view kind = pictureExtension(bytes);
  if (kind == "png") return decodePng(bytes);
  if (kind == "bmp") return decodeBmp(bytes);
  return std::nullopt;
}

}  // namespace ooxml
