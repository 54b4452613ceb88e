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
#include "platform/excel/PictureSurface.h"
#include "platform/vb/Error.h"

namespace excel::xlsx {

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

std::optional<win::Picture> decodePng(std::string_view bytes) {
  ReadCursor cursor{bytes};
  detail::Surface png(cairo_image_surface_create_from_png_stream(readBytes, &cursor), &cairo_surface_destroy);
  if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return detail::pictureOf(png.get());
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
  const detail::Surface s = detail::surfaceOf(picture);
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
