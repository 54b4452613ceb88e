/*
 * Draws a background picture with cairo, embeds it in a sheet and lays a line of WordArt over it.
 * The picture goes through a PNG file in the caller's folder, because the sheet takes pictures by
 * path; the file is gone again once the picture is in. Sizes are points on the sheet and pixels in
 * the drawing, joined by one factor. Both shapes get the names under which the add-in's table
 * lists them.
 */
#include "office/xlam/BackTemplate.h"

#include <cairo.h>

#include <cmath>

#include "office/xlam/AddinWorkbookTable.h"
#include "platform/excel/Shapes.h"
#include "platform/ooxml/Media.h"
#include "platform/ooxml/PictureSurface.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Paths.h"

namespace addin_workbook {

namespace {

// At 96 pixels and 72 points to the inch, the 480 by 300 point picture is drawn as 640 by 400
// pixels.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// A pale paper tone with faint day squares: light enough that a calendar's text stays readable.
win::Picture backgroundPicture(int width, int height) {
  ooxml::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface.get());
  cairo_pattern_t* wash = cairo_pattern_create_linear(0, 0, width, height);
  cairo_pattern_add_color_stop_rgb(wash, 0, 0.97, 0.98, 1.0);
  cairo_pattern_add_color_stop_rgb(wash, 1, 1.0, 0.98, 0.93);
  cairo_set_source(cr, wash);
  cairo_paint(cr);
  // The context keeps its own reference to its source, so the pattern may be released here.
  cairo_pattern_destroy(wash);
  cairo_set_source_rgba(cr, 0.60, 0.68, 0.82, 0.25);
  cairo_set_line_width(cr, 1);
  // Whole-number steps: 640 / 7 gives 91, so lines fall at 16, 107 and on to 562, seven in all. A
  // width below 7 would make the step 0 and the loop endless; the same holds for a height below 6
  // in the next loop.
  for (int x = 16; x < width; x += width / 7) {
    // The half pixel centres the one-pixel line on a pixel column; on a whole coordinate it would
    // blur over two.
    cairo_move_to(cr, x + 0.5, 0);
    cairo_line_to(cr, x + 0.5, height);
  }
  for (int y = 16; y < height; y += height / 6) {
    cairo_move_to(cr, 0, y + 0.5);
    cairo_line_to(cr, width, y + 0.5);
  }
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0.96, 0.80, 0.45, 0.35);
  cairo_arc(cr, width - 90, 90, 50, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Pending drawing must reach the surface's memory before its pixels are read.
  cairo_surface_flush(surface.get());
  return ooxml::pictureOf(surface.get());
}

}  // namespace

void buildBackTemplate(excel::Worksheet sheet, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "DayloomV4-background.png";
  // Rounds rather than truncates, so a product a hair under 640 does not lose a pixel.
  const int width = static_cast<int>(std::lround(kBackWidth * kPixelsPerPoint));
  const int height = static_cast<int>(std::lround(kBackHeight * kPixelsPerPoint));
  win::writeFileAtomically(file, ooxml::encodePng(backgroundPicture(width, height)), win::FileKind::Document);
  excel::Shapes shapes = sheet.Shapes();
  // Not linked but saved with the document, so the workbook keeps its own copy and the file can be
  // deleted next.
  shapes.AddPicture(win::hostToWindows(file), false, true, 0, 0, kBackWidth, kBackHeight).setName("BackGround");
  std::filesystem::remove(file);
  // The object model has no member that adds WordArt, so the shape is made as the file reader makes it.
  excel::Shape text(sheet.data(), excel::detail::addShape(*sheet.data(), excel::msoTextEffect, "WordArt", 0,
                                                          kBackHeight * 0.62, kBackWidth, 48));
  text.setName("UserText");
  text.TextEffect().setText("Dayloom");
  text.TextEffect().setFontName("Arial Black");
  text.TextEffect().setFontSize(28);
  text.Fill().setVisible(excel::msoFalse);
  text.Line().setVisible(excel::msoFalse);
}

void addBackSheet(excel::Workbook& book, const std::filesystem::path& folder) {
  excel::Worksheet back = book.Worksheets().Add(std::nullopt, book.Worksheets()(book.Worksheets().Count()));
  back.setName(kBackSheet);
  buildBackTemplate(back, folder);
  // Very hidden sheets are missing from Excel's Unhide list; only code can show them.
  back.setVisible(excel::xlSheetVeryHidden);
}

}  // namespace addin_workbook
