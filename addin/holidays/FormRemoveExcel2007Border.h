#pragma once
// The hidden helper form that cuts the outer one-pixel frame off a picture: Picture1 holds the
// source, Picture2 the result, 2 pixels narrower and lower. Never shown.
#include <string>

#include "platform/win/Input.h"

namespace dayloom {

// Writes a bitmap file of the temporary folder (Windows path) whole and renames it over the old one,
// so no reader takes half a bitmap. A link left at the name is replaced, not written through, so the
// bitmap never lands in a file elsewhere.
void writeTemporaryBitmap(const std::string& windowsPath, const std::string& bytes);

class FormRemoveExcel2007Border {
 public:
  // The clipboard's picture without its frame, saved as a bitmap file at the Windows path. Raises
  // when the clipboard holds no picture, the picture is too small to cut or the file cannot be
  // written, so that the caller never takes an older file for the result.
  void getPictFromClipboard_andSave(const std::string& filePath);
  // The same from the picture file (PNG or BMP) at inputPath.
  void Remove_OnePixelBorder(const std::string& inputPath, const std::string& outputPath);

  const win::Picture& Picture1() const { return picture1_; }
  const win::Picture& Picture2() const { return picture2_; }

 private:
  void cutAndSave(const std::string& filePath);
  win::Picture picture1_;
  win::Picture picture2_;
};

}  // namespace dayloom
