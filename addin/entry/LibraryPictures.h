#pragma once
// The pictures the build draws and the installer puts beside the library (tools/icongen): the
// toolbar faces and the pictures of the about box and the welcome window.
#include <memory>
#include <string>

#include "platform/forms/Canvas.h"
#include "platform/win/Input.h"

namespace dayloom {

inline constexpr const char* kAboutPictureFile = "DayloomAbout.gif";
inline constexpr const char* kWelcomePictureFile = "DayloomWelcome.gif";

// The picture file of that name in the library's folder; raises as LoadPicture does (53 missing,
// 481 not a picture).
win::Picture LoadLibraryPicture(const std::string& file);

// The same as a form's picture, sized at the screen's pixels; nullptr when it cannot be read, so
// the control keeps its background.
std::shared_ptr<const forms::Picture> LibraryFormPicture(const std::string& file);

}  // namespace dayloom
