#pragma once
// A canvas of whole pixels for the pictures the build draws: no antialiasing, so every pixel is one
// of the colours drawn or clear, and a GIF holds the picture exactly.
#include <cairo.h>

#include <cstdint>

#include "platform/ooxml/PictureSurface.h"

namespace dayloom::icongen {

class PixelCanvas {
 public:
  PixelCanvas(int width, int height)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy),
        cr_(cairo_create(surface_.get())) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  }
  ~PixelCanvas() { cairo_destroy(cr_); }
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;

  void box(int x, int y, int width, int height, std::uint32_t rgb) {
    colour(rgb);
    cairo_rectangle(cr_, x, y, width, height);
    cairo_fill(cr_);
  }
  // A filled box with an outline `line` pixels wide.
  void framed(int x, int y, int width, int height, std::uint32_t fill, std::uint32_t outline, int line = 1) {
    box(x, y, width, height, outline);
    box(x + line, y + line, width - 2 * line, height - 2 * line, fill);
  }
  win::Picture picture() { return ooxml::pictureOf(surface_.get()); }

 private:
  void colour(std::uint32_t rgb) {
    cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  }
  ooxml::Surface surface_;
  cairo_t* cr_;
};

}  // namespace dayloom::icongen
