/*
 * Draws a calendar leaf with cairo at a requested pixel size and collects one leaf for each entry
 * of kSizes into an icon. Each measure is a fraction of the size, so a leaf is drawn afresh for
 * its size, not scaled from another. The drawing runs from back to front: white leaf, red band,
 * outline, then the number.
 */
#include "tools/trayicons/TrayIcons.h"

#include <cairo.h>

#include <string>

#include "platform/ooxml/PictureSurface.h"

namespace dayloom::trayicons {
namespace {

void rgb(cairo_t* cr, std::uint32_t c) {
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

// Four quarter arcs, clockwise from the top right; cairo joins them with straight edges. The new
// sub-path keeps a line from being drawn in from an earlier current point.
void roundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -1.5708, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, 1.5708);
  cairo_arc(cr, x + r, y + h - r, r, 1.5708, 3.14159);
  cairo_arc(cr, x + r, y + r, r, 3.14159, 4.71239);
  cairo_close_path(cr);
}

}  // namespace

win::Picture dayLeaf(int day, int size) {
  ooxml::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface.get());
  const double s = size;
  const double radius = s / 8;
  // At size 16 the radius is 2 and the band 4.48 pixels high; at 48 they are 6 and 13.44.
  const double band = s * 0.28;
  // The leaf, its red binding band across the top, and a thin outline.
  roundedBox(cr, 0.5, 0.5, s - 1, s - 1, radius);
  rgb(cr, 0xFFFFFF);
  // The path is kept so that it can become the clip, which holds the square-cornered band inside
  // the rounded corners.
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, s, band);
  rgb(cr, 0xC62828);
  cairo_fill(cr);
  cairo_restore(cr);
  // cairo_clip consumed the path, so the outline needs it built again.
  roundedBox(cr, 0.5, 0.5, s - 1, s - 1, radius);
  rgb(cr, 0x5F6368);
  cairo_set_line_width(cr, s >= 32 ? 1.5 : 1);
  cairo_stroke(cr);
  // The day, as large as the space under the band allows.
  const std::string text = std::to_string(day);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, s * 0.62);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  const double room = s * 0.86;
  if (e.width > room) {
    // Shrinks in proportion to the excess: at size 16 the room is 13.76, so text 20 wide at font
    // size 9.92 is set at about 6.82. The extents are then measured again because the centring
    // below uses them.
    cairo_set_font_size(cr, s * 0.62 * room / e.width);
    cairo_text_extents(cr, text.c_str(), &e);
  }
  const double areaTop = band, areaHeight = s - band;
  rgb(cr, 0x202124);
  // The bearings are the offset from the text origin to its inked box, so subtracting them centres
  // the ink itself, not the origin.
  cairo_move_to(cr, (s - e.width) / 2 - e.x_bearing, areaTop + (areaHeight - e.height) / 2 - e.y_bearing);
  cairo_show_text(cr, text.c_str());
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return ooxml::pictureOf(surface.get());
}

std::vector<win::Picture> dayIcon(int day) {
  std::vector<win::Picture> out;
  for (int size : kSizes) out.push_back(dayLeaf(day, size));
  return out;
}

}  // namespace dayloom::trayicons
