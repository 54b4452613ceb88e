/*
 * Decodes the first image of a GIF into ARGB pixels and encodes a picture of few colours back,
 * both through giflib. decodeGif walks the records up to the first image, remembering the
 * transparent index a preceding extension set, and leaves the pixels to readImage. encodeGif
 * builds an exact colour table before it writes anything. giflib reaches the bytes through readGif
 * and writeGif, whose cursor or string must outlive the giflib handle. Failures leave as GifError
 * with the words that reason finds.
 */
#include "platform/ooxml/Gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ooxml/Limits.h"

namespace ooxml {

namespace {

[[noreturn]] void fail(const std::string& why) { throw GifError("GIF: " + why); }

// Codes without wording of their own fall back to giflib's text, and to the bare number when
// giflib has none, as GifErrorString returns null for codes it does not know.
std::string reason(int code) {
  switch (code) {
    case D_GIF_ERR_NOT_GIF_FILE: return "not a GIF file";
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON: return "the data ends before the picture does";
    case D_GIF_ERR_NO_SCRN_DSCR: return "the screen descriptor is missing or cut short";
    case D_GIF_ERR_NO_IMAG_DSCR: return "the image descriptor is missing or cut short";
    case D_GIF_ERR_WRONG_RECORD: return "an unknown record type";
    case D_GIF_ERR_IMAGE_DEFECT: return "damaged image data";
    case D_GIF_ERR_NOT_ENOUGH_MEM: return "not enough memory";
    default: {
      const char* text = GifErrorString(code);
      return text ? text : "giflib error " + std::to_string(code);
    }
  }
}

// Read position over the caller's bytes, which are not copied. `at` stays at or below the size, so
// the subtraction in readGif cannot wrap.
struct Source {
  std::string_view bytes;
  std::size_t at = 0;
};

// Short reads mark the end of the data; giflib turns them into its read error.
int readGif(GifFileType* gif, GifByteType* into, int length) {
  auto* s = static_cast<Source*>(gif->UserData);
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(length, 0)), s->bytes.size() - s->at);
  std::memcpy(into, s->bytes.data() + s->at, n);
  s->at += n;
  return static_cast<int>(n);
}

// UserData is the output string given to EGifOpen. The full length is returned because giflib
// takes a smaller count as a failed write.
int writeGif(GifFileType* gif, const GifByteType* bytes, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  return length;
}

// The close status is dropped: by then the pixels are already copied out, or another error is on
// its way to the caller.
struct CloseDecoder {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};
using Decoder = std::unique_ptr<GifFileType, CloseDecoder>;

// Closes the encoder only when encodeGif leaves early; on success encodeGif releases the handle
// and closes it itself, to see the status.
struct CloseEncoder {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
  }
};
using Encoder = std::unique_ptr<GifFileType, CloseEncoder>;

// The product is taken in 64 bits: without a logical screen a side can reach 65535 + 65535 =
// 131070, and that squared does not fit in 32.
void checkPixels(std::uint64_t width, std::uint64_t height) {
  if (width * height > kMaxPicturePixels)
    fail("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is larger than this program reads");
}

// Without a transparent colour, `transparent` is NO_TRANSPARENT_COLOR (-1), which no pixel index
// equals. An index beyond the colour table also becomes transparent instead of reading past the
// table.
std::uint32_t argbOf(const ColorMapObject& map, int index, int transparent) {
  if (index == transparent || index >= map.ColorCount) return 0;
  const GifColorType& c = map.Colors[index];
  return 0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
}

// Rows of an interlaced image arrive in four passes: every eighth from 0, every eighth from 4,
// every fourth from 2, every second from 1.
std::vector<int> rowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // For a height of 10 the passes give 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: each row once.
  constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  return rows;
}

// Expects the record type just read to be an image descriptor. Sizes are checked before the
// buffers they determine are allocated.
win::Picture readImage(GifFileType* gif, int transparent) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) fail(reason(gif->Error));
  const GifImageDesc& frame = gif->Image;
  if (frame.Width <= 0 || frame.Height <= 0) fail("an image without pixels");
  checkPixels(static_cast<std::uint64_t>(frame.Width), static_cast<std::uint64_t>(frame.Height));
  // An image's own colour table takes precedence over the one shared by the whole screen.
  const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!map) fail("no colour table");

  win::Picture picture;
  // Some writers leave the logical screen empty; the image's own extent stands in.
  const bool noScreen = gif->SWidth <= 0 || gif->SHeight <= 0;
  // With no screen, an image 20 wide at left offset 5 gives a picture 25 wide, so its offset is
  // kept.
  picture.width = noScreen ? frame.Left + frame.Width : gif->SWidth;
  picture.height = noScreen ? frame.Top + frame.Height : gif->SHeight;
  checkPixels(static_cast<std::uint64_t>(picture.width), static_cast<std::uint64_t>(picture.height));
  // Zero is fully transparent, so the parts of the screen that the image does not cover stay
  // clear.
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0u);

  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  for (const int row : rowOrder(frame.Height, frame.Interlace)) {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) fail(reason(gif->Error));
    const int y = frame.Top + row;
    // The line still had to be decoded, since the compressed data runs on from row to row. The
    // loop goes on because a later pass of an interlaced image can return to rows inside the
    // screen.
    if (y >= picture.height) continue;  // an image overhanging its screen is cut at its edge
    for (int x = 0; x < frame.Width && frame.Left + x < picture.width; ++x)
      picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                     static_cast<std::size_t>(frame.Left + x)] = argbOf(*map, line[static_cast<std::size_t>(x)], transparent);
  }
  return picture;
}

}  // namespace

