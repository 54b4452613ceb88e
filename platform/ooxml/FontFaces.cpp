/*
 * Loads each font file once under a lock and keeps its cairo face in a process-wide map, keyed by
 * the path as spelled.
 */
#include "platform/ooxml/FontFaces.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>
#include <string>

namespace ooxml {

cairo_font_face_t* fontFaceOfFile(const std::filesystem::path& file) {
  static std::mutex lock;
  static FT_Library library = nullptr;
  static std::map<std::string, cairo_font_face_t*> faces;
  if (file.empty()) return nullptr;
  std::lock_guard guard(lock);
  const std::string key = file.string();
  if (auto it = faces.find(key); it != faces.end()) return it->second;
  if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face face = nullptr;
  // A failed load is stored too, so a bad file is not opened again on later calls.
  if (FT_New_Face(library, key.c_str(), 0, &face) != 0) return faces[key] = nullptr;
  return faces[key] = cairo_ft_font_face_create_for_ft_face(face, 0);
}

}  // namespace ooxml
