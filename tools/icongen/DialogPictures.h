#pragma once
// The pictures of the format dialogs' buttons: bold and italic, each on and off, and the icons of
// the fill colour (a paint bucket) and the text colour (a letter A), each with room at its foot for
// the colour bar the dialog lays over it.
#include <vector>

#include "tools/icongen/ToolbarPictures.h"

namespace dayloom::icongen {

inline constexpr int kStateButtonWidth = 27, kStateButtonHeight = 25;  // 405 x 375 twips at 96 dpi
inline constexpr int kColorIconWidth = 37, kColorIconHeight = 26;      // 555 x 390 twips

inline constexpr const char* kBoldOnFile = "FormatBoldOn.gif";
inline constexpr const char* kBoldOffFile = "FormatBoldOff.gif";
inline constexpr const char* kBoldTimeFile = "FormatBoldTime.gif";  // bold for the time only
inline constexpr const char* kItalicOnFile = "FormatItalicOn.gif";
inline constexpr const char* kItalicOffFile = "FormatItalicOff.gif";
inline constexpr const char* kFillIconFile = "FormatFillColor.gif";
inline constexpr const char* kTextIconFile = "FormatFontColor.gif";
// The feed rows' small buttons: remove the row, paste into the address box, add a row.
inline constexpr int kSmallButtonSize = 21;  // 315 twips at 96 dpi
inline constexpr const char* kRowDeleteFile = "RowDelete.gif";
inline constexpr const char* kPasteFile = "RowPaste.gif";
inline constexpr const char* kRowAddFile = "RowAdd.gif";

std::vector<ToolbarPicture> dialogPictures();

}  // namespace dayloom::icongen
