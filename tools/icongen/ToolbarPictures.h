#pragma once
// The two pictures the add-in's toolbar buttons wear, 16 by 16 pixels as command-bar button faces
// are: a calendar page with a plus for inserting a date, and the picker window with its drop-down
// button for showing the picker. Hard-edged, in a handful of colours, so a GIF holds them exactly.
#include <string>
#include <vector>

#include "platform/win/Input.h"

namespace dayloom::icongen {

inline constexpr int kToolbarPictureSize = 16;

struct ToolbarPicture {
  std::string file;  // the name the library loads it by
  win::Picture picture;
};

win::Picture drawInsertPicture();
win::Picture drawShowPicture();

// Both, under their file names.
std::vector<ToolbarPicture> toolbarPictures();

}  // namespace dayloom::icongen
