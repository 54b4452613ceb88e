#pragma once
// Cairo font faces over the font files TextMetrics measures with, so that drawn text takes exactly
// the widths that sizes and layouts were computed from. Shared by every picture the platform draws
// (forms, ranges, shapes).
#include <cairo.h>

#include "platform/forms/TextMetrics.h"

namespace forms {

// The face of the file that serves the font, made once per file; nullptr when no file serves it.
cairo_font_face_t* fontFace(const FontSpec& font);

// Selects the font at its size for a surface of that resolution; without a file, cairo's own
// sans-serif face stands in, so text is never lost.
void useFont(cairo_t* cr, const FontSpec& font, double pixelsPerPoint);

}  // namespace forms
