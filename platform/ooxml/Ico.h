#pragma once
// Icon files (.ico): a directory of pictures at several sizes, each a PNG or a device-independent
// bitmap (32-bit with alpha, or 24-bit with its transparency mask).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Input.h"

namespace ooxml {

// True when the bytes start as an icon file does.
bool looksLikeIco(std::string_view bytes);
// The largest picture of the file; nullopt for a damaged file or one of a kind not read here.
std::optional<win::Picture> decodeIco(std::string_view bytes);
// An icon file of the pictures (each at most 256 by 256), stored as PNG.
std::string encodeIco(const std::vector<win::Picture>& pictures);

}  // namespace ooxml