// Loops over records until the first image; extensions before it are read through, and of several
// graphics control blocks the last one decides the transparent index.
win::Picture decodeGif(std::string_view bytes) {
  Source source{bytes};
  int error = 0;
  Decoder gif(DGifOpen(&source, readGif, &error));
  if (!gif) fail(reason(error));
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) fail(reason(gif->Error));
    if (type == TERMINATE_RECORD_TYPE) fail("the file holds no image");
    if (type == IMAGE_DESC_RECORD_TYPE) return readImage(gif.get(), transparent);
    if (type != EXTENSION_RECORD_TYPE) fail("an unknown record type");
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) fail(reason(gif->Error));
    // A graphics control block of the wrong length is ignored, as viewers do: the image shows opaque.
    GraphicsControlBlock control{};
    // giflib puts the block's length in its first byte and the data after it, hence block[0] and
    // block + 1.
    if (code == GRAPHICS_EXT_FUNC_CODE && block)
      transparent = DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK ? control.TransparentColor : NO_TRANSPARENT_COLOR;
    // The remaining sub-blocks must be read up to the null that ends them, or the next record type
    // would be taken from the middle of the extension.
    while (block)
      if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) fail(reason(gif->Error));
  }
}

// Colours are kept exactly, with no reduction: the picture either fits the table or is refused.
// Partly transparent pixels become fully opaque or fully clear, split at alpha 0x80.
std::string encodeGif(const win::Picture& picture) {
  const int width = picture.width, height = picture.height;
  if (width <= 0 || height <= 0 || picture.pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    fail("an empty picture cannot be written");
  if (width > 0xFFFF || height > 0xFFFF) fail("a GIF is at most 65535 pixels a side");

  // Settled before any colour is numbered, because reserving index 0 shifts the index of every
  // opaque colour by one.
  const bool transparent =
      std::any_of(picture.pixels.begin(), picture.pixels.end(), [](std::uint32_t p) { return (p >> 24) < 0x80; });
  const int first = transparent ? 1 : 0;  // index 0 is the transparent colour
  std::vector<std::uint32_t> colours;
  std::unordered_map<std::uint32_t, int> indexOf;
  std::vector<GifPixelType> indexes(picture.pixels.size());
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint32_t p = picture.pixels[i];
    // The entry in `indexes` is already 0, which is the transparent index whenever such a pixel
    // exists.
    if ((p >> 24) < 0x80) continue;
    const std::uint32_t rgb = p & 0xFFFFFF;
    // A new colour takes the next free index; for one seen before, try_emplace leaves the stored
    // index alone.
    auto [at, added] = indexOf.try_emplace(rgb, first + static_cast<int>(colours.size()));
    if (added) {
      // Checked before the cast to one byte below, which would wrap 256 to 0. With a transparent
      // colour, 255 opaque ones still fit.
      if (at->second > 255) fail("more than 256 colours");
      colours.push_back(rgb);
    }
    indexes[i] = static_cast<GifPixelType>(at->second);
  }

  // giflib accepts only powers of two as table sizes. Five colours and the transparent one make 6,
  // so the table gets 8 entries.
  int size = 2;
  while (size < first + static_cast<int>(colours.size())) size *= 2;
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(GifMakeMapObject(size, nullptr), GifFreeMapObject);
  if (!map) fail("not enough memory");
  for (std::size_t i = 0; i < colours.size(); ++i) {
    GifColorType& c = map->Colors[static_cast<std::size_t>(first) + i];
    c.Red = static_cast<GifByteType>(colours[i] >> 16);
    c.Green = static_cast<GifByteType>(colours[i] >> 8);
    c.Blue = static_cast<GifByteType>(colours[i]);
  }

  // Declared before the encoder, so that it still exists when an early exit closes the handle,
  // which may write to it.
  std::string out;
  int error = 0;
  Encoder gif(EGifOpen(&out, writeGif, &error));
  if (!gif) fail(reason(error));
  const auto check = [&](int status) {
    if (status == GIF_ERROR) fail(reason(gif->Error));
  };
  EGifSetGifVersion(gif.get(), transparent);  // transparency needs the 89a graphics control block
  // giflib wants this order: version, screen descriptor, graphics control, image descriptor,
  // lines, close. The control block applies to the image that follows it.
  check(EGifPutScreenDesc(gif.get(), width, height, map->BitsPerPixel, 0, map.get()));
  if (transparent) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = 0;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
  }
  // The null colour map makes the image use the table written with the screen descriptor.
  check(EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr));
  for (int y = 0; y < height; ++y)
    check(EGifPutLine(gif.get(), indexes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width));
  // Closing writes the trailer, so it must happen before `out` is returned and its status counts.
  // release() keeps the deleter from closing the handle a second time.
  if (EGifCloseFile(gif.release(), &error) == GIF_ERROR) fail(reason(error));
  return out;
}

}  // namespace ooxml
