/*
 * Reads and writes icon files. decodeIco scans the directory for the largest entry whose data lies
 * inside the file, then hands that data to decodePicture if it is a PNG and to decodeDib
 * otherwise. encodeIco writes the directory and the PNG bodies side by side and joins them at the
 * end. Every number in the format is little-endian, read by `le`, whose callers check the bounds
 * first.
 */
#include "platform/ooxml/Ico.h"

#include <cstdint>

#include "platform/ooxml/Media.h"

namespace ooxml {
namespace {

// Real icons carry a handful of sizes; the directory is read before any picture in it.
constexpr std::uint32_t kMaxIconEntries = 64;
// The format stores 256 as 0 and nothing larger.
constexpr std::uint32_t kMaxIconSide = 256;

// Reads up to four bytes, the highest first, so that each shift makes room for the next lower
// byte.
std::uint32_t le(std::string_view b, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

std::optional<win::Picture> decodeDib(std::string_view d) {
  if (d.size() < 40 || le(d, 0, 4) < 40) return std::nullopt;
  const std::int32_t width = static_cast<std::int32_t>(le(d, 4, 4));
  // A picture 32 pixels high is stored with a height of 64 here, so an odd value cannot be right.
  const std::int32_t doubled = static_cast<std::int32_t>(le(d, 8, 4));  // the colours, then the mask
  const std::uint32_t bits = le(d, 14, 2);
  if (le(d, 16, 4) != 0) return std::nullopt;  // compressed
  if (width <= 0 || doubled <= 0 || doubled % 2 != 0) return std::nullopt;
  const std::uint32_t w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(doubled / 2);
  if (w > kMaxIconSide || h > kMaxIconSide || (bits != 32 && bits != 24)) return std::nullopt;
  const std::size_t header = le(d, 0, 4);
  // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 30 bytes, stored in 32. The
  // mask has one bit a pixel, so the same row takes 4 bytes there.
  const std::size_t stride = ((w * bits + 31) / 32) * 4;
  const std::size_t maskStride = ((w + 31) / 32) * 4;
  const std::size_t maskAt = header + stride * h;
  const bool hasMask = d.size() >= maskAt + maskStride * h;
  // A 32-bit bitmap has its own alpha and may come without a mask; a 24-bit one needs the mask for
  // its transparency.
  if (d.size() < maskAt || (bits == 24 && !hasMask)) return std::nullopt;
  win::Picture p{static_cast<int>(w), static_cast<int>(h), std::vector<std::uint32_t>(w * h)};
  for (std::uint32_t row = 0; row < h; ++row) {
    const std::size_t from = header + stride * (h - 1 - row);  // bottom-up
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::size_t at = from + x * (bits / 8);
      std::uint32_t argb = le(d, at, 3) | (bits == 32 ? le(d, at + 3, 1) << 24 : 0xFF000000u);
      if (bits == 24) {
        const std::size_t m = maskAt + maskStride * (h - 1 - row) + x / 8;
        // The leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of byte 1. A set bit
        // means transparent.
        if ((static_cast<unsigned char>(d[m]) >> (7 - x % 8)) & 1) argb = 0;
      }
      p.pixels[row * w + x] = argb;
    }
  }
  return p;
}

}  // namespace

bool looksLikeIco(std::string_view b) { return b.size() >= 6 && le(b, 0, 2) == 0 && le(b, 2, 2) == 1; }

std::optional<win::Picture> decodeIco(std::string_view b) {
  if (!looksLikeIco(b)) return std::nullopt;
  const std::uint32_t count = le(b, 4, 2);
  if (count == 0 || count > kMaxIconEntries || b.size() < 6 + 16 * std::size_t{count}) return std::nullopt;
  std::optional<std::size_t> best;
  std::uint32_t bestArea = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = 6 + 16 * std::size_t{i};
    const std::uint32_t w = le(b, e, 1) ? le(b, e, 1) : 256, h = le(b, e + 1, 1) ? le(b, e + 1, 1) : 256;
    const std::uint64_t size = le(b, e + 8, 4), offset = le(b, e + 12, 4);
    // Both are 64-bit, so the sum of two 32-bit values cannot wrap. An entry that points outside
    // the file is passed over, leaving the others usable.
    if (size == 0 || offset + size > b.size()) continue;
    // Of entries with the same area the first one wins.
    if (w * h > bestArea) bestArea = w * h, best = e;
  }
  if (!best) return std::nullopt;
  const std::string_view data = b.substr(le(b, *best + 12, 4), le(b, *best + 8, 4));
  if (data.starts_with("\x89PNG")) {
    auto p = decodePicture(data);
    // The directory's size bytes may differ from the PNG's real size, so the decoded picture is
    // measured itself.
    if (!p || p->width > static_cast<int>(kMaxIconSide) || p->height > static_cast<int>(kMaxIconSide)) return std::nullopt;
    return p;
  }
  return decodeDib(data);
}

std::string encodeIco(const std::vector<win::Picture>& pictures) {
  auto put = [](std::string& out, std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  std::string head, body;
  put(head, 0, 2);
  put(head, 1, 2);
  put(head, static_cast<std::uint32_t>(pictures.size()), 2);
  // Picture data starts right after the directory: for two pictures the first is at 6 + 32 = 38.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pictures.size());
  for (const auto& p : pictures) {
    const std::string png = encodePng(p);
    // The mask turns a side of 256 into 0, the format's way to write it.
    put(head, static_cast<std::uint32_t>(p.width) & 0xFF, 1);
    put(head, static_cast<std::uint32_t>(p.height) & 0xFF, 1);
    put(head, 0, 2);   // no palette
    put(head, 1, 2);   // planes
    put(head, 32, 2);  // bits
    put(head, static_cast<std::uint32_t>(png.size()), 4);
    put(head, offset, 4);
    offset += static_cast<std::uint32_t>(png.size());
    body += png;
  }
  return head + body;
}

}  // namespace ooxml
