#pragma once
// GIF pictures through giflib. Reading takes the first image of a file, placed on its logical
// screen, with its transparent colour as alpha 0; writing takes a picture of few colours (drawn
// toolbar pictures), pixels under half alpha becoming the transparent colour.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/win/Input.h"

namespace ooxml {

// What is wrong with a GIF read or written, in words a log can show.
class GifError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raises GifError for bytes that are no GIF, a GIF cut short or damaged, one without an image or a
// colour table, or one larger than kMaxPicturePixels.
win::Picture decodeGif(std::string_view bytes);

// Raises GifError for an empty picture, one wider or taller than a GIF holds, or one of more than
// 256 colours counting the transparent one.
std::string encodeGif(const win::Picture& picture);

}  // namespace ooxml
