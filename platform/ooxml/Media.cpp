#include "platform/ooxml/Media.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/ooxml/Limits.h"
#include "platform/ooxml/PictureSurface.h"

namespace ooxml {

namespace {

struct ReadCursor {
  std::string_view bytes;
  std::size_t at = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* c = static_cast<ReadCursor*>(closure);
  if (c->bytes.size() - c->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, c->bytes.data() + c->at, length);
  c->at += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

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
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
  const std::size_t imageSize = stride * height;
  std::string out;
  out.reserve(54 + imageSize);
  out += "BM";
  putLe(out, static_cast<std::uint32_t>(54 + imageSize), 4);
  putLe(out, 0, 4);
  putLe(out, 54, 4);
  putLe(out, 40, 4);
  putLe(out, width, 4);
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
  for (std::uint32_t row = height; row-- > 0; dst += stride) {
    // Pixels a short picture lacks are transparent, so white.
    const std::size_t first = static_cast<std::size_t>(row) * width;
    const std::size_t known = picture.pixels.size() > first ? std::min<std::size_t>(width, picture.pixels.size() - first) : 0;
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
      auto over = [a](std::uint32_t c) { return static_cast<unsigned char>((c * a + 255 * (255 - a) + 127) / 255); };
      p[0] = over(px & 0xFF);
      p[1] = over((px >> 8) & 0xFF);
      p[2] = over((px >> 16) & 0xFF);
    }
  }
  return out;
}

std::string_view pictureExtension(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "png";
  if (bytes.starts_with("BM")) return "bmp";
  return {};
}

std::optional<win::Picture> decodePng(std::string_view bytes) {
  if (pictureExtension(bytes) != "png" || bytes.size() < 24) return std::nullopt;
  if (std::uint64_t{field(bytes, 16, 4, true)} * field(bytes, 20, 4, true) > kMaxPicturePixels) return std::nullopt;
  ReadCursor cursor{bytes};
  Surface png(cairo_image_surface_create_from_png_stream(readBytes, &cursor), &cairo_surface_destroy);
  if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return pictureOf(png.get());
}

std::optional<win::Picture> decodeBmp(std::string_view d) {
  if (d.size() < 54 || !d.starts_with("BM")) return std::nullopt;
  const std::uint32_t offset = field(d, 10, 4);
  const auto width = static_cast<std::int32_t>(field(d, 18, 4));
  const auto rawHeight = static_cast<std::int32_t>(field(d, 22, 4));
  const std::uint32_t bits = field(d, 28, 2), compression = field(d, 30, 4);
  // BI_RGB, or BI_BITFIELDS with the usual masks for 32 bits.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || (bits != 24 && bits != 32) ||
      (compression != 0 && !(compression == 3 && bits == 32)))
    return std::nullopt;
  const auto height = static_cast<std::uint64_t>(std::abs(rawHeight));
  if (static_cast<std::uint64_t>(width) * height > kMaxPicturePixels) return std::nullopt;
  const std::size_t stride = (static_cast<std::size_t>(width) * bits / 8 + 3) & ~std::size_t(3);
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
