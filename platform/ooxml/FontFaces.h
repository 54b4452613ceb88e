#pragma once
// Cairo font faces by font file, made once per process: drawn text takes the glyphs of the same
// files the text metrics measure with, so sizes computed from them hold in the pictures.
#include <cairo.h>

#include <filesystem>

namespace ooxml {

// nullptr when the file cannot be loaded; the face lives as long as the process.
cairo_font_face_t* fontFaceOfFile(const std::filesystem::path& file);

}  // namespace ooxml
