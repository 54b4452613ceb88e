#pragma once
// VB's LoadPicture over the picture files this layer reads: GIF, BMP, PNG and ICO, told apart by their
// signature. Raises vb::Error 53 for a missing file and 481 "Invalid picture" for anything else it
// cannot show, naming what is wrong in the description.
#include <string_view>

#include "platform/win/Input.h"

namespace ooxml {

win::Picture LoadPicture(std::string_view windowsPath);

}  // namespace ooxml
