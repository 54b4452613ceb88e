#include "tools/icongen/ToolbarPictures.h"

#include <cairo.h>

#include <cstdint>

#include "platform/ooxml/PictureSurface.h"

namespace dayloom::icongen {

namespace {

constexpr std::uint32_t kOutline = 0x404040, kPaper = 0xFFFFFF, kDay = 0xA0A0A0, kRed = 0xC8302A, kBlue = 0x1F5FBF,
                        kGreen = 0x2E9E3E, kButton = 0xD4D0C8, kArrow = 0x000000;

// A canvas of whole pixels: no antialiasing, so every pixel is one of the colours above or clear.
class Canvas {
 public:
  Canvas()
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kToolbarPictureSize, kToolbarPictureSize), &cairo_surface_destroy),
        cr_(cairo_create(surface_.get())) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  }
  ~Canvas() { cairo_destroy(cr_); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void box(int x, int y, int width, int height, std::uint32_t rgb) {
    colour(rgb);
    cairo_rectangle(cr_, x, y, width, height);
    cairo_fill(cr_);
  }
  // A filled box with a one-pixel outline.
  void framed(int x, int y, int width, int height, std::uint32_t fill) {
    box(x, y, width, height, kOutline);
    box(x + 1, y + 1, width - 2, height - 2, fill);
  }
  // Three rows of three days, one of them marked.
  void days(int left, int top, int marked, std::uint32_t mark) {
    for (int i = 0; i < 9; ++i) box(left + 3 * (i % 3), top + 3 * (i / 3), 2, 2, i == marked ? mark : kDay);
  }
  win::Picture picture() { return ooxml::pictureOf(surface_.get()); }

 private:
  void colour(std::uint32_t rgb) {
    cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  }
  ooxml::Surface surface_;
  cairo_t* cr_;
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
