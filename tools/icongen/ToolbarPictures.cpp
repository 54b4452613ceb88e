#include "tools/icongen/ToolbarPictures.h"

#include <cstdint>

#include "tools/icongen/PixelCanvas.h"

namespace dayloom::icongen {

namespace {

constexpr std::uint32_t kOutline = 0x404040, kPaper = 0xFFFFFF, kDay = 0xA0A0A0, kRed = 0xC8302A, kBlue = 0x1F5FBF,
                        kGreen = 0x2E9E3E, kButton = 0xD4D0C8, kArrow = 0x000000;

// The toolbar's canvas: 16 pixels square, outlines one pixel wide.
class Canvas : public PixelCanvas {
 public:
  Canvas() : PixelCanvas(kToolbarPictureSize, kToolbarPictureSize) {}
  void framed(int x, int y, int width, int height, std::uint32_t fill) { PixelCanvas::framed(x, y, width, height, fill, kOutline); }
  // Three rows of three days, one of them marked.
  void days(int left, int top, int marked, std::uint32_t mark) {
    for (int i = 0; i < 9; ++i) box(left + 3 * (i % 3), top + 3 * (i / 3), 2, 2, i == marked ? mark : kDay);
  }
};

}  // namespace

win::Picture drawInsertPicture() {
  Canvas c;
  c.framed(1, 2, 12, 14, kPaper);  // the page
  c.box(2, 3, 10, 3, kRed);        // its month band
  c.box(4, 1, 1, 3, kOutline);     // the rings it hangs by
  c.box(9, 1, 1, 3, kOutline);
  c.days(3, 7, 4, kBlue);
  c.box(9, 9, 7, 7, kPaper);  // a plate that sets the plus off the page
  c.box(10, 12, 6, 2, kGreen);
  c.box(12, 10, 2, 6, kGreen);
  return c.picture();
}

win::Picture drawShowPicture() {
  Canvas c;
  c.framed(0, 1, 16, 14, kPaper);  // the picker window
  c.box(1, 2, 14, 3, kBlue);       // its title bar
  c.days(2, 6, 4, kRed);
  c.framed(10, 9, 6, 6, kButton);  // the drop-down button
  c.box(11, 11, 4, 1, kArrow);
  c.box(12, 12, 2, 1, kArrow);
  return c.picture();
}

std::vector<ToolbarPicture> toolbarPictures() {
  return {{"InsertDaylo.gif", drawInsertPicture()}, {"ShowDaylo.gif", drawShowPicture()}};
}

}  // namespace dayloom::icongen
