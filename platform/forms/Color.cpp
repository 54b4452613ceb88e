#include "platform/forms/Color.h"

#include <array>

#include "platform/vb/Error.h"

namespace forms {
namespace {

// The standard Windows scheme, by system colour index.
constexpr std::array<OleColor, 31> kSystemColors = {
    RGB(200, 200, 200),  // scroll bars
    RGB(0, 0, 0),        // desktop
    RGB(153, 180, 209),  // active title bar
    RGB(191, 205, 219),  // inactive title bar
    RGB(240, 240, 240),  // menu bar
    RGB(255, 255, 255),  // window background
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // title bar text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(51, 153, 255),   // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(67, 78, 84),     // inactive caption text
    RGB(255, 255, 255),  // 3D highlight
    RGB(105, 105, 105),  // 3D dark shadow
    RGB(227, 227, 227),  // 3D light
    RGB(0, 0, 0),        // tool tip text
    RGB(255, 255, 225),  // tool tip background
    RGB(181, 181, 181),  // (unused)
    RGB(0, 102, 204),    // hot-tracked item
    RGB(185, 209, 234),  // active caption gradient
    RGB(215, 228, 242),  // inactive caption gradient
    RGB(51, 153, 255),   // menu highlight
    RGB(240, 240, 240),  // flat menu bar
};

}  // namespace

OleColor translateColor(OleColor c) {
  if ((c & 0xFF000000u) == 0) return c;
  if (isSystemColor(c)) {
    const OleColor index = c & 0x00FFFFFFu;
    if (index < kSystemColors.size()) return kSystemColors[index];
  }
  vb::raise(380, "Invalid property value");
}

}  // namespace forms
