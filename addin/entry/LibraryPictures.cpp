/*
 * Reads picture files from the library's folder, either raw or wrapped for a form control with the
 * size turned from pixels into twips; the wrapped form answers any failure with nullptr.
 */
#include "addin/entry/LibraryPictures.h"

#include "platform/forms/Runtime.h"
#include "platform/ooxml/PictureFile.h"
#include "platform/win/Files.h"

namespace dayloom {

win::Picture LoadLibraryPicture(const std::string& file) { return ooxml::LoadPicture(win::AppPath("DayloomV4") + "\\" + file); }

std::shared_ptr<const forms::Picture> LibraryFormPicture(const std::string& file) {
  try {
    auto pixels = std::make_shared<const win::Picture>(LoadLibraryPicture(file));
    auto picture = std::make_shared<forms::Picture>();
    picture->source = file;
    picture->width = pixels->width * forms::Screen::twipsPerPixelX();
    picture->height = pixels->height * forms::Screen::twipsPerPixelY();
    // Moved last, because the width and height above are still read through it.
    picture->pixels = std::move(pixels);
    return picture;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace dayloom
