#include "platform/ooxml/PictureSurface.h"

#include <algorithm>
#include <cstddef>

namespace ooxml {

namespace {

const std::uint32_t* rowOf(cairo_surface_t* s, int y) {
  return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s));
}

// Premultiplied to straight, for a partly transparent pixel.
std::uint32_t straightOf(std::uint32_t px) {
  const std::uint32_t a = px >> 24;
  auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (un((px >> 16) & 0xFF) << 16) | (un((px >> 8) & 0xFF) << 8) | un(px & 0xFF);
}

}  // namespace

std::uint32_t throughSurface(std::uint32_t px) {
  const std::uint32_t a = px >> 24;
  if (a == 255) return px;
  if (a == 0) return 0;
  // Premultiplied as cairo's PNG reader rounds it.
  auto pre = [a](std::uint32_t c) {
    const std::uint32_t t = a * c + 0x80;
    return (t + (t >> 8)) >> 8;
  };
  return straightOf((a << 24) | (pre((px >> 16) & 0xFF) << 16) | (pre((px >> 8) & 0xFF) << 8) | pre(px & 0xFF));
}

win::Picture pictureOf(cairo_surface_t* surface) {
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    // Drawn onto an ARGB surface, every format reads the same way.
    Surface argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
    cairo_t* cr = cairo_create(argb.get());
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return pictureOf(argb.get());
  }
  cairo_surface_flush(surface);
  win::Picture p{w, h, {}};
  // Rows are copied whole, without zeroing the pixels first; premultiplied and straight colours
  // differ only where a pixel is partly transparent, which nearly none are.
  p.pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = rowOf(surface, y);
    p.pixels.insert(p.pixels.end(), row, row + w);
  }
  for (std::uint32_t& px : p.pixels)
    if (const std::uint32_t a = px >> 24; a != 0 && a != 255) px = straightOf(px);
  return p;
}

Surface surfaceOf(const win::Picture& picture) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, picture.width), std::max(1, picture.height)),
            &cairo_surface_destroy);
  cairo_surface_flush(s.get());
  const auto width = static_cast<std::size_t>(std::max(0, picture.width));
  for (int y = 0; y < picture.height; ++y) {
    auto* row = const_cast<std::uint32_t*>(rowOf(s.get(), y));
    // Pixels a short picture lacks stay transparent.
    const std::size_t first = static_cast<std::size_t>(y) * width;
    const std::size_t known = picture.pixels.size() > first ? std::min(width, picture.pixels.size() - first) : 0;
    const std::uint32_t* src = picture.pixels.data() + (known ? first : 0);
    for (std::size_t x = 0; x < known; ++x) {
      const std::uint32_t px = src[x];
      const std::uint32_t a = px >> 24;
      if (a == 255) {  // opaque, nearly every pixel: premultiplying changes nothing
        row[x] = px;
        continue;
      }
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (pre((px >> 16) & 0xFF) << 16) | (pre((px >> 8) & 0xFF) << 8) | pre(px & 0xFF);
    }
    std::fill(row + known, row + width, 0u);
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

}  // namespace ooxml
