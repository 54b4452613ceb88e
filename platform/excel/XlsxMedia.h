#pragma once
// Pictures as a workbook file's media parts: PNG bytes out, PNG or BMP bytes in.
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/Input.h"

namespace excel::xlsx {

std::string encodePng(const win::Picture& picture);
// nullopt for bytes that are no PNG or BMP picture this stand-in reads.
std::optional<win::Picture> decodePicture(std::string_view bytes);
// "png", "bmp" or "" by the bytes' signature.
std::string_view pictureExtension(std::string_view bytes);

}  // namespace excel::xlsx
