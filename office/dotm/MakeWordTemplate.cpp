// Writes the Word template: make_word_template OUT.dotm. Shape 1 is a drawing canvas holding the
// background picture (item 1, drawn here), a frame item that is hidden before each copy (item 2)
// and the WordArt item the user's text goes into (item 3).
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <iostream>

#include "platform/ooxml/Media.h"
#include "platform/ooxml/PictureSurface.h"
#include "platform/vb/Error.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Paths.h"
#include "platform/word/Application.h"

namespace {

constexpr int kWidth = 480, kHeight = 320;  // pixels: 360 x 240 points

// A soft paper tone with faint calendar squares, light enough to lie behind text.
win::Picture backgroundPicture() {
  ooxml::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface.get());
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.93, 0.96, 1.0);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.99, 0.97, 0.90);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  cairo_set_source_rgba(cr, 0.55, 0.65, 0.80, 0.35);
  cairo_set_line_width(cr, 1);
  for (int x = 20; x < kWidth; x += 64) {
    cairo_move_to(cr, x + 0.5, 0);
    cairo_line_to(cr, x + 0.5, kHeight);
  }
  for (int y = 20; y < kHeight; y += 48) {
    cairo_move_to(cr, 0, y + 0.5);
    cairo_line_to(cr, kWidth, y + 0.5);
  }
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0.95, 0.75, 0.30, 0.5);
  cairo_arc(cr, kWidth - 70, 70, 40, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return ooxml::pictureOf(surface.get());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_word_template OUT.dotm\n";
    return 2;
  }
  try {
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    const std::filesystem::path picture = out.parent_path() / "Dayloom-background.png";
    win::writeFileAtomically(picture, ooxml::encodePng(backgroundPicture()), win::FileKind::Document);
    word::Application app;
    word::Document doc = app.Documents().Add();
    doc.Content().setText(vb::Variant(std::string("Dayloom")));
    word::Shape canvas = doc.Shapes().AddCanvas(0, 0, kWidth * 0.75, kHeight * 0.75, nullptr);
    canvas.setName("DayloomCanvas");
    word::Shapes items = canvas.CanvasItems();
    items.AddPicture(win::hostToWindows(picture), 0, 0, kWidth * 0.75, kHeight * 0.75).setName("BackGround");
    items.AddShape(1, 8, 8, kWidth * 0.75 - 16, 24).setName("Frame");
    word::Shape text = items.AddTextEffect(0, "Dayloom", "Arial Black", 28, true, false, 0, 90);
    text.setName("UserText");
    text.setHeight(48);
    doc.SaveAs(win::hostToWindows(out), word::wdFormatXMLTemplateMacroEnabled);
    std::filesystem::remove(picture);
    return 0;
  } catch (const vb::Error& e) {
    std::cerr << "make_word_template: " << vb::errorText(e) << "\n";
    return 1;
  }
}
