/*
 * Cuts the outermost pixel on each side off a picture and saves the rest as a bitmap file. The two
 * public methods differ only in their source, clipboard or file: both put the picture in picture1_
 * and end in cutAndSave, which fills picture2_ and writes it out. A picture that is missing,
 * cannot be decoded or is too small raises before anything is written.
 */
#include "addin/holidays/FormRemoveExcel2007Border.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ooxml/Media.h"
#include "platform/vb/Error.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Paths.h"
#include "platform/win/Files.h"

namespace dayloom {

void writeTemporaryBitmap(const std::string& windowsPath, const std::string& bytes) {
  win::writeFileAtomically(win::windowsToHost(windowsPath), bytes, win::FileKind::Scratch);
}

void FormRemoveExcel2007Border::getPictFromClipboard_andSave(const std::string& filePath) {
  auto picture = win::input().clipboardPicture();
  if (!picture) vb::raise(vb::err::InvalidProcedureCall, "The clipboard holds no picture.");
  picture1_ = std::move(*picture);
  cutAndSave(filePath);
}

void FormRemoveExcel2007Border::Remove_OnePixelBorder(const std::string& inputPath, const std::string& outputPath) {
  std::ifstream in(win::windowsToHost(inputPath), std::ios::binary);
  if (!in) vb::raise(vb::err::FileNotFound, "File not found: " + inputPath);
  const std::string bytes = win::readRest(in);
  auto picture = ooxml::decodePicture(bytes);
  if (!picture) vb::raise(481, "Invalid picture: " + inputPath);
  picture1_ = std::move(*picture);
  cutAndSave(outputPath);
}

void FormRemoveExcel2007Border::cutAndSave(const std::string& filePath) {
  const int w = picture1_.width - 2, h = picture1_.height - 2;
  // A picture 2 pixels wide gives w = 0 and is refused here, before a negative size could reach
  // the unsigned casts below. The smallest picture accepted is 3 by 3, which leaves one pixel.
  if (w <= 0 || h <= 0) vb::raise(vb::err::InvalidProcedureCall, "The picture is too small to cut its frame off.");
  picture2_ = win::Picture{w, h, {}};
  picture2_.pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // x and y are source coordinates: running from 1 to w and h, they skip the first and last row
  // and column. In a source 5 pixels wide, the first pixel copied is index 1 * 5 + 1 = 6.
  for (int y = 1; y <= h; ++y)
    for (int x = 1; x <= w; ++x)
      picture2_.pixels.push_back(picture1_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture1_.width) + static_cast<std::size_t>(x)]);
  writeTemporaryBitmap(filePath, ooxml::encodeBmp(picture2_));
}

}  // namespace dayloom
