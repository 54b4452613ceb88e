/*
 * Turns a Windows path into a decoded picture: the path is mapped to the host's, the size is
 * checked before anything is read, and the leading bytes, not the file name's extension, choose
 * the decoder.
 */
#include "platform/ooxml/PictureFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ooxml/Gif.h"
#include "platform/ooxml/Ico.h"
#include "platform/ooxml/Limits.h"
#include "platform/ooxml/Media.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "platform/win/Files.h"

namespace ooxml {

namespace {

constexpr int kFileNotFound = 53;
constexpr int kInvalidPicture = 481;

[[noreturn]] void invalid(const std::string& why) { vb::raise(kInvalidPicture, "Invalid picture (" + why + ")"); }

}  // namespace

win::Picture LoadPicture(std::string_view windowsPath) {
  const std::filesystem::path file = win::windowsToHost(windowsPath);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) vb::raise(kFileNotFound);
  const auto size = std::filesystem::file_size(file, ec);
  // A file that vanishes between the two checks still counts as missing.
  if (ec) vb::raise(kFileNotFound);
  // Tested ahead of the read, so an oversized file never fills memory.
  if (size > kMaxPictureFileBytes) invalid("the file is larger than a picture this program reads");
  std::ifstream in(file, std::ios::binary);
  if (!in) vb::raise(kFileNotFound);
  const std::string bytes = win::readRest(in);

  if (bytes.starts_with("GIF")) {
    // decodeGif reports damage by throwing, while decodeIco and decodePicture return an empty
    // result; both ways end in error 481.
    try {
      return decodeGif(bytes);
    } catch (const GifError& e) {
      invalid(e.what());
    }
  }
  if (looksLikeIco(bytes)) {
    if (auto picture = decodeIco(bytes)) return std::move(*picture);
    invalid("ICO: damaged, of a kind this program does not read, or too large");
  }
  const std::string_view kind = pictureExtension(bytes);
  // An empty kind means no known signature matched, so nothing is decoded.
  if (kind.empty()) invalid("not a GIF, BMP, PNG or ICO file");
  if (auto picture = decodePicture(bytes)) return std::move(*picture);
  invalid(std::string(kind == "png" ? "PNG" : "BMP") + ": damaged, of a kind this program does not read, or too large");
}

}  // namespace ooxml
