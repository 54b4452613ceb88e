#include "platform/forms/FontFaces.h"

#include <map>
#include <mutex>
#include <string>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace forms {

cairo_font_face_t* fontFace(const FontSpec& font) {
  static std::mutex lock;
  static FT_Library library = nullptr;
  static std::map<std::string, cairo_font_face_t*> faces;
  const FontFile file = TextMetrics::shared().fontFile(font);
  std::lock_guard guard(lock);
  if (file.path.empty()) return nullptr;
  const std::string key = file.path.string();
  if (auto it = faces.find(key); it != faces.end()) return it->second;
  if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library, key.c_str(), 0, &face) != 0) return faces[key] = nullptr;
  return faces[key] = cairo_ft_font_face_create_for_ft_face(face, 0);
}

void useFont(cairo_t* cr, const FontSpec& font, double pixelsPerPoint) {
  if (cairo_font_face_t* face = fontFace(font)) {
    cairo_set_font_face(cr, face);
  } else {
    cairo_select_font_face(cr, "sans-serif", font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  }
  cairo_set_font_size(cr, font.size * pixelsPerPoint);
}

}  // namespace forms
