#pragma once
// Pictures as Office files carry them: PNG bytes out, PNG or BMP bytes in, and the 24-bit Windows
// bitmap files the clipboard's pictures are saved as.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/Input.h"

namespace ooxml {

std::string encodePng(const win::Picture& picture);
// A bottom-up 24-bit BI_RGB bitmap; alpha is dropped over white, as a screen shows it.
std::string encodeBmp(const win::Picture& picture);
// nullopt for bytes that are no PNG or BMP picture this stand-in reads, or one too large.
std::optional<win::Picture> decodePicture(std::string_view bytes);
std::optional<win::Picture> decodeBmp(std::string_view bytes);
std::optional<win::Picture> decodePng(std::string_view bytes);
// "png", "bmp" or "" by the bytes' signature.
std::string_view pictureExtension(std::string_view bytes);

}  // namespace ooxml
