#pragma once
// The pictures two forms of the library show, drawn by the build as the toolbar pictures are: the
// product picture of the about box (Image2) and the greeting of the welcome window (Image1), a
// calendar page beside the picker writing a date into a sheet's cell.
#include <string>
#include <vector>

#include "tools/icongen/ToolbarPictures.h"

namespace dayloom::icongen {

inline constexpr int kAboutPictureSize = 80;  // the about box's 1200 twips square at 96 dpi
inline constexpr int kWelcomePictureWidth = 351, kWelcomePictureHeight = 178;

win::Picture drawAboutPicture();
win::Picture drawWelcomePicture();

// Both, under the file names the forms load them by.
std::vector<ToolbarPicture> formPictures();

}  // namespace dayloom::icongen
