// Writes the documents scripts/interop-word checks in other applications:
//   dayloom_word_interop_export OUTDIR
// features.docx: formatted runs, a table with shaded cells, a canvas with a picture, a shape and
// WordArt, and a page colour; background.docx: a dated line over a tiled texture background.
#include <cairo.h>

#include <filesystem>
#include <iostream>

#include "platform/ooxml/Media.h"
#include "platform/ooxml/PictureSurface.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Paths.h"
#include "platform/word/Application.h"

namespace fs = std::filesystem;

namespace {

// Draws the 64 by 64 tile, a darker disc of radius 20 in the middle of a light ground. The end
// angle 6.2832 is a hair over two pi, so the circle closes. The holder s releases the surface on
// return, but the drawing context has no such owner and is destroyed by hand before the pixels are
// taken over.
win::Picture tile() {
  ooxml::Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(s.get());
  cairo_set_source_rgb(cr, 0.85, 0.92, 1.0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.6, 0.75, 0.95);
  cairo_arc(cr, 32, 32, 20, 0, 6.2832);
  cairo_fill(cr);
  cairo_destroy(cr);
  return ooxml::pictureOf(s.get());
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage ends with 2 and a failure inside the word model with 1, so a calling script can
  // tell them apart.
  if (argc != 2) {
    std::cerr << "usage: dayloom_word_interop_export OUTDIR\n";
    return 2;
  }
  try {
    const fs::path dir = fs::absolute(argv[1]);
    fs::create_directories(dir);
    const fs::path png = dir / "tile.png";
    // AddPicture and UserTextured take a file path, not pixels, so the tile has to be on disk
    // before either document is built.
    win::writeFileAtomically(png, ooxml::encodePng(tile()), win::FileKind::Document);
    word::Application app;

    word::Document doc = app.Documents().Add();
    // The title fills positions 0 to 13 and its mark is at 13. The words of the second paragraph
    // are addressed from its start: Bold 0 to 4, italic 5 to 11, underlined 12 to 22, red 23 to
    // 26, shaded 27 to 33. A change of wording must move these offsets too.
    doc.Content().setText(vb::Variant(std::string("Interop title\rBold italic underlined red shaded\rAfter the table")));
    doc.Range(0, 13).Font().setSize(20);
    word::Range second = doc.Paragraphs()(2);
    doc.Range(second.Start(), second.Start() + 4).Font().setBold(true);
    doc.Range(second.Start() + 5, second.Start() + 11).Font().setItalic(true);
    doc.Range(second.Start() + 12, second.Start() + 22).Font().setUnderline(1);
    // Colours hold red in the lowest byte, so 0x0000FF is red and 0x00FFFF below is yellow.
    doc.Range(second.Start() + 23, second.Start() + 26).Font().setColor(0x0000FF);
    doc.Range(second.Start() + 27, second.Start() + 33).Shading().setBackgroundPatternColor(0x00FFFF);
    word::Table t = doc.Tables().Add(doc.Paragraphs()(3), 2, 2);
    t.Cell(1, 1).Range().setText(vb::Variant(std::string("A1")));
    t.Cell(2, 2).Range().setText(vb::Variant(std::string("B2")));
    t.Cell(1, 1).Shading().setBackgroundPatternColor(0xCC99FF);  // pink
    word::Shape canvas = doc.Shapes().AddCanvas(0, 0, 200, 100);
    canvas.CanvasItems().AddPicture(win::hostToWindows(png), 0, 0, 200, 100);
    canvas.CanvasItems().AddShape(1, 10, 10, 40, 20);
    canvas.CanvasItems().AddTextEffect(0, "WordArt", "Liberation Sans", 20, true, false, 40, 40);
    doc.Background().Fill().setForeColorRGB(0xF0FFF0);
    doc.SaveAs(win::hostToWindows(dir / "features.docx"));

    word::Document bg = app.Documents().Add();
    bg.Content().setText(vb::Variant(std::string("Calendar page")));
    word::Selection sel = app.Selection();
    sel.SetRange(0, 0);
    sel.setText(vb::Variant::date(vb::DateSerial(2027, 1, 2)));
    // Typing replaces a selection, so without this step the space would overwrite the date that
    // was just written.
    sel.Collapse(word::wdCollapseEnd);
    sel.TypeText(" ");
    bg.Background().Fill().UserTextured(win::hostToWindows(png));
    bg.SaveAs(win::hostToWindows(dir / "background.docx"));
    // Both documents are saved by now, so the picture file is no longer needed beside them.
    fs::remove(png);
    return 0;
  } catch (const vb::Error& e) {
    std::cerr << "dayloom_word_interop_export: " << e.description() << "\n";
    return 1;
  }
}
