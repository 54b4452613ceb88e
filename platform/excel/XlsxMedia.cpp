#include "platform/excel/XlsxMedia.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/excel/Picture.h"
#include "platform/vb/Error.h"

namespace excel::xlsx {

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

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

std::optional<win::Picture> decodePng(std::string_view bytes) {
  ReadCursor cursor{bytes};
  Surface png(cairo_image_surface_create_from_png_stream(readBytes, &cursor), &cairo_surface_destroy);
  if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  // Every PNG kind drawn onto one ARGB surface reads the same way.
  const int w = cairo_image_surface_get_width(png.get()), h = cairo_image_surface_get_height(png.get());
  Surface argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(argb.get());
  cairo_set_source_surface(cr, png.get(), 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(argb.get());
  win::Picture p{w, h, {}};
  p.pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const int stride = cairo_image_surface_get_stride(argb.get());
  const unsigned char* data = cairo_image_surface_get_data(argb.get());
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      std::uint32_t px = row[x];
      const std::uint32_t a = px >> 24;
      if (a != 0 && a != 255) {
        auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        px = (a << 24) | (un((px >> 16) & 0xFF) << 16) | (un((px >> 8) & 0xFF) << 8) | un(px & 0xFF);
      }
      p.pixels.push_back(px);
    }
  }
  return p;
}

// The BMP reader works on files; the bytes pass through a private temporary one.
std::optional<win::Picture> decodeBmp(std::string_view bytes) {
  static std::atomic<int> serial = 0;
  std::error_code ec;
  auto file = std::filesystem::temp_directory_path(ec) /
              ("dayloom_media_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".bmp");
  if (ec) return std::nullopt;
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::optional<win::Picture> out;
  try {
    out = loadPicture(file);
  } catch (const vb::Error&) {
  }
  std::filesystem::remove(file, ec);
  return out;
}

}  // namespace

std::string encodePng(const win::Picture& picture) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, picture.width), std::max(1, picture.height)), &cairo_surface_destroy);
  cairo_surface_flush(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < picture.width; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x);
      std::uint32_t px = i < picture.pixels.size() ? picture.pixels[i] : 0;
      const std::uint32_t a = px >> 24;
      // Cairo wants colours premultiplied by alpha.
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = a == 255 ? px : (a << 24) | (pre((px >> 16) & 0xFF) << 16) | (pre((px >> 8) & 0xFF) << 8) | pre(px & 0xFF);
    }
  }
  cairo_surface_mark_dirty(s.get());
  std::string out;
  cairo_surface_write_to_png_stream(s.get(), writeBytes, &out);
  return out;
}

std::string_view pictureExtension(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "png";
  if (bytes.starts_with("BM")) return "bmp";
  return {};
}

std::optional<win::Picture> decodePicture(std::string_view bytes) {
  std::string_view kind = pictureExtension(bytes);
  // A small file can declare a huge picture; its pixels are not worth gigabytes of memory.
  constexpr std::uint64_t maxPixels = 40'000'000;
  auto field = [&](std::size_t at, bool bigEndian) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * (bigEndian ? 3 - i : i));
    return v;
  };
  if (kind == "png" && (bytes.size() < 24 || field(16, true) * field(20, true) > maxPixels)) return std::nullopt;
  if (kind == "bmp") {
    if (bytes.size() < 26) return std::nullopt;
    std::uint64_t w = field(18, false), h = field(22, false);
    auto magnitude = [](std::uint64_t v) { return v & 0x80000000u ? 0x100000000u - v : v; };  // a negative height is top-down
    if (magnitude(w) * magnitude(h) > maxPixels) return std::nullopt;
  }
  if (kind == "png") return decodePng(bytes);
  if (kind == "bmp") return decodeBmp(bytes);
  return std::nullopt;
}

}  // namespace excel::xlsx
